// TSXComm's connection: choosing the port, the line test, the power and echo test, open and close.

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/port_list.h"
#include "app/status.h"
#include "device/tsxcomm.h"

namespace {

std::string ComName(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "COM%d", number);
    return text;
}

} // namespace

void TSXComm::ResetProbeResults()
{
    PortName = ComName(port_.SelectedPort());
    DeviceType.clear();
    FirmwareVersion.clear();
    LoopbackOK = false;
    EchoOK = false;
    StatusOK = false;
    ProgramEnded = false;
}

void TSXComm::SettleLines()
{
    if (!port_.LinesSettleAtOnce())
        Delay(kLineSettleMs);
}

void TSXComm::DiscardInput()
{
    uint8_t b;
    while (port_.BytesWaiting() > 0 && port_.ReadByte(b)) {
    }
    // The echoes still owed were among the discarded bytes or went with the
    // closed port (the line-only probe closes right after its 13, a failed
    // probe may leave its byte unanswered); counted on, they would swallow
    // the first bytes the module sends on this line.
    if (!settings_.ignoreEchoes) {
        EchoCount = 0;
        echoes_.clear();
    }
}

void TSXComm::OpenPort(bool forSearch)
{
    if (!(forSearch ? port_.OpenForSearch() : port_.Open())) {
        // Lack of rights gets words on what to do, not only the system's error.
        const int code = port_.LastErrorCode();
        if (code == EACCES || code == EPERM)
            throw EError(ecIDE, 60, PortDisplayName(port_.SelectedPort()));
        std::string why = port_.ErrorText();
        throw EError(ecIDE, 6, ComName(port_.SelectedPort()) + (why.empty() ? "" : " (" + why + ")"));
    }
}

void TSXComm::Connect(bool full)
{
    Close();
    if (settings_.fixedPort != 0) {
        port_.SelectPort(settings_.fixedPort);
        Probe(full);
    } else if (!AutoChoosePort(full)) {
        throw EError(ecIDE, 54);
    }
    OpenPort();
    DiscardInput();
    // From here on the waits watch the line: RTS stays up, and while the cable
    // is in, its loop shows it on DSR (within the line test's settle time).
    port_.SetRTS(true);
    for (int ms = 0; ms < kLineSettleMs && !port_.DSR(); ms += 10)
        Delay(10);
    watchDsr_ = port_.DSR();
    watchLine_ = true;
}

void TSXComm::Open() { Connect(true); }

void TSXComm::Attach() { Connect(false); }

void TSXComm::Close()
{
    watchLine_ = false;
    watchDsr_ = false;
    if (port_.IsOpen())
        port_.Close();
}

bool TSXComm::AutoChoosePort(bool full)
{
    if (Trace(1))
        DebugPrintf("TSXComm::AutoChoosePort");
    std::vector<int> passed;
    for (int number : settings_.knownPorts) {
        if (TryPort(number - 1, full)) {
            // Say where the program went, so that nobody takes it for a run on hardware.
            if (number == kVirtualPortNumber && !passed.empty()) {
                std::string tried;
                for (int n : passed)
                    tried += (tried.empty() ? "" : "; ") + PortDisplayName(n);
                StatusPrintf("No module answered on %s; the program goes to the virtual module (%s).",
                             tried.c_str(), PortDisplayName(kVirtualPortNumber).c_str());
            }
            return true;
        }
        if (number != kVirtualPortNumber)
            passed.push_back(number);
    }
    if (Trace(1))
        DebugPrintf("TSXComm::AutoChoosePort - unsuccessful");
    return false;
}

bool TSXComm::TryPort(int index, bool full)
{
    port_.SelectPort(index + 1);
    if (Trace(1))
        DebugPrintf("Testing port: COM%d", index + 1);
    if (index < 0)
        return false;
    try {
        ResetProbeResults();
        OpenPort(true);
        Probe(full);
        Close();
        if (Trace(1))
            DebugPrintf("TSXComm::AutoChoosePort - successful");
        return true;
    } catch (const EError& e) {
        if (e.Category() == ecIDE && (e.Number() == 47 || e.Number() == 22))
            EError(ecIDE, 56, ComName(index + 1)).Report();
        else if (e.Category() == ecIDE && (e.Number() == 52 || e.Number() == 60))
            e.Report();
        Close();
        return false;
    }
}

void TSXComm::Probe(bool full)
{
    // Whatever happens, the probe leaves the port closed.
    struct Closer {
        TSXComm& comm;
        ~Closer() { comm.Close(); }
    } closer{*this};

    ResetProbeResults();
    if (!port_.IsOpen())
        OpenPort();
    DiscardInput();

    // Line test: the module's cable loops RTS back to DSR.
    port_.SetRTS(true);
    SettleLines();
    if (!port_.DSR())
        throw EError(ecIDE, 46);
    port_.SetRTS(false);
    SettleLines();
    if (port_.DSR())
        throw EError(ecIDE, 46);
    LoopbackOK = true;
    if (Trace(1))
        DebugPrintf("Found connected Corvane Vorla, now testing for power");

    if (!full) {
        EchoOK = true;
        StatusOK = true;
        DeviceType = "Corvane";
        SetRunning(true);
        moduleTalks_ = true;
        Transmit(kComTermNone);
        return;
    }

    // An unpowered module stays silent after the reset pulse: the reset's wait
    // ends in IDE 22, which the search reports as a possible module that did not respond.
    Reset(false);
    Transmit(kComHold);
    if (!settings_.ignoreEchoes)
        EchoCount--;
    int64_t t0 = GetClock().NowMs();
    try {
        WaitForByte(t0, 100);
    } catch (const EError& e) {
        if (e.Number() == 22)
            throw EError(ecIDE, 46);
        throw;
    }
    if (ReadOneByte() != kComHold)
        throw EError(ecIDE, 47);
    EchoOK = true;
    TStatusReply status = QueryStatus();
    if (Trace(2))
        DebugPrintf("JVM PC: %d activity %d\n", status.pc, status.activity);
    StatusOK = true;
    if (!FirmwareVersion.empty())
        DeviceType = "Corvane";
}
