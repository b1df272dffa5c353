#pragma once
// ModuleFirmware: the module's firmware in software: the serial protocol peer around the interpreter.

#include <cstdint>
#include <functional>
#include <vector>

#include "vm/vm_clock.h"
#include "vm/vm_host.h"
#include "vm/vm_interpreter.h"

// Driven by its owner on one thread: bytes from the IDE go to Receive, the DTR
// line to SetDtr, and Service runs the program and the firmware's timers.
// Everything the module sends (echoes first) goes to the output handler.
//
// Reset (a DTR pulse, or power-up): sends 0F, then accepts 0E during the
// hold window; the window ends at once when 0E arrives, else after
// HoldWindowMicros. Then it sends the ready byte 5R (R = kRevision) and, with
// a program present, starts it: held at its first instruction after 0E,
// running otherwise.
//
// Terminal input (Terminal.getByte): request 11, answered by 12 b (confirmed
// at once by a text beginning with 14) or 13; unanswered, the request is
// repeated every kTermRetryMicros.
//
// Replies: status 81 (pc + 1 LE, activity, opcode at pc); configuration 88
// (total memory 32768, then the stack base and the statics base, LE); stack
// 87 (stack pointer, frame pointer, current method LE, the stack from its base
// to the stack pointer); memory 89 (heap pointer BE, the bytes, a checksum).
// Every reply is 7E, escaped payload with its checksum, 7E.
class ModuleFirmware : private VmHost {
public:
    static constexpr uint8_t kRevision = 3;
    // A terminal request the IDE has not answered is sent again after this time.
    static constexpr uint64_t kTermRetryMicros = 2000000;
    using Output = std::function<void(const uint8_t* data, size_t size)>;

    // lineClock times the firmware (hold window), vmClock the program's natives.
    ModuleFirmware(VmClock& lineClock, VmClock& vmClock);

    // Where sent bytes go; without a handler they collect for TakeOutput.
    void SetOutput(Output output) { output_ = std::move(output); }
    std::vector<uint8_t> TakeOutput();

    // Unpowered, the module neither echoes nor answers nor runs. Power-up resets it.
    void SetPowered(bool on);
    bool Powered() const { return powered_; }

    // One byte from the IDE.
    void Receive(uint8_t byte);
    // The DTR line: the module is held in reset while it is on and starts when it drops.
    void SetDtr(bool on);

    // Closes an elapsed hold window and runs the program for at most budget
    // instructions (or finishes a step).
    void Service(uint64_t budget = 20000);
    // The program can go on at once (running or stepping, not waiting).
    bool Busy() const;
    // Line-clock time at which Service has something to do (0: only on input).
    uint64_t NextWake() const;

    void SetHoldWindowMicros(uint64_t micros) { holdWindow_ = micros; }
    bool Running() const { return running_; }
    // The program runs or steps: its own time passes (and the line's with it).
    bool ProgramActive() const { return running_ || stepping_; }
    VmInterpreter& Vm() { return vm_; }

private:
    enum class Phase { Off, InReset, HoldWindow, Idle };
    enum class Parse { Command, TermData, Packet };
    enum class TermState { Idle, Awaiting, GotByte, GotNone };

    // VmHost
    void TerminalText(const uint8_t* text, size_t size) override;
    TerminalPoll PollTerminalInput(bool first, uint8_t& byte) override;

    void Send(uint8_t byte);
    void SendEscaped(const std::vector<uint8_t>& bytes);  // 7D and 7E as 7D, byte XOR 20
    void SendReply(std::vector<uint8_t> payload);
    void SendMessage(const std::vector<uint8_t>& body);
    void Command(uint8_t code);
    void Packet();
    void BeginStart();
    void FinishReset();
    void AfterRun(VmStop stop);

    void StatusReply();
    void ConfigReply();
    void StackReply();
    void MemoryReply(uint16_t address, uint16_t length);

    VmClock& lineClock_;
    VmInterpreter vm_;
    Output output_;
    std::vector<uint8_t> pendingOut_;

    bool powered_ = true;
    bool dtr_ = false;
    Phase phase_ = Phase::Off;
    uint64_t holdWindow_ = 250000;
    uint64_t windowEnd_ = 0;
    bool hold_ = false;

    bool running_ = false;
    bool stepping_ = false;
    bool endReported_ = false;

    Parse parse_ = Parse::Command;
    std::vector<uint8_t> packet_;
    size_t packetLength_ = 0;
    bool escape_ = false;

    bool loading_ = false;
    uint32_t loadPos_ = 0;

    TermState term_ = TermState::Idle;
    uint8_t termByte_ = 0;
    uint64_t termAskedAt_ = 0;  // line-clock time of the last terminal request
};
