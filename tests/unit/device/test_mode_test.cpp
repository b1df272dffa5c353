// The headless test mode over a scripted module: its order of steps, ZORV.out and its errors as status lines.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/program_session.h"
#include "device/test_mode.h"
#include "device_test_support.h"

namespace {

class OneClassMap : public DeviceDebugMap {
public:
    bool ClassNameAt(int offset, std::string& name) const override
    {
        name = "java/lang/NullPointerException";
        return offset == 0x40;
    }
    bool SourceLineAt(int, std::string& file, int& line) const override
    {
        file = "T.java";
        line = 3;
        return true;
    }
    std::string OpcodeMnemonic(int) const override { return "nop"; }
};

class StringSlot : public SendFileSlot {
public:
    explicit StringSlot(std::string text) : text_(std::move(text)) {}
    bool HasFile() const override { return true; }
    bool ReadNextByte(unsigned char& b) override
    {
        if (pos_ >= text_.size())
            return false;
        b = static_cast<unsigned char>(text_[pos_++]);
        return true;
    }

private:
    std::string text_;
    size_t pos_ = 0;
};

class TestModeTest : public DeviceTest {
protected:
    TestModeTest()
    {
        port.Close();
        dir = std::filesystem::temp_directory_path() / ("corvane_testmode_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        setup.testFile = "T";
        setup.classPath = "cp";
        setup.outputPath = (dir / "ZORV.out").string();
        setup.clock = &clock;
        setup.link.fixedPort = 1;
    }
    ~TestModeTest() override { std::filesystem::remove_all(dir); }

    // A module that resets, loads, runs and then throws: the protocol as the firmware plays it.
    // runReport replaces what the program sends once it runs.
    void InstallThrowingModule(Bytes runReport = {0x05, 0x04, 0x00, 0x40, 0x00, 0x10, 0x7E, 0x05, 0x05, 0x7E})
    {
        FakeLine& line = port.Line(1);
        line.onReset = [this] { port.Push({kComStartLoad, 0x53}); };
        line.onWrite = [this, runReport](uint8_t b) {
            if (inBlock > 0) {
                if (b != kComEscape && --inBlock == 0)
                    port.Push({0x8B});
                return;
            }
            switch (b) {
            case kComQueryStatus:
                port.Push(ReplyPacket({0x81, 0x01, 0x00, 0x00, 0x00}));
                break;
            case kComQueryConfig:
                port.Push(ReplyPacket({0x88, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}));
                break;
            case kComLoad:
                port.Push({0x8C});
                break;
            case kComDownloadBlock:
                inBlock = 18;
                blocks++;
                break;
            case kComRun:
                port.Push({0x84});
                port.Push(runReport, 20);
                break;
            }
        };
    }
    std::string Zorv()
    {
        std::ifstream in(setup.outputPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
    TestModeSetup setup;
    int inBlock = 0;
    int blocks = 0;
};

TEST_F(TestModeTest, WritesTheExceptionAndEnds)
{
    InstallThrowingModule();
    std::string linkedWith;
    auto link = [&](const std::string& cls, const std::string& cp, const std::string& out) {
        linkedWith = cls + "|" + cp + "|" + out;
        LinkedProgram p;
        p.image.assign(40, 0x11);
        p.debugMap = std::make_shared<OneClassMap>();
        return p;
    };
    EXPECT_EQ(RunTestMode(setup, port, link), 0);
    EXPECT_TRUE(Options.TestRun);
    EXPECT_EQ(linkedWith, "T|cp|T");
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(Zorv(), "Exception: java/lang/NullPointerException\n");
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_FALSE(port.IsOpen());
}

// A short program may end before the module acknowledges the Run of the first
// idle moment: its report has ended the run, and the missing acknowledgement is no error.
TEST_F(TestModeTest, ReportBeforeTheRunAcknowledgementEndsTheRun)
{
    InstallThrowingModule();
    auto module = port.Line(1).onWrite;
    port.Line(1).onWrite = [&, module](uint8_t b) {
        if (b == kComRun)
            port.Push({0x05, 0x04, 0x00, 0x40, 0x00, 0x10, 0x7E, 0x05, 0x05, 0x7E});
        else
            module(b);
    };
    auto link = [](const std::string&, const std::string&, const std::string&) {
        return LinkedProgram{{1, 2, 3}, std::make_shared<OneClassMap>()};
    };
    EXPECT_EQ(RunTestMode(setup, port, link), 0);
    EXPECT_EQ(Zorv(), "Exception: java/lang/NullPointerException\n");
    EXPECT_TRUE(sink.lines.empty());
}

// The module runs the program from its reset: what the program sends first comes
// before the echo of the Run that follows, and is the program's, not the echo.
TEST_F(TestModeTest, ProgramOutputBeforeTheRunEchoIsKept)
{
    struct Case {
        Bytes first;       // what the program sends right after the reset
        std::string text;  // the terminal's text
    };
    const Bytes report{0x05, 0x04, 0x00, 0x40, 0x00, 0x10, 0x7E, 0x05, 0x05, 0x7E};
    for (const Case& c : {Case{{0x05, 0x03, 'h', 'i', 0x7E}, "hi"}, Case{{}, ""}}) {
        InstallThrowingModule({});
        int resets = 0;
        Bytes first = c.first;
        first.insert(first.end(), report.begin(), report.end());
        port.Line(1).onReset = [&, first] {
            port.Push({kComStartLoad, 0x53});
            if (++resets == 2)
                port.Push(first);
        };
        std::string text;
        setup.terminal = [&](const std::string& t) { text += t; };
        auto link = [](const std::string&, const std::string&, const std::string&) {
            return LinkedProgram{{1, 2, 3}, std::make_shared<OneClassMap>()};
        };
        EXPECT_EQ(RunTestMode(setup, port, link), 0) << c.text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(Zorv(), "Exception: java/lang/NullPointerException\n") << c.text;
        EXPECT_TRUE(sink.lines.empty()) << sink.lines.front();
    }
}

// The program halts on a bytecode the module cannot run: no end report follows,
// so the run ends with the error instead of waiting for ever.
TEST_F(TestModeTest, UnknownBytecodeEndsTheRunWithItsError)
{
    InstallThrowingModule({0x05, 0x01, 0x2A, 0x7E});
    auto link = [](const std::string&, const std::string&, const std::string&) {
        return LinkedProgram{{1, 2, 3}, std::make_shared<OneClassMap>()};
    };
    EXPECT_EQ(RunTestMode(setup, port, link), 1);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0024] Unknown bytecode in the TOV file (nop)."}));
    EXPECT_EQ(Zorv(), "");
}

// An exception of no known class: its report drops the rest of the chunk, the
// end report with it; the run ends with the error instead of waiting for ever.
TEST_F(TestModeTest, ExceptionThatCannotBePlacedEndsTheRunWithItsError)
{
    InstallThrowingModule({0x05, 0x04, 0x00, 0x41, 0x00, 0x10, 0x7E, 0x05, 0x05, 0x7E});
    setup.timeLimitMs = 60000;
    auto link = [](const std::string&, const std::string&, const std::string&) {
        return LinkedProgram{{1, 2, 3}, std::make_shared<OneClassMap>()};
    };
    const int64_t start = clock.now;
    EXPECT_EQ(RunTestMode(setup, port, link), 1);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0042] Unknown unhandled exception in JVM (65)."}));
    EXPECT_EQ(Zorv(), "");
    EXPECT_LT(clock.now - start, 5000);
}

// The console's terminal: a text beginning with 14 only confirms the last byte sent.
TEST_F(TestModeTest, ConfirmationTextMovesTheInputOnAndIsNotShown)
{
    port.Open();
    ProgramSession session(port, DeviceLinkSettings(), clock);
    struct Shown : TerminalLink {
        void AppendTerminalText(const std::string& t) override { text += t; }
        std::string text;
    } shown;
    session.SetTerminal(&shown);
    StringSlot input("ab");
    session.SetInput(&input);
    session.Link().Running = true;
    // request, confirmation, request, text, request, confirmation, request, end
    Bytes wire{0x11, 0x05, 0x03, 0x14, 0x7E, 0x11, 0x05, 0x03, 'o', 'k', 0x7E, 0x11, 0x05,
               0x03, 0x14, 0x7E, 0x11, 0x05, 0x05, 0x7E};
    session.Link().HandleReceivedData(wire.data(), wire.size());
    EXPECT_EQ(port.Written(), (Bytes{0x12, 'a', 0x12, 'b', 0x12, 'b', 0x13}));
    EXPECT_EQ(shown.text, "ok");
    EXPECT_EQ(session.Serve(1000).kind, SessionOutcome::Kind::Ended);
}

TEST_F(TestModeTest, LinkErrorIsAStatusLineAndNothingIsDownloaded)
{
    InstallThrowingModule();
    auto link = [](const std::string&, const std::string&, const std::string&) -> LinkedProgram {
        throw EError(ecIDE, 37);
    };
    EXPECT_EQ(RunTestMode(setup, port, link), 1);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0037] Test file name expected."}));
    EXPECT_TRUE(port.Line(1).written.empty());
    EXPECT_FALSE(std::filesystem::exists(setup.outputPath));
}

TEST_F(TestModeTest, UnwritableOutputIsIDE2)
{
    InstallThrowingModule();
    setup.outputPath = (dir / "missing" / "ZORV.out").string();
    auto link = [](const std::string&, const std::string&, const std::string&) {
        return LinkedProgram{{1, 2, 3}, std::make_shared<OneClassMap>()};
    };
    EXPECT_EQ(RunTestMode(setup, port, link), 1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].find("IDE-0002"), std::string::npos);
    EXPECT_TRUE(port.Line(1).written.empty());
}

TEST_F(TestModeTest, NoModuleIsReportedAndTheOutputStaysEmpty)
{
    port.Line(1).cable = false;
    auto link = [](const std::string&, const std::string&, const std::string&) {
        return LinkedProgram{{1, 2, 3}, std::make_shared<OneClassMap>()};
    };
    EXPECT_EQ(RunTestMode(setup, port, link), 1);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0046] Corvane not found on serial port."}));
    EXPECT_EQ(Zorv(), "");
}

} // namespace
