#include "tfirst_paint_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

TFirstPaintProbe::TFirstPaintProbe(QWidget* window, qint64 startMarkMs, Report report)
    : QObject(window), window_(window), startMarkMs_(startMarkMs), report_(std::move(report))
{
    // The application sees every widget's paint, so whichever part of the
    // window paints first (the frame or a child) counts.
    qApp->installEventFilter(this);
}

TFirstPaintProbe::~TFirstPaintProbe()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

qint64 TFirstPaintProbe::NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool TFirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() && window_ &&
        static_cast<QWidget*>(watched)->window() == window_) {
        seen_ = true;
        qApp->removeEventFilter(this);
        // The paint pass ends with the flush of the window's backing store;
        // a zero timer runs once that pass is over, when the picture is out.
        QTimer::singleShot(0, this, [this] {
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            const qint64 epochUs = static_cast<qint64>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
            if (report_)
                report_(NowMs() - startMarkMs_, epochUs);
        });
    }
    return QObject::eventFilter(watched, event);
}

void TFirstPaintProbe::PrintAndQuit(qint64 sinceStartMs, qint64 epochUs)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first-paint-ms %lld\nfirst-paint-epoch-us %lld\nmax-rss-kb %ld\n", static_cast<long long>(sinceStartMs),
                static_cast<long long>(epochUs), usage.ru_maxrss);
    std::fflush(stdout);
    QApplication::exit(0);
}
