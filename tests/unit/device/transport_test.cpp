// Byte and packet layer of the link, byte for byte against the scripted line.

#include "device_test_support.h"

namespace {

class TransportTest : public DeviceTest {};

TEST_F(TransportTest, SendPacketEscapesFlagAndEscapeAndCountsEchoes)
{
    port.Line(1).echo = false;
    Bytes payload{0x01, 0x7E, 0x7D, 0x02};
    comm.SendPacket(payload.data(), payload.size());
    EXPECT_EQ(port.Written(), (Bytes{0x01, 0x7D, 0x5E, 0x7D, 0x5D, 0x02}));
    EXPECT_EQ(comm.EchoCount, 6);
}

TEST_F(TransportTest, ChecksumMakesTheSumZero)
{
    Bytes data{0x0B, 0x01};
    data.resize(18, 0);
    EXPECT_EQ(TSXComm::PacketChecksum(data.data(), data.size()), 0xF4);
    data.push_back(0xF4);
    EXPECT_TRUE(TSXComm::ChecksumOK(data.data(), data.size()));
    data.back() = 0xF5;
    EXPECT_FALSE(TSXComm::ChecksumOK(data.data(), data.size()));
}

struct PacketCase {
    const char* name;
    Bytes wire;
    Bytes payload;
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }

class ReadPacketCases : public DeviceTest, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(ReadPacketCases, YieldsThePayload)
{
    port.Push(GetParam().wire);
    uint8_t buffer[100];
    size_t n = comm.ReadPacket(buffer, sizeof buffer);
    EXPECT_EQ(Bytes(buffer, buffer + n), GetParam().payload);
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Framing, ReadPacketCases,
    ::testing::Values(PacketCase{"EmptyPacketBetweenFlagsIsNoPacket", {0x7E, 0x7E, 0x81, 0x05, 0x00, 0x7E}, {0x81, 0x05, 0x00}},
                      PacketCase{"EscapedFlag", {0x7E, 0x7D, 0x5E, 0x7E}, {0x7E}},
                      PacketCase{"EscapedEscape", {0x7E, 0x7D, 0x5D, 0x41, 0x7E}, {0x7D, 0x41}},
                      // A burst: the first complete packet is dropped for the newer one.
                      PacketCase{"BurstKeepsTheNewest", {0x7E, 0x81, 0x01, 0x7E, 0x7E, 0x82, 0x02, 0x7E}, {0x82, 0x02}},
                      // A stray byte before the opening flag is a packet of its own
                      // unless more follows.
                      PacketCase{"StrayByteBeforeTheFlagIsDiscarded", {0x33, 0x7E, 0x81, 0x7E}, {0x81}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, BurstPrintsDiscardingPacket)
{
    port.Push({0x7E, 0x81, 0x7E, 0x7E, 0x82, 0x7E});
    uint8_t buffer[10];
    comm.ReadPacket(buffer, sizeof buffer);
    EXPECT_TRUE(sink.Has("[Debug] Discarding packet"));
}

TEST_F(TransportTest, CapacityReachedBeforeTheClosingFlagIsBufferOverrun)
{
    port.Push({0x7E, 1, 2, 3, 4, 5, 6, 0x7E});
    uint8_t buffer[6];
    EXPECT_EQ(ErrorOf([&] { comm.ReadPacket(buffer, sizeof buffer); }), 11);
    // The closing flag was never taken.
    EXPECT_EQ(port.BytesWaiting(), 1u);
    EXPECT_EQ(ErrorOf([&] { comm.ReadPacket(buffer, 0); }), 11);
}

TEST_F(TransportTest, ReadPacketTimesOutBetweenBytesAndOverTheWholePacket)
{
    uint8_t buffer[10];
    port.Push({0x7E, 0x81});
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.ReadPacket(buffer, sizeof buffer); }), 22);
    EXPECT_GT(clock.now - start, 1000);
    EXPECT_LE(clock.now - start, 1002);

    // Bytes every 900 ms keep each gap short, but the packet as a whole takes too long.
    start = clock.now;
    for (int i = 1; i <= 4; i++)
        port.Push({0x41}, 900 * i);
    EXPECT_EQ(ErrorOf([&] { comm.ReadPacket(buffer, sizeof buffer); }), 22);
    EXPECT_GT(clock.now - start, 2000);
    EXPECT_LE(clock.now - start, 2002);

    // While the program runs the time-outs are long.
    comm.Running = true;
    start = clock.now;
    port.Push({0x7E, 0x81, 0x00, 0x7E}, 4500);
    EXPECT_EQ(comm.ReadPacket(buffer, sizeof buffer), 2u);
}

TEST_F(TransportTest, ReceiveByteDropsEchoesThenTimesOut)
{
    comm.EchoCount = 3;
    port.Push({0x0A, 0x0B, 0x0C});
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.ReceiveByte(5000); }), 22);
    EXPECT_EQ(comm.EchoCount, 0);
    EXPECT_GT(clock.now - start, 5000);
    EXPECT_LE(clock.now - start, 5002);
}

TEST_F(TransportTest, ReceiveByteWithPendingEchoesAndSilenceTimesOut)
{
    comm.EchoCount = 3;
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.ReceiveByte(5000); }), 22);
    EXPECT_GT(clock.now - start, 5000);
    EXPECT_LE(clock.now - start, 5002);
}

TEST_F(TransportTest, IgnoreEchoesReturnsTheEchoesAsData)
{
    comm.Settings().ignoreEchoes = true;
    comm.EchoCount = 3;
    port.Push({0x0A, 0x0B, 0x0C});
    EXPECT_EQ(comm.ReceiveByte(5000), 0x0A);
    EXPECT_EQ(comm.ReceiveByte(5000), 0x0B);
    EXPECT_EQ(comm.ReceiveByte(5000), 0x0C);
    comm.Transmit(0x01);
    EXPECT_EQ(comm.EchoCount, 4);
}

TEST_F(TransportTest, TransmitCountsTheEchoAndDropsItOnTheNextRead)
{
    port.Line(1).onWrite = [&](uint8_t b) {
        if (b == 0x01)
            port.Push({0x99});
    };
    comm.Transmit(0x01);
    EXPECT_EQ(comm.EchoCount, 1);
    EXPECT_EQ(comm.ReceiveByte(100), 0x99);
    EXPECT_EQ(comm.EchoCount, 0);
}

TEST_F(TransportTest, ShortWriteIsIDE7)
{
    port.failWritesAfter = 2;
    Bytes payload{1, 2, 3};
    EXPECT_EQ(ErrorOf([&] { comm.SendPacket(payload.data(), payload.size()); }), 7);
    EXPECT_EQ(ErrorOf([&] { comm.Transmit(1); }), 7);
}

TEST_F(TransportTest, TraceLinesAtLevelThree)
{
    comm.Settings().traceLevel = 3;
    port.Line(1).onWrite = [&](uint8_t) { port.Push({0x07}); };
    comm.Transmit(0x41);
    EXPECT_EQ(comm.ReceiveByte(10), 0x07);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[Debug] Transmit: $41 'A'", "[Debug] Discarding echo 0x41 'A'",
                                                    "[Debug] Got character 0x07 '.'"}));
    comm.Settings().traceLevel = 2;
    comm.Transmit(0x41);
    EXPECT_EQ(comm.ReceiveByte(10), 0x07);
    EXPECT_EQ(sink.lines.size(), 3u);
}

// A terminal request that arrives while an acknowledgement is awaited is served,
// and the wait goes on to the acknowledgement.
TEST_F(TransportTest, AckWaitServesTerminalRequest)
{
    port.Push({0x11});
    port.Push({0x8B}, 300);
    comm.WaitForAck(0x0B, 2000);
    EXPECT_EQ(port.Written(), (Bytes{0x13}));
    // The echo of 13 came before the acknowledgement and was dropped.
    EXPECT_EQ(port.BytesWaiting(), 0u);
    EXPECT_EQ(comm.EchoCount, 0);
}

TEST_F(TransportTest, AckWaitDeadlineIsNotRenewedByOtherBytes)
{
    for (int i = 1; i <= 10; i++)
        port.Push({0x0F}, 300 * i);
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.WaitForAck(0x0B, 2000); }), 22);
    EXPECT_GT(clock.now - start, 2000);
    EXPECT_LE(clock.now - start, 2002);
}

// An exception message carries raw addresses; a byte equal to the acknowledgement
// inside it must not end the wait.
TEST_F(TransportTest, AckInsideAMessageBodyBelongsToTheMessage)
{
    struct Terminal : TerminalLink {
        void AppendTerminalText(const std::string& t) override { text += t; }
        std::string text;
    } terminal;
    comm.SetTerminal(&terminal);
    port.Push({0x05, 0x03, 'a', 0x84, 'b', 0x7E, 0x84});
    comm.WaitForAck(0x04, 1000);
    EXPECT_EQ(terminal.text, "a\x84"
                             "b");
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

class Recorder : public TerminalLink {
public:
    void AppendTerminalText(const std::string& t) override { texts.push_back(t); }
    std::vector<std::string> texts;
};

TEST_F(TransportTest, MessageSplitOverTwoChunksIsHandedOverWhole)
{
    Recorder terminal;
    comm.SetTerminal(&terminal);
    Bytes first{0x05, 0x03, 'h'};
    Bytes second{'i', 0x7E};
    comm.HandleReceivedData(first.data(), first.size(), nullptr);
    EXPECT_TRUE(comm.InMessage);
    EXPECT_TRUE(terminal.texts.empty());
    comm.HandleReceivedData(second.data(), second.size(), nullptr);
    EXPECT_FALSE(comm.InMessage);
    EXPECT_EQ(terminal.texts, (std::vector<std::string>{"hi"}));
}

TEST_F(TransportTest, EscapedMessageBodyAndTextEndsAtZero)
{
    Recorder terminal;
    comm.SetTerminal(&terminal);
    Bytes chunk{0x05, 0x03, 'a', 0x7D, 0x5E, 'b', 0x00, 'c', 0x7E};
    comm.HandleReceivedData(chunk.data(), chunk.size(), nullptr);
    EXPECT_EQ(terminal.texts, (std::vector<std::string>{"a~b"}));
}

TEST_F(TransportTest, ChunkDropsExactlyThePendingEchoes)
{
    comm.EchoCount = 2;
    // The two echoes look like a terminal request and a message start; they must not act.
    Bytes chunk{0x11, 0x05, 0x11, 0x0F};
    comm.HandleReceivedData(chunk.data(), chunk.size(), nullptr);
    EXPECT_FALSE(comm.InMessage);
    EXPECT_EQ(port.Written(), (Bytes{0x13}));  // one request served
    EXPECT_EQ(comm.EchoCount, 1);              // its echo is still to come
}

// On a line without echo nothing the module sends may be taken for an echo.
TEST_F(TransportTest, IgnoreEchoesKeepsChunkBytes)
{
    comm.Settings().ignoreEchoes = true;
    comm.EchoCount = 2;
    Bytes chunk{0x11};
    comm.HandleReceivedData(chunk.data(), chunk.size(), nullptr);
    EXPECT_EQ(port.Written(), (Bytes{0x13}));
    EXPECT_EQ(comm.EchoCount, 3);
}

TEST_F(TransportTest, ChunkErrorIsReportedAndTheRestDroppedAfterALineFailure)
{
    Recorder terminal;
    comm.SetTerminal(&terminal);
    // The answer to the terminal request cannot be written (IDE 7): the text after it is dropped.
    port.failWritesAfter = 0;
    Bytes failing{0x11, 0x05, 0x03, 'a', 0x7E};
    comm.HandleReceivedData(failing.data(), failing.size(), nullptr);
    EXPECT_TRUE(sink.Has("IDE-0007"));
    EXPECT_TRUE(terminal.texts.empty());
    // Kind 1 raises IDE 24, but the message was whole: the request after it is still served.
    port.failWritesAfter = -1;
    Bytes refused{0x05, 0x01, 0x2A, 0x7E, 0x11};
    comm.HandleReceivedData(refused.data(), refused.size(), nullptr);
    EXPECT_TRUE(sink.Has("IDE-0024"));
    EXPECT_EQ(port.Written(), (Bytes{kComTermNone}));
}

TEST_F(TransportTest, OverlongMessageKeepsItsFirst3048Bytes)
{
    Recorder terminal;
    comm.SetTerminal(&terminal);
    Bytes chunk{0x05, 0x03};
    chunk.resize(2 + 3100, 'x');
    chunk.push_back(0x7E);
    comm.HandleReceivedData(chunk.data(), chunk.size(), nullptr);
    ASSERT_EQ(terminal.texts.size(), 1u);
    EXPECT_EQ(terminal.texts[0].size(), 3047u);
    EXPECT_TRUE(sink.Has("Message buffer length exceeded"));
}

} // namespace
