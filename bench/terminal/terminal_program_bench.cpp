// A program on the virtual module prints 20,000 lines over a real link into the terminal window: time per line
// in the handover (Append, on the reader thread) and in drawing (the window's thread), and the longest stall
// of the window's event loop while it runs.
#include "vm/virtual_port.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "device/terminal_connection.h"
#include "device/tsxcomm.h"
#include "linker/ctov_linker.h"
#include "terminal/tmessage_form.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 20000;
constexpr int kTickMs = 2;

// Times every event the window handles: the queued drains that draw received text.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    QObject* watched = nullptr;
    double drawSeconds = 0;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (receiver != watched || event->type() != QEvent::MetaCall)
            return QApplication::notify(receiver, event);
        const auto t0 = Clock::now();
        const bool done = QApplication::notify(receiver, event);
        drawSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        return done;
    }
};

// Hands the link's text to the window as the session does, timing the handover.
struct TimedTerminal : TerminalLink {
    TMessageForm* form = nullptr;
    double appendSeconds = 0;
    size_t bytes = 0;
    void AppendTerminalText(const std::string& text) override
    {
        const auto t0 = Clock::now();
        form->AppendTerminalText(text);
        appendSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        bytes += text.size();
    }
    void SendFileFinished() override { form->SendFileFinished(); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);

    CTOVLinker linker;
    linker.Link(LinkSettings{"PrintLines", {CORVANE_LIB_DIR, PROGRAMS_DIR}});
    std::vector<uint8_t> image(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());

    TMessageForm form;
    form.resize(700, 500);
    form.show();
    app.watched = &form;
    // BENCH_HEX_TIMES=1: with the hex view and the line times shown.
    const bool extras = qEnvironmentVariableIsSet("BENCH_HEX_TIMES");
    form.HexButton->setChecked(extras);
    form.TimeButton->setChecked(extras);
    VirtualPort port;
    TSXComm comm(port);
    CSXCommTerminalConnection connection(comm);
    form.SetConnection(&connection);
    TimedTerminal terminal;
    terminal.form = &form;
    comm.SetTerminal(&terminal);
    port.SelectPort(1);
    comm.Probe(true);
    if (!port.Open()) {
        std::fprintf(stderr, "the virtual module's port did not open\n");
        return 1;
    }
    comm.DownloadTovFile(image.data(), image.size(), false);
    comm.Reset(true);
    comm.SetRunning(true);
    QApplication::processEvents();

    // The window's event loop: a timer ticking every few milliseconds records the largest gap between ticks.
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
    });

    // The reader thread, as the session's: bytes from the port into the link.
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    std::thread reader([&] {
        const auto end = Clock::now() + std::chrono::minutes(5);
        while (comm.IsRunning() && Clock::now() < end) {
            if (!comm.WaitForModule(20))
                continue;
            uint8_t chunk[4096];
            size_t n = 0;
            while (n < sizeof chunk && port.BytesWaiting() > 0 && port.ReadByte(chunk[n]))
                n++;
            if (n > 0)
                comm.HandleReceivedData(chunk, n);
        }
        done = true;
    });
    sinceTick.start();
    tick.start();
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        std::fprintf(stderr, "%zu bytes, running %d\n", terminal.bytes, comm.IsRunning() ? 1 : 0);
    });
    if (qEnvironmentVariableIsSet("BENCH_PROGRESS"))
        progress.start(1000);
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    reader.join();
    tick.stop();
    form.Drain();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    const CTerminalScreen& screen = form.Controller().Screen();
    const std::string last = "line " + std::to_string(kLines - 1) + " of a program that prints without pause";
    const bool complete = screen.ViewLines() == CTerminalScreen::MaxRows && screen.Line(screen.CursorRow() - 1) == last;
    std::printf("lines                 %d (%s)%s\n", kLines, complete ? "all shown" : "INCOMPLETE",
                extras ? ", hex view and times on" : "");
    std::printf("bytes received        %zu\n", terminal.bytes);
    std::printf("wall time             %.3f s\n", wall);
    std::printf("Append per line       %.3f us\n", terminal.appendSeconds / kLines * 1e6);
    std::printf("drawing per line      %.3f us\n", app.drawSeconds / kLines * 1e6);
    std::printf("longest stall         %lld ms (tick %d ms)\n", static_cast<long long>(longestGapMs), kTickMs);
    comm.SetTerminal(nullptr);
    form.SetConnection(nullptr);
    return complete ? 0 : 1;
}
