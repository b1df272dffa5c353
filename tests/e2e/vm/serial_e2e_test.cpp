// Programs downloaded over the real device link to the virtual module behind VirtualPort: run, exception, debugging.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "jdk_expected.h"
#include "classfile/cjava_class.h"
#include "linker/linker_debug_map.h"
#include "device/tsxcomm.h"
#include "linker/ctov_linker.h"
#include "vm/virtual_port.h"

namespace {

// Stands in for the terminal window: a text beginning with 14 re-arms the
// link's terminal flow and is not shown.
struct RearmingTerminal : TerminalLink {
    void AppendTerminalText(const std::string& text) override
    {
        // Only the first byte is examined, so a text that starts with 0x14 is dropped whole,
        // including whatever follows that byte.
        if (!text.empty() && text[0] == 0x14) {
            if (comm)
                comm->ReadyForNext = true;
            return;
        }
        out += text;
    }
    // Stays null until Connect sets it, which is why AppendTerminalText checks it before re-arming
    // the link.
    TSXComm* comm = nullptr;
    std::string out;
};

struct Application : ApplicationLink {
    void WriteTestOutput(const std::string&) override {}
    void TerminateApplication() override {}
    // Keeps the latest report only. If none arrives, the strings stay empty and line stays 0, so
    // the checks on them fail.
    void ExceptionReported(const std::string& name, const std::string& f, int l) override
    {
        className = name;
        file = f;
        line = l;
    }
    std::string className, file;
    int line = 0;
};

class SerialE2E : public ::testing::Test {
protected:
    CTOVLinker linker;
    std::unique_ptr<LinkerDebugMap> map;
    // Must be declared before comm, whose initializer takes it: members are constructed in
    // declaration order.
    VirtualPort port;
    TSXComm comm{port};
    RearmingTerminal terminal;
    Application app;
    std::vector<uint8_t> image;

    // Links first, because the image copy and the debug map are both taken from the linker's
    // result. It has to return void for ASSERT_TRUE, and a failed assertion leaves Connect only,
    // not the test that called it.
    void Connect(const std::string& program, const std::string& fixtures = FIXTURES_DIR)
    {
        linker.Link(LinkSettings{program, {CLASSLIB_DIR, fixtures}});
        // The first ImageSize() bytes are the program; image.size() then serves as the download
        // length.
        image.assign(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());
        map = std::make_unique<LinkerDebugMap>(linker);
        comm.SetDebugMap(map.get());
        terminal.comm = &comm;
        comm.SetTerminal(&terminal);
        comm.SetApplication(&app);
        port.SelectPort(1);
        comm.Probe(true);
        ASSERT_TRUE(port.Open());
    }
    // Hands the module's bytes to the link while the program runs.
    void Pump(int seconds = 20)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (comm.IsRunning() && std::chrono::steady_clock::now() < end) {
            // A wait that brings no data returns to the loop condition, so the deadline and the
            // running state are checked again even when the module is silent.
            if (!port.WaitForData(20))
                continue;
            std::vector<uint8_t> chunk;
            uint8_t b;
            while (port.ReadByte(b))
                chunk.push_back(b);
            comm.HandleReceivedData(chunk.data(), chunk.size());
        }
        // Reaching the deadline ends the loop with the program still running, and this turns that
        // into a failure. A stop at a breakpoint counts as stopped too.
        EXPECT_FALSE(comm.IsRunning()) << "the program did not stop";
    }
};

TEST_F(SerialE2E, DownloadedProgramPrintsWhatTheJdkPrints)
{
    Connect("Strings");
    comm.DownloadTovFile(image.data(), image.size(), false);
    comm.Reset(true);
    // Has to come before Pump, whose loop ends at once when the link is not running.
    comm.SetRunning(true);
    Pump();
    EXPECT_EQ(terminal.out, Expected("Strings"));
}

TEST_F(SerialE2E, TypedBytesReachTheProgramOnceEach)
{
    Connect("EchoLine", TERMINAL_FIXTURES_DIR);
    comm.DownloadTovFile(image.data(), image.size(), false);
    comm.Reset(true);
    comm.SetRunning(true);
    for (char c : std::string("hi there\n-17\n"))
        comm.QueueTerminalByte(static_cast<uint8_t>(c));
    Pump();
    // A lost or repeated byte would alter this text: the first line returns in capitals and -17
    // returns doubled, as -34.
    EXPECT_EQ(terminal.out, "got HI THERE\n-34\n");
}

TEST_F(SerialE2E, UnhandledExceptionIsPlacedInTheSource)
{
    Connect("UncaughtThrow");
    comm.DownloadTovFile(image.data(), image.size(), false);
    comm.Reset(true);
    comm.SetRunning(true);
    Pump();
    EXPECT_EQ(terminal.out, "start\nok 0\nok 1\nok 2\n");
    EXPECT_NE(app.className.find("IllegalStateException"), std::string::npos) << app.className;
    // Only the file name is compared, since the directory depends on where the fixtures lie.
    EXPECT_EQ(std::filesystem::path(app.file).filename(), "UncaughtThrow.java");
    EXPECT_EQ(app.line, 5);
}

TEST_F(SerialE2E, DebugSessionStopsAtABreakpointAndShowsTheFrames)
{
    Connect("Recursion");
    comm.DownloadTovFile(image.data(), image.size(), true);
    comm.Reset(false);
    std::string source = std::string(FIXTURES_DIR) + "/Recursion.java";
    LinePosition at = linker.ImagePositionOfLine(source, 4);  // the body of fib
    int bp = at.pc;
    // Set before Run, so that the first call of fib already stops.
    comm.DownloadBreakpoints(&bp, 1, 0);
    TConfigReply config = comm.QueryConfig();
    EXPECT_EQ(config.totalMemory, 32768);
    comm.Run();
    Pump();
    TStatusReply status = comm.QueryStatus();
    EXPECT_EQ(status.pc, bp);
    TStackReply stack;
    comm.QueryStack(linker.StackBase(), stack);
    MethodLocation current = linker.MethodOfRecordOffset(stack.currentMethod);
    EXPECT_EQ(current.javaClass->MethodName(current.methodIndex), "fib");
    // fib's frame: its argument n = 0, then main's record as the caller.
    int maxLocals = current.javaClass->Method(current.methodIndex).maxLocals;
    // Reads a big-endian 16-bit word: bytes 0x01 and 0x2C give 1 << 8 | 44 = 300. An offset beyond
    // the reply makes at() throw.
    auto word = [&](int offset) { return stack.memory.at(offset) << 8 | stack.memory.at(offset + 1); };
    EXPECT_EQ(word(stack.framePointer), 0);
    // Each local takes two bytes, so the caller's record follows the locals and the return address
    // lies four bytes after it. With maxLocals 1 these are framePointer + 2 and framePointer + 6.
    MethodLocation caller = linker.MethodOfRecordOffset(word(stack.framePointer + 2 * maxLocals));
    EXPECT_EQ(caller.javaClass->MethodName(caller.methodIndex), "main");
    // The return address maps to the line of the call in main.
    SourcePosition call = linker.SourcePositionOfPc(word(stack.framePointer + 2 * maxLocals + 4));
    EXPECT_EQ(call.line, 39);
    comm.Step();
    EXPECT_NE(comm.QueryStatus().pc, bp);
    // Run again: fib(1) stops at the same breakpoint.
    comm.Run();
    Pump();
    EXPECT_EQ(comm.QueryStatus().pc, bp);
    // The output of fib(0) appeared between the two stops, which shows that the program went on
    // and the second stop is a new one.
    EXPECT_EQ(terminal.out, "0 ");
}

}  // namespace
