// VirtualPort as a CommPort: echo, the cable loop, power, foreign devices, pacing, line faults, and a probe over it.
#include <gtest/gtest.h>

#include "app/eerror.h"
#include "device/tsxcomm.h"
#include "test_image.h"
#include "vm/virtual_port.h"

#include <chrono>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads until count bytes have come or waitMs passes without one.
Bytes ReadSome(CommPort& port, size_t count, int waitMs = 2000)
{
    // The timeout restarts with each wait, so it limits the gap between bytes and not the whole
    // read. A short result means the line went quiet, so callers compare the contents.
    Bytes out;
    while (out.size() < count && port.WaitForData(waitMs)) {
        uint8_t b;
        // Takes what has already arrived without waiting again. The count is checked before
        // ReadByte, so a surplus byte stays in the port for the next read.
        while (out.size() < count && port.ReadByte(b))
            out.push_back(b);
    }
    return out;
}

void Write(CommPort& port, const Bytes& bytes) { port.Write(bytes.data(), bytes.size()); }

class VirtualPortTest : public ::testing::Test {
protected:
    VirtualPort port;
    // A fatal assertion here keeps the test body from running on a port that did not open.
    void SetUp() override { ASSERT_TRUE(port.Open()); }
    void Line(const std::function<void(VirtualLine&)>& change)
    {
        // Changes a copy of the current settings and puts it back whole, so a test alters one
        // field and keeps the rest.
        VirtualLine line = port.Line();
        change(line);
        port.SetLine(line);
    }
};

TEST_F(VirtualPortTest, EchoesEveryByteAndDsrFollowsRts)
{
    Write(port, {0x42, 0x43, 0x7E});
    EXPECT_EQ(ReadSome(port, 3), (Bytes{0x42, 0x43, 0x7E}));
    EXPECT_FALSE(port.DSR());
    port.SetRTS(true);
    EXPECT_TRUE(port.DSR());
    port.SetRTS(false);
    EXPECT_FALSE(port.DSR());
}

TEST_F(VirtualPortTest, UnpoweredModuleKeepsTheCableLoopButSendsNothing)
{
    Line([](VirtualLine& l) { l.powered = false; });
    Write(port, {0x01});
    // Silence is the expected result, so this read always runs to its timeout; 50 ms keeps that
    // short.
    EXPECT_TRUE(ReadSome(port, 1, 50).empty());
    port.SetRTS(true);
    EXPECT_TRUE(port.DSR());
}

TEST_F(VirtualPortTest, MissingCableHasDsrStuckAndNoData)
{
    // RTS is driven both ways for each cable, since a single level could match a stuck DSR by
    // chance.
    for (auto cable : {VirtualLine::Cable::MissingDsrOff, VirtualLine::Cable::MissingDsrOn}) {
        Line([cable](VirtualLine& l) { l.cable = cable; });
        bool stuck = cable == VirtualLine::Cable::MissingDsrOn;
        port.SetRTS(true);
        EXPECT_EQ(port.DSR(), stuck);
        port.SetRTS(false);
        EXPECT_EQ(port.DSR(), stuck);
        Write(port, {0x01});
        EXPECT_TRUE(ReadSome(port, 1, 50).empty());
    }
}

TEST_F(VirtualPortTest, ForeignDeviceAnswersWithOtherBytes)
{
    Line([](VirtualLine& l) { l.foreign = true; });
    Write(port, {0x0E, 0x01});
    EXPECT_EQ(ReadSome(port, 2), (Bytes{'?', '?'}));
}

TEST_F(VirtualPortTest, FaultsDropCorruptOrDelayTheNthByte)
{
    Line([](VirtualLine& l) {
        // Byte positions count from 0 and separately for each direction. Position 1 to the module
        // is 0x20. As that byte is never echoed, position 2 to the host is 0x40, which arrives as
        // 0x40 ^ 0x0F = 0x4F, and position 3 is 0x50.
        l.faults = {{LineFault::ToModule, 1, LineFault::Drop},
                    {LineFault::ToHost, 2, LineFault::Corrupt, 0x0F},
                    {LineFault::ToHost, 3, LineFault::Delay, 0, 30000}};
    });
    // To the module: 10, (20 dropped), 30, 40, 50; back: 10, 30, 40^0F, then 50 after a delay.
    Write(port, {0x10, 0x20, 0x30, 0x40, 0x50});
    // Asks for just the three bytes ahead of the delay. A fourth would make ReadSome wait the
    // delay out, and the check for an empty queue below would lose its point.
    Bytes first = ReadSome(port, 3);
    EXPECT_EQ(first, (Bytes{0x10, 0x30, 0x4F}));
    EXPECT_EQ(port.BytesWaiting(), 0u) << "the delayed byte holds up the ones behind it";
    EXPECT_EQ(ReadSome(port, 1), (Bytes{0x50}));
}

TEST_F(VirtualPortTest, PacingTakesAByteTimeEachWay)
{
    Line([](VirtualLine& l) { l.paced = true; });
    auto t0 = std::chrono::steady_clock::now();
    Bytes data(20, 0x33);
    Write(port, data);
    EXPECT_EQ(ReadSome(port, 20), data);
    // Only a lower limit is checked, because a busy machine can stretch the time. The two
    // directions may overlap, so the limit is 20 byte times and not 40.
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    // 20 bytes to the module and their echoes back, at least 20 byte times.
    EXPECT_GE(took.count(), static_cast<long>(20 * VirtualPort::kByteMicros));
}

TEST_F(VirtualPortTest, ClosedPortWritesNothing)
{
    port.Close();
    uint8_t b = 1;
    EXPECT_EQ(port.Write(&b, 1), 0u);
    EXPECT_FALSE(port.IsOpen());
}

TEST(VirtualPortProbe, FullProbeFindsTheModuleAndItsRevision)
{
    VirtualPort port;
    // A goto with offset 0 jumps to itself, so this program never ends on its own.
    TestProgram p = TestProgram::Make({j_goto, 0, 0});
    port.WithModule([&](ModuleFirmware& fw) { fw.Vm().LoadImage(p.image.data(), p.image.size()); });
    port.SelectPort(1);
    TSXComm comm(port);
    comm.Probe(true);
    EXPECT_TRUE(comm.LoopbackOK);
    EXPECT_TRUE(comm.EchoOK);
    EXPECT_TRUE(comm.StatusOK);
    EXPECT_EQ(comm.FirmwareVersion, "$53");
    EXPECT_EQ(comm.DeviceType, "Corvane");
    bool held = false;
    port.WithModule([&](ModuleFirmware& fw) { held = !fw.Running() && fw.Vm().Ready(); });
    EXPECT_TRUE(held) << "a full probe leaves the module reset and stopped";
}

TEST(VirtualPortProbe, ForeignDeviceFailsTheHoldEcho)
{
    VirtualPort port;
    VirtualLine line;
    line.foreign = true;
    line.foreignResetAnswer = {0x0F};
    // Answers the reset's hold byte like a module would, then anything else with '?'.
    int seen = 0;
    // The counter moves only on 0x0E, because && skips the increment for other bytes. The first
    // 0x0E gets 0x0E 0x53, and a later one gets '?' like the rest.
    line.foreignAnswer = [&seen](uint8_t b) {
        if (b == 0x0E && seen++ == 0)
            return Bytes{0x0E, 0x53};
        return Bytes{'?'};
    };
    port.SetLine(line);
    port.SelectPort(1);
    TSXComm comm(port);
    try {
        comm.Probe(true);
        FAIL() << "the probe passed";
    } catch (const EError& e) {
        // The flags are checked after the throw: the loopback result must survive it, and the echo
        // must not count as passed.
        EXPECT_NE(e.ReportText().find("Another device"), std::string::npos) << e.ReportText();
    }
    EXPECT_TRUE(comm.LoopbackOK);
    EXPECT_FALSE(comm.EchoOK);
}

}  // namespace

namespace {

TEST(VirtualPortFlow, AHostThatDoesNotReadHoldsTheModuleUp)
{
    // main: for (;;) message(string 0's characters, its length)
    TestProgram shape = TestProgram::Make({}, {0x23}, {"0123456789"});
    // The first build has no code and serves only to learn the address of message, which the call
    // in the second build needs. This relies on the address being the same in both builds.
    uint16_t m = shape.message;
    // The goto sits at offset 13 and its operand 0xFFF3 is -13, so it returns to offset 0 and the
    // messages never stop.
    TestProgram p = TestProgram::Make({j_ldc, 0, j_getfield, 0, 4, j_ldc, 0, j_getfield, 0, 2, j_invokestatic, Hi(m),
                                       Lo(m), j_goto, 0xFF, 0xF3},
                                      {0x23}, {"0123456789"});
    VirtualPort port;
    port.WithModule([&](ModuleFirmware& fw) { fw.Vm().LoadImage(p.image.data(), p.image.size()); });
    ASSERT_TRUE(port.Open());
    port.SetDTR(true);
    port.SetDTR(false);
    // Wait until the backlog is reached, then for the module to stall.
    for (int i = 0; i < 500 && port.BytesWaiting() <= VirtualPort::kMaxBacklog; ++i)
        port.WaitForData(10), std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Two instruction counts taken 30 ms apart must be equal. The check that the first is above
    // zero rules out a module that never ran.
    uint64_t stalledAt = 0, later = 0;
    port.WithModule([&](ModuleFirmware& fw) { stalledAt = fw.Vm().InstructionCount(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    port.WithModule([&](ModuleFirmware& fw) { later = fw.Vm().InstructionCount(); });
    EXPECT_GT(stalledAt, 0u);
    EXPECT_EQ(later, stalledAt) << "the module waits while the host does not read";
    EXPECT_LE(port.BytesWaiting(), 2 * VirtualPort::kMaxBacklog) << "the backlog plus at most one run slice";
    // Reading lets it go on.
    uint8_t b;
    // Empties the queue until ReadByte finds nothing, which takes the backlog below its limit.
    while (port.ReadByte(b)) {
    }
    // Polls for up to about 400 ms, as the module resumes in its own time, and stops at the first
    // higher count.
    for (int i = 0; i < 200 && later == stalledAt; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        port.WithModule([&](ModuleFirmware& fw) { later = fw.Vm().InstructionCount(); });
    }
    EXPECT_GT(later, stalledAt);
}

}  // namespace
