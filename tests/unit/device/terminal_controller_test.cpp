// The terminal's behaviour without its window: typed bytes on a real link, confirmation, log, saved screen, sent file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "device/terminal_connection.h"
#include "device/cterminal_controller.h"
#include "device_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps CR LF pairs as they are on disk, which the log and screen tests compare
    // byte for byte. A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TerminalControllerTest : public DeviceTest {
protected:
    TerminalControllerTest()
    {
        // Process id and test name together keep tests running at the same time out of each
        // other's directories.
        dir = fs::temp_directory_path() / ("corvane-terminal-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        terminal.SetConnection(&link);
    }
    ~TerminalControllerTest() override
    {
        // The controller's end closes the port of the connection it still holds, so the link is
        // taken away first.
        terminal.SetConnection(nullptr);
        fs::remove_all(dir);
    }
    // Copies the waiting bytes without consuming them, so successive checks in a test see the
    // queue grow.
    Bytes Queued() const { return Bytes(comm.TermQueue, comm.TermQueue + comm.TermQueueCount); }
    std::string Receive(const std::string& text)
    {
        TerminalUpdate u;
        terminal.Receive(text, u);
        return u.logText;
    }

    fs::path dir;
    CSXCommTerminalConnection link{comm};
    // Declared after link so that it is destroyed first, while the connection it may point to
    // still exists.
    CTerminalController terminal;
};

TEST_F(TerminalControllerTest, TypedLinesAndKeysAreQueuedWithCarriageReturnAsLineFeed)
{
    terminal.SendLine(u"hi");
    EXPECT_EQ(Queued(), (Bytes{'h', 'i', 0x0A}));
    terminal.SendLine(u"a\rb");
    terminal.SendKey(u"\r");
    terminal.SendKey(u"q");
    // SendLine adds its own 0x0A after the text, while SendKey adds nothing: the "\r" key gives
    // one 0x0A and "q" goes alone.
    EXPECT_EQ(Queued(), (Bytes{'h', 'i', 0x0A, 'a', 0x0A, 'b', 0x0A, 0x0A, 'q'}));
}

TEST_F(TerminalControllerTest, APastedLineWithCrLfEndsGivesOneLineEndEach)
{
    terminal.SendLine(u"ab\r\ncd\nef\r\n\r");
    // The three 0x0A at the end come from the CR LF pair, the lone CR after it, and the end
    // SendLine adds.
    EXPECT_EQ(Queued(), (Bytes{'a', 'b', 0x0A, 'c', 'd', 0x0A, 'e', 'f', 0x0A, 0x0A, 0x0A}));
}

// The line carries bytes: Latin-1 characters go as their byte, anything beyond
// is refused whole with IDE 67 naming it, and nothing of that line or key is queued.
TEST_F(TerminalControllerTest, ACharacterAbove255IsRefusedAndNothingOfItsLineIsQueued)
{
    terminal.SendLine(u"\u00e9\u00ff");
    terminal.SendKey(u"\u00a3");
    EXPECT_EQ(Queued(), (Bytes{0xE9, 0xFF, 0x0A, 0xA3}));

    struct Refused {
        std::u16string text;
        bool key;
        const char* named;
    };
    // The bad character stands first, in the middle or last, so a sendable "a" or "x" before it
    // must be held back too. U+1F600 takes two UTF-16 units, and the message must name the whole
    // character, not one half.
    const Refused cases[] = {
        {u"a\u20acb", false, "The character `\u20ac' (U+20AC) cannot be sent to the Corvane."},
        {u"\u0100", false, "`\u0100' (U+0100)"},
        {u"x\U0001F600", false, "`\U0001F600' (U+1F600)"},
        {u"\u20ac", true, "`\u20ac' (U+20AC)"},
        {u"\U0001F600", true, "`\U0001F600' (U+1F600)"},
    };
    for (const Refused& c : cases) {
        // Stays empty if nothing is thrown, and the search for the named text then fails.
        std::string message;
        try {
            c.key ? terminal.SendKey(c.text) : terminal.SendLine(c.text);
        } catch (const EError& e) {
            EXPECT_EQ(e.Number(), 67);
            message = e.Message();
        }
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_EQ(Queued(), (Bytes{0xE9, 0xFF, 0x0A, 0xA3})) << message;
    }
    // The result is an index into the text: 0xFF at index 2 still passes as the highest sendable
    // value, and 0x100 at index 3 is the first refused.
    EXPECT_EQ(CTerminalController::FirstUnsendable(u"ab\u00ff\u0100"), 3u);
    EXPECT_EQ(CTerminalController::FirstUnsendable(u"ab\u00ff"), std::u16string_view::npos);
}

TEST_F(TerminalControllerTest, WithoutALinkNothingIsQueued)
{
    terminal.SetConnection(nullptr);
    terminal.SendLine(u"hi");
    terminal.SendKey(u"x");
    EXPECT_FALSE(terminal.ResetModule());
    EXPECT_FALSE(terminal.StartSend((dir / "none").string()));
    EXPECT_EQ(comm.TermQueueCount, 0);
}

TEST_F(TerminalControllerTest, AFullQueueRaisesIde53AndLosesTheRestOfTheLine)
{
    // Leaves exactly one free place: 'a' takes it, 'b' raises the error and 'c' is never tried.
    // Unlike a line with an unsendable character, what was queued before the error stays.
    for (int i = 0; i < TSXComm::kTermQueueSize - 1; ++i)
        comm.QueueTerminalByte('.');
    EXPECT_EQ(ErrorOf([&] { terminal.SendLine(u"abc"); }), 53);
    EXPECT_EQ(comm.TermQueueCount, TSXComm::kTermQueueSize);
    EXPECT_EQ(comm.TermQueue[TSXComm::kTermQueueSize - 1], 'a');
}

TEST_F(TerminalControllerTest, ATextBeginningWith14OnlyConfirmsTheLastByte)
{
    // Cleared first, so that only the call below can have set it.
    comm.ReadyForNext = false;
    TerminalUpdate u;
    EXPECT_FALSE(terminal.Receive("\x14hidden", u));
    EXPECT_TRUE(comm.ReadyForNext);
    EXPECT_EQ(terminal.Screen().Line(1), "");
    // Later in a text, 14 is ignored and the rest is shown.
    EXPECT_TRUE(terminal.Receive("a\x14" "b", u));
    // The literal above is written in two parts because "\x14b" would be read as a single hex
    // escape.
    EXPECT_EQ(terminal.Screen().Line(1), "ab");
}

TEST_F(TerminalControllerTest, LogReceivesExactlyTheTextShownWhileEnabled)
{
    const fs::path log = dir / "log.txt";
    ASSERT_TRUE(terminal.StartLog(log.string()));
    Receive("ab\x08");
    Receive("\ncd\t");
    terminal.enabled = false;
    Receive("dropped\n");
    // The backspace took the "b" off the screen, but the log keeps it.
    EXPECT_EQ(terminal.Screen().Line(1), "a");
    EXPECT_EQ(terminal.Screen().ViewLines(), 2);
    terminal.enabled = true;
    Receive("\x14not logged");
    Receive("e\n");
    terminal.StopLog();
    Receive("after");
    EXPECT_FALSE(terminal.Logging());
    // Neither the backspace nor the tab reaches the file, and each "\n" becomes CR LF. The "e"
    // continues the line "cd", since the disabled and the 14 texts between them left no trace.
    EXPECT_EQ(ReadAll(log), "ab\r\ncde\r\n");
}

TEST_F(TerminalControllerTest, LogAndSaveDisplayFailWithoutLosingTheScreen)
{
    Receive("ab\ncd");
    EXPECT_FALSE(terminal.StartLog((dir / "missing" / "log.txt").string()));
    EXPECT_FALSE(terminal.Logging());
    EXPECT_FALSE(terminal.SaveDisplay((dir / "missing" / "screen.txt").string()));

    const fs::path screen = dir / "screen.txt";
    // The temporary stream closes at the end of this statement. Its 24 bytes exceed the 8 saved
    // over them, so a save that did not truncate would leave a tail.
    std::ofstream(screen) << "an older and longer file";
    ASSERT_TRUE(terminal.SaveDisplay(screen.string()));
    // The last line gets a CR LF although the received text ended without one.
    EXPECT_EQ(ReadAll(screen), "ab\r\ncd\r\n");
}

TEST_F(TerminalControllerTest, SentFileAnswersTerminalRequestsAfterTypedBytes)
{
    const fs::path file = dir / "send.txt";
    std::ofstream(file, std::ios::binary) << "xy";
    terminal.SendKey(u"k");
    port.ClearWritten();
    ASSERT_TRUE(terminal.StartSend(file.string()));
    EXPECT_TRUE(terminal.Sending());
    // Starting the send writes this byte at once, before any request is served. The loop clears
    // it, so it is not among the answers.
    EXPECT_EQ(port.Written(), Bytes{kComTermNone});

    // Each byte is confirmed by the module before its next request.
    Bytes answers;
    for (int i = 0; i < 4; ++i) {
        port.ClearWritten();
        comm.ServeTerminalRequest();
        answers.insert(answers.end(), port.Written().begin(), port.Written().end());
        comm.ReadyForNext = true;
    }
    // Four requests drain the typed "k", then "x" and "y" from the file. The fourth finds nothing
    // left and gets kComTermNone, and by then the link has let go of the file.
    EXPECT_EQ(answers, (Bytes{kComTermData, 'k', kComTermData, 'x', kComTermData, 'y', kComTermNone}));
    EXPECT_EQ(comm.SendFile, nullptr);
}

TEST_F(TerminalControllerTest, AStoppedSendLeavesTheRequestsUnanswered)
{
    const fs::path file = dir / "send.txt";
    std::ofstream(file, std::ios::binary) << "xyz";
    ASSERT_TRUE(terminal.StartSend(file.string()));
    terminal.SendFileFinished();
    EXPECT_FALSE(terminal.Sending());
    // Removes what StartSend wrote, so that anything found afterwards would be an answer to the
    // request.
    port.ClearWritten();
    comm.ServeTerminalRequest();
    EXPECT_TRUE(port.Written().empty());

    EXPECT_FALSE(terminal.StartSend((dir / "missing.txt").string()));
    EXPECT_FALSE(terminal.Sending());
}

// Records what the window's end does to the link.
struct RecordingConnection : TerminalConnection {
    void QueueTerminalByte(uint8_t) override {}
    void ConfirmTerminalByte() override {}
    void SendNoTerminalByte() override {}
    void SetSendFile(SendFileSlot* s) override { slot = s; }
    void ResetModule() override {}
    void ClosePort() override { ++closes; }
    SendFileSlot* slot = nullptr;
    int closes = 0;
};

TEST(TerminalControllerEnd, ClosesTheLogTheSentFileAndThePort)
{
    const fs::path log = fs::temp_directory_path() / ("corvane-terminal-end-" + std::to_string(::getpid()));
    // Lives outside the inner block because the controller's destructor still calls it, and the
    // checks after the block read what it recorded.
    RecordingConnection link;
    {
        CTerminalController terminal;
        terminal.SetConnection(&link);
        ASSERT_TRUE(terminal.StartLog(log.string()));
        // The log serves as the file to send simply because StartLog has just created it; a
        // missing file would make StartSend fail.
        ASSERT_TRUE(terminal.StartSend(log.string()));
        EXPECT_NE(link.slot, nullptr);
        TerminalUpdate u;
        terminal.Receive("kept", u);
    }
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(link.slot, nullptr);
    // Read only after the destructor has closed the log, so the text must have reached the disk
    // without a StopLog call.
    EXPECT_EQ(ReadAll(log), "kept");
    fs::remove(log);
}

}  // namespace
