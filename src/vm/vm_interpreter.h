#pragma once
// VmInterpreter: the module's virtual machine, running a program image in its 32 KB memory.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "linker/tov_layout.h"
#include "vm/vm_clock.h"
#include "vm/vm_host.h"
#include "vm/vm_memory.h"
#include "vm/vm_native.h"
#include "vm/vm_peripherals.h"
#include "vm/stream_runner.h"

// Why Run returned. Faults of the program are values here, never C++ exceptions.
enum class VmStop {
    Budget,         // the instruction budget of this call is used up; the program can go on
    Breakpoint,     // the next instruction is at a breakpoint
    Ended,          // main returned, or an exception was not caught (see LastException)
    UnknownOpcode,  // the byte at pc is no instruction this machine runs (see HaltOpcode)
    Waiting,        // a native waits for time or terminal input (see WakeAt)
    StepLimit,      // the total step limit is reached
    NoProgram,      // nothing to run
};

// How the loop goes from one instruction to the next; both run every program
// alike, to the instruction count.
enum class VmDispatch {
    Threaded,  // each instruction jumps to the next one's code through a table of code addresses
    Switch,    // one switch over the opcode byte: portable, the fallback
};

// Activity byte of the status reply.
enum VmActivity : uint8_t {
    kActivityNoProgram = 0,
    kActivityStopped = 1,
    kActivityRunning = 2,
    kActivityWaiting = 3,
    kActivityEnded = 4,
    kActivityHalted = 5,
};

// Frames (module addresses, words big-endian): the locals of the method from
// the frame pointer fp (argument words first), then at fp + 2L the record
// offset of the calling method (FFFF for main), the caller's frame pointer and
// the return address, then the operand stack up to the stack pointer sp (the
// first free byte). L = (parameter bytes + local bytes) / 2 from the method
// record. The return address is the last byte of the calling invoke, so that
// it maps to the line of the call; the call returns to the byte after it. A
// call of Throwable.throwVMException made for a VM fault stores the faulting
// instruction's own address instead (it never returns).
//
// Memory map: the image at [0, image size); the stack from the header's stack
// base upwards, half of the memory up to the statics and at most
// kMaxStackBytes so that a stack reply fits 4023 bytes; the statics at
// 32767 - 2N; the heap growing down from the statics base to the end of the
// stack area. Nothing is reclaimed until the next start.
class VmInterpreter {
public:
#if defined(__GNUC__) || defined(__clang__)
    static constexpr bool kThreadedDispatchAvailable = true;  // labels as values
#else
    static constexpr bool kThreadedDispatchAvailable = false;
#endif
    static constexpr uint32_t kMaxStackBytes = tov::kMaxStackBytes;
    // Stack kept free for the calls that raise a stack overflow.
    static constexpr uint32_t kStackReserve = tov::kStackReserve;

    VmInterpreter(VmHost& host, VmClock& clock);

    VmMemory& Memory() { return memory_; }
    const VmMemory& Memory() const { return memory_; }
    VmPeripherals& Peripherals() { return peripherals_; }
    VmHost& Host() { return host_; }
    VmClock& Clock() { return clock_; }

    // Puts an image into memory (and the EEPROM) as a download does; size is its length.
    void LoadImage(const uint8_t* image, size_t size);
    // The image length in memory (a download's block total).
    void SetImageSize(uint32_t size)
    {
        imageSize_ = size;
        memory_.SetCodeEnd(size);
    }
    uint32_t ImageSize() const { return imageSize_; }
    // A plausible image is present (its first byte is a run or debug mark).
    bool HasProgram() const;
    // Forgets the program (a download is replacing it): nothing runs until the next start.
    void Unload() { state_ = State::NoProgram; waiting_ = false; }

    // Clears the RAM and prepares main's frame: the next Run starts at main's
    // first instruction. False (nothing to run) without a plausible program.
    bool StartProgram();

    // Runs at most budget instructions.
    VmStop Run(uint64_t budget);
    // Runs exactly one instruction (ignoring breakpoints).
    // Work a throw left for later is counted with it.
    VmStop Step()
    {
        skipBreakpointOnce_ = true;
        return Run(1 + pendingWork_);
    }

    // Breakpoints: Run stops before an instruction at one of these addresses,
    // except the first instruction of a Run that starts at one.
    void SetBreakpoints(const std::vector<uint16_t>& addresses);
    void SkipBreakpointOnce() { skipBreakpointOnce_ = true; }

    // Threaded where the compiler offers it (the default), else Switch.
    void SetDispatch(VmDispatch dispatch);
    VmDispatch Dispatch() const { return dispatch_; }

    // Runs without breakpoints or trace go through the translated stream
    // (stream_runner.h) when on (the default where threaded dispatch is
    // available) and threaded dispatch is in use; off, through the
    // interpreter's own loop. Both run every program alike.
    void SetStream(bool on);
    bool StreamOn() const { return streamOn_; }
    // The host memory the stream's translations take now.
    size_t StreamHostBytes() const { return stream_.Cache().HostBytes(); }

    // Bounds the instructions of the whole program run (0: unbounded).
    void SetStepLimit(uint64_t limit) { stepLimit_ = limit; }
    uint64_t InstructionCount() const { return executed_; }

    // Called before each instruction with its pc (slows the loop; for --trace).
    void SetTrace(std::function<void(uint16_t pc)> trace) { trace_ = std::move(trace); }

    // A handler for native number (0 to 255).
    void RegisterNative(int number, NativeHandler handler) { natives_[number & 0xFF] = handler; }

    // Registers and state the status, stack and memory replies show.
    uint16_t Pc() const { return pc_; }
    uint16_t Sp() const { return sp_; }
    uint16_t Fp() const { return fp_; }
    uint16_t CurrentMethod() const { return method_; }
    uint16_t StackBase() const { return stackBase_; }
    uint16_t HeapPointer() const { return hp_; }
    uint16_t StaticsBase() const { return staticsBase_; }
    uint16_t StackEnd() const { return stackEnd_; }
    VmActivity Activity(bool running) const;
    bool Ended() const { return state_ == State::Ended; }
    bool Halted() const { return state_ == State::Halted; }
    bool Ready() const { return state_ == State::Ready; }
    uint8_t HaltOpcode() const { return haltOpcode_; }
    // Earliest clock time a waiting native can go on (0: it waits for input).
    uint64_t WakeAt() const { return wakeAt_; }
    bool WaitingForInput() const { return waiting_ && wakeAt_ == 0; }

    // The unhandled exception that ended the program: class offset and the
    // pc it was thrown at.
    struct ExceptionReport {
        bool present = false;
        uint16_t classOffset = 0;
        uint16_t pc = 0;
    };
    const ExceptionReport& LastException() const { return exception_; }
    // The carry of the last iadd, isub or iinc (CPU.carry).
    bool Carry() const { return carry_; }

    // The class offset of an object (its header word) and whether a class
    // equals or extends another (the superclass chain in the image, followed
    // for at most ClassLimit classes).
    bool IsSubclass(uint16_t cls, uint16_t of) const;
    // The most classes the loaded image can hold: a longer superclass chain
    // is a corrupt image.
    uint32_t ClassLimit() const;

    // Heap allocation of size bytes; 0 when the heap is exhausted.
    uint16_t Allocate(uint32_t size);

private:
    // The stream runs the loop's registers and hands instructions back to it.
    friend class StreamRunner;
    enum class State { NoProgram, Ready, Ended, Halted };

    // What every Run does after its loop: the breakpoint skip is used, the step limit reported.
    VmStop FinishRun(VmStop stop);
    // kChecked: breakpoints and the trace are looked at before each instruction.
    template <bool kChecked, bool kThreaded>
    VmStop Loop(uint64_t budget);

    // Out-of-line parts of the loop; registers are in the members when they run.
    enum class Flow { Next, Stop };
    Flow Invoke(uint16_t record, uint16_t returnAddress, uint16_t invokePc);
    // Parameter plus local bytes of a method record: where its frame's link words start.
    uint32_t FrameLocalBytes(uint16_t record) const;
    Flow CallNative(uint16_t record, uint16_t invokePc);
    void Return(bool withValue);
    Flow Throw(uint16_t object, uint16_t throwPc);
    // The thrown class and its superclasses (at most ClassLimit), sorted, so
    // each handler entry costs one search; returns the steps it took.
    uint32_t CollectThrowChain(uint16_t cls);
    bool InThrowChain(uint16_t catchClass) const;
    Flow Fault(int code, uint16_t faultPc);
    void EndProgram();

    VmHost& host_;
    VmClock& clock_;
    VmMemory memory_;
    VmPeripherals peripherals_;
    std::array<NativeHandler, 256> natives_{};

    State state_ = State::NoProgram;
    uint32_t imageSize_ = 0;

    // Registers.
    uint16_t pc_ = 0, sp_ = 0, fp_ = 0, method_ = 0;
    uint16_t hp_ = 0;
    bool carry_ = false;

    // From the header, fixed at StartProgram.
    uint16_t stackBase_ = 0, stackEnd_ = 0, staticsBase_ = 0;
    uint16_t objectClass_ = 0, throwVmMethod_ = 0, stringTable_ = 0, oomClass_ = 0;
    uint16_t oomObject_ = 0;
    uint16_t stackLimit_ = 0;  // pushes and frames stay below it
    bool inOverflow_ = false;

    // A native that waits: the invoke's pc, and the result it delivers at wakeAt_.
    bool waiting_ = false;
    uint16_t waitPc_ = 0;
    uint64_t wakeAt_ = 0;
    NativeResult pendingResult_{};

    // Work an out-of-line part did beyond its one instruction (the handler
    // entries and frames of a throw, a long lookupswitch); the loop charges it
    // to the budget, so the step limit and the caller's time slice cover it.
    // What the budget left has no room for is carried into the next Run and
    // charged first there, so a program's count does not depend on how its
    // budget is sliced, and a Run still never counts past its budget.
    uint64_t extraWork_ = 0;
    uint64_t pendingWork_ = 0;
    // The part of extraWork_ the loop's budget left takes now; the rest goes to pendingWork_.
    int64_t WorkNow(int64_t left);
    std::array<uint16_t, 256> throwChain_{};
    uint32_t throwChainSize_ = 0;

    uint8_t haltOpcode_ = 0;
    VmStop stopReason_ = VmStop::Budget;  // why an out-of-line part stopped the loop
    ExceptionReport exception_;
    // The exception a handler caught last: the object, where it was first
    // thrown, and the frame that caught it (a rethrow from there keeps the place).
    struct CaughtException {
        uint16_t object = 0, origin = 0, fp = 0, method = 0;
    } caught_;

    std::vector<uint8_t> breakpointMap_;  // one byte per address; empty when none
    bool skipBreakpointOnce_ = false;
    uint64_t executed_ = 0;
    uint64_t stepLimit_ = 0;
    std::function<void(uint16_t)> trace_;
    VmDispatch dispatch_ = kThreadedDispatchAvailable ? VmDispatch::Threaded : VmDispatch::Switch;
    bool streamOn_ = kThreadedDispatchAvailable;
    StreamRunner stream_{*this};
};
