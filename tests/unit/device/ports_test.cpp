// Port search, line test, power and echo test, and the connection operations against scripted lines.

#include "app/port_list.h"
#include "device_test_support.h"

namespace {

// A module on a line: answers the reset with 0F, the hold with its ready byte,
// and the status query with a reply. otherHold replaces the probe's 0E answer.
void InstallModule(FakePort& port, int number, uint8_t ready = 0x53, int otherHold = -1)
{
    FakeLine& line = port.Line(number);
    auto resetting = std::make_shared<bool>(false);
    line.echo = otherHold < 0;
    line.onReset = [&port, resetting] {
        *resetting = true;
        port.Push({kComStartLoad});
    };
    line.onWrite = [&port, resetting, ready, otherHold](uint8_t b) {
        if (otherHold >= 0)
            port.Push({b == kComHold && !*resetting ? static_cast<uint8_t>(otherHold) : b});
        if (b == kComHold && *resetting) {
            *resetting = false;
            port.Push({ready});
        } else if (b == kComQueryStatus) {
            port.Push(ReplyPacket({0x81, 0x0B, 0x00, 0x07, 0x2A}));
        }
    };
}

class PortsTest : public DeviceTest {
protected:
    PortsTest()
    {
        port.Close();
        comm.Settings().knownPorts = {1, 2, 3};
        port.Line(1).cable = false;
        port.Line(1).opens = 0;
    }
};

TEST_F(PortsTest, SearchSkipsAPortWithoutCableAndStopsAtTheModule)
{
    InstallModule(port, 2);
    InstallModule(port, 3);
    comm.Open();
    EXPECT_EQ(port.SelectedPort(), 2);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Line(1).opens, 1);
    EXPECT_EQ(port.Line(3).opens, 0);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(comm.PortName, "COM2");
    EXPECT_EQ(comm.DeviceType, "Corvane");
    EXPECT_EQ(comm.FirmwareVersion, "$53");
    EXPECT_TRUE(comm.LoopbackOK && comm.EchoOK && comm.StatusOK);
    // The full probe leaves the module reset and held; it sent 0E, 0E, 01 and nothing else.
    const Bytes& w = port.Line(2).written;
    EXPECT_EQ(w, (Bytes{0x0E, 0x0E, 0x01}));
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

// Only the search's tries may be cut short (a remote port's connection); the
// open of the port it chose, and of a fixed port, is an explicit one.
TEST_F(PortsTest, TheSearchTriesPortsWithItsOwnOpenAndConnectsWithAnExplicitOne)
{
    InstallModule(port, 2);
    comm.Open();
    EXPECT_EQ(port.Line(1).searchOpens, 1);
    EXPECT_EQ(port.Line(2).searchOpens, 1);
    EXPECT_EQ(port.Line(2).opens, 2);  // the try, then the connection

    comm.Settings().fixedPort = 2;
    comm.Open();
    EXPECT_EQ(port.Line(2).searchOpens, 1);
    EXPECT_GT(port.Line(2).opens, 2);
}

TEST_F(PortsTest, SearchEndingOnTheVirtualModuleNamesThePortsItPassed)
{
    // Serial ports without a module first, the virtual module's number last.
    comm.Settings().knownPorts = {2, 3, kVirtualPortNumber};
    port.Line(1).cable = true;
    InstallModule(port, kVirtualPortNumber);
    port.Line(2).cable = false;
    port.Line(3).cable = false;
    comm.Open();
    EXPECT_EQ(port.SelectedPort(), kVirtualPortNumber);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "No module answered on COM2; COM3; the program goes to the virtual module "
                             "(COM1 \u2014 virtual module).");
}

TEST_F(PortsTest, DSRStuckOnFailsTheLineTest)
{
    port.Line(1).dsrStuckOn = true;
    InstallModule(port, 2);
    comm.Open();
    EXPECT_EQ(port.SelectedPort(), 2);
    EXPECT_TRUE(sink.lines.empty());

    comm.Settings().fixedPort = 1;
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), 46);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(comm.PortName == "COM1" && !comm.LoopbackOK);
}

TEST_F(PortsTest, ForeignDeviceIsReportedAndTheSearchGoesOn)
{
    InstallModule(port, 2, 0x53, 0x41);
    InstallModule(port, 3);
    comm.Open();
    EXPECT_EQ(port.SelectedPort(), 3);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0056] Possible Corvane on COM2 did not respond."}));

    comm.Settings().fixedPort = 2;
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), 47);
    EXPECT_TRUE(comm.LoopbackOK);
    EXPECT_FALSE(comm.EchoOK);
}

// A cable but no power: the line test passes, the reset pulse meets silence.
TEST_F(PortsTest, UnpoweredModuleTimesOutInTheResetAndIsReportedAsPossible)
{
    port.Line(2).echo = false;
    InstallModule(port, 3);
    comm.Settings().knownPorts = {1, 2};
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), 54);
    // Only the reset went out: no byte before the pulse.
    EXPECT_EQ(port.Line(2).written, Bytes{});
    EXPECT_GE(clock.now - start, 10000);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0056] Possible Corvane on COM2 did not respond."}));

    sink.lines.clear();
    EXPECT_FALSE(comm.TryPort(1, true));
    EXPECT_EQ(comm.PortName, "COM2");
    EXPECT_TRUE(comm.LoopbackOK);
    EXPECT_FALSE(comm.EchoOK || comm.StatusOK);
    EXPECT_TRUE(comm.DeviceType.empty() && comm.FirmwareVersion.empty());

    comm.Settings().fixedPort = 2;
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), 22);
}

TEST_F(PortsTest, SearchGoesOnPastAnUnpoweredModule)
{
    port.Line(2).echo = false;
    InstallModule(port, 3);
    comm.Open();
    EXPECT_EQ(port.SelectedPort(), 3);
    EXPECT_EQ(comm.FirmwareVersion, "$53");
    EXPECT_EQ(comm.EchoCount, 0);
    // The full probe's bytes, exactly: the hold byte of the reset, the probe's hold byte, the status query.
    EXPECT_EQ(port.Line(3).written, (Bytes{0x0E, 0x0E, 0x01}));
}

TEST_F(PortsTest, IncompatibleFirmwareIsReportedDuringTheSearch)
{
    InstallModule(port, 2, 0x62);
    InstallModule(port, 3);
    comm.Open();
    EXPECT_EQ(port.SelectedPort(), 3);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"[ Error IDE-0052] Incompatible firmware revision ($62)."}));
}

TEST_F(PortsTest, AbsentPortFailsSilentlyAndFixedPortReportsIDE6)
{
    port.Line(1).present = false;
    InstallModule(port, 2);
    comm.Open();
    EXPECT_EQ(port.SelectedPort(), 2);
    EXPECT_TRUE(sink.lines.empty());
    comm.Settings().fixedPort = 1;
    try {
        comm.Open();
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 6);
        EXPECT_EQ(e.Message(), "Could not open the serial port: COM1 (no such device).");
    }
}

TEST_F(PortsTest, AttachMakesALineOnlyProbeAndLeavesRunningSet)
{
    InstallModule(port, 2);
    comm.Attach();
    EXPECT_TRUE(comm.IsRunning());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Line(2).written, (Bytes{kComTermNone}));
    EXPECT_TRUE(comm.LoopbackOK && comm.EchoOK && comm.StatusOK);
    EXPECT_EQ(comm.DeviceType, "Corvane");
    EXPECT_TRUE(comm.FirmwareVersion.empty());

    // The port was closed right after the 13; the first message of the running
    // program arrives whole and is not taken for its echo.
    struct Terminal : TerminalLink {
        void AppendTerminalText(const std::string& t) override { text += t; }
        std::string text;
    } terminal;
    comm.SetTerminal(&terminal);
    Bytes chunk{0x05, 0x03, 'h', 'i', 0x7E};
    comm.HandleReceivedData(chunk.data(), chunk.size(), nullptr);
    EXPECT_EQ(terminal.text, "hi");
}

TEST_F(PortsTest, IgnoreEchoesLeavesTheEchoCountAlone)
{
    // A line without echo: the module itself answers the hold byte.
    comm.Settings().ignoreEchoes = true;
    comm.Settings().fixedPort = 2;
    InstallModule(port, 2);
    port.Line(2).echo = false;
    auto module = port.Line(2).onWrite;
    port.Line(2).onWrite = [&, module](uint8_t b) {
        if (b == kComHold)
            port.Push({kComHold});
        module(b);
    };
    comm.Open();
    EXPECT_TRUE(comm.EchoOK && comm.StatusOK);
    // Reset's own adjustment (0E +1 -1) and the probe's transmits without adjustment.
    EXPECT_EQ(comm.EchoCount, 2);
}

// After the connection the waits watch the cable's loop: pulled, every wait fails within 100 ms.
TEST_F(PortsTest, CablePulledAfterTheConnectionIsIDE59InEveryWait)
{
    InstallModule(port, 2);
    comm.Open();
    EXPECT_FALSE(comm.WaitForModule(300));
    port.Line(2).cable = false;
    int64_t start = clock.now;
    EXPECT_EQ(ErrorOf([&] { comm.WaitForModule(5000); }), 59);
    EXPECT_EQ(ErrorOf([&] { comm.Stop(); }), 59);
    EXPECT_LE(clock.now - start, 3 * TSXComm::kLineCheckMs);
}

TEST_F(PortsTest, NoModuleAnywhereIsIDE54)
{
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), 54);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(comm.TryPort(-1, true));
}

} // namespace

#include "device/identify_scan.h"

namespace {

TEST_F(PortsTest, IdentifyScanRowsForModuleUnpoweredAndNoCable)
{
    InstallModule(port, 2);
    port.Line(3).echo = false;  // a cable, but the module has no power
    std::vector<IdentifyRow> rows = IdentifyScan(port, comm.Settings().knownPorts, comm.Settings(), clock);
    ASSERT_EQ(rows.size(), 3u);
    auto text = [](const IdentifyRow& r) {
        return r.port + "|" + r.deviceType + "|" + r.version + "|" + (r.loopback ? "Yes" : "No") + "|" +
               (r.echo ? "Yes" : "No") + "|" + (r.gotStatus ? "Yes" : "No");
    };
    EXPECT_EQ(text(rows[0]), "COM1|||No|No|No");
    EXPECT_EQ(text(rows[1]), "COM2|Corvane|$53|Yes|Yes|Yes");
    EXPECT_EQ(text(rows[2]), "COM3|||Yes|No|No");
    EXPECT_FALSE(port.IsOpen());
}

} // namespace
