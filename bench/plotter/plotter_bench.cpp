// Lines of three values arrive at 1,000 a second for 20 seconds, handed to the terminal window as the link's
// reader thread does, and from it to the plotter: the longest stall of the window's event loop, the time spent
// drawing the chart, and the memory held once the history is full.
//
// BENCH_SECONDS (20), BENCH_RATE (lines a second, 1000), BENCH_HISTORY (points, the plotter's default)
// change the run; BENCH_NO_TERMINAL=1 hands the lines to the plotter alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "charts/view/tchart_view.h"
#include "plotter/tplotter_form.h"
#include "terminal/tmessage_form.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTickMs = 2;

long ResidentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Times the chart's refreshes: the timer events the chart view receives.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    QObject* chartTimer = nullptr;
    double drawSeconds = 0;
    int draws = 0;
    double longestDraw = 0;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (receiver != chartTimer || event->type() != QEvent::Timer)
            return QApplication::notify(receiver, event);
        const auto t0 = Clock::now();
        const bool done = QApplication::notify(receiver, event);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        drawSeconds += s;
        longestDraw = std::max(longestDraw, s);
        ++draws;
        return done;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    const int seconds = EnvInt("BENCH_SECONDS", 20);
    const int rate = EnvInt("BENCH_RATE", 1000);
    const bool terminalToo = !qEnvironmentVariableIsSet("BENCH_NO_TERMINAL");

    TMessageForm terminal;
    terminal.resize(700, 500);
    TPlotterForm plotter;
    plotter.resize(800, 450);
    if (qEnvironmentVariableIsSet("BENCH_HISTORY"))
        plotter.HistoryBox->setValue(EnvInt("BENCH_HISTORY", 2000));
    terminal.ReceivedTextHook = [&plotter](const std::string& text) { plotter.Receive(text); };
    if (terminalToo)
        terminal.show();
    plotter.show();
    app.chartTimer = plotter.Chart->findChild<QTimer*>();

    // The event loop's stalls: the longest gap between ticks of a short timer.
    QElapsedTimer sinceTick;
    double longestStallMs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });

    // Memory at each second; the history fills within the first seconds.
    std::vector<long> residentKb;
    QTimer sample;
    sample.setInterval(1000);
    QObject::connect(&sample, &QTimer::timeout, [&] { residentKb.push_back(ResidentKb()); });

    // Lines in the pieces the link hands over: one a message, at the rate.
    std::atomic<bool> done{false};
    std::atomic<long> sent{0};
    std::thread reader([&] {
        const auto start = Clock::now();
        const long total = static_cast<long>(seconds) * rate;
        for (long i = 0; i < total; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / rate));
            const int sine = static_cast<int>(std::lround(1000 * std::sin(i / 50.0)));
            const std::string line = "sine:" + std::to_string(sine) + " count:" + std::to_string(i % 32768) +
                                     " square:" + ((i / 100) % 2 ? "500" : "-500") + "\n";
            if (terminalToo) {
                terminal.AppendTerminalText(line);
            } else {
                QMetaObject::invokeMethod(&plotter, [&plotter, line] { plotter.Receive(line); }, Qt::QueuedConnection);
            }
            sent.fetch_add(1);
        }
        done = true;
    });

    const long before = ResidentKb();
    QElapsedTimer wall;
    wall.start();
    tick.start();
    sample.start();
    while (!done.load())
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    reader.join();
    for (int i = 0; i < 5; ++i)
        app.processEvents();
    plotter.Chart->Refresh();

    std::printf("lines %ld in %.2f s (%d a second for %d s)%s\n", sent.load(), wall.elapsed() / 1000.0, rate, seconds,
                terminalToo ? ", through the terminal window" : ", plotter alone");
    std::printf("history %zu, samples held %zu, drawn points per series %lld\n", plotter.Model().History(),
                plotter.Model().Samples().size(), static_cast<long long>(qobject_cast<TChartView*>(plotter.Chart)->DrawnPoints(0).size()));
    std::printf("longest event-loop stall %.1f ms (a %d ms timer)\n", longestStallMs, kTickMs);
    std::printf("chart refreshes %d, %.2f ms each on average, longest %.1f ms\n", app.draws,
                app.draws ? app.drawSeconds * 1000 / app.draws : 0.0, app.longestDraw * 1000);
    std::printf("resident memory before %ld kB; each second:", before);
    for (long kb : residentKb)
        std::printf(" %ld", kb);
    std::printf(" kB\n");
    return 0;
}
