// A module that is already running a program and printing when the IDE connects again:
// the reset, the probe and the attach take the module's own bytes for what they are.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/status.h"
#include "linker/link_program.h"
#include "device/tsxcomm.h"
#include "vm/virtual_port.h"

namespace {

class Lines : public StatusSink {
public:
    void AppendStatusLine(const std::string& t, std::unique_ptr<TLinInfo>) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

// The terminal: keeps the program's text, and a text beginning with 14 re-arms the link's input flow.
struct Terminal : TerminalLink {
    explicit Terminal(TSXComm& c) : comm(c) { comm.SetTerminal(this); }
    ~Terminal() override { comm.SetTerminal(nullptr); }
    void AppendTerminalText(const std::string& t) override
    {
        if (!t.empty() && t[0] == 0x14) {
            comm.ReadyForNext = true;
            return;
        }
        text += t;
    }
    TSXComm& comm;
    std::string text;
};

// Hands what the module sends to the link for ms milliseconds.
void Serve(TSXComm& comm, int ms)
{
    CommPort& port = comm.GetPort();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!port.WaitForData(20))
            continue;
        std::vector<uint8_t> chunk;
        uint8_t b;
        while (chunk.size() < 2048 && port.BytesWaiting() > 0 && port.ReadByte(b))
            chunk.push_back(b);
        comm.HandleReceivedData(chunk.data(), chunk.size());
    }
}

// The whole lines of a text that may begin and end inside a line.
std::vector<int> WholeLines(const std::string& text, bool fromStart)
{
    std::vector<int> numbers;
    size_t at = fromStart ? 0 : text.find('\n');
    if (at == std::string::npos)
        return numbers;
    if (!fromStart)
        at++;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        numbers.push_back(std::stoi(text.substr(at, end - at)));
    return numbers;
}

// The report of the error f raises, or "".
template <class F>
std::string Failure(F f)
{
    try {
        f();
    } catch (const EError& e) {
        return e.ReportText();
    }
    return "";
}

// Each number one more than the one before, in the module's 16-bit words.
bool Consecutive(const std::vector<int>& numbers)
{
    for (size_t i = 1; i < numbers.size(); i++)
        if (((numbers[i] - numbers[i - 1]) & 0xFFFF) != 1)
            return false;
    return true;
}

class RunningModule : public ::testing::TestWithParam<bool> {
protected:
    RunningModule()
    {
        link.fixedPort = 1;
        previous = SetStatusSink(&sink);
        VirtualLine line = port.Line();
        line.paced = GetParam();
        port.SetLine(line);
        program = LinkProgram(LinkSettings{"PrintsForever", {CLASSLIB_DIR, FIXTURES_DIR}});
    }
    ~RunningModule() override
    {
        SetStatusSink(previous);
    }

    // Downloads the program and lets it print.
    void Program(TSXComm& comm)
    {
        comm.SetDebugMap(program.debugMap.get());
        std::vector<uint8_t> image = program.image;
        comm.DownloadTovFile(image.data(), image.size(), false);
        comm.Reset(true);
        comm.SetRunning(true);
    }
    // A first connection leaves the module printing behind it.
    void LeavePrinting()
    {
        TSXComm first(port, DeviceClock::System(), link);
        first.Open();
        Program(first);
        Terminal terminal(first);
        Serve(first, 300);
        ASSERT_FALSE(terminal.text.empty());
        first.Close();
    }

    DeviceLinkSettings link;
    VirtualPort port;
    LinkedProgram program;
    Lines sink;
    StatusSink* previous = nullptr;
};

TEST_P(RunningModule, OpenResetsAPrintingModuleAndProgramStartsAgain)
{
    LeavePrinting();
    // Some printing goes by with nobody listening.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int attempt = 0; attempt < 2; attempt++) {
        TSXComm comm(port, DeviceClock::System(), link);
        ASSERT_EQ(Failure([&] { comm.Open(); }), "") << "attempt " << attempt;
        EXPECT_EQ(comm.FirmwareVersion, "$53");
        EXPECT_TRUE(comm.EchoOK && comm.StatusOK);
        // The test of the connection: the module answers while held.
        EXPECT_NO_THROW(comm.QueryStatus());
        Program(comm);
        Terminal terminal(comm);
        Serve(comm, 300);
        std::vector<int> lines = WholeLines(terminal.text, true);
        ASSERT_GE(lines.size(), 3u) << terminal.text.substr(0, 80);
        EXPECT_EQ(lines[0], 0) << "the program starts from its beginning";
        EXPECT_TRUE(Consecutive(lines)) << terminal.text.substr(0, 200);
        comm.Close();
    }
}

TEST_P(RunningModule, AttachReadsThePrintingModuleWithoutResettingIt)
{
    LeavePrinting();
    TSXComm comm(port, DeviceClock::System(), link);
    comm.SetDebugMap(program.debugMap.get());
    ASSERT_EQ(Failure([&] { comm.Attach(); }), "");
    EXPECT_TRUE(comm.IsRunning());
    Terminal terminal(comm);
    Serve(comm, 400);
    std::vector<int> lines = WholeLines(terminal.text, false);
    ASSERT_GE(lines.size(), 3u) << terminal.text.substr(0, 80);
    EXPECT_TRUE(Consecutive(lines)) << terminal.text.substr(0, 200);
    EXPECT_TRUE(sink.lines.empty()) << sink.lines.front();
    comm.Close();
}

INSTANTIATE_TEST_SUITE_P(Line, RunningModule, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Paced" : "Unpaced"); });

} // namespace
