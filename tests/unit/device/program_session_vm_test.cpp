// The program session on the virtual module: linked Java programs run to their outcome.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/options.h"
#include "app/status.h"
#include "linker/link_program.h"
#include "linker/linker_debug_map.h"
#include "device/module_holds_image.h"
#include "device/program_session.h"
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

// Cancels the job once the download has sent its first blocks.
struct CancellingJob : JobLink {
    void SetProgressMax(int) override {}
    void SetProgress(int position) override
    {
        if (position > 0)
            cancelled = true;
    }
    void CheckTerminated() override
    {
        if (cancelled)
            throw EError(ecIDE, 45);
    }
    bool cancelled = false;
};

// The program's debug map, except that it knows no class: exception reports cannot be placed.
class NoClasses : public DeviceDebugMap {
public:
    explicit NoClasses(std::shared_ptr<const DeviceDebugMap> map) : map_(std::move(map)) {}
    bool ClassNameAt(int, std::string&) const override { return false; }
    bool SourceLineAt(int pc, std::string& file, int& line) const override { return map_->SourceLineAt(pc, file, line); }
    std::string OpcodeMnemonic(int opcode) const override { return map_->OpcodeMnemonic(opcode); }

private:
    std::shared_ptr<const DeviceDebugMap> map_;
};

class SessionOnVm : public ::testing::Test {
protected:
    SessionOnVm()
    {
        previous = SetStatusSink(&sink);
        session.Link().Settings().knownPorts = {1};
        session.SetTerminal(&screen);
    }
    ~SessionOnVm() override { SetStatusSink(previous); }

    static LinkedProgram Link(const std::string& mainClass)
    {
        return LinkProgram(LinkSettings{mainClass, {CLASSLIB_DIR, FIXTURES_DIR}});
    }

    Lines sink;
    StatusSink* previous = nullptr;
    VirtualPort port;
    ProgramSession session{port, DeviceLinkSettings()};
    Screen screen;
};

// The module's memory read back against a linked image: the downloaded image agrees
// (its run/debug mark aside), a byte changed anywhere, in any chunk the comparison reads, does not.
TEST_F(SessionOnVm, TheModuleHoldsTheImageItWasSentAndNoOther)
{
    session.SetProgram(Link("Walker"));
    const std::vector<uint8_t> image = session.Program().image;
    ASSERT_GT(image.size(), 2u * kImageCompareChunk);
    session.Connect();
    session.Download(DownloadMode::Debug);
    session.Reset(false);
    EXPECT_TRUE(ModuleHoldsImage(session.Link(), image));
    struct Case {
        const char* what;
        size_t at;
        bool holds;
    };
    const Case cases[] = {
        {"the run/debug mark", 0, true},
        {"the header's page count", 1, false},
        {"the first byte of the second read", 1 + kImageCompareChunk, false},
        {"the last byte", image.size() - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> other = image;
        other[c.at] ^= 0x5A;
        EXPECT_EQ(ModuleHoldsImage(session.Link(), other), c.holds);
    }
}

TEST_F(SessionOnVm, ProgramThatPrintsEndsWithItsWholeOutput)
{
    session.SetProgram(Link("Greeter"));
    SessionOutcome outcome = session.RunProgram(20000, false);
    EXPECT_EQ(outcome.kind, SessionOutcome::Kind::Ended);
    EXPECT_EQ(screen.text, "hello from the module\n"
                           "square 1 sum 1\n"
                           "square 2 sum 5\n"
                           "square 3 sum 14\n"
                           "square 4 sum 30\n"
                           "done\n");
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SessionOnVm, ProgramThatThrowsNamesTheClassFileAndLine)
{
    session.SetProgram(Link("Thrower"));
    SessionOutcome outcome = session.RunProgram(20000, false);
    ASSERT_EQ(outcome.kind, SessionOutcome::Kind::Threw);
    EXPECT_EQ(outcome.exceptionClass, "java/lang/IllegalArgumentException");
    EXPECT_EQ(std::filesystem::path(outcome.exceptionFile).filename(), "Thrower.java");
    EXPECT_EQ(outcome.exceptionLine, 5);
    EXPECT_EQ(screen.text, "half 5\n");
}

// A program that uses up the heap (no garbage collector) ends with the module's
// OutOfMemoryError placed in the class library, after what it printed.
TEST_F(SessionOnVm, ProgramOutOfMemoryEndsWithOutOfMemoryError)
{
    session.SetProgram(Link("GrowsString"));
    SessionOutcome outcome = session.RunProgram(20000, false);
    ASSERT_EQ(outcome.kind, SessionOutcome::Kind::Threw);
    EXPECT_EQ(outcome.exceptionClass, "java/lang/OutOfMemoryError");
    // The library's source lies beside none of its class files: named by the file alone.
    EXPECT_TRUE(outcome.exceptionFile == "String.java" || outcome.exceptionFile == "StringBuffer.java")
        << outcome.exceptionFile;
    EXPECT_GT(outcome.exceptionLine, 0);
    EXPECT_EQ(screen.text.substr(0, 9), "x\nxx\nxxx\n");
    EXPECT_LT(screen.text.size(), 2000u * 2001u / 2u);  // it stopped long before the end
}

TEST_F(SessionOnVm, CancelDuringDownloadEndsTheRunAndTheLinkWorksAfterwards)
{
    session.SetProgram(Link("Greeter"));
    CancellingJob job;
    session.SetJob(&job);
    SessionOutcome outcome = session.RunProgram(20000, false);
    EXPECT_EQ(outcome.kind, SessionOutcome::Kind::Cancelled);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Number(), 45);
    EXPECT_EQ(outcome.stage, SessionOutcome::Stage::Download);
    EXPECT_TRUE(screen.text.empty());

    session.SetJob(nullptr);
    EXPECT_EQ(session.RunProgram(20000, false).kind, SessionOutcome::Kind::Ended);
    EXPECT_EQ(screen.text.substr(0, 22), "hello from the module\n");
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(SessionOnVm, UnpoweredModuleIsNoModuleWithThePortSearchError)
{
    VirtualLine line = port.Line();
    line.powered = false;
    port.SetLine(line);
    session.SetProgram(Link("Greeter"));
    SessionOutcome outcome = session.RunProgram(20000, false);
    EXPECT_EQ(outcome.kind, SessionOutcome::Kind::NoModule);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Number(), 54);
    EXPECT_EQ(outcome.stage, SessionOutcome::Stage::Connect);
    // The reset met silence: during the search that is a possible module that did not respond.
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0056] Possible Corvane on COM1 did not respond."}));
    EXPECT_FALSE(port.IsOpen());
}

// The report that cannot be placed ends the run with the error (the end report
// that follows it finds the run ended already).
TEST_F(SessionOnVm, ExceptionThatCannotBePlacedEndsTheRunWithIDE42)
{
    LinkedProgram program = Link("Thrower");
    program.debugMap = std::make_shared<NoClasses>(program.debugMap);
    session.SetProgram(program);
    SessionOutcome outcome = session.RunProgram(20000, false);
    EXPECT_EQ(outcome.kind, SessionOutcome::Kind::Error);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Number(), 42);
    EXPECT_EQ(outcome.stage, SessionOutcome::Stage::Run);
    // The report line is printed once: by the link when the report arrived while
    // it served the program, or left to the caller when it arrived inside a
    // command's wait (a slow machine can still be in the reset's).
    if (outcome.reported) {
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_NE(sink.lines[0].find("IDE-0042"), std::string::npos);
    } else {
        EXPECT_TRUE(sink.lines.empty());
    }
}

} // namespace
