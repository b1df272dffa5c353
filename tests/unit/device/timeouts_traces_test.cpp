// The time-out of every command's wait, and the trace lines of the link at each trace level.

#include <functional>

#include "device_test_support.h"

namespace {

// A module that echoes and answers only the given codes with their acknowledgement.
struct TimeoutCase {
    const char* name;
    std::function<void(TSXComm&)> operation;
    Bytes acknowledged;  // codes the module acknowledges before it falls silent
    int timeoutMs;       // the wait that then runs out
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter, because DeviceTest already brings the gtest base and
// the port, clock and link used here.
class TimeoutCases : public DeviceTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(TimeoutCases, SilenceRaisesIDE22WhenTheWaitRunsOut)
{
    const TimeoutCase& c = GetParam();
    port.Line(1).onWrite = [&](uint8_t b) {
        // The download's size check gets its configuration reply.
        if (b == kComQueryConfig)
            port.Push(ReplyPacket({0x88, 0x00, 0x80, 0, 0, 0, 0}));
        // An acknowledgement is the command code with its top bit set, 0x0C giving 0x8C. Every
        // written byte is compared, so a data byte equal to a listed code would be answered too.
        for (uint8_t code : c.acknowledged)
            if (b == code)
                port.Push({static_cast<uint8_t>(code | 0x80)});
    };
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { c.operation(comm); }), 22);
    // The wait may end only after its limit has passed, and at most 2 ms later: a 5000 ms case
    // ends at 5001 or 5002. Steps before the wait count as well, so they must take no clock time
    // unless timeoutMs includes it.
    EXPECT_GT(clock.now - start, c.timeoutMs);
    EXPECT_LE(clock.now - start, c.timeoutMs + 2);
}

// The image and the breakpoints have namespace scope, so the lambdas below can use them without a
// capture.
uint8_t g_image[40];
const int g_breakpoints[] = {0x0123};

// The acknowledged codes pick which wait of an operation runs out. Step without an answer fails in
// the 5000 ms wait for its acknowledgement; once kComStep is answered, the same call goes on to
// the 20000 ms wait. DownloadTovFile likewise moves from 5000 ms to the 2000 ms wait for a block
// when kComLoad is answered.
INSTANTIATE_TEST_SUITE_P(
    Waits, TimeoutCases,
    ::testing::Values(
        TimeoutCase{"SimpleCommand", [](TSXComm& c) { c.SendSimpleCommand(0x0C); }, {}, 5000},
        TimeoutCase{"RunAcknowledgement", [](TSXComm& c) { c.Run(); }, {}, 5000},
        TimeoutCase{"StepAcknowledgement", [](TSXComm& c) { c.Step(); }, {}, 5000},
        TimeoutCase{"StepDone", [](TSXComm& c) { c.Step(); }, {kComStep}, 20000},
        TimeoutCase{"StopAcknowledgement", [](TSXComm& c) { c.Stop(); }, {}, 20000},
        TimeoutCase{"LoadBeforeBreakpoints", [](TSXComm& c) { c.DownloadBreakpoints(g_breakpoints, 1, 0); }, {},
                    5000},
        TimeoutCase{"BreakpointsAcknowledgement", [](TSXComm& c) { c.DownloadBreakpoints(g_breakpoints, 1, 0); },
                    {kComLoad}, 5000},
        TimeoutCase{"LoadBeforeImage", [](TSXComm& c) { c.DownloadTovFile(g_image, sizeof g_image, false); }, {},
                    5000},
        TimeoutCase{"BlockAcknowledgement", [](TSXComm& c) { c.DownloadTovFile(g_image, sizeof g_image, false); },
                    {kComLoad}, 2000},
        TimeoutCase{"StatusReplyWhileStopped", [](TSXComm& c) { c.QueryStatus(); }, {}, 1000},
        TimeoutCase{"StatusReplyWhileRunning",
                    [](TSXComm& c) {
                        // This has to come before the query, because the flag raises the wait for
                        // the reply from 1000 to 5000 ms.
                        c.Running = true;
                        c.QueryStatus();
                    },
                    {}, 5000},
        // The reset's DTR pulse takes 2 ms before its wait begins.
        TimeoutCase{"ResetStartByte", [](TSXComm& c) { c.Reset(true); }, {}, 10002}),
    [](const auto& info) { return std::string(info.param.name); });

class TracesTest : public DeviceTest {
protected:
    // Hands over the lines printed since the last call and empties the sink, so each check covers
    // just the steps before it.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out = sink.lines;
        sink.lines.clear();
        return out;
    }
};

// A module on COM2 behind a port without cable, found by the search.
TEST_F(TracesTest, SearchAndCommandsAtLevelOne)
{
    port.Close();
    comm.Settings().traceLevel = 1;
    comm.Settings().knownPorts = {1, 2};
    port.Line(1).cable = false;
    FakeLine& line = port.Line(2);
    // The end byte 0x53 answers the first kComHold after a reset and no later one, so the handler
    // tests this flag before clearing it.
    bool resetting = false;
    line.onReset = [&] {
        resetting = true;
        port.Push({kComStartLoad});
    };
    line.onWrite = [&](uint8_t b) {
        if (b == kComHold && resetting)
            port.Push({0x53});
        if (b == kComHold)
            resetting = false;
        // The level 2 trace at the end of this test prints the reply as PC 10 and activity 7.
        if (b == kComQueryStatus)
            port.Push(ReplyPacket({0x81, 0x0B, 0x00, 0x07, 0x2A}));
        if (b == kComLoad)
            port.Push({0x8C});
        // A packet and its checksum sum to zero modulo 256, so the bytes before 0xC4 add up to
        // 0x3C. Addresses with another sum change the checksum, and this acknowledgement is then
        // not sent.
        if (b == 0xC4)  // the checksum that ends the breakpoint packet below
            port.Push({0x8A});
    };
    comm.Open();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[Debug] TSXComm::AutoChoosePort",
                           "[Debug] Testing port: COM1",
                           "[Debug] Testing port: COM2",
                           "[Debug] Found connected Corvane Vorla, now testing for power",
                           "[Debug] Resetting",
                           "[Debug] TSXComm::QueryStatus",
                           "[Debug] TSXComm::SendCommand(1)",
                           "[Debug] TSXComm::AutoChoosePort - successful",
                       }));

    int addresses[] = {0x10, 0x20};
    comm.DownloadBreakpoints(addresses, 2, 0);
    Bytes chunk{kComStartLoad, 0x53};
    // Both bytes must appear in the trace, so no echo may be pending here: pending echoes are
    // dropped from the front of a chunk.
    comm.HandleReceivedData(chunk.data(), chunk.size(), nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[Debug] TSXComm::DownloadBreakpoints(2)",
                           "[Debug] TSXComm::SendSimpleCommand(12)",
                           "[Debug] TSXComm::Got kComStartLoad",
                           "[Debug] TSXComm::Got kComEndLoad",
                       }));

    // Level 2 adds the probe's status line; an empty search says so.
    comm.Settings().traceLevel = 2;
    comm.Settings().knownPorts = {1};
    EXPECT_FALSE(comm.AutoChoosePort(true));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Debug] TSXComm::AutoChoosePort", "[Debug] Testing port: COM1",
                                                 "[Debug] TSXComm::AutoChoosePort - unsuccessful"}));
    comm.Settings().knownPorts = {2};
    EXPECT_TRUE(comm.AutoChoosePort(true));
    std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Debug] JVM PC: 10 activity 7"), lines.end());
}

TEST_F(TracesTest, PacketAcknowledgementAndResetAtLevelThree)
{
    comm.Settings().traceLevel = 3;
    port.Line(1).echo = false;
    // After the escape 0x7D, 0x5E stands for 0x5E ^ 0x20 = 0x7E, so the payload is 7E 41. The
    // first flag has no data before it and restarts the packet; the last one ends it.
    port.Push({0x7E, 0x7D, 0x5E, 0x41, 0x7E});
    uint8_t buffer[8];
    comm.ReadPacket(buffer, sizeof buffer);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[Debug] Got character 0x7E '~'",
                           "[Debug] Flag - resetting",
                           "[Debug] Got character 0x7D '}'",
                           "[Debug] Escape",
                           "[Debug] Got character 0x5E '^'",
                           "[Debug] Escaped data",
                           "[Debug] Receive 0x7E '~'",
                           "[Debug] Got character 0x41 'A'",
                           "[Debug] Receive 0x41 'A'",
                           "[Debug] Got character 0x7E '~'",
                           "[Debug] Flag - end",
                       }));

    Bytes packet{0x09, 0x00};
    comm.SendPacket(packet.data(), packet.size());
    // SendPacket counted two echoes, which this line does not send. Left pending, they would
    // swallow the 0x8B and the wait would run out.
    comm.EchoCount = 0;
    port.Push({0x8B}, 7);
    comm.WaitForAck(0x0B, 100);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Debug] Transmiting packet", "[Debug] Got character 0x8B '.'",
                                                 "[Debug] TSXComm::received byte $8B '.' in 7ms"}));

    port.Line(1).onReset = [&] { port.Push({kComStartLoad, 0x53}); };
    comm.Reset(true);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Debug] Resetting", "[Debug] Got character 0x0F '.'",
                                                 "[Debug] Got kComStartLoad", "[Debug] Got character 0x53 'S'",
                                                 "[Debug] Got kComEndLoad"}));

    // Below level 3 none of these is printed; a reset that never starts is.
    comm.Settings().traceLevel = 1;
    port.Line(1).onReset = [&] {
        // Wrong bytes arrive every 500 ms up to 12000 ms, past the 10000 ms wait for the start
        // byte. The reset then fails with 43 instead of the 22 that silence gives.
        for (int i = 0; i < 25; i++)
            port.Push({0x41}, 500 * i);
    };
    EXPECT_EQ(ErrorOf([&] { comm.Reset(true); }), 43);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Debug] Resetting", "[Debug] Incorrect response after reset"}));
}

} // namespace
