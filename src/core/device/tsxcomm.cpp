// TSXComm's byte and packet layer: echoes, escapes, reply framing, acknowledgements and the receive dispatcher.

#include "device/tsxcomm.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/eerror.h"
#include "app/status.h"

namespace {

// Trace lines show the byte itself only when it is printable.
char Shown(uint8_t b) { return (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.'; }

} // namespace

TSXComm::TSXComm(CommPort& port, DeviceClock& clock, DeviceLinkSettings settings)
    : port_(port), clock_(clock), settings_(std::move(settings))
{
    SetRunning(false);
}

TSXComm::~TSXComm()
{
    if (port_.IsOpen())
        port_.Close();
}

void TSXComm::SetRunning(bool running)
{
    if (debugDisplay_)
        debugDisplay_->StopJog();
    Running = running;
}

DeviceClock& TSXComm::GetClock()
{
    if (&clock_ == &DeviceClock::System())
        if (DeviceClock* line = port_.LineClock())
            return *line;
    return clock_;
}

void TSXComm::Delay(int ms) { GetClock().Delay(ms); }

void TSXComm::CheckJob()
{
    if (job_)
        job_->CheckTerminated();
}

void TSXComm::WaitForByte(int64_t t0, int timeoutMs)
{
    while (port_.BytesWaiting() == 0) {
        CheckJob();
        CheckLine();
        int64_t elapsed = GetClock().NowMs() - t0;
        if (elapsed > timeoutMs)
            throw EError(ecIDE, 22);
        // Block on the port until just past the deadline; with a job running,
        // come back often enough to see its cancel request, on a watched line
        // often enough to see the line go.
        int64_t slice = timeoutMs - elapsed + 1;
        if (job_)
            slice = std::min<int64_t>(slice, 50);
        if (watchLine_)
            slice = std::min<int64_t>(slice, kLineCheckMs);
        port_.WaitForData(static_cast<int>(slice));
    }
}

void TSXComm::CheckLine()
{
    if (!watchLine_)
        return;
    // Every wait on a lost line fails at once (a Stop too), until a new connection.
    if (port_.LineLost() || (watchDsr_ && !port_.DSR()))
        throw EError(ecIDE, 59, PortName.empty() ? std::string("the serial port") : PortName);
}

bool TSXComm::WaitForModule(int timeoutMs)
{
    const int64_t t0 = GetClock().NowMs();
    for (;;) {
        CheckLine();
        if (port_.BytesWaiting() > 0)
            return true;
        int64_t left = timeoutMs - (GetClock().NowMs() - t0);
        if (left <= 0)
            return false;
        int slice = static_cast<int>(watchLine_ ? std::min<int64_t>(left, kLineCheckMs) : left);
        if (port_.WaitForData(slice))
            return true;
    }
}

uint8_t TSXComm::ReadOneByte()
{
    uint8_t b = 0;
    if (!port_.ReadByte(b))
        throw EError(ecIDE, 8, port_.LastErrorCode());
    return b;
}

void TSXComm::Transmit(uint8_t byte)
{
    if (Trace(3))
        DebugPrintf("Transmit: $%2.2X '%c'", byte, Shown(byte));
    if (port_.Write(&byte, 1) < 1)
        throw EError(ecIDE, 7, port_.LastErrorCode());
    NoteSent(&byte, 1);
    EchoCount++;
}

void TSXComm::SyncEchoes()
{
    const size_t owed = static_cast<size_t>(std::max(EchoCount, 0));
    // A lowered count forgets the newest echoes: the hold byte's is the answer.
    while (echoes_.size() > owed)
        echoes_.pop_back();
}

void TSXComm::NoteSent(const uint8_t* data, size_t n)
{
    if (settings_.ignoreEchoes)
        return;
    SyncEchoes();
    echoes_.insert(echoes_.end(), data, data + n);
}

bool TSXComm::TakeEcho(uint8_t b, bool byValue)
{
    if (settings_.ignoreEchoes || EchoCount <= 0)
        return false;
    SyncEchoes();
    const bool known = echoes_.size() == static_cast<size_t>(EchoCount);
    // The module sends its messages whole, with echoes only between them.
    if (byValue && (!known || InMessage || b != echoes_.front()))
        return false;
    if (known)
        echoes_.pop_front();
    EchoCount--;
    return true;
}

uint8_t TSXComm::ReceiveByte(int timeoutMs)
{
    int64_t t0 = GetClock().NowMs();
    if (!settings_.ignoreEchoes) {
        while (EchoCount > 0) {
            WaitForByte(t0, timeoutMs);
            uint8_t echo = ReadOneByte();
            // A running module's own bytes may come before the echo: it sent
            // them before our byte reached it.
            if (!TakeEcho(echo, moduleTalks_)) {
                if (Trace(3))
                    DebugPrintf("Got character 0x%2.2X '%c'", echo, Shown(echo));
                return echo;
            }
            if (Trace(3))
                DebugPrintf("Discarding echo 0x%2.2X '%c'", echo, Shown(echo));
        }
    }
    t0 = GetClock().NowMs();
    WaitForByte(t0, timeoutMs);
    uint8_t b = ReadOneByte();
    if (Trace(3))
        DebugPrintf("Got character 0x%2.2X '%c'", b, Shown(b));
    return b;
}

bool TSXComm::CharsAvailable() { return port_.BytesWaiting() > 0; }

void TSXComm::SendPacket(const uint8_t* data, size_t length)
{
    if (length > kMaxPacket)
        throw EError(ecIDE, 11);
    uint8_t escaped[2 * kMaxPacket] = {};
    size_t n = EscapeBytes(data, length, escaped);
    if (Trace(3))
        DebugPrintf("Transmiting packet");
    NoteSent(escaped, n);
    EchoCount += static_cast<int>(n);
    if (port_.Write(escaped, n) < n)
        throw EError(ecIDE, 7, port_.LastErrorCode());
}

size_t TSXComm::ReadPacket(uint8_t* buffer, size_t capacity)
{
    // No room even for the type byte.
    if (capacity == 0)
        throw EError(ecIDE, 11);
    const int byteTimeout = Running ? 5000 : 1000;
    const int packetTimeout = Running ? 6000 : 2000;
    for (;;) {
        size_t count = 0;
        bool escape = false;
        int64_t packetStart = GetClock().NowMs();
        for (;;) {
            int64_t byteStart = GetClock().NowMs();
            auto left = [&] {
                int64_t now = GetClock().NowMs();
                return std::min(byteTimeout - (now - byteStart), packetTimeout - (now - packetStart));
            };
            while (port_.BytesWaiting() == 0) {
                CheckJob();
                CheckLine();
                int64_t wait = left();
                if (wait < 0)
                    throw EError(ecIDE, 22);
                if (job_)
                    wait = std::min<int64_t>(wait, 49);
                if (watchLine_)
                    wait = std::min<int64_t>(wait, kLineCheckMs - 1);
                port_.WaitForData(static_cast<int>(wait + 1));
            }
            // The waiting byte may be an echo; the reply byte behind it is held
            // to the same time-outs, not to a longer wait of its own.
            uint8_t b = ReceiveByte(static_cast<int>(std::clamp<int64_t>(left(), 0, 5000)));
            if (b == kComFlag) {
                escape = false;
                if (count > 0) {
                    if (Trace(3))
                        DebugPrintf("Flag - end");
                    break;
                }
                if (Trace(3))
                    DebugPrintf("Flag - resetting");
                continue;
            }
            if (b == kComEscape) {
                if (Trace(3))
                    DebugPrintf("Escape");
                escape = true;
                continue;
            }
            if (escape) {
                if (Trace(3))
                    DebugPrintf("Escaped data");
                b ^= kComEscapeXor;
                escape = false;
            }
            if (Trace(3))
                DebugPrintf("Receive 0x%2.2X '%c'", b, Shown(b));
            buffer[count++] = b;
            if (count == capacity)
                throw EError(ecIDE, 11);
        }
        // The newest packet of a burst is the one that counts.
        if (CharsAvailable()) {
            DebugPrintf("Discarding packet");
            continue;
        }
        return count;
    }
}

uint8_t TSXComm::PacketChecksum(const uint8_t* data, size_t length) { return ::PacketChecksum(data, length); }

bool TSXComm::ChecksumOK(const uint8_t* data, size_t length) { return ::ChecksumOK(data, length); }

void TSXComm::WaitForAck(uint8_t code, int timeoutMs)
{
    const uint8_t ack = AckOf(code);
    int64_t t0 = GetClock().NowMs();
    for (;;) {
        WaitForByte(t0, timeoutMs);
        // The waiting byte may be an echo; the byte behind it is due by the
        // same deadline, neither sooner (Stop's 20000 ms) nor later.
        int64_t left = timeoutMs - (GetClock().NowMs() - t0);
        uint8_t b = ReceiveByte(static_cast<int>(std::max<int64_t>(left, 0)));
        if (Trace(3))
            DebugPrintf("TSXComm::received byte $%2.2X '%c' in %dms", b, Shown(b),
                        static_cast<int>(GetClock().NowMs() - t0));
        // A byte inside a module message belongs to the message: its body
        // carries raw addresses that may look like the acknowledgement.
        if (b == ack && !InMessage)
            return;
        HandleReceivedData(&b, 1, debugMap_);
    }
}

void TSXComm::HandleReceivedData(const uint8_t* data, size_t length, const DeviceDebugMap* linker)
{
    size_t pos = 0;
    // A message begun in an earlier chunk that fails reaches the caller, but only
    // after the rest of this chunk: the module's end report often follows it.
    std::optional<EError> unfinished;
    if (InMessage) {
        try {
            pos = CollectMessage(data, length, pos, linker);
        } catch (const EError& e) {
            unfinished = e;
            pos = messageEnd_;
        }
    }
    // A stopped module's echoes come first; a running module's come between
    // its own bytes and are told by their value.
    if (!moduleTalks_)
        while (pos < length && TakeEcho(data[pos], false))
            pos++;
    for (;;) {
        bool inMessage = false;
        try {
            while (pos < length) {
                uint8_t b = data[pos++];
                if (TakeEcho(b, true))
                    continue;
                switch (b) {
                case kComMessage:
                    EscapePending = false;
                    InMessage = true;
                    MsgLength = 0;
                    inMessage = true;
                    pos = CollectMessage(data, length, pos, linker);
                    inMessage = false;
                    break;
                case kComStartLoad:
                    if (Trace(1))
                        DebugPrintf("TSXComm::Got kComStartLoad");
                    break;
                case kComTermRequest:
                    ServeTerminalRequest();
                    break;
                default:
                    if (IsEndLoad(b)) {
                        if (Trace(1))
                            DebugPrintf("TSXComm::Got kComEndLoad");
                    }
                    break;
                }
            }
            break;
        } catch (const EError& e) {
            e.Report();
            if (application_)
                application_->DispatchFailed(e);
            // A complete message that could not be handled leaves the bytes after
            // it in step: they are still handled, so an end report behind an
            // exception that cannot be placed still ends the run. Any other failure
            // (the line itself) drops the rest of the chunk.
            if (!inMessage || InMessage)
                break;
            pos = messageEnd_;
        }
    }
    if (unfinished)
        throw *unfinished;
}

size_t TSXComm::CollectMessage(const uint8_t* data, size_t length, size_t pos, const DeviceDebugMap* linker)
{
    while (pos < length) {
        uint8_t b = data[pos++];
        if (b == kComEscape) {
            EscapePending = true;
            continue;
        }
        if (b == kComFlag) {
            InMessage = false;
            messageEnd_ = pos;
            HandleMessage(linker);
            return pos;
        }
        if (EscapePending) {
            b ^= kComEscapeXor;
            EscapePending = false;
        }
        if (MsgLength < kMsgBufferSize)
            MsgBuffer[MsgLength++] = b;
        else
            DebugPrintf("Message buffer length exceeded");
    }
    return pos;
}
