#pragma once
// Watches a window for its first paint and reports the time it took to get there.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// Start-up measurement: notices the first paint of a top-level window (or of
// any widget in it) and, once that paint has reached the screen, calls back
// with the milliseconds since the given start. Shared by the IDE and the bare
// window of the start-up benchmark, so both are measured at the same moment.
class TFirstPaintProbe : public QObject {
    Q_OBJECT
public:
    // report: milliseconds from the process's start mark to the first paint,
    // and the wall-clock time of that paint in microseconds since the epoch.
    using Report = std::function<void(qint64 sinceStartMs, qint64 epochUs)>;

    TFirstPaintProbe(QWidget* window, qint64 startMarkMs, Report report);
    ~TFirstPaintProbe() override;

    // The standard report of the benchmark mode: prints "first-paint-ms",
    // "first-paint-epoch-us" and "max-rss-kb" on standard output and quits
    // the application.
    static void PrintAndQuit(qint64 sinceStartMs, qint64 epochUs);

    // Milliseconds of a monotonic clock; the start mark of a process is this
    // value taken first thing in main.
    static qint64 NowMs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    qint64 startMarkMs_;
    Report report_;
    bool seen_ = false;
};
