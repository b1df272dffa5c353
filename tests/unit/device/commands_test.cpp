// Module commands, messages and the terminal flow, byte for byte against the scripted line.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include <unistd.h>

#include "linker/linker_debug_map.h"
#include "linker/tov_layout.h"
#include "device_test_support.h"

namespace {

class CommandsTest : public DeviceTest {};

// Reset: the module answers the DTR pulse with 0F, takes the hold byte and
// ends with its ready byte; the two last may come in either order.
struct ResetCase {
    const char* name;
    bool run;
    Bytes afterStartLoad;  // what the module sends after 0F (the hold byte's echo included)
    bool holdEchoesFirst;
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetCases : public DeviceTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetCases, ReturnsWhenTheSequenceIsComplete)
{
    const ResetCase& c = GetParam();
    port.Line(1).echo = false;
    port.Line(1).onReset = [&] {
        port.Push({0x33, kComStartLoad});  // noise before the start byte is thrown away
        port.Push(c.afterStartLoad, 5);
    };
    comm.Reset(c.run);
    EXPECT_EQ(comm.FirmwareVersion, "$53");
    EXPECT_EQ(port.Written(), c.run ? Bytes{} : Bytes{kComHold});
    EXPECT_EQ(port.BytesWaiting(), 0u);
    EXPECT_EQ(comm.EchoCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Reset, ResetCases,
                         ::testing::Values(ResetCase{"RunReturnsOnReady", true, {0x53}, false},
                                           ResetCase{"HoldThenReady", false, {0x0E, 0x53}, true},
                                           ResetCase{"ReadyThenHold", false, {0x53, 0x0E}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, ResetWithRunReturnsAtTheFirstReadyByte)
{
    port.Line(1).echo = false;
    port.Line(1).onReset = [&] { port.Push({kComStartLoad, 0x53, 0x0E, 0x54}); };
    comm.Reset(true);
    EXPECT_EQ(comm.FirmwareVersion, "$53");
    EXPECT_EQ(port.BytesWaiting(), 2u);
}

TEST_F(CommandsTest, ResetPulsesDTR)
{
    std::vector<int64_t> pulses;
    port.Line(1).onReset = [&] {
        pulses.push_back(clock.now);
        port.Push({kComStartLoad, 0x53});
    };
    comm.Reset(true);
    EXPECT_EQ(pulses.size(), 1u);
    EXPECT_FALSE(port.dtr);
}

TEST_F(CommandsTest, IncompatibleFirmwareIsIDE52)
{
    port.Line(1).echo = false;
    port.Line(1).onReset = [&] { port.Push({kComStartLoad, 0x62}); };
    try {
        comm.Reset(true);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 52);
        EXPECT_EQ(e.Message(), "Incompatible firmware revision ($62).");
    }
    EXPECT_EQ(comm.FirmwareVersion, "$62");
}

TEST_F(CommandsTest, SilentModuleAfterResetIsIDE22AndChatterIsIDE43)
{
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.Reset(true); }), 22);
    EXPECT_LE(clock.now - start, 10003);

    // Bytes keep coming but never 0F.
    for (int i = 0; i < 30; i++)
        port.Push({0x41}, 500 * i);
    start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.Reset(true); }), 43);
    EXPECT_GE(clock.now - start, 10000);
}

TEST_F(CommandsTest, StatusReply)
{
    port.Line(1).onWrite = [&](uint8_t b) {
        if (b == kComQueryStatus)
            port.Push(ReplyPacket({0x81, 0x0B, 0x00, 0x07, 0x2A}));
    };
    TStatusReply s = comm.QueryStatus();
    EXPECT_EQ(s.pc, 10);
    EXPECT_EQ(s.activity, 7);
    EXPECT_EQ(s.opcode, 0x2A);
    EXPECT_EQ(port.Written(), (Bytes{0x01}));
}

struct BadReply {
    const char* name;
    Bytes wire;
    int error;
    const char* message;
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

class BadReplies : public DeviceTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(BadReplies, StatusQueryRaises)
{
    port.Line(1).onWrite = [&](uint8_t b) {
        if (b == kComQueryStatus)
            port.Push(GetParam().wire);
    };
    try {
        comm.QueryStatus();
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), GetParam().error);
        EXPECT_EQ(e.Message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Status, BadReplies,
    ::testing::Values(
        BadReply{"WrongLength", ReplyPacket({0x81, 0x0B, 0x00, 0x07}), 10,
                 "Error communicating over the serial port (corrupt packet $05)."},
        BadReply{"BadChecksum", ReplyPacket({0x81, 0x0B, 0x00, 0x07, 0x2A, 0x00}, false), 9,
                 "Error communicating over the serial port (checksum failed)."},
        BadReply{"WrongType", ReplyPacket({0x88, 0x0B, 0x00, 0x07, 0x2A}), 10,
                 "Error communicating over the serial port (corrupt packet $88)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, ConfigStackAndHeapReplies)
{
    port.Line(1).onWrite = [&](uint8_t b) {
        if (b == kComQueryConfig)
            port.Push(ReplyPacket({0x88, 0x00, 0x80, 0x34, 0x12, 0x7E, 0x00}));
        if (b == kComQueryStack)
            port.Push(ReplyPacket({0x87, 0x08, 0x10, 0x04, 0x10, 0x21, 0x03, 0xAA, 0xBB}));
    };
    TConfigReply c = comm.QueryConfig();
    EXPECT_EQ(c.totalMemory, 32768);
    EXPECT_EQ(c.second, 0x1234);
    EXPECT_EQ(c.third, 0x7E);

    TStackReply s;
    comm.QueryStack(0x1000, s);
    EXPECT_EQ(s.stackPointer, 8);
    EXPECT_EQ(s.framePointer, 4);
    EXPECT_EQ(s.currentMethod, 0x0321);
    EXPECT_EQ(s.memory, (Bytes{0xAA, 0xBB}));

    port.ClearWritten();
    port.Line(1).onWrite = nullptr;
    port.Push(ReplyPacket({0x89, 0x70, 0x00, 0x11, 0x22, 0x33, 0x5A}, false), 50);
    uint8_t memory[3] = {};
    EXPECT_EQ(comm.QueryHeap(0x127E, 3, memory), 0x7000);
    EXPECT_EQ(Bytes(memory, memory + 3), (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(port.Written(), (Bytes{0x09, 0x12, 0x7D, 0x5E, 0x00, 0x03}));
}

// A scripted module for downloads: acknowledges 0C and each good block.
struct LoaderScript {
    FakePort& port;
    std::vector<Bytes> blocks;
    Bytes current;
    bool inBlock = false;
    bool escape = false;
    int memory = 32768;  // the total memory of the configuration reply

    void operator()(uint8_t b)
    {
        if (!inBlock && b == kComQueryConfig) {
            port.Push(ReplyPacket({0x88, static_cast<uint8_t>(memory), static_cast<uint8_t>(memory >> 8), 0, 0, 0, 0}));
            return;
        }
        if (!inBlock && b == kComLoad) {
            port.Push({0x8C});
            return;
        }
        if (!inBlock && (b == kComDownloadBlock || b == kComBreakpoints)) {
            inBlock = true;
            current = {b};
            return;
        }
        if (!inBlock)
            return;
        if (b == kComEscape) {
            escape = true;
            return;
        }
        current.push_back(escape ? b ^ 0x20 : b);
        escape = false;
        bool done = current[0] == kComDownloadBlock ? current.size() == 19
                                                    : current.size() >= 2 && current.size() == 2u * current[1] + 3;
        if (done) {
            blocks.push_back(current);
            inBlock = false;
            port.Push({static_cast<uint8_t>(current[0] | 0x80)});
        }
    }
};

class Progress : public JobLink {
public:
    void SetProgressMax(int m) override { maximum = m; }
    void SetProgress(int p) override { positions.push_back(p); }
    void CheckTerminated() override
    {
        if (cancelled)
            throw EError(ecIDE, 45);
    }
    int maximum = -1;
    std::vector<int> positions;
    bool cancelled = false;
};

TEST_F(CommandsTest, HundredByteImageGoesOutInSevenBlocks)
{
    LoaderScript loader{port, {}, {}, false, false};
    port.Line(1).onWrite = [&](uint8_t b) { loader(b); };
    Progress job;
    comm.SetJob(&job);
    Bytes image(100);
    for (size_t i = 0; i < image.size(); i++)
        image[i] = static_cast<uint8_t>(i + 0x70);  // covers 7D and 7E
    image[tov::kStackBaseAt] = 0;  // a stack right behind the image, as the linker places it
    image[tov::kStackBaseAt + 1] = 112;
    comm.DownloadTovFile(image.data(), image.size(), false);

    EXPECT_EQ(image[0], 0xA4);
    ASSERT_EQ(loader.blocks.size(), 7u);
    for (size_t i = 0; i < 7; i++) {
        const Bytes& blk = loader.blocks[i];
        ASSERT_EQ(blk.size(), 19u);
        EXPECT_EQ(blk[1], i == 0 ? 1 : 0);
        EXPECT_TRUE(TSXComm::ChecksumOK(blk.data(), blk.size())) << i;
        size_t take = std::min<size_t>(16, 100 - 16 * i);
        EXPECT_EQ(Bytes(blk.begin() + 2, blk.begin() + 2 + static_cast<long>(take)),
                  Bytes(image.begin() + static_cast<long>(16 * i), image.begin() + static_cast<long>(16 * i + take)));
    }
    EXPECT_EQ(Bytes(loader.blocks[6].begin() + 2, loader.blocks[6].begin() + 6), Bytes(image.end() - 4, image.end()));
    // Past the end of the image the last block is filled with zeros.
    EXPECT_EQ(Bytes(loader.blocks[6].begin() + 6, loader.blocks[6].begin() + 18), Bytes(12, 0));
    EXPECT_EQ(job.maximum, 7);
    EXPECT_EQ(job.positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    loader.blocks.clear();
    comm.DownloadTovFile(image.data(), image.size(), true);
    EXPECT_EQ(image[0], 0x1D);
    EXPECT_EQ(loader.blocks[0][2], 0x1D);
}

struct FitCase {
    const char* name;
    int memory;   // as the configuration reply gives it (0: 64 KB)
    size_t size;  // of the image
    int stackBase;    // in the image header
    int staticBytes;  // in the image header
    int error;    // 0: downloaded
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ImageFitTest : public DeviceTest, public ::testing::WithParamInterface<FitCase> {};

// The image, and behind it the stack the module needs to start it, are measured against the
// memory the module reports before any block goes out.
TEST_P(ImageFitTest, ImageTheModuleCannotHoldOrStartIsRefusedBeforeTheFirstBlock)
{
    const FitCase& c = GetParam();
    LoaderScript loader{port, {}, {}, false, false, c.memory};
    port.Line(1).onWrite = [&](uint8_t b) { loader(b); };
    Bytes image(c.size, 0x11);
    image[tov::kStackBaseAt] = static_cast<uint8_t>(c.stackBase >> 8);
    image[tov::kStackBaseAt + 1] = static_cast<uint8_t>(c.stackBase);
    image[tov::kStaticBytesAt] = static_cast<uint8_t>(c.staticBytes);
    const std::string sizes = std::to_string(c.size) + " bytes";
    const std::string memory = std::to_string(c.memory ? c.memory : 65536) + " bytes";
    try {
        comm.DownloadTovFile(image.data(), image.size(), false);
        EXPECT_EQ(c.error, 0);
        EXPECT_EQ(loader.blocks.size(), (c.size + 15) / 16);
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), c.error);
        if (c.error == 58)
            EXPECT_EQ(e.Message(), "Binary too long for the Corvane (" + sizes + "; its memory holds " + memory + ").");
        else
            EXPECT_EQ(e.Message(), "Binary too long for the Corvane to run it (" + sizes +
                                       " leave too little room for the stack and the heap in its " + memory + " of memory).");
        EXPECT_EQ(port.Written(), (Bytes{kComQueryConfig}));
        EXPECT_EQ(image[0], 0x11) << "the image is left as it was";
    }
}

// With 15 static bytes the statics begin at 32752 on the 32 KB module. The stack
// takes half of the memory between and needs 384 bytes (the 320 kept for raising
// a fault and 64 for main), so a stack may begin at 31984 at the latest.
INSTANTIATE_TEST_SUITE_P(Sizes, ImageFitTest,
                         ::testing::Values(FitCase{"FillsTheMemory", 32768, 32768, 32768, 2, 65},
                                           FitCase{"OneByteTooMany", 32768, 32769, 0, 2, 58},
                                           FitCase{"FiftyThreeKilobytes", 32768, 53 * 1024, 0, 2, 58},
                                           FitCase{"SixtyFourKilobyteModule", 0, 53 * 1024, 54288, 2, 0},
                                           FitCase{"LeavesTheLeastStack", 32768, 30000, 31984, 15, 0},
                                           FitCase{"StackOneByteShort", 32768, 30000, 31985, 15, 65},
                                           FitCase{"RoomForMainButNotForItsFaults", 32768, 30000, 32600, 15, 65},
                                           FitCase{"StackBaseInsideTheImage", 32768, 31985, 20, 15, 65},
                                           FitCase{"StackBehindTheImage", 32768, 31984, 20, 15, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, CancelStopsTheDownloadWithinOneBlock)
{
    LoaderScript loader{port, {}, {}, false, false};
    Progress job;
    port.Line(1).onWrite = [&](uint8_t b) {
        loader(b);
        if (loader.blocks.size() == 3)
            job.cancelled = true;
    };
    comm.SetJob(&job);
    Bytes image(32 * 16);
    EXPECT_EQ(ErrorOf([&] { comm.DownloadTovFile(image.data(), image.size(), false); }), 45);
    EXPECT_EQ(loader.blocks.size(), 3u);
}

TEST_F(CommandsTest, MissingBlockAcknowledgementIsIDE22WithinItsTimeOut)
{
    LoaderScript loader{port, {}, {}, false, false};
    port.Line(1).onWrite = [&](uint8_t b) {
        if (loader.blocks.size() < 2)
            loader(b);
    };
    Bytes image(64);
    int64_t start = 0;
    port.Line(1).onReset = nullptr;
    EXPECT_EQ(ErrorOf([&] {
                  start = clock.now;
                  comm.DownloadTovFile(image.data(), image.size(), false);
              }),
              22);
    EXPECT_LE(clock.now - start, 2010);
}

TEST_F(CommandsTest, BreakpointPacket)
{
    LoaderScript loader{port, {}, {}, false, false};
    port.Line(1).onWrite = [&](uint8_t b) { loader(b); };
    // Two addresses and no extra one, or one address and the extra: the same packet.
    int two[] = {0x0123, 0x0456};
    comm.DownloadBreakpoints(two, 2, 0);
    EXPECT_EQ(port.Written(), (Bytes{0x0C, 0x0A, 0x02, 0x23, 0x01, 0x56, 0x04, 0x76}));
    port.ClearWritten();
    comm.DownloadBreakpoints(two, 1, 0x0456);
    EXPECT_EQ(port.Written(), (Bytes{0x0C, 0x0A, 0x02, 0x23, 0x01, 0x56, 0x04, 0x76}));

    // The count travels in one byte: more than 128 never reach the line.
    port.ClearWritten();
    std::vector<int> many(128, 0x0200);
    EXPECT_EQ(ErrorOf([&] { comm.DownloadBreakpoints(many.data(), 128, 0x0300); }), 11);
    EXPECT_TRUE(port.Written().empty());
    comm.DownloadBreakpoints(many.data(), 128, 0);
    EXPECT_EQ(port.Written().size(), 1u + 2 * 128 + 3);
}

TEST_F(CommandsTest, StepRunStop)
{
    port.Line(1).onWrite = [&](uint8_t b) {
        if (b == kComStep) {
            port.Push({0x83});
            port.Push({0x8D}, 1000);
        } else if (b == kComRun || b == kComStop) {
            port.Push({static_cast<uint8_t>(b | 0x80)});
        }
    };
    comm.Step();
    EXPECT_FALSE(comm.IsRunning());
    comm.Run();
    EXPECT_TRUE(comm.IsRunning());
    comm.Stop();
    EXPECT_FALSE(comm.IsRunning());
    EXPECT_EQ(port.Written(), (Bytes{0x03, 0x04, 0x06}));
}

// Terminal requests with the queued bytes 'a' 'b'.
TEST_F(CommandsTest, TerminalQueueWithoutConfirmationSendsEachByteTwice)
{
    comm.QueueTerminalByte('a');
    comm.QueueTerminalByte('b');
    for (int i = 0; i < 5; i++)
        comm.ServeTerminalRequest();
    EXPECT_EQ(port.Written(), (Bytes{0x12, 'a', 0x12, 'a', 0x12, 'b', 0x12, 'b', 0x13}));
}

TEST_F(CommandsTest, TerminalQueueWithConfirmationSendsEachByteOnce)
{
    comm.QueueTerminalByte('a');
    comm.QueueTerminalByte('b');
    for (int i = 0; i < 3; i++) {
        comm.ServeTerminalRequest();
        comm.ReadyForNext = true;  // the module confirmed with a text beginning with 14
    }
    EXPECT_EQ(port.Written(), (Bytes{0x12, 'a', 0x12, 'b', 0x13}));
}

TEST_F(CommandsTest, TerminalQueueOverflowIsIDE53AndKeepsTheFirst500)
{
    for (int i = 0; i < 500; i++)
        comm.QueueTerminalByte(static_cast<uint8_t>(i));
    EXPECT_EQ(ErrorOf([&] { comm.QueueTerminalByte(0xFF); }), 53);
    EXPECT_EQ(comm.TermQueueCount, 500);
    EXPECT_EQ(comm.TermQueue[0], 0);
    EXPECT_EQ(comm.TermQueue[499], static_cast<uint8_t>(499));
}

// Typing queues bytes on one thread while requests are served on another:
// every byte reaches the module once and in order.
TEST_F(CommandsTest, TerminalQueueFedFromAnotherThreadLosesAndRepeatsNothing)
{
    port.Line(1).echo = false;
    constexpr int kBytes = 200000;
    std::atomic<bool> stop{false};
    std::thread typist([&] {
        for (int i = 0; i < kBytes && !stop;) {
            try {
                comm.QueueTerminalByte(static_cast<uint8_t>(i * 7));
                ++i;
            } catch (const EError&) {
                std::this_thread::yield();  // full (IDE 53): the module has not asked yet
            }
        }
    });
    int served = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (served < kBytes && std::chrono::steady_clock::now() < giveUp) {
        comm.ReadyForNext = true;  // the module confirmed the last byte
        comm.ServeTerminalRequest();
        if (!comm.ReadyForNext)
            ++served;  // a queued byte went out
    }
    stop = true;  // a queue broken by the race may never take the rest
    typist.join();
    Bytes sent;
    const Bytes& written = port.Written();
    for (size_t at = 0; at < written.size(); ++at)
        if (written[at] == kComTermData && at + 1 < written.size())
            sent.push_back(written[++at]);
    ASSERT_EQ(sent.size(), size_t(kBytes));
    for (int i = 0; i < kBytes; ++i)
        ASSERT_EQ(sent[static_cast<size_t>(i)], static_cast<uint8_t>(i * 7)) << "byte " << i;
}

class StringFile : public SendFileSlot {
public:
    explicit StringFile(std::string text) : text_(std::move(text)) {}
    bool HasFile() const override { return open; }
    bool ReadNextByte(unsigned char& b) override
    {
        if (pos_ >= text_.size())
            return false;
        b = static_cast<unsigned char>(text_[pos_++]);
        return true;
    }
    bool open = true;

private:
    std::string text_;
    size_t pos_ = 0;
};

TEST_F(CommandsTest, TypedBytesGoBeforeTheFileAndTheEndOfFileIsReported)
{
    struct Terminal : TerminalLink {
        void AppendTerminalText(const std::string&) override {}
        void SendFileFinished() override { finished++; }
        int finished = 0;
    } terminal;
    comm.SetTerminal(&terminal);
    StringFile file("xy");
    comm.SetSendFile(&file);
    comm.QueueTerminalByte('a');
    for (int i = 0; i < 5; i++) {
        comm.ServeTerminalRequest();
        comm.ReadyForNext = true;
    }
    EXPECT_EQ(port.Written(), (Bytes{0x12, 'a', 0x12, 'x', 0x12, 'y', 0x13, 0x13}));
    EXPECT_EQ(terminal.finished, 1);
    EXPECT_EQ(comm.SendFile, nullptr);

    // A slot whose file the window closed answers nothing.
    StringFile stopped("z");
    stopped.open = false;
    comm.SetSendFile(&stopped);
    port.ClearWritten();
    comm.ServeTerminalRequest();
    EXPECT_TRUE(port.Written().empty());
}

// The linked program as the message handling sees it.
class FakeMap : public DeviceDebugMap {
public:
    bool ClassNameAt(int offset, std::string& name) const override
    {
        if (offset != 0x0120)
            return false;
        name = "java/lang/ArithmeticException";
        return true;
    }
    bool SourceLineAt(int pc, std::string& file, int& line) const override
    {
        if (pc != 0x0233)
            return false;
        file = sourceFile;
        line = 7;
        return true;
    }
    std::string sourceFile = "Div.java";
    std::string OpcodeMnemonic(int opcode) const override { return opcode == 0x2A ? "aload_0" : ""; }
};

class App : public ApplicationLink {
public:
    void WriteTestOutput(const std::string& t) override { output += t; }
    void TerminateApplication() override { terminated++; }
    void ExceptionReported(const std::string& c, const std::string& f, int l) override
    {
        reported = c + "@" + f + ":" + std::to_string(l);
    }
    std::string output;
    int terminated = 0;
    std::string reported;
};

TEST_F(CommandsTest, ExceptionMessageIsPlacedInTheSource)
{
    FakeMap map;
    App app;
    comm.SetApplication(&app);
    Bytes chunk{0x05, 0x04, 0x01, 0x20, 0x02, 0x34, 0x7E};
    comm.HandleReceivedData(chunk.data(), chunk.size(), &map);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0], "[Error IDE-0028] Unhandled exception in JVM: java/lang/ArithmeticException");
    EXPECT_EQ(sink.lines[1], "Exception thrown in file 'Div.java' at line 7");
    ASSERT_TRUE(sink.infos[1] && sink.infos[1]->hasLocation);
    EXPECT_EQ(sink.infos[1]->fileName, "Div.java");
    // The whole line is selected: column 0 to column 100 of the same line.
    EXPECT_EQ(std::tie(sink.infos[1]->line, sink.infos[1]->column, sink.infos[1]->endLine, sink.infos[1]->endColumn),
              std::make_tuple(7, 0, 7, 100));
    EXPECT_EQ(app.reported, "java/lang/ArithmeticException@Div.java:7");
    EXPECT_EQ(app.terminated, 0);
}

TEST_F(CommandsTest, ExceptionReportNamesASourceThatIsThereOrOnlyTheFileName)
{
    // A user's source is named by its path; the class library's, derived from
    // a class file in the build folder where no source lies, by its name alone.
    const std::filesystem::path there = std::filesystem::temp_directory_path() /
                                        ("corvane_report_" + std::to_string(::getpid()) + ".java");
    std::ofstream(there) << "class X {}\n";
    const struct {
        std::string derived, named;
    } rows[] = {
        {there.string(), there.string()},
        {"/no/such/build/bin/lib/java/lang/String.java", "String.java"},
        {"Div.java", "Div.java"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.derived);
        FakeMap map;
        map.sourceFile = row.derived;
        App app;
        comm.SetApplication(&app);
        sink.lines.clear();
        sink.infos.clear();
        Bytes chunk{0x05, 0x04, 0x01, 0x20, 0x02, 0x34, 0x7E};
        comm.HandleReceivedData(chunk.data(), chunk.size(), &map);
        ASSERT_EQ(sink.lines.size(), 2u);
        EXPECT_EQ(sink.lines[1], "Exception thrown in file '" + row.named + "' at line 7");
        ASSERT_TRUE(sink.infos[1]);
        EXPECT_EQ(sink.infos[1]->fileName, row.named);
        EXPECT_EQ(app.reported, "java/lang/ArithmeticException@" + row.named + ":7");
    }
    std::filesystem::remove(there);
}

TEST_F(CommandsTest, ExceptionOfAnUnknownClassIsIDE42)
{
    FakeMap map;
    comm.MsgLength = 5;
    Bytes body{0x04, 0x01, 0x30, 0x02, 0x34};
    std::copy(body.begin(), body.end(), comm.MsgBuffer);
    try {
        comm.HandleMessage(&map);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 42);
        EXPECT_EQ(e.Message(), "Unknown unhandled exception in JVM (304).");
    }
}

TEST_F(CommandsTest, TestModeWritesTheExceptionAndEndsAtStop)
{
    comm.Settings().testRun = true;
    FakeMap map;
    App app;
    comm.SetApplication(&app);
    Bytes chunk{0x05, 0x04, 0x01, 0x20, 0x02, 0x34, 0x7E};
    comm.HandleReceivedData(chunk.data(), chunk.size(), &map);
    EXPECT_EQ(app.output, "Exception: java/lang/ArithmeticException\n");
    EXPECT_EQ(app.terminated, 1);
    EXPECT_TRUE(sink.lines.empty());
    Bytes stopped{0x05, 0x05, 0x7E};
    comm.HandleReceivedData(stopped.data(), stopped.size(), &map);
    EXPECT_EQ(app.terminated, 2);
}

TEST_F(CommandsTest, StopMessagesEndARunAndRefreshTheDebugDisplay)
{
    struct Display : DebugDisplayLink {
        void StopJog() override { jogs++; }
        void RefreshDebugDisplay() override { refreshes++; }
        int jogs = 0, refreshes = 0;
    } display;
    comm.SetDebugDisplay(&display);
    comm.Running = true;
    Bytes stopped{0x05, 0x02, 0x7E, 0x05, 0x05, 0x7E, 0x05, 0x09, 0x7E};
    comm.HandleReceivedData(stopped.data(), stopped.size(), nullptr);
    EXPECT_FALSE(comm.Running);
    EXPECT_EQ(display.refreshes, 1);  // the second stop finds the module stopped already
    EXPECT_EQ(display.jogs, 1);
    EXPECT_TRUE(sink.Has("Unknown message from Corvane"));
}

// An exception report that cannot be placed (no linked program, as after a
// Download) is reported, and what follows it is still handled: the end report
// ends the run, also when the report began in an earlier chunk (whose error
// then reaches the caller).
TEST_F(CommandsTest, EndReportAfterAnExceptionThatCannotBePlacedEndsTheRun)
{
    const Bytes exception{0x05, 0x04, 0x01, 0x30, 0x02, 0x34, 0x7E};
    const Bytes after{0x05, 0x03, 'o', 'k', 0x7E, 0x05, 0x05, 0x7E};
    struct Screen : TerminalLink {
        void AppendTerminalText(const std::string& t) override { text += t; }
        std::string text;
    };
    for (size_t split : {size_t(0), size_t(3)}) {
        SCOPED_TRACE(split == 0 ? "one chunk" : "report split across chunks");
        sink.lines.clear();
        Screen screen;
        comm.SetTerminal(&screen);
        comm.Running = true;
        Bytes first(exception.begin(), exception.begin() + static_cast<long>(split));
        Bytes second(exception.begin() + static_cast<long>(split), exception.end());
        second.insert(second.end(), after.begin(), after.end());
        comm.HandleReceivedData(first.data(), first.size(), nullptr);
        int raised = ErrorOf([&] { comm.HandleReceivedData(second.data(), second.size(), nullptr); });
        // Reported once: by the link, or by the caller the error reached.
        EXPECT_EQ(raised, split == 0 ? 0 : 42);
        EXPECT_EQ(sink.Has("[ Error IDE-0042] Unknown unhandled exception in JVM (304)."), split == 0);
        EXPECT_EQ(screen.text, "ok");
        EXPECT_FALSE(comm.Running);
        EXPECT_FALSE(comm.InMessage);
        comm.SetTerminal(nullptr);
    }
}

// The linked program names a refused device opcode by the Java opcode of its table row.
TEST(DeviceOpcodeMnemonic, NamesTheJavaOpcodeOfTheRow)
{
    EXPECT_EQ(DeviceOpcodeMnemonic(0x00), "nop");
    EXPECT_EQ(DeviceOpcodeMnemonic(0x33), "ineg");
    EXPECT_EQ(DeviceOpcodeMnemonic(0x35), "ior");   // two-word rows from 52 on
    EXPECT_EQ(DeviceOpcodeMnemonic(0x36), "ior");   // the second word of that row
    EXPECT_EQ(DeviceOpcodeMnemonic(0x3F), "ixor");
    EXPECT_EQ(DeviceOpcodeMnemonic(0xFF), "");      // past the table
}

// Requests and replies whose sizes would take a buffer past its end are refused
// with a catalogue error instead.
TEST_F(CommandsTest, OversizedRequestsAndShortRepliesAreRefused)
{
    Bytes big(513, 0x01);
    EXPECT_EQ(ErrorOf([&] { comm.SendPacket(big.data(), big.size()); }), 11);
    uint8_t memory[4];
    EXPECT_EQ(ErrorOf([&] { comm.QueryHeap(0x100, -1, memory); }), 11);
    EXPECT_EQ(ErrorOf([&] { comm.QueryHeap(0x100, 0x10000, memory); }), 11);
    EXPECT_TRUE(port.Written().empty());

    // A stack reply too short for its three words.
    port.Line(1).onWrite = [&](uint8_t b) {
        if (b == kComQueryStack)
            port.Push(ReplyPacket({0x87, 0x08, 0x10}));
    };
    TStackReply stack;
    EXPECT_EQ(ErrorOf([&] { comm.QueryStack(0x1000, stack); }), 10);

    // An exception message too short to hold its class offset and pc.
    FakeMap map;
    Bytes shortException{0x05, 0x04, 0x01, 0x20, 0x7E};
    comm.HandleReceivedData(shortException.data(), shortException.size(), &map);
    EXPECT_TRUE(sink.Has("[ Error IDE-0042] Unknown unhandled exception in JVM (288)."));
    // An opcode the program map cannot name is shown by its value.
    Bytes unknownOpcode{0x05, 0x01, 0x99, 0x7E};
    comm.HandleReceivedData(unknownOpcode.data(), unknownOpcode.size(), &map);
    EXPECT_TRUE(sink.Has("Unknown bytecode in the TOV file ($99)."));
}

TEST_F(CommandsTest, UnknownBytecodeIsIDE24WithTheMnemonic)
{
    FakeMap map;
    comm.Running = true;
    comm.MsgLength = 2;
    comm.MsgBuffer[0] = 1;
    comm.MsgBuffer[1] = 0x2A;
    try {
        comm.HandleMessage(&map);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Unknown bytecode in the TOV file (aload_0).");
    }
    EXPECT_FALSE(comm.Running);
}

} // namespace
