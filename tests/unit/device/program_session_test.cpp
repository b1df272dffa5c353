// The program session over a scripted module: attaching, a module gone quiet, a line failing in a run.

#include "device/program_session.h"
#include "device_test_support.h"

namespace {

constexpr uint8_t kNoAnswer = 0xFF;  // the module does not answer the status query

struct Quiet {
    const char* name;
    uint8_t activity;  // what the module's status reply says it is doing
    SessionOutcome::Kind kind;
    int error;  // the IDE number the outcome holds, 0 for none
};

void PrintTo(const Quiet& q, std::ostream* os) { *os << q.name; }

class SessionQuietTest : public DeviceTest, public ::testing::WithParamInterface<Quiet> {
protected:
    // A module that takes the program, runs it on reset, prints once and then says nothing.
    void InstallQuietModule(uint8_t activity)
    {
        port.Close();
        FakeLine& line = port.Line(1);
        line.onReset = [this] {
            port.Push({kComStartLoad, 0x53});
            // The probe's reset holds the module; the second one runs the program.
            if (++resets == 2)
                port.Push({kComMessage, kMsgText, 'h', 'i', kComFlag}, 50);
        };
        line.onWrite = [this, activity](uint8_t b) {
            if (inBlock > 0) {
                if (b != kComEscape && --inBlock == 0)
                    port.Push({AckOf(kComDownloadBlock)});
                return;
            }
            // The probe's query finds the module held; while it runs, it answers as given.
            if (b == kComQueryStatus && resets < 2)
                port.Push(ReplyPacket({AckOf(kComQueryStatus), 0x01, 0x00, kActivityHeld, 0x00}));
            else if (b == kComQueryStatus && activity != kNoAnswer)
                port.Push(ReplyPacket({AckOf(kComQueryStatus), 0x01, 0x00, activity, 0x00}));
            else if (b == kComQueryConfig)
                port.Push(ReplyPacket({AckOf(kComQueryConfig), 0x00, 0x80, 0, 0, 0, 0}));
            else if (b == kComLoad)
                port.Push({AckOf(kComLoad)});
            else if (b == kComDownloadBlock)
                inBlock = kDownloadBlockPacket - 1;
        };
    }
    int inBlock = 0;
    int resets = 0;
};

// Quiet and no longer running: the end report was lost, so the run ends with the
// timeout error after the silence; quiet but running, or not saying: it is served
// to the time limit.
TEST_P(SessionQuietTest, QuietModuleIsAskedWhetherItStillRuns)
{
    InstallQuietModule(GetParam().activity);
    DeviceLinkSettings settings;
    settings.fixedPort = 1;
    ProgramSession session(port, settings, clock);
    struct Screen : TerminalLink {
        void AppendTerminalText(const std::string& t) override { text += t; }
        std::string text;
    } screen;
    session.SetTerminal(&screen);
    session.SetProgram(LinkedProgram{std::vector<uint8_t>(40, 0x11), nullptr});
    const int64_t start = clock.now;
    SessionOutcome outcome = session.RunProgram(60000, false);
    EXPECT_EQ(outcome.kind, GetParam().kind);
    EXPECT_EQ(screen.text, "hi");
    EXPECT_EQ(outcome.error ? outcome.error->Number() : 0, GetParam().error);
    EXPECT_TRUE(sink.lines.empty());
    if (outcome.kind == SessionOutcome::Kind::Silent)
        EXPECT_LT(clock.now - start, ProgramSession::kDefaultSilenceMs + 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Activities, SessionQuietTest,
    ::testing::Values(Quiet{"Ended", kActivityDone, SessionOutcome::Kind::Silent, 22},
                      Quiet{"NoProgram", kActivityNone, SessionOutcome::Kind::Silent, 22},
                      Quiet{"Running", kActivityBusy, SessionOutcome::Kind::TimedOut, 0},
                      Quiet{"WaitingForInput", kActivityInput, SessionOutcome::Kind::TimedOut, 0},
                      Quiet{"NoAnswer", kNoAnswer, SessionOutcome::Kind::TimedOut, 0}),
    [](const ::testing::TestParamInfo<Quiet>& info) { return std::string(info.param.name); });

// The line fails while the program runs: the answer to its terminal request cannot
// be written. The run ends with the write error instead of serving a dead line.
TEST_F(SessionQuietTest, WriteFailureWhileRunningEndsTheRunAsLinkLost)
{
    InstallQuietModule(kActivityBusy);
    port.Line(1).onReset = [this] {
        port.Push({kComStartLoad, 0x53});
        if (++resets == 2) {
            port.failWritesAfter = 0;
            port.Push({kComTermRequest}, 100);
        }
    };
    DeviceLinkSettings settings;
    settings.fixedPort = 1;
    ProgramSession session(port, settings, clock);
    session.SetProgram(LinkedProgram{std::vector<uint8_t>(40, 0x11), nullptr});
    const int64_t start = clock.now;
    SessionOutcome outcome = session.RunProgram(60000, false);
    EXPECT_EQ(outcome.kind, SessionOutcome::Kind::LinkLost);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Number(), 7);
    EXPECT_EQ(outcome.stage, SessionOutcome::Stage::Run);
    EXPECT_TRUE(outcome.reported);
    EXPECT_EQ(sink.lines.size(), 1u);
    EXPECT_LT(clock.now - start, 1000);
}

// Messages: the session reaches a module that already runs a program, without a
// reset, and serves it to the program's end.
TEST_F(DeviceTest, AttachServesARunningProgramWithoutResettingIt)
{
    port.Close();
    int resets = 0;
    port.Line(1).onReset = [&] { resets++; };
    DeviceLinkSettings settings;
    settings.fixedPort = 1;
    ProgramSession session(port, settings, clock);
    struct Screen : TerminalLink {
        void AppendTerminalText(const std::string& t) override { text += t; }
        std::string text;
    } screen;
    session.SetTerminal(&screen);
    session.Attach();
    port.Push({kComMessage, kMsgText, 'u', 'p', kComFlag, kComMessage, kMsgEnded, kComFlag}, 30);
    EXPECT_EQ(session.Serve(10000).kind, SessionOutcome::Kind::Ended);
    EXPECT_EQ(screen.text, "up");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(port.Written(), (Bytes{kComTermNone}));
}

} // namespace
