// The hardware port over a pseudo terminal, and the router between the virtual module and serial devices.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/port_list.h"
#include "app/status.h"
#include "fake_port.h"
#include "platform/comm_port_router.h"
#include "platform/serial_port_posix.h"
#include "app/eerror.h"
#include "device/tsxcomm.h"

namespace {

class Lines : public StatusSink {
public:
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// A pseudo terminal pair: the test holds the master, the port opens the slave.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(master, &raw);
        cfmakeraw(&raw);
        tcsetattr(master, TCSANOW, &raw);
        slaveName = name;
        Options = tOptions();
        previous = SetStatusSink(&sink);
    }
    void TearDown() override
    {
        SetStatusSink(previous);
        Options = tOptions();
        close(slave);
        if (master >= 0)
            close(master);
    }
    std::string ReadMaster(size_t n)
    {
        std::string got;
        for (int tries = 0; tries < 200 && got.size() < n; tries++) {
            char buf[64];
            ssize_t r = read(master, buf, sizeof buf);
            if (r > 0)
                got.append(buf, static_cast<size_t>(r));
            else
                usleep(5000);
        }
        return got;
    }

    int master = -1, slave = -1;
    std::string slaveName;
    Lines sink;
    StatusSink* previous = nullptr;
};

TEST_F(PtyTest, BytesBothWaysAndWaitsReturnWhenDataArrives)
{
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    SerialPortPosix port;
    ASSERT_TRUE(port.OpenLocation(slaveName)) << port.ErrorText();
    EXPECT_TRUE(port.IsOpen());

    const uint8_t out[] = {0x01, 0x7E, 0x00, 0xFF};
    EXPECT_EQ(port.Write(out, sizeof out), sizeof out);
    EXPECT_EQ(ReadMaster(4), std::string("\x01\x7E\x00\xFF", 4));

    EXPECT_EQ(port.BytesWaiting(), 0u);
    EXPECT_FALSE(port.WaitForData(20));
    ASSERT_EQ(write(master, "\x11\x05", 2), 2);
    EXPECT_TRUE(port.WaitForData(2000));
    uint8_t b = 0;
    // Both bytes may take a moment to pass the pseudo terminal.
    for (int i = 0; i < 100 && port.BytesWaiting() < 2; i++)
        port.WaitForData(20);
    EXPECT_EQ(port.BytesWaiting(), 2u);
    ASSERT_TRUE(port.ReadByte(b));
    EXPECT_EQ(b, 0x11);
    ASSERT_TRUE(port.ReadByte(b));
    EXPECT_EQ(b, 0x05);
    EXPECT_FALSE(port.ReadByte(b));
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // A closed port's wait still takes its time.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(port.WaitForData(50));
    EXPECT_GE(timer.elapsed(), 45);
}

TEST_F(PtyTest, ChunksGoToTheAttachedHandler)
{
    SerialPortPosix port;
    ASSERT_TRUE(port.OpenLocation(slaveName));
    std::string got;
    port.AttachChunkHandler([&](const uint8_t* d, size_t n) { got.append(reinterpret_cast<const char*>(d), n); });
    ASSERT_EQ(write(master, "abc", 3), 3);
    for (int i = 0; i < 100 && got.size() < 3; i++)
        port.WaitForData(20);
    EXPECT_EQ(got, "abc");
    port.DetachChunkHandler();
    ASSERT_EQ(write(master, "d", 1), 1);
    EXPECT_TRUE(port.WaitForData(2000));
    EXPECT_EQ(got, "abc");
    EXPECT_EQ(port.BytesWaiting(), 1u);
}

TEST_F(PtyTest, MissingLowLatencySupportIsTraced)
{
    Options.debugComLevel = 1;
    SerialPortPosix port;
    ASSERT_TRUE(port.OpenLocation(slaveName));
    bool traced = false;
    for (const std::string& l : sink.lines)
        traced = traced || l.find("low latency mode") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(PtyTest, AbsentPortNumberFailsWithAText)
{
    SerialPortPosix port;
    port.SelectPort(57);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.ErrorText().empty());
}

TEST_F(PtyTest, HupclIsClearedWhileThePortIsOpen)
{
    // A new terminal has HUPCL set: its close would drop DTR and RTS.
    termios tio{};
    ASSERT_EQ(tcgetattr(slave, &tio), 0);
    tio.c_cflag |= HUPCL;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &tio), 0);
    SerialPortPosix port;
    ASSERT_TRUE(port.OpenLocation(slaveName)) << port.ErrorText();
    ASSERT_EQ(tcgetattr(slave, &tio), 0);
    EXPECT_EQ(tio.c_cflag & HUPCL, 0u);
}

TEST_F(PtyTest, APortAnotherProgramHoldsIsBusyNotRefused)
{
    SerialPortPosix first, second;
    ASSERT_TRUE(first.OpenLocation(slaveName)) << first.ErrorText();
    EXPECT_FALSE(second.OpenLocation(slaveName));
    // Busy is not a matter of rights: the link must not send the user to the dialout group.
    EXPECT_EQ(second.LastErrorCode(), EBUSY) << second.ErrorText();
    first.Close();
    EXPECT_TRUE(second.OpenLocation(slaveName)) << second.ErrorText();
}

TEST_F(PtyTest, AHungUpDeviceIsALostLineAndItsWaitsKeepTheirTime)
{
    SerialPortPosix port;
    ASSERT_TRUE(port.OpenLocation(slaveName)) << port.ErrorText();
    EXPECT_FALSE(port.LineLost());
    // The far end going away is what a USB adapter pulled out looks like to the port.
    close(master);
    master = -1;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(port.WaitForData(100));
    EXPECT_GE(timer.elapsed(), 95);
    EXPECT_TRUE(port.LineLost());
    EXPECT_TRUE(port.IsOpen());
    port.Close();
    EXPECT_FALSE(port.LineLost());
}

// A port list with one device at a given location as port 5.
class OneDevice : public PortList {
public:
    explicit OneDevice(std::string location) : location_(std::move(location)) {}
    std::vector<PortEntry> ListPorts() override { return {{1, "virtual", ""}, {5, location_, ""}}; }
    std::string PortLocation(int number) override
    {
        return number == 1 ? "virtual" : number == 5 ? location_ : "";
    }

private:
    std::string location_;
};

// A serial port the user may not open: the link says what to do about the
// rights (group dialout, the udev rule) in place of only the system error,
// both when the port is chosen and when the search passes it.
class RefusedPort : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        Options = tOptions();
        previousSink = SetStatusSink(&sink);
        if (GetParam() == "file_without_permission") {
            if (geteuid() == 0)
                GTEST_SKIP() << "root opens a file whatever its mode; the kernel attribute case covers root";
            char name[] = "/tmp/corvane-refused-XXXXXX";
            const int fd = mkstemp(name);
            ASSERT_GE(fd, 0);
            close(fd);
            ASSERT_EQ(chmod(name, 0), 0);
            location = tempFile = name;
        } else {
            // kernfs refuses to open a read-only attribute for writing,
            // even to root.
            location = "/sys/kernel/uevent_seqnum";
            if (access(location.c_str(), F_OK) != 0)
                GTEST_SKIP() << location << " is not there to be refused";
        }
        ports = std::make_unique<OneDevice>(location);
        previousPorts = SetPortList(ports.get());
    }
    void TearDown() override
    {
        if (ports)
            SetPortList(previousPorts);
        SetStatusSink(previousSink);
        if (!tempFile.empty())
            unlink(tempFile.c_str());
    }

    std::string location, tempFile;
    std::unique_ptr<OneDevice> ports;
    PortList* previousPorts = nullptr;
    StatusSink* previousSink = nullptr;
    Lines sink;
};

TEST_P(RefusedPort, ChosenPortNamesTheRightsToGet)
{
    SerialPortPosix port;
    port.SelectPort(5);
    ASSERT_FALSE(port.Open());
    EXPECT_EQ(port.LastErrorCode(), EACCES) << port.ErrorText();

    DeviceLinkSettings link;
    link.fixedPort = 5;
    TSXComm comm(port, DeviceClock::System(), link);
    try {
        comm.Open();
        FAIL() << "the port opened";
    } catch (const EError& e) {
        EXPECT_EQ(e.Category(), ecIDE);
        EXPECT_EQ(e.Number(), 60);
        EXPECT_NE(e.Message().find(location), std::string::npos) << e.Message();
        EXPECT_NE(std::string(e.Solution()).find("dialout"), std::string::npos);
        EXPECT_NE(std::string(e.Solution()).find("70-corvane-vorla-serial.rules"), std::string::npos);
    }
}

TEST_P(RefusedPort, SearchReportsTheRefusedPortAndGoesOn)
{
    SerialPortPosix port;
    DeviceLinkSettings link;
    link.knownPorts = {5};
    TSXComm comm(port, DeviceClock::System(), link);
    int number = 0;
    try {
        comm.Open();
    } catch (const EError& e) {
        number = e.Number();
    }
    EXPECT_EQ(number, 54);  // no module on any port, after saying why port 5 was passed
    bool told = false;
    for (const std::string& line : sink.lines)
        told = told || (line.find("No permission to open the serial port") != std::string::npos &&
                        line.find(location) != std::string::npos);
    EXPECT_TRUE(told);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedPort,
                         ::testing::Values("file_without_permission", "read_only_kernel_attribute"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A port list with the virtual module and one device.
class TwoPorts : public PortList {
public:
    std::vector<PortEntry> ListPorts() override { return {{1, "virtual", ""}, {2, "/dev/fake0", ""}}; }
    std::string PortLocation(int number) override
    {
        return number == 1 ? "virtual" : number == 2 ? "/dev/fake0" : number == 3 ? "rfc2217://bench:4000" : "";
    }
};

TEST(CommPortRouter, VirtualNumberReachesTheVirtualModuleAndOthersTheSerialPort)
{
    TwoPorts ports;
    PortList* previous = SetPortList(&ports);
    FakeClock clock;
    FakePort* virtualPort = nullptr;
    FakePort* serialPort = nullptr;
    CommPortRouter router(
        [&] {
            auto p = std::make_unique<FakePort>(clock);
            virtualPort = p.get();
            return p;
        },
        [&] {
            auto p = std::make_unique<FakePort>(clock);
            serialPort = p.get();
            return p;
        });
    router.SelectPort(1);
    ASSERT_TRUE(router.Open());
    uint8_t b = 0x41;
    router.Write(&b, 1);
    ASSERT_TRUE(virtualPort);
    EXPECT_EQ(virtualPort->Line(1).written, std::vector<uint8_t>{0x41});

    router.SelectPort(2);
    EXPECT_FALSE(virtualPort->IsOpen());  // switching closes the other back end
    ASSERT_TRUE(router.Open());
    router.Write(&b, 1);
    ASSERT_TRUE(serialPort);
    EXPECT_EQ(serialPort->Line(2).written, std::vector<uint8_t>{0x41});
    EXPECT_EQ(router.SelectedPort(), 2);
    SetPortList(previous);
}

// A port whose device went away.
class LostPort : public FakePort {
public:
    using FakePort::FakePort;
    bool LineLost() override { return lost; }
    bool lost = false;
};

TEST(CommPortRouter, RemoteLocationsReachTheRemotePortAndALostLineIsPassedOn)
{
    TwoPorts ports;
    PortList* previous = SetPortList(&ports);
    FakeClock clock;
    LostPort* serialPort = nullptr;
    LostPort* remotePort = nullptr;
    auto make = [&clock](LostPort*& made) {
        return [&clock, &made] {
            auto p = std::make_unique<LostPort>(clock);
            made = p.get();
            return std::unique_ptr<CommPort>(std::move(p));
        };
    };
    CommPortRouter router(nullptr, make(serialPort), make(remotePort));
    router.SelectPort(3);
    ASSERT_TRUE(remotePort);
    EXPECT_FALSE(serialPort);
    EXPECT_EQ(router.Active(), remotePort);
    remotePort->lost = true;
    EXPECT_TRUE(router.LineLost());

    // A pulled USB adapter must reach the link's line watch through the router too.
    router.SelectPort(2);
    ASSERT_TRUE(serialPort);
    EXPECT_FALSE(router.LineLost());
    serialPort->lost = true;
    EXPECT_TRUE(router.LineLost());
    SetPortList(previous);
}

// A module on a serial device, timed as hardware is: its cable's loop takes
// the line test's whole settle time to follow RTS, and after a reset it holds
// its window open for 250 ms. The probe's hold byte closes the window at once;
// unheld (holds false), the window runs out.
void InstallTimedModule(FakePort& port, int number, const bool& holds)
{
    FakeLine& line = port.Line(number);
    line.loopLagMs = TSXComm::kLineSettleMs;
    auto inWindow = std::make_shared<bool>(false);
    line.onReset = [&port, &holds, inWindow] {
        port.Push({kComStartLoad});
        *inWindow = holds;
        if (!holds)
            port.Push({0x53}, 250);
    };
    line.onWrite = [&port, inWindow](uint8_t b) {
        if (b == kComHold && *inWindow) {
            *inWindow = false;
            port.Push({0x53});
        } else if (b == kComQueryStatus) {
            std::vector<uint8_t> reply{0x81, 0x01, 0x00, 0x02, 0x00};  // its checksum needs no escape
            reply.push_back(TSXComm::PacketChecksum(reply.data(), reply.size()));
            std::vector<uint8_t> wire{kComFlag};
            wire.insert(wire.end(), reply.begin(), reply.end());
            wire.push_back(kComFlag);
            port.Push(wire);
        }
    };
}

// The router's serial side, as the IDE and the command line build it, keeps
// the line test's waits and the module's hold window, on a scripted device
// whose time only moves when the link waits.
TEST(RealPortTimings, TheLineTestWaitsAndTheHoldWindowKeepTheirTime)
{
    TwoPorts ports;
    PortList* previous = SetPortList(&ports);
    FakeClock clock;
    FakePort* serial = nullptr;
    CommPortRouter router(nullptr, [&] {
        auto p = std::make_unique<FakePort>(clock);
        serial = p.get();
        return p;
    });
    router.SelectPort(2);
    ASSERT_TRUE(serial);
    EXPECT_FALSE(router.LinesSettleAtOnce());
    EXPECT_EQ(router.LineClock(), nullptr);
    bool holds = true;
    InstallTimedModule(*serial, 2, holds);
    DeviceLinkSettings settings;
    settings.fixedPort = 2;
    TSXComm comm(router, clock, settings);

    // A line test that gave the loop less than its settle time would read DSR
    // before it followed RTS (IDE 46).
    comm.Open();
    EXPECT_EQ(comm.DeviceType, "Corvane");
    EXPECT_TRUE(comm.LoopbackOK && comm.EchoOK && comm.StatusOK);

    holds = false;
    serial->ClearWritten();
    const int64_t reset = clock.now;
    comm.Reset(true);
    // Nothing went out to close the window early; the ready byte came at its end.
    EXPECT_EQ(serial->Written(), std::vector<uint8_t>{});
    EXPECT_EQ(comm.FirmwareVersion, "$53");
    EXPECT_GE(clock.now - reset, 250);
    SetPortList(previous);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
