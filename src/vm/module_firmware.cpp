// The module's serial protocol: echo, reset and hold, downloads, breakpoints, run control, replies, messages.
#include "vm/module_firmware.h"

#include <algorithm>

#include "device/device_protocol.h"

namespace {

// The largest stack part of a stack reply: the reply is at most 4023 bytes.
constexpr uint32_t kMaxStackReply = 4023 - 8;
// The IDE collects message bodies of up to 3048 bytes: longer texts go in pieces.
constexpr size_t kMaxTextPiece = 3000;

uint8_t Checksum(const std::vector<uint8_t>& bytes) { return PacketChecksum(bytes.data(), bytes.size()); }

bool ChecksumOk(const std::vector<uint8_t>& bytes) { return ChecksumOK(bytes.data(), bytes.size()); }

void PutLe(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

ModuleFirmware::ModuleFirmware(VmClock& lineClock, VmClock& vmClock)
    : lineClock_(lineClock), vm_(*this, vmClock)
{
    phase_ = Phase::Idle;
}

std::vector<uint8_t> ModuleFirmware::TakeOutput()
{
    std::vector<uint8_t> out;
    out.swap(pendingOut_);
    return out;
}

void ModuleFirmware::Send(uint8_t byte)
{
    if (!powered_)
        return;
    if (output_)
        output_(&byte, 1);
    else
        pendingOut_.push_back(byte);
}

void ModuleFirmware::SendEscaped(const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes) {
        if (b == kComFlag || b == kComEscape) {
            Send(kComEscape);
            Send(static_cast<uint8_t>(b ^ kComEscapeXor));
        } else {
            Send(b);
        }
    }
}

void ModuleFirmware::SendReply(std::vector<uint8_t> payload)
{
    payload.push_back(Checksum(payload));
    Send(kComFlag);
    SendEscaped(payload);
    Send(kComFlag);
}

void ModuleFirmware::SendMessage(const std::vector<uint8_t>& body)
{
    Send(kComMessage);
    SendEscaped(body);
    Send(kComFlag);
}

void ModuleFirmware::SetPowered(bool on)
{
    if (on == powered_)
        return;
    powered_ = on;
    running_ = stepping_ = false;
    parse_ = Parse::Command;
    term_ = TermState::Idle;
    loading_ = false;
    vm_.Unload();
    if (!on) {
        phase_ = Phase::Off;
        vm_.Peripherals().sram.fill(0);  // the auxiliary RAM is lost without power
        return;
    }
    // Power-up runs the reset sequence (once DTR is released).
    phase_ = Phase::InReset;
    if (!dtr_)
        BeginStart();
}

void ModuleFirmware::BeginStart()
{
    Send(kComStartLoad);
    hold_ = false;
    phase_ = Phase::HoldWindow;
    windowEnd_ = lineClock_.NowMicros() + holdWindow_;
}

void ModuleFirmware::SetDtr(bool on)
{
    bool was = dtr_;
    dtr_ = on;
    if (!powered_)
        return;
    if (on) {
        // Held in reset: the program stops, the line parser starts over.
        phase_ = Phase::InReset;
        running_ = stepping_ = false;
        parse_ = Parse::Command;
        term_ = TermState::Idle;
        loading_ = false;
        vm_.Unload();
        return;
    }
    if (was && phase_ == Phase::InReset)
        BeginStart();
}

void ModuleFirmware::FinishReset()
{
    phase_ = Phase::Idle;
    Send(static_cast<uint8_t>(kComEndLoad | kRevision));
    endReported_ = false;
    if (vm_.StartProgram())
        running_ = !hold_;
}

void ModuleFirmware::Receive(uint8_t byte)
{
    if (!powered_)
        return;
    Send(byte);  // the echo comes before anything the byte causes
    switch (phase_) {
    case Phase::Off:
    case Phase::InReset:
        return;
    case Phase::HoldWindow:
        if (byte == kComHold) {
            hold_ = true;
            FinishReset();
        }
        return;
    case Phase::Idle:
        break;
    }
    switch (parse_) {
    case Parse::TermData:
        parse_ = Parse::Command;
        if (term_ == TermState::Awaiting) {
            termByte_ = byte;
            term_ = TermState::GotByte;
            // Confirm the byte at once, so the IDE moves on to the next one.
            SendMessage({kMsgText, kComTermReady});
        }
        return;
    case Parse::Packet:
        if (escape_) {
            escape_ = false;
            byte ^= kComEscapeXor;
        } else if (byte == kComEscape) {
            escape_ = true;
            return;
        }
        packet_.push_back(byte);
        // The breakpoint packet's length follows from its count byte.
        if (packet_[0] == kComBreakpoints && packet_.size() == 2)
            packetLength_ = 2u * packet_[1] + 3;
        if (packet_.size() >= packetLength_ && packetLength_ > 0) {
            parse_ = Parse::Command;
            Packet();
        }
        return;
    case Parse::Command:
        Command(byte);
        return;
    }
}

void ModuleFirmware::Command(uint8_t code)
{
    switch (code) {
    case kComQueryStatus:
        StatusReply();
        break;
    case kComStep:
        Send(AckOf(kComStep));
        running_ = false;
        stepping_ = true;
        Service(1);
        break;
    case kComRun:
        Send(AckOf(kComRun));
        stepping_ = false;
        running_ = true;
        // Run from a breakpoint first executes the instruction there.
        vm_.SkipBreakpointOnce();
        if (!vm_.Ready())
            AfterRun(vm_.Run(0));
        break;
    case kComStop:
        running_ = false;
        stepping_ = false;
        Send(AckOf(kComStop));
        break;
    case kComQueryStack:
        StackReply();
        break;
    case kComQueryConfig:
        ConfigReply();
        break;
    case kComLoad:
        Send(AckOf(kComLoad));
        break;
    case kComTermData:
        parse_ = Parse::TermData;
        break;
    case kComTermNone:
        if (term_ == TermState::Awaiting)
            term_ = TermState::GotNone;
        break;
    case kComQueryHeap:
    case kComBreakpoints:
    case kComDownloadBlock:
        parse_ = Parse::Packet;
        packet_.assign(1, code);
        escape_ = false;
        packetLength_ = code == kComQueryHeap ? kQueryHeapPacket : code == kComDownloadBlock ? kDownloadBlockPacket : 0;
        break;
    default:
        // 0E outside the hold window and unknown bytes: only the echo.
        break;
    }
}

void ModuleFirmware::Packet()
{
    const std::vector<uint8_t>& p = packet_;
    switch (p[0]) {
    case kComQueryHeap:
        MemoryReply(static_cast<uint16_t>(p[1] << 8 | p[2]), static_cast<uint16_t>(p[3] << 8 | p[4]));
        break;
    case kComBreakpoints: {
        if (!ChecksumOk(p))
            return;  // not acknowledged
        std::vector<uint16_t> addresses;
        for (size_t i = 0; i < p[1]; ++i)
            addresses.push_back(static_cast<uint16_t>(p[2 + 2 * i] | p[3 + 2 * i] << 8));
        vm_.SetBreakpoints(addresses);
        Send(AckOf(kComBreakpoints));
        break;
    }
    case kComDownloadBlock: {
        if (!ChecksumOk(p))
            return;  // not acknowledged: the IDE times out
        if (p[1] == 1) {
            // A new image: the old program is gone, and with it the
            // breakpoints set at its addresses (they would stop the new
            // program at whatever lies there).
            running_ = stepping_ = false;
            vm_.SetBreakpoints({});
            vm_.Unload();
            vm_.SetImageSize(0);
            loading_ = true;
            loadPos_ = 0;
        }
        // A block without a first block before it is not acknowledged. Nor is
        // one past the end of the memory: the module has nowhere to put it and
        // its protocol has no refusal but silence, as for a bad checksum; the
        // memory it reports in the configuration reply lets the IDE refuse
        // such an image before the first block.
        if (!loading_ || loadPos_ + 16 > kModuleMemorySize)
            return;
        for (int i = 0; i < 16; ++i) {
            vm_.Memory().SetByte(static_cast<uint16_t>(loadPos_ + i), p[2 + i]);
            vm_.Peripherals().eeprom[loadPos_ + i] = p[2 + i];
        }
        loadPos_ += 16;
        vm_.SetImageSize(loadPos_);
        Send(AckOf(kComDownloadBlock));
        break;
    }
    default:
        break;
    }
}

static_assert(kActivityNoProgram == kActivityNone && kActivityStopped == kActivityHeld &&
                  kActivityRunning == kActivityBusy && kActivityWaiting == kActivityInput &&
                  kActivityEnded == kActivityDone && kActivityHalted == kActivityFault,
              "the status reply's activity byte is the protocol's");

void ModuleFirmware::StatusReply()
{
    uint16_t pc = vm_.Pc();
    std::vector<uint8_t> r{AckOf(kComQueryStatus)};
    PutLe(r, static_cast<uint16_t>(pc + 1));
    r.push_back(vm_.Activity(running_ || stepping_));
    r.push_back(vm_.Memory().Byte(pc));
    SendReply(std::move(r));
}

void ModuleFirmware::ConfigReply()
{
    std::vector<uint8_t> r{AckOf(kComQueryConfig)};
    PutLe(r, static_cast<uint16_t>(kModuleMemorySize & 0xFFFF));
    PutLe(r, vm_.StackBase());
    PutLe(r, vm_.StaticsBase());
    SendReply(std::move(r));
}

void ModuleFirmware::StackReply()
{
    std::vector<uint8_t> r{AckOf(kComQueryStack)};
    uint16_t base = vm_.StackBase(), sp = vm_.Sp();
    PutLe(r, sp);
    PutLe(r, vm_.Fp());
    PutLe(r, vm_.CurrentMethod());
    uint32_t n = sp > base ? std::min<uint32_t>(sp - base, kMaxStackReply) : 0;
    for (uint32_t i = 0; i < n; ++i)
        r.push_back(vm_.Memory().MappedByte(base + i));
    SendReply(std::move(r));
}

void ModuleFirmware::MemoryReply(uint16_t address, uint16_t length)
{
    std::vector<uint8_t> r{AckOf(kComQueryHeap)};
    uint16_t hp = vm_.Ready() || vm_.Ended() || vm_.Halted() ? vm_.HeapPointer() : static_cast<uint16_t>(kModuleMemorySize);
    r.push_back(static_cast<uint8_t>(hp >> 8));
    r.push_back(static_cast<uint8_t>(hp));
    for (uint32_t i = 0; i < length; ++i)
        r.push_back(vm_.Memory().MappedByte(static_cast<uint32_t>(address) + i));
    SendReply(std::move(r));
}

void ModuleFirmware::TerminalText(const uint8_t* text, size_t size)
{
    for (size_t at = 0; at < size; at += kMaxTextPiece) {
        size_t n = std::min(kMaxTextPiece, size - at);
        std::vector<uint8_t> body{kMsgText};
        body.insert(body.end(), text + at, text + at + n);
        SendMessage(body);
    }
}

TerminalPoll ModuleFirmware::PollTerminalInput(bool first, uint8_t& byte)
{
    uint64_t now = lineClock_.NowMicros();
    if (first || term_ == TermState::Idle) {
        term_ = TermState::Awaiting;
        termAskedAt_ = now;
        Send(kComTermRequest);
        return TerminalPoll::Pending;
    }
    switch (term_) {
    case TermState::GotByte:
        term_ = TermState::Idle;
        byte = termByte_;
        return TerminalPoll::Byte;
    case TermState::GotNone:
        term_ = TermState::Idle;
        return TerminalPoll::None;
    case TermState::Awaiting:
        // No answer (the IDE may send none, for instance while its file send
        // is stopped, or the answer was lost): ask again.
        if (now - termAskedAt_ >= kTermRetryMicros) {
            termAskedAt_ = now;
            Send(kComTermRequest);
        }
        return TerminalPoll::Pending;
    case TermState::Idle:
        break;
    }
    return TerminalPoll::Pending;
}

bool ModuleFirmware::Busy() const
{
    if (!powered_ || phase_ != Phase::Idle || !(running_ || stepping_))
        return false;
    return !vm_.WaitingForInput() && vm_.WakeAt() == 0;
}

uint64_t ModuleFirmware::NextWake() const
{
    if (phase_ == Phase::HoldWindow)
        return windowEnd_;
    if (phase_ == Phase::Idle && running_ && term_ == TermState::Awaiting)
        return termAskedAt_ + kTermRetryMicros;
    return 0;
}

void ModuleFirmware::Service(uint64_t budget)
{
    if (!powered_)
        return;
    if (phase_ == Phase::HoldWindow && lineClock_.NowMicros() >= windowEnd_)
        FinishReset();
    if (phase_ != Phase::Idle)
        return;
    if (stepping_) {
        VmStop stop = vm_.Step();
        if (stop == VmStop::Waiting)
            return;  // the step ends when the native does
        stepping_ = false;
        if (stop != VmStop::Budget && stop != VmStop::StepLimit)
            AfterRun(stop);
        Send(AckOf(kComStepDone));
        return;
    }
    if (running_)
        AfterRun(vm_.Run(budget));
}

void ModuleFirmware::AfterRun(VmStop stop)
{
    switch (stop) {
    case VmStop::Budget:
    case VmStop::Waiting:
        return;
    case VmStop::Breakpoint:
        running_ = false;
        SendMessage({kMsgStopped});
        return;
    case VmStop::StepLimit:
        running_ = false;
        return;
    case VmStop::UnknownOpcode:
        running_ = false;
        SendMessage({kMsgUnknownOpcode, vm_.HaltOpcode()});
        return;
    case VmStop::Ended:
    case VmStop::NoProgram:
        running_ = false;
        if (endReported_)
            return;
        endReported_ = true;
        if (vm_.LastException().present) {
            const auto& e = vm_.LastException();
            uint16_t pc1 = static_cast<uint16_t>(e.pc + 1);
            SendMessage({kMsgException, static_cast<uint8_t>(e.classOffset >> 8), static_cast<uint8_t>(e.classOffset),
                         static_cast<uint8_t>(pc1 >> 8), static_cast<uint8_t>(pc1)});
        }
        SendMessage({kMsgEnded});
        return;
    }
}
