// The virtual module's line passes over the protocol's fixed waits, keeps every step the link traces,
// keeps a wait's time-out, and leaves the running program's own delays in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/eerror.h"
#include "app/status.h"
#include "device/program_session.h"
#include "linker/link_program.h"
#include "vm/virtual_port.h"

namespace {

class Lines : public StatusSink {
public:
    void AppendStatusLine(const std::string& t, std::unique_ptr<TLinInfo>) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

struct Screen : TerminalLink {
    void AppendTerminalText(const std::string& t) override { text += t; }
    std::string text;
};

class IdleWaitsOnVm : public ::testing::Test {
protected:
    IdleWaitsOnVm() { previous_ = SetStatusSink(&sink); }
    ~IdleWaitsOnVm() override { SetStatusSink(previous_); }

    static LinkedProgram Link(const std::string& mainClass, const std::string& dir)
    {
        return LinkProgram(LinkSettings{mainClass, {CLASSLIB_DIR, dir}});
    }

    struct Run {
        std::vector<std::string> trace;
        std::string text;
        uint64_t skippedMicros = 0;
    };

    // Connects, downloads Greeter and runs it to its end, tracing every byte.
    Run RunGreeter(bool realTime)
    {
        VirtualPort port;
        VirtualLine line = port.Line();
        line.realTime = realTime;
        port.SetLine(line);
        DeviceLinkSettings settings;
        settings.knownPorts = {1};
        settings.traceLevel = 3;
        ProgramSession session(port, settings);
        Screen screen;
        session.SetTerminal(&screen);
        session.SetProgram(Link("Greeter", FIXTURES_DIR));
        sink.lines.clear();
        EXPECT_EQ(session.RunProgram(20000, false).kind, SessionOutcome::Kind::Ended);
        Run run;
        // Only the times a trace line reports may differ.
        static const std::regex ms(" in [0-9]+ms");
        for (const std::string& l : sink.lines)
            run.trace.push_back(std::regex_replace(l, ms, " in _ms"));
        run.text = screen.text;
        run.skippedMicros = port.SkippedMicros();
        return run;
    }

    Lines sink;

private:
    StatusSink* previous_ = nullptr;
};

TEST_F(IdleWaitsOnVm, FixedWaitsArePassedOverWithTheSameTraceAsInRealTime)
{
    Run real = RunGreeter(true);
    Run quick = RunGreeter(false);
    EXPECT_EQ(real.skippedMicros, 0u);
    // The hold window after the run's reset (250 ms) went by on the line clock.
    EXPECT_GE(quick.skippedMicros, 250000u);
    ASSERT_FALSE(real.trace.empty());
    EXPECT_EQ(quick.trace, real.trace);
    EXPECT_EQ(quick.text, real.text);
    EXPECT_EQ(quick.text.substr(0, 22), "hello from the module\n");
}

// Skipping never makes a wait see a byte that comes after its end.
TEST_F(IdleWaitsOnVm, AWaitShorterThanTheHoldWindowStillTimesOut)
{
    VirtualPort port;
    TSXComm comm(port);
    port.SelectPort(1);
    ASSERT_TRUE(port.Open());
    port.SetDTR(true);
    DeviceClock& clock = comm.GetClock();
    // Read before the release, which starts the hold window: the module takes the
    // release a moment later, so its window ends at least 250 ms after this.
    const int64_t reset = clock.NowMs();
    port.SetDTR(false);
    EXPECT_EQ(comm.ReceiveByte(1000), kComStartLoad);
    try {
        comm.ReceiveByte(100);
        ADD_FAILURE() << "the ready byte came inside the hold window";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 22);
    }
    EXPECT_EQ(comm.ReceiveByte(1000), kComEndLoad | ModuleFirmware::kRevision);
    // The link's time and the module's agree: the ready byte came at the window's end.
    EXPECT_GE(clock.NowMs() - reset, 250);
    EXPECT_GE(port.SkippedMicros(), 200000u);
}

// Blink's delayMillis(500) between the pin changes runs on the real clock,
// though the line's clock passed over the hold window before it started.
TEST_F(IdleWaitsOnVm, BlinkDelaysInRealTime)
{
    VirtualPort port;
    DeviceLinkSettings settings;
    settings.knownPorts = {1};
    ProgramSession session(port, settings);
    Screen screen;
    session.SetTerminal(&screen);
    session.SetProgram(Link("Blink", EXAMPLES_DIR));
    session.Connect();
    session.Download(DownloadMode::Run);
    session.Reset(true);
    const auto started = std::chrono::steady_clock::now();

    std::vector<VmPinEvent> changes;
    while (changes.size() < 3 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        port.WithModule([&](ModuleFirmware& f) { changes = f.Vm().Peripherals().pinLog; });
    }
    const auto seen = std::chrono::steady_clock::now();
    session.Close();
    ASSERT_GE(changes.size(), 3u);
    EXPECT_GE(port.SkippedMicros(), 200000u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].pin, 0);
        EXPECT_EQ(changes[i].level, i % 2 == 0);
    }
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GE(changes[i].micros - changes[i - 1].micros, 500000u) << "change " << i;
    // Two half periods passed on the host's clock too.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(seen - started).count(), 1000);
}

} // namespace
