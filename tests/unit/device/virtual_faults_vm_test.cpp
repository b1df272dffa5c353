// Faults on the line to the virtual module: each ends in its catalogue error within its time-out,
// and the next connection on the same port works again.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "linker/link_program.h"
#include "device/program_session.h"
#include "device/tsxcomm.h"
#include "counting_port.h"
#include "vm/virtual_port.h"

namespace {

using Clock = std::chrono::steady_clock;

class Quiet : public StatusSink {
public:
    void AppendStatusLine(const std::string& t, std::unique_ptr<TLinInfo>) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

class VirtualFaults : public ::testing::Test {
protected:
    VirtualFaults() : counted(port)
    {
        Options = tOptions();
        link.fixedPort = 1;
        previous = SetStatusSink(&sink);
    }
    ~VirtualFaults() override
    {
        SetStatusSink(previous);
        Options = tOptions();
    }

    // Puts one fault on the line (the indices are counted from the port's creation).
    void Fault(LineFault f)
    {
        VirtualLine line = port.Line();
        line.faults = {f};
        port.SetLine(line);
    }
    void Clear()
    {
        VirtualLine line = port.Line();
        line.faults.clear();
        line.powered = true;
        line.foreign = false;
        line.foreignAnswer = nullptr;
        line.foreignResetAnswer.clear();
        port.SetLine(line);
    }
    // Runs f and returns (IDE number raised, milliseconds it took).
    template <class F>
    std::pair<int, long> Timed(F f)
    {
        auto start = Clock::now();
        int number = 0;
        try {
            f();
        } catch (const EError& e) {
            number = e.Number();
        }
        long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        return {number, ms};
    }
    // A fresh connection on the same port: opens, probes and answers a status query.
    void ExpectNextConnectionWorks()
    {
        Clear();
        TSXComm comm(counted, DeviceClock::System(), link);
        ASSERT_NO_THROW(comm.Open());
        EXPECT_NO_THROW(comm.QueryStatus());
        EXPECT_EQ(comm.DeviceType, "Corvane");
        comm.Close();
    }
    // The status reply's wire form, as the module sends it in this state.
    std::vector<uint8_t> StatusWire(TSXComm& comm)
    {
        TStatusReply s = comm.QueryStatus();
        std::vector<uint8_t> payload{0x81, static_cast<uint8_t>(s.pc + 1), static_cast<uint8_t>((s.pc + 1) >> 8),
                                     static_cast<uint8_t>(s.activity), static_cast<uint8_t>(s.opcode)};
        payload.push_back(TSXComm::PacketChecksum(payload.data(), payload.size()));
        std::vector<uint8_t> wire{0x7E};
        for (uint8_t b : payload) {
            if (b == 0x7E || b == 0x7D) {
                wire.push_back(0x7D);
                wire.push_back(b ^ 0x20);
            } else {
                wire.push_back(b);
            }
        }
        wire.push_back(0x7E);
        return wire;
    }

    VirtualPort port;
    CountingPort counted;
    Quiet sink;
    DeviceLinkSettings link;
    StatusSink* previous = nullptr;
};

TEST_F(VirtualFaults, SilenceIsIDE22)
{
    TSXComm comm(counted, DeviceClock::System(), link);
    comm.Open();
    Fault({LineFault::ToModule, counted.toModule, LineFault::Drop});
    auto [error, ms] = Timed([&] { comm.QueryStatus(); });
    EXPECT_EQ(error, 22);
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 2500);  // the packet's own time-outs: 1000 ms a byte, 2000 ms in all
    comm.Close();
    ExpectNextConnectionWorks();
}

TEST_F(VirtualFaults, DroppedAcknowledgementIsIDE22)
{
    TSXComm comm(counted, DeviceClock::System(), link);
    comm.Open();
    // The configuration query and its reply (the same in this state again), 0C and its 8C,
    // then block 0: its 19 echoed bytes and the acknowledgement 8B.
    uint64_t before = counted.toHost;
    comm.QueryConfig();
    uint64_t config = counted.toHost - before;
    Fault({LineFault::ToHost, counted.toHost + config + 2 + 19, LineFault::Drop});
    std::vector<uint8_t> image(64, 0);
    auto [error, ms] = Timed([&] { comm.DownloadTovFile(image.data(), image.size(), false); });
    EXPECT_EQ(error, 22);
    EXPECT_GE(ms, 2000);
    EXPECT_LT(ms, 3000);
    comm.Close();
    ExpectNextConnectionWorks();
}

TEST_F(VirtualFaults, CorruptReplyChecksumIsIDE9)
{
    TSXComm comm(counted, DeviceClock::System(), link);
    comm.Open();
    std::vector<uint8_t> wire = StatusWire(comm);
    // The echo of 01, the opening flag, then the type byte.
    Fault({LineFault::ToHost, counted.toHost + 1 + 1, LineFault::Corrupt, 0x01});
    auto [error, ms] = Timed([&] { comm.QueryStatus(); });
    EXPECT_EQ(error, 9);
    EXPECT_LT(ms, 2000);
    comm.Close();
    ExpectNextConnectionWorks();
}

TEST_F(VirtualFaults, ShortReplyIsIDE10)
{
    TSXComm comm(counted, DeviceClock::System(), link);
    comm.Open();
    StatusWire(comm);
    Fault({LineFault::ToHost, counted.toHost + 1 + 1, LineFault::Drop});
    try {
        comm.QueryStatus();
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 10);
        EXPECT_EQ(e.Message(), "Error communicating over the serial port (corrupt packet $05).");
    }
    comm.Close();
    ExpectNextConnectionWorks();
}

TEST_F(VirtualFaults, WrongReplyTypeIsIDE10)
{
    TSXComm comm(counted, DeviceClock::System(), link);
    comm.Open();
    std::vector<uint8_t> wire = StatusWire(comm);
    // 81 becomes 88; the checksum is mended so that only the type is wrong.
    // The checksum's last wire byte: the checksum itself, or its escaped form after 7D
    // (a corruption there comes out of the unescape unchanged).
    bool escaped = wire[wire.size() - 3] == 0x7D;
    uint8_t cs = escaped ? wire[wire.size() - 2] ^ 0x20 : wire[wire.size() - 2];
    uint8_t mended = static_cast<uint8_t>(cs - 7);
    ASSERT_TRUE(escaped || (mended != 0x7D && mended != 0x7E)) << "the mended checksum would need an escape";
    uint64_t base = counted.toHost + 1;
    VirtualLine line = port.Line();
    line.faults = {{LineFault::ToHost, base + 1, LineFault::Corrupt, 0x81 ^ 0x88},
                   {LineFault::ToHost, base + wire.size() - 2, LineFault::Corrupt,
                    static_cast<uint8_t>(cs ^ mended)}};
    port.SetLine(line);
    try {
        comm.QueryStatus();
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 10);
        EXPECT_EQ(e.Message(), "Error communicating over the serial port (corrupt packet $88).");
    }
    comm.Close();
    ExpectNextConnectionWorks();
}

// A job whose user cancels from another thread while a paced download runs.
class CancelledJob : public JobLink {
public:
    void SetProgressMax(int) override {}
    void SetProgress(int) override {}
    void CheckTerminated() override
    {
        if (cancel)
            throw EError(ecIDE, 45);
    }
    std::atomic<bool> cancel{false};
};

TEST_F(VirtualFaults, CancelStopsTheDownloadWithinOneBlock)
{
    VirtualLine line = port.Line();
    line.paced = true;
    port.SetLine(line);
    TSXComm comm(counted, DeviceClock::System(), link);
    comm.Open();
    CancelledJob job;
    comm.SetJob(&job);
    std::vector<uint8_t> image(4096, 0x11);
    uint64_t sentAtCancel = 0;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sentAtCancel = counted.toModule;
        job.cancel = true;
    });
    auto [error, ms] = Timed([&] { comm.DownloadTovFile(image.data(), image.size(), false); });
    canceller.join();
    EXPECT_EQ(error, 45);
    // At most the block under way when the user cancelled went out after it.
    EXPECT_LE(counted.toModule - sentAtCancel, 19u);
    EXPECT_LT(ms, 1000);
    comm.SetJob(nullptr);
    comm.Close();
    line.paced = false;
    port.SetLine(line);
    ExpectNextConnectionWorks();
}

// A 53 KB image on the 32 KB module: refused at once with both sizes, not by block time-outs.
TEST_F(VirtualFaults, ImageBeyondTheModuleMemoryIsIDE58BeforeAnyBlock)
{
    TSXComm comm(counted, DeviceClock::System(), link);
    comm.Open();
    std::vector<uint8_t> image(53 * 1024, 0x11);
    uint64_t sent = counted.toModule;
    std::string message;
    auto [error, ms] = Timed([&] {
        try {
            comm.DownloadTovFile(image.data(), image.size(), false);
        } catch (const EError& e) {
            message = e.Message();
            throw;
        }
    });
    EXPECT_EQ(error, 58);
    EXPECT_EQ(message, "Binary too long for the Corvane (54272 bytes; its memory holds 32768 bytes).");
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(counted.toModule - sent, 1u) << "only the configuration query went out";
    comm.Close();
    ExpectNextConnectionWorks();
}

TEST_F(VirtualFaults, UnpoweredModuleIsIDE22AfterTheResetWait)
{
    VirtualLine line = port.Line();
    line.powered = false;
    port.SetLine(line);
    TSXComm comm(counted, DeviceClock::System(), link);
    uint64_t sent = counted.toModule;
    auto [error, ms] = Timed([&] { comm.Open(); });
    EXPECT_EQ(error, 22);
    EXPECT_GE(ms, 10000);
    EXPECT_LT(ms, 11500);
    EXPECT_EQ(counted.toModule, sent);  // nothing but the reset pulse
    EXPECT_TRUE(comm.LoopbackOK);
    EXPECT_FALSE(comm.EchoOK);
    ExpectNextConnectionWorks();
}

TEST_F(VirtualFaults, ForeignDeviceIsIDE47)
{
    // Answers the reset and the hold byte like a module, then the probe's hold byte with another byte.
    VirtualLine line = port.Line();
    line.foreign = true;
    line.foreignResetAnswer = {0x0F};
    auto holds = std::make_shared<int>(0);
    line.foreignAnswer = [holds](uint8_t b) -> std::vector<uint8_t> {
        if (b != 0x0E)
            return {b};
        return ++*holds % 2 ? std::vector<uint8_t>{0x0E, 0x53} : std::vector<uint8_t>{0x3F};
    };
    port.SetLine(line);
    TSXComm comm(counted, DeviceClock::System(), link);
    auto [error, ms] = Timed([&] { comm.Open(); });
    EXPECT_EQ(error, 47);
    EXPECT_LT(ms, 2000);

    // During the search the same device is reported and passed over.
    comm.Settings().fixedPort = 0;
    comm.Settings().knownPorts = {1};
    sink.lines.clear();
    EXPECT_EQ(Timed([&] { comm.Open(); }).first, 54);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0056] Possible Corvane on COM1 did not respond."}));
    ExpectNextConnectionWorks();
}

// The cable pulled 500 ms into a printing program: the run ends within a second with
// IDE 59, a Stop on the cut line fails as fast, and with the cable back the next
// connection works.
TEST_F(VirtualFaults, PulledCableEndsTheRunWithinASecond)
{
    ProgramSession session(counted, link);
    session.SetProgram(LinkProgram(LinkSettings{"PrintsForever", {CLASSLIB_DIR, FIXTURES_DIR}}));
    session.Connect();
    session.Download(DownloadMode::Run);
    session.Reset(true);
    VirtualLine line = port.Line();
    std::thread puller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        VirtualLine cut = line;
        cut.cable = VirtualLine::Cable::MissingDsrOff;
        port.SetLine(cut);
    });
    auto start = Clock::now();
    SessionOutcome outcome = session.Serve(30000);
    long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    puller.join();
    EXPECT_EQ(outcome.kind, SessionOutcome::Kind::LinkLost);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Message(), "Lost the line to the Corvane on COM1.");
    EXPECT_GE(ms, 500);
    EXPECT_LT(ms, 1500);

    auto [error, stopMs] = Timed([&] { session.Link().Stop(); });
    EXPECT_EQ(error, 59);
    EXPECT_LT(stopMs, 1000);

    session.Close();
    port.SetLine(line);
    ExpectNextConnectionWorks();
}

} // namespace
