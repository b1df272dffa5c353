// The headless test mode over a scripted module: its order of steps, ZORV.out and its errors as status lines.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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
        Options.DebugPort = 1;
    }
    ~TestModeTest() override { std::filesystem::remove_all(dir); }

    // A module that resets, loads, runs and then throws: the protocol as the firmware plays it.
    void InstallThrowingModule()
    {
        FakeLine& line = port.Line(1);
        line.onReset = [this] { port.Push({kComStartLoad, 0x53}); };
        line.onWrite = [this](uint8_t b) {
            if (inBlock > 0) {
                if (b != kComEscape && --inBlock == 0)
                    port.Push({0x8B});
                return;
            }
            switch (b) {
            case kComQueryStatus:
                port.Push(ReplyPacket({0x81, 0x01, 0x00, 0x00, 0x00}));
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
                port.Push({0x05, 0x04, 0x00, 0x40, 0x00, 0x10, 0x7E, 0x05, 0x05, 0x7E}, 20);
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
