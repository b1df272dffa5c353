// The interpreter loop of the module's virtual machine and its program start.
#include "vm/vm_interpreter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "linker/device_isa.h"
#include "linker/tov_layout.h"
#include "vm/vm_natives.h"
#include "vm/vm_words.h"

int16_t NativeCall::Arg(int i) const
{
    return static_cast<int16_t>(vm.Memory().Word(static_cast<uint16_t>(argsAddress + 2 * i)));
}

VmInterpreter::VmInterpreter(VmHost& host, VmClock& clock) : host_(host), clock_(clock)
{
    RegisterStandardNatives(*this);
}

void VmInterpreter::LoadImage(const uint8_t* image, size_t size)
{
    size = std::min<size_t>(size, kModuleMemorySize);
    memory_.Clear();
    if (size > 0) {
        std::memcpy(memory_.Data(), image, size);
        std::memcpy(peripherals_.eeprom.data(), image, size);
    }
    imageSize_ = static_cast<uint32_t>(size);
    memory_.SetCodeEnd(imageSize_);
    state_ = State::NoProgram;
}

bool VmInterpreter::HasProgram() const
{
    uint8_t mark = memory_.Byte(tov::kRunMarkAt);
    return imageSize_ >= tov::kHeaderSize && (mark == tov::kRunMark || mark == tov::kDebugMark);
}

bool VmInterpreter::StartProgram()
{
    state_ = State::NoProgram;
    waiting_ = false;
    wakeAt_ = 0;
    exception_ = {};
    caught_ = {};
    executed_ = 0;
    carry_ = false;
    inOverflow_ = false;
    haltOpcode_ = 0;
    extraWork_ = 0;
    pendingWork_ = 0;
    peripherals_.Reset(clock_.NowMicros());
    // The program lives in the EEPROM: a start runs it as downloaded, even
    // after a run that wrote over its copy in memory.
    // Translations of the code stay while the start changes none of it.
    const uint32_t stored = std::min<uint32_t>(imageSize_, VmPeripherals::kEepromSize);
    if (std::memcmp(memory_.Data(), peripherals_.eeprom.data(), stored) != 0) {
        std::memcpy(memory_.Data(), peripherals_.eeprom.data(), stored);
        memory_.CodeChanged();
    }
    if (!HasProgram())
        return false;
    // The RAM behind the image is cleared: statics and locals start at 0.
    memory_.Fill(imageSize_, 65536 + 16, 0);

    const VmMemory& m = memory_;
    staticsBase_ = static_cast<uint16_t>(kModuleMemorySize - 1 - m.Byte(tov::kStaticBytesAt));
    stackBase_ = m.Word(tov::kStackBaseAt);
    // A stack base inside the downloaded image (an image linked for another
    // firmware) would let the stack overwrite the code: start after the image.
    if (stackBase_ < imageSize_)
        stackBase_ = static_cast<uint16_t>((imageSize_ + tov::kStackAlignment - 1) / tov::kStackAlignment *
                                           tov::kStackAlignment);
    if (!tov::LeavesRoomToStart(stackBase_, m.Byte(tov::kStaticBytesAt), kModuleMemorySize))
        return false;  // no room for a stack
    // The stack takes its share of the memory behind the image, the heap the rest.
    stackEnd_ = static_cast<uint16_t>(stackBase_ + tov::StackBytes(staticsBase_ - stackBase_));
    stackLimit_ = static_cast<uint16_t>(stackEnd_ - kStackReserve);
    objectClass_ = m.Word(tov::kObjectClassAt);
    throwVmMethod_ = m.Word(tov::kThrowVMExceptionAt);
    stringTable_ = m.Word(tov::kStringTableAt);
    oomClass_ = m.Word(tov::kOutOfMemoryClassAt);
    hp_ = staticsBase_;

    // The OutOfMemoryError that an exhausted heap throws is made now, while
    // there is room: throwing it later needs no allocation.
    oomObject_ = Allocate(tov::kObjectHeaderSize + m.Byte(static_cast<uint16_t>(oomClass_ + tov::kClassFieldBytesAt)));
    if (oomObject_)
        memory_.SetWord(static_cast<uint16_t>(oomObject_ + tov::kObjectClassWordAt), oomClass_);

    // main's frame: its locals, then no caller.
    method_ = m.Word(tov::kMainMethodAt);
    uint32_t l2 = FrameLocalBytes(method_);
    fp_ = stackBase_;
    memory_.SetWord(static_cast<uint16_t>(fp_ + l2 + tov::kFrameCallerMethodAt), tov::kNoCaller);
    memory_.SetWord(static_cast<uint16_t>(fp_ + l2 + tov::kFrameCallerFpAt), 0);
    memory_.SetWord(static_cast<uint16_t>(fp_ + l2 + tov::kFrameReturnAt), 0);
    sp_ = static_cast<uint16_t>(fp_ + l2 + tov::kFrameLinkSize);
    pc_ = m.Word(static_cast<uint16_t>(method_ + tov::kMethodCodeAt));
    if (m.Byte(static_cast<uint16_t>(method_ + tov::kMethodFlagsAt)) & tov::kMethodNativeFlag)
        return false;  // a native main cannot be run
    state_ = State::Ready;
    return true;
}

void VmInterpreter::SetStream(bool on)
{
    streamOn_ = on && kThreadedDispatchAvailable;
    // Whatever ran while it was off was not watched.
    memory_.CodeChanged();
}

void VmInterpreter::SetDispatch(VmDispatch dispatch)
{
    dispatch_ = dispatch == VmDispatch::Threaded && kThreadedDispatchAvailable ? VmDispatch::Threaded : VmDispatch::Switch;
}

void VmInterpreter::SetBreakpoints(const std::vector<uint16_t>& addresses)
{
    breakpointMap_.clear();
    if (addresses.empty())
        return;
    breakpointMap_.assign(65536 + 16, 0);
    for (uint16_t a : addresses)
        breakpointMap_[a] = 1;
}

VmActivity VmInterpreter::Activity(bool running) const
{
    switch (state_) {
    case State::NoProgram:
        return kActivityNoProgram;
    case State::Ended:
        return kActivityEnded;
    case State::Halted:
        return kActivityHalted;
    case State::Ready:
        break;
    }
    if (waiting_)
        return kActivityWaiting;
    return running ? kActivityRunning : kActivityStopped;
}

uint32_t VmInterpreter::ClassLimit() const
{
    // At most 255 classes, each a record of at least its head after the header.
    uint32_t records = imageSize_ > tov::kHeaderSize ? (imageSize_ - tov::kHeaderSize) / tov::kClassHeadSize : 0;
    return std::max<uint32_t>(1, std::min<uint32_t>(255, records));
}

bool VmInterpreter::IsSubclass(uint16_t cls, uint16_t of) const
{
    uint32_t limit = ClassLimit();
    for (uint32_t i = 0; i < limit && cls != tov::kNoSuperClass; ++i) {
        if (cls == of)
            return true;
        cls = memory_.Word(static_cast<uint16_t>(cls + tov::kClassSuperAt));
    }
    return false;
}

uint16_t VmInterpreter::Allocate(uint32_t size)
{
    if (static_cast<uint32_t>(hp_) < size || hp_ - size < stackEnd_)
        return 0;
    hp_ = static_cast<uint16_t>(hp_ - size);
    memory_.Fill(hp_, hp_ + size, 0);
    return hp_;
}

int64_t VmInterpreter::WorkNow(int64_t left)
{
    uint64_t now = std::min(static_cast<uint64_t>(left), extraWork_);
    pendingWork_ += extraWork_ - now;
    extraWork_ = 0;
    return static_cast<int64_t>(now);
}

VmStop VmInterpreter::Run(uint64_t budget)
{
    if (state_ == State::NoProgram)
        return VmStop::NoProgram;
    if (state_ == State::Ended)
        return VmStop::Ended;
    if (state_ == State::Halted)
        return VmStop::UnknownOpcode;
    if (stepLimit_) {
        if (executed_ >= stepLimit_)
            return VmStop::StepLimit;
        budget = std::min(budget, stepLimit_ - executed_);
    }
    if (pendingWork_) {
        // Work left over from the last Run comes first.
        uint64_t now = std::min(budget, pendingWork_);
        pendingWork_ -= now;
        executed_ += now;
        budget -= now;
        if (budget == 0)
            return FinishRun(VmStop::Budget);
    }
    VmStop stop;
    bool checked = !breakpointMap_.empty() || trace_;
    bool threaded = dispatch_ == VmDispatch::Threaded;
    if (threaded && !checked && streamOn_)
        return FinishRun(stream_.Run(budget));
    if (threaded)
        stop = checked ? Loop<true, true>(budget) : Loop<false, true>(budget);
    else
        stop = checked ? Loop<true, false>(budget) : Loop<false, false>(budget);
    // The loop's own stores into the code are not counted: translations
    // made before this run may be stale.
    if (streamOn_)
        memory_.CodeChanged();
    return FinishRun(stop);
}

VmStop VmInterpreter::FinishRun(VmStop stop)
{
    skipBreakpointOnce_ = false;
    if (stop == VmStop::Budget && stepLimit_ && executed_ >= stepLimit_)
        return VmStop::StepLimit;
    return stop;
}

namespace {

// Opcodes that share a case share one advance: their rows must agree on the length.
constexpr bool SameLength(std::initializer_list<int> opcodes)
{
    for (int op : opcodes)
        if (DeviceLength(op) != DeviceLength(*opcodes.begin()))
            return false;
    return true;
}
static_assert(SameLength({j_if_icmpeq, j_if_acmpeq}) && SameLength({j_if_icmpne, j_if_acmpne}));

using vm_words::Load16;
using vm_words::LoadRaw;
using vm_words::Store16;
using vm_words::StoreRaw;
using vm_words::Swap;

// For if_icmpeq to if_icmple, in opcode order, the orders of the two words
// at which it branches (bit 2: less, bit 1: equal, bit 0: greater).
constexpr uint8_t kCompareTaken[6] = {2, 5, 4, 3, 1, 6};
static_assert(j_if_icmpne == j_if_icmpeq + 1 && j_if_icmplt == j_if_icmpeq + 2 && j_if_icmpge == j_if_icmpeq + 3 &&
              j_if_icmpgt == j_if_icmpeq + 4 && j_if_icmple == j_if_icmpeq + 5);
static_assert(SameLength({j_if_icmpeq, j_if_icmpne, j_if_icmplt, j_if_icmpge, j_if_icmpgt, j_if_icmple}));
static_assert(j_iload_3 == j_iload_0 + 3 && j_istore_3 == j_istore_0 + 3);

}  // namespace

// The dispatch loop: registers in locals, and a copy of the top of the stack
// in tos. The stack in memory stays exact (every push and result is written
// through), so the out-of-line parts, the stack reply and the natives read
// memory as ever; tos is read back after anything that may have written the
// word under it. Hot instructions end with NEXT(): with threaded dispatch
// (and no breakpoints or trace) that jumps straight to the next
// instruction's code; rarer ones end with break and read tos back from
// memory. Calls, returns, throws and natives leave the loop's locals in the
// members while the out-of-line code runs (SAVE/LOAD).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-label"
#endif
template <bool kChecked, bool kThreaded>
VmStop VmInterpreter::Loop(uint64_t budget)
{
    uint8_t* const m = memory_.Data();
    const uint16_t statics = staticsBase_;
    // pc and sp are kept unwrapped, so that moving them is one add: every
    // use takes their low 16 bits, the module's address.
    uint32_t pc = pc_, sp = sp_;
    uint16_t fp = fp_;
    uint32_t limit = stackLimit_;
    int32_t pushLimit = static_cast<int32_t>(limit) - 2;  // the highest sp a one-word push may start at
    uint16_t tos = LoadRaw(m + static_cast<uint16_t>(sp - 2));  // in memory byte order
    bool carry = carry_;
    // A native that is still waiting resumes at its invoke: the breakpoint
    // there was honoured before the call began.
    bool skip = skipBreakpointOnce_ || waiting_;
    // Signed, so that one subtraction both counts and tests; a budget past
    // its range is the same as unbounded.
    int64_t left = static_cast<int64_t>(std::min<uint64_t>(budget, INT64_MAX));
    budget = static_cast<uint64_t>(left);
    VmStop why = VmStop::Budget;

#if defined(__GNUC__) || defined(__clang__)
    constexpr bool kJump = kThreaded;
    // Pairs run in one handler only where nothing looks between instructions.
    constexpr bool kFuse = kJump && !kChecked;
    // The code address of each opcode byte's case, filled on the first run.
    static void* table[256];
    static std::atomic<bool> tableReady{false};
    if constexpr (kJump) {
        if (!tableReady.load(std::memory_order_acquire)) {
            static std::mutex filling;
            std::lock_guard<std::mutex> lock(filling);
            for (void*& entry : table)
                entry = &&op_unknown;
#define CORVANE_DEVICE_OP(index, opcode, name, javaOpcode, operands, length) table[opcode] = &&op_##name;
#include "linker/device_isa.def"
#undef CORVANE_DEVICE_OP
            tableReady.store(true, std::memory_order_release);
        }
    }
// The next instruction, by a jump of its own from each instruction: every
// such jump learns its own successors. With breakpoints or a trace, through
// the checks at next.
#define NEXT()                                                 \
    do {                                                       \
        if constexpr (kJump && !kChecked) {                    \
            void* to_ = table[U8(pc)];                         \
            to_ = --left < 0 ? &&budget_used : to_;            \
            goto* to_;                                         \
        } else {                                               \
            goto next;                                         \
        }                                                      \
    } while (0)
#else
    constexpr bool kFuse = false;
#define NEXT() goto next
#endif
// Pairs in one handler (the unchecked threaded loop only): an instruction
// looks at the next opcode byte and, for a common successor, runs it at
// once, saving its jump and taking the value from a register instead of the
// memory stack. The successor is counted in the budget on its own and runs
// only while a step is left for it, so a budget ends exactly where it would
// between separate handlers; every push is still written to memory and the
// registers are exact after each instruction of a pair. A successor that
// could fault is never taken over.
//
// After a result on top, with pc at the next instruction: a store of it to local 0 to 3.
#define FUSE_STORE_RESULT()                                    \
    do {                                                       \
        if constexpr (kFuse) {                                 \
            unsigned s_ = static_cast<unsigned>(U8(pc)) - j_istore_0; \
            if (s_ < 4 && left > 0) {                          \
                --left;                                        \
                uint16_t v_ = tos;                             \
                sp -= 2;                                       \
                W16RAW(LOCAL(s_), v_);                         \
                tos = RAW(sp - 2); /* after the store: the local may be the word under the top */ \
                pc += 1;                                       \
            }                                                  \
        }                                                      \
    } while (0)
// After a store, with pc at the next instruction: a load of local 0 to 3
// (not when its push would overflow: its own handler faults).
#define FUSE_LOAD_AFTER()                                      \
    do {                                                       \
        if constexpr (kFuse) {                                 \
            unsigned l_ = static_cast<unsigned>(U8(pc)) - j_iload_0; \
            uint32_t at_ = static_cast<uint16_t>(sp);          \
            if (l_ < 4 && left > 0 && static_cast<int32_t>(at_) <= pushLimit) { \
                --left;                                        \
                tos = RAW(LOCAL(l_));                          \
                StoreRaw(m + at_, tos);                        \
                sp += 2;                                       \
                pc += 1;                                       \
            }                                                  \
        }                                                      \
    } while (0)
// A constant (value, pushed by the len-byte instruction at pc) that
// if_icmpeq to if_icmple compares with the top: both run here, the
// constant's push written to memory as its own handler would.
#define FUSE_CONST_COMPARE(value, len)                         \
    do {                                                       \
        if constexpr (kFuse) {                                 \
            unsigned c_ = static_cast<unsigned>(U8(pc + (len))) - j_if_icmpeq; \
            uint32_t at_ = static_cast<uint16_t>(sp);          \
            if (c_ < 6 && left > 0 && static_cast<int32_t>(at_) <= pushLimit) { \
                --left;                                        \
                int16_t b_ = (value);                          \
                int16_t a_ = static_cast<int16_t>(TOS());      \
                StoreRaw(m + at_, Swap(static_cast<uint16_t>(b_))); \
                sp -= 2;                                       \
                tos = RAW(sp - 2);                             \
                pc += (len);                                   \
                unsigned order_ = a_ < b_ ? 2 : a_ == b_ ? 1 : 0; \
                pc += (kCompareTaken[c_] >> order_ & 1) ? S16(pc + 1) : kDeviceLength<j_if_icmpeq>; \
                NEXT();                                        \
            }                                                  \
        }                                                      \
    } while (0)

#define SAVE() (pc_ = static_cast<uint16_t>(pc), sp_ = static_cast<uint16_t>(sp), fp_ = fp, carry_ = carry)
#define LOAD()                                                 \
    (pc = pc_, sp = sp_, fp = fp_, limit = stackLimit_, pushLimit = static_cast<int32_t>(limit) - 2, tos = RAW(sp - 2))
#define U8(a) (m[static_cast<uint16_t>(a)])
#define S8(a) (static_cast<int8_t>(m[static_cast<uint16_t>(a)]))
#define R16(a) (Load16(m + static_cast<uint16_t>(a)))
#define S16(a) (static_cast<int16_t>(R16(a)))
#define W16(a, v) Store16(m + static_cast<uint16_t>(a), static_cast<uint16_t>(v))
// Words in memory byte order, and the top's value.
#define RAW(a) (LoadRaw(m + static_cast<uint16_t>(a)))
#define W16RAW(a, raw) StoreRaw(m + static_cast<uint16_t>(a), (raw))
#define TOS() Swap(tos)
#define NEED(bytes)                                            \
    do {                                                       \
        if (static_cast<uint32_t>(static_cast<uint16_t>(sp)) + (bytes) > limit) \
            goto stack_overflow;                               \
    } while (0)
#define PUSH_RAW(raw)                                          \
    do {                                                       \
        uint32_t at_ = static_cast<uint16_t>(sp);              \
        if (static_cast<int32_t>(at_) > pushLimit)             \
            goto stack_overflow;                               \
        tos = (raw);                                           \
        StoreRaw(m + at_, tos);                                \
        sp += 2;                                               \
    } while (0)
#define PUSH(v) PUSH_RAW(Swap(static_cast<uint16_t>(v)))
// The word k below the top in memory (1: the top).
#define TOP(k) S16(sp - 2 * (k))
#define POP() (sp -= 2, S16(sp))
// Replaces the top word.
#define SET_TOP_RAW(raw)                                       \
    do {                                                       \
        tos = (raw);                                           \
        W16RAW(sp - 2, tos);                                   \
    } while (0)
#define SET_TOP(v) SET_TOP_RAW(Swap(static_cast<uint16_t>(v)))
// Two words off, their result on: b is the top, a the word under it.
#define BINARY(op, expr)                                       \
    {                                                          \
        int16_t b = static_cast<int16_t>(TOS());               \
        int16_t a = S16(sp - 4);                               \
        sp -= 2;                                               \
        SET_TOP(expr);                                         \
        ADVANCE(op);                                           \
        FUSE_STORE_RESULT();                                   \
        NEXT();                                                \
    }
// A bitwise operation, on the words as they lie in memory.
#define BITWISE(op, operator_)                                 \
    {                                                          \
        uint16_t r_ = static_cast<uint16_t>(RAW(sp - 4) operator_ tos); \
        sp -= 2;                                               \
        SET_TOP_RAW(r_);                                       \
        ADVANCE(op);                                           \
        FUSE_STORE_RESULT();                                   \
        NEXT();                                                \
    }
#define LOCAL(k) (static_cast<uint16_t>(fp + 2 * (k)))
// The next instruction: the length comes from the instruction table as a constant.
#define ADVANCE(op) (pc += kDeviceLength<op>)
#define BRANCH_IF(op, cond)                                    \
    do {                                                       \
        if (cond)                                              \
            pc += S16(pc + 1);                                 \
        else                                                   \
            ADVANCE(op);                                       \
    } while (0)
// One word tested against 0, or two against each other, then the branch.
#define IF1(op, cond)                                          \
    {                                                          \
        int16_t v = static_cast<int16_t>(TOS());               \
        sp -= 2;                                               \
        tos = RAW(sp - 2);                                     \
        BRANCH_IF(op, cond);                                   \
        NEXT();                                                \
    }
#define IF2(op, cond)                                          \
    {                                                          \
        int16_t b = static_cast<int16_t>(TOS());               \
        int16_t a = S16(sp - 4);                               \
        sp -= 4;                                               \
        tos = RAW(sp - 2);                                     \
        BRANCH_IF(op, cond);                                   \
        NEXT();                                                \
    }
#define FLOW(call)                                             \
    do {                                                       \
        SAVE();                                                \
        Flow f_ = (call);                                      \
        LOAD();                                                \
        if (extraWork_)                                        \
            left -= WorkNow(left);                             \
        if (f_ == Flow::Stop) {                                \
            why = stopReason_;                                 \
            goto leave;                                        \
        }                                                      \
    } while (0)
#define FAULT(code) FLOW(Fault((code), pc))
// Element access: a null array or an index past its length faults and leaves
// the instruction's case (no do-while, so the break reaches the switch).
#define CHECK_ELEMENT(ref, i)                                  \
    if ((ref) == 0) {                                          \
        FAULT(kFaultNullPointer);                              \
        break;                                                 \
    }                                                          \
    if ((i) >= R16((ref) + tov::kArrayLengthAt)) {             \
        FAULT(kFaultArrayIndex);                               \
        break;                                                 \
    }
// A case: its label in the switch and its address for the jump table.
#define OP(name) case j_##name: op_##name:
#define ICONST(name, v)                                        \
    OP(name)                                                   \
    FUSE_CONST_COMPARE(v, 1);                                  \
    PUSH(v);                                                   \
    ADVANCE(j_##name);                                         \
    NEXT();
#define ILOAD_N(name, k)                                       \
    OP(name)                                                   \
    PUSH_RAW(RAW(LOCAL(k)));                                   \
    ADVANCE(j_##name);                                         \
    NEXT();
// The local is written before tos is read back: a local index past the
// frame may name the word under the top.
#define ISTORE_N(name, k)                                      \
    OP(name)                                                   \
    {                                                          \
        uint16_t v = tos;                                      \
        sp -= 2;                                               \
        W16RAW(LOCAL(k), v);                                   \
        tos = RAW(sp - 2);                                     \
        ADVANCE(j_##name);                                     \
        FUSE_LOAD_AFTER();                                     \
        NEXT();                                                \
    }

next:
    if (left <= 0)
        goto leave;
    if constexpr (kChecked) {
        if (!breakpointMap_.empty() && breakpointMap_[static_cast<uint16_t>(pc)] && !skip) {
            why = VmStop::Breakpoint;
            goto leave;
        }
        skip = false;
        if (trace_) {
            SAVE();
            trace_(static_cast<uint16_t>(pc));
            tos = RAW(sp - 2);
        }
    }
    --left;
#if defined(__GNUC__) || defined(__clang__)
    if constexpr (kJump)
        goto* table[U8(pc)];
#endif
    switch (U8(pc)) {
    OP(nop)
        ADVANCE(j_nop);
        NEXT();
    ICONST(iconst_m1, -1)
    ICONST(iconst_0, 0)
    ICONST(iconst_1, 1)
    ICONST(iconst_2, 2)
    ICONST(iconst_3, 3)
    ICONST(iconst_4, 4)
    ICONST(iconst_5, 5)
    OP(bipush)
        FUSE_CONST_COMPARE(S8(pc + 1), 2);
        PUSH(S8(pc + 1));
        ADVANCE(j_bipush);
        NEXT();
    OP(sipush)
        FUSE_CONST_COMPARE(S16(pc + 1), 3);
        PUSH(R16(pc + 1));
        ADVANCE(j_sipush);
        NEXT();
    OP(iload)
        PUSH_RAW(RAW(LOCAL(U8(pc + 1))));
        ADVANCE(j_iload);
        NEXT();
    ILOAD_N(iload_0, 0)
    ILOAD_N(iload_1, 1)
    ILOAD_N(iload_2, 2)
    ILOAD_N(iload_3, 3)
    OP(istore)
    {
        uint16_t v = tos;
        sp -= 2;
        W16RAW(LOCAL(U8(pc + 1)), v);
        tos = RAW(sp - 2);
        ADVANCE(j_istore);
        NEXT();
    }
    ISTORE_N(istore_0, 0)
    ISTORE_N(istore_1, 1)
    ISTORE_N(istore_2, 2)
    ISTORE_N(istore_3, 3)
    OP(ifeq) IF1(j_ifeq, v == 0)
    OP(ifne) IF1(j_ifne, v != 0)
    OP(iflt) IF1(j_iflt, v < 0)
    OP(ifle) IF1(j_ifle, v <= 0)
    OP(ifgt) IF1(j_ifgt, v > 0)
    OP(ifge) IF1(j_ifge, v >= 0)
    OP(if_icmpeq) OP(if_acmpeq) IF2(j_if_acmpeq, a == b)
    OP(if_icmpne) OP(if_acmpne) IF2(j_if_acmpne, a != b)
    OP(if_icmplt) IF2(j_if_icmplt, a < b)
    OP(if_icmpge) IF2(j_if_icmpge, a >= b)
    OP(if_icmpgt) IF2(j_if_icmpgt, a > b)
    OP(if_icmple) IF2(j_if_icmple, a <= b)
    OP(goto)
        pc += S16(pc + 1);
        NEXT();
    OP(ireturn)
    OP(return)
        SAVE();
        Return(U8(pc) == j_ireturn);
        LOAD();
        if (state_ == State::Ended) {
            why = VmStop::Ended;
            goto leave;
        }
        NEXT();
    OP(invokevirtual)
    {
        uint16_t receiver = R16(sp - U8(pc + 1));
        if (receiver == 0)
            FAULT(kFaultNullPointer);
        else
            FLOW(Invoke(static_cast<uint16_t>(R16(receiver + tov::kObjectClassWordAt) + U8(pc + 2)),
                        static_cast<uint16_t>(pc + kDeviceLength<j_invokevirtual> - 1), pc));
        NEXT();
    }
    // The kept return address is the invoke's last byte; the return resumes one past it.
    OP(invokestatic)
        FLOW(Invoke(R16(pc + 1), static_cast<uint16_t>(pc + kDeviceLength<j_invokestatic> - 1), pc));
        NEXT();
    OP(getstatic)
        PUSH_RAW(RAW(statics + R16(pc + 1)));
        ADVANCE(j_getstatic);
        NEXT();
    OP(putstatic)
    {
        uint16_t v = tos;
        sp -= 2;
        W16RAW(statics + R16(pc + 1), v);
        tos = RAW(sp - 2);
        ADVANCE(j_putstatic);
        NEXT();
    }
    OP(pop)
        sp -= 2;
        tos = RAW(sp - 2);
        ADVANCE(j_pop);
        NEXT();
    OP(pop2)
        sp -= 4;
        ADVANCE(j_pop2);
        break;
    OP(dup)
        PUSH_RAW(tos);
        ADVANCE(j_dup);
        NEXT();
    OP(dup_x1)  // b a -> a b a
    {
        NEED(2);
        int16_t a = TOP(1), b = TOP(2);
        W16(sp - 4, a);
        W16(sp - 2, b);
        W16(sp, a);
        sp += 2;
        ADVANCE(j_dup_x1);
        break;
    }
    OP(dup_x2)  // c b a -> a c b a
    {
        NEED(2);
        int16_t a = TOP(1), b = TOP(2), c = TOP(3);
        W16(sp - 6, a);
        W16(sp - 4, c);
        W16(sp - 2, b);
        W16(sp, a);
        sp += 2;
        ADVANCE(j_dup_x2);
        break;
    }
    OP(dup2)  // b a -> b a b a
    {
        NEED(4);
        int16_t a = TOP(1), b = TOP(2);
        W16(sp, b);
        W16(sp + 2, a);
        sp += 4;
        ADVANCE(j_dup2);
        break;
    }
    OP(dup2_x1)  // c b a -> b a c b a
    {
        NEED(4);
        int16_t a = TOP(1), b = TOP(2), c = TOP(3);
        W16(sp - 6, b);
        W16(sp - 4, a);
        W16(sp - 2, c);
        W16(sp, b);
        W16(sp + 2, a);
        sp += 4;
        ADVANCE(j_dup2_x1);
        break;
    }
    OP(dup2_x2)  // d c b a -> b a d c b a
    {
        NEED(4);
        int16_t a = TOP(1), b = TOP(2), c = TOP(3), d = TOP(4);
        W16(sp - 8, b);
        W16(sp - 6, a);
        W16(sp - 4, d);
        W16(sp - 2, c);
        W16(sp, b);
        W16(sp + 2, a);
        sp += 4;
        ADVANCE(j_dup2_x2);
        break;
    }
    OP(swap)
    {
        int16_t a = TOP(1), b = TOP(2);
        W16(sp - 4, a);
        W16(sp - 2, b);
        ADVANCE(j_swap);
        break;
    }
    OP(iadd)
    {
        uint16_t b = TOS();
        uint16_t a = R16(sp - 4);
        uint32_t r = static_cast<uint32_t>(a) + b;
        carry = r > 0xFFFF;
        sp -= 2;
        SET_TOP(r);
        ADVANCE(j_iadd);
        FUSE_STORE_RESULT();
        NEXT();
    }
    OP(isub)
    {
        uint16_t b = TOS();
        uint16_t a = R16(sp - 4);
        carry = a < b;
        sp -= 2;
        SET_TOP(a - b);
        ADVANCE(j_isub);
        FUSE_STORE_RESULT();
        NEXT();
    }
    OP(imul) BINARY(j_imul, static_cast<int32_t>(a) * b)
    OP(idiv)
    OP(irem)
    {
        // Both words are off the stack when a division by zero faults.
        int16_t b = static_cast<int16_t>(TOS());
        int16_t a = S16(sp - 4);
        sp -= 4;
        if (b == 0) {
            FAULT(kFaultDivideByZero);
            break;
        }
        // -32768 / -1 wraps to -32768, as 16-bit arithmetic does.
        PUSH(U8(pc) == j_idiv ? static_cast<int32_t>(a) / b : static_cast<int32_t>(a) % b);
        static_assert(SameLength({j_idiv, j_irem}));
        ADVANCE(j_irem);
        NEXT();
    }
    OP(ineg)
        SET_TOP(-static_cast<int32_t>(static_cast<int16_t>(TOS())));
        ADVANCE(j_ineg);
        NEXT();
    OP(ior) BITWISE(j_ior, |)
    OP(iand) BITWISE(j_iand, &)
    OP(ixor) BITWISE(j_ixor, ^)
    // Shift counts are taken modulo 32 as in Java; counts of 16 and more
    // shift every bit of the 16-bit word out.
    OP(ishl) BINARY(j_ishl, (b & 31) >= 16 ? 0 : static_cast<uint16_t>(static_cast<uint16_t>(a) << (b & 31)))
    OP(ishr) BINARY(j_ishr, a >> std::min(b & 31, 15))
    OP(iushr) BINARY(j_iushr, (b & 31) >= 16 ? 0 : static_cast<uint16_t>(a) >> (b & 31))
    OP(i2b)
        // i2c is translated to this too: characters are 8-bit on the module.
        SET_TOP(static_cast<int8_t>(TOS() & 0xFF));
        ADVANCE(j_i2b);
        NEXT();
    OP(iinc)
    {
        uint16_t at = LOCAL(U8(pc + 1));
        uint32_t r = static_cast<uint32_t>(R16(at)) + static_cast<uint16_t>(static_cast<int16_t>(S8(pc + 2)));
        carry = r > 0xFFFF;
        W16(at, r);
        tos = RAW(sp - 2);  // the local may be the word under the top
        ADVANCE(j_iinc);
        FUSE_LOAD_AFTER();
        NEXT();
    }
    OP(arraylength)
    {
        uint16_t ref = TOS();
        if (ref == 0) {
            FAULT(kFaultNullPointer);
            break;
        }
        SET_TOP(R16(ref + tov::kArrayLengthAt));
        ADVANCE(j_arraylength);
        NEXT();
    }
    OP(athrow)
    {
        uint16_t ref = static_cast<uint16_t>(POP());
        if (ref == 0)
            FAULT(kFaultNullPointer);
        else
            FLOW(Throw(ref, pc));
        break;
    }
    OP(checkcast)
        // The image carries no class for a cast, so there is nothing to check.
        ADVANCE(j_checkcast);
        NEXT();
    OP(instanceof)
    {
        uint16_t ref = TOS();
        SET_TOP(ref != 0 && IsSubclass(R16(ref + tov::kObjectClassWordAt), R16(pc + 1)) ? 1 : 0);
        ADVANCE(j_instanceof);
        NEXT();
    }
    OP(getfield)
    {
        uint16_t ref = TOS();
        if (ref == 0) {
            FAULT(kFaultNullPointer);
            break;
        }
        SET_TOP_RAW(RAW(ref + R16(pc + 1)));
        ADVANCE(j_getfield);
        NEXT();
    }
    OP(putfield)
    {
        int16_t v = POP();
        uint16_t ref = static_cast<uint16_t>(POP());
        if (ref == 0) {
            FAULT(kFaultNullPointer);
            break;
        }
        W16(ref + R16(pc + 1), v);
        ADVANCE(j_putfield);
        break;
    }
    OP(new)
    {
        uint16_t cls = R16(pc + 1);
        SAVE();
        uint16_t obj = Allocate(tov::kObjectHeaderSize + U8(cls + tov::kClassFieldBytesAt));
        if (obj == 0) {
            FLOW(Throw(oomObject_, pc));
            break;
        }
        W16(obj + tov::kObjectClassWordAt, cls);
        PUSH(obj);
        ADVANCE(j_new);
        NEXT();
    }
    OP(newarray)
    OP(anewarray)
    {
        bool bytes = U8(pc) == j_newarray && U8(pc + 1) == 1;
        int16_t n = POP();
        if (n < 0) {
            FAULT(kFaultNegativeArraySize);
            break;
        }
        SAVE();
        uint16_t arr = Allocate(tov::kArrayHeaderSize + static_cast<uint32_t>(n) * (bytes ? 1 : 2));
        if (arr == 0) {
            FLOW(Throw(oomObject_, pc));
            break;
        }
        W16(arr + tov::kArrayTypeWordAt, objectClass_);
        W16(arr + tov::kArrayLengthAt, n);
        PUSH(arr);
        pc += U8(pc) == j_newarray ? kDeviceLength<j_newarray> : kDeviceLength<j_anewarray>;
        NEXT();
    }
    // The index is off the stack when an element access faults, the array still on.
    OP(iaload)
    {
        uint16_t i = TOS();
        sp -= 2;
        uint16_t ref = R16(sp - 2);
        CHECK_ELEMENT(ref, i);
        SET_TOP_RAW(RAW(ref + tov::kArrayHeaderSize + 2 * i));
        ADVANCE(j_iaload);
        FUSE_STORE_RESULT();
        NEXT();
    }
    OP(baload)
    {
        uint16_t i = TOS();
        sp -= 2;
        uint16_t ref = R16(sp - 2);
        CHECK_ELEMENT(ref, i);
        SET_TOP(S8(ref + tov::kArrayHeaderSize + i));
        ADVANCE(j_baload);
        NEXT();
    }
    // All three words are off the stack when an element store faults.
    OP(iastore)
    {
        uint16_t v = tos;
        uint16_t i = R16(sp - 4);
        uint16_t ref = R16(sp - 6);
        sp -= 6;
        CHECK_ELEMENT(ref, i);
        W16RAW(ref + tov::kArrayHeaderSize + 2 * i, v);
        tos = RAW(sp - 2);  // read after the store: the element may be the word under the top
        ADVANCE(j_iastore);
        NEXT();
    }
    OP(bastore)
    {
        uint16_t v = TOS();
        uint16_t i = R16(sp - 4);
        uint16_t ref = R16(sp - 6);
        sp -= 6;
        CHECK_ELEMENT(ref, i);
        U8(ref + tov::kArrayHeaderSize + i) = static_cast<uint8_t>(v);
        tos = RAW(sp - 2);
        ADVANCE(j_bastore);
        NEXT();
    }
    OP(ldc)
        PUSH_RAW(RAW(stringTable_ + tov::kStringIndexEntrySize * U8(pc + 1)));
        ADVANCE(j_ldc);
        NEXT();
    OP(ldc_w)
        PUSH_RAW(RAW(stringTable_ + tov::kStringIndexEntrySize * U8(pc + 2)));
        ADVANCE(j_ldc_w);
        NEXT();
    OP(jsr)
        PUSH(pc + kDeviceLength<j_jsr>);
        pc += S16(pc + 1);
        NEXT();
    OP(ret)
        pc = R16(LOCAL(U8(pc + 1)));
        NEXT();
    OP(wide)
    {
        // j_wide, the widened device opcode, a 16-bit local index (and a
        // 16-bit increment for iinc).
        uint16_t at = LOCAL(R16(pc + 2));
        switch (U8(pc + 1)) {
        case j_iload:
            PUSH(R16(at));
            pc += 4;
            break;
        case j_istore: {
            int16_t v = POP();
            W16(at, v);
            pc += 4;
            break;
        }
        case j_ret:
            pc = R16(at);
            break;
        case j_iinc: {
            uint32_t r = static_cast<uint32_t>(R16(at)) + static_cast<uint16_t>(S16(pc + 4));
            carry = r > 0xFFFF;
            W16(at, r);
            pc += 6;
            break;
        }
        default:
            ++left;
            haltOpcode_ = j_wide;
            state_ = State::Halted;
            why = VmStop::UnknownOpcode;
            goto leave;
        }
        break;
    }
    OP(tableswitch)
    {
        // Targets are stored as (offset - 1) from the opcode.
        int16_t key = POP();
        int32_t d = static_cast<int32_t>(key) - S16(pc + 3);
        int16_t target = (d < 0 || d > R16(pc + 5)) ? S16(pc + 1) : S16(pc + 7 + 2 * d);
        pc += 1 + target;
        break;
    }
    OP(lookupswitch)
    {
        int16_t key = POP();
        int16_t target = S16(pc + 1);
        uint16_t pairs = R16(pc + 3);
        uint32_t i = 0;
        for (; i < pairs; ++i) {
            if (S16(pc + 5 + 4 * i) == key) {
                target = S16(pc + 7 + 4 * i);
                break;
            }
        }
        // A corrupt image can hold tables of 65535 pairs: every 16 pairs
        // compared beyond the first 16 count as one more step, so a run
        // of such switches stays within the budget and the step limit.
        if (i > 16) {
            extraWork_ = (i - 16) / 16;
            left -= WorkNow(left);
        }
        pc += 1 + target;
        break;
    }
    default:
    // Not an instruction this machine runs (j_invokeinterface and j_ldc2_w
    // included: the linker never emits them).
    op_unknown:
    op_invokeinterface:
    op_ldc2_w:
        ++left;
        haltOpcode_ = U8(pc);
        state_ = State::Halted;
        why = VmStop::UnknownOpcode;
        goto leave;
    }
    // The cases that end with break may have moved or written the stack.
    tos = RAW(sp - 2);
    goto next;

stack_overflow:
    // pc is still the instruction that needed the room.
    FAULT(kFaultStackOverflow);
    goto next;

budget_used:
    left = 0;
leave:
    SAVE();
    executed_ += budget - static_cast<uint64_t>(left);
    return why;

#undef NEXT
#undef FUSE_STORE_RESULT
#undef FUSE_LOAD_AFTER
#undef FUSE_CONST_COMPARE
#undef SAVE
#undef LOAD
#undef U8
#undef S8
#undef R16
#undef S16
#undef W16
#undef NEED
#undef PUSH
#undef TOP
#undef POP
#undef SET_TOP
#undef SET_TOP_RAW
#undef PUSH_RAW
#undef RAW
#undef W16RAW
#undef TOS
#undef BITWISE
#undef BINARY
#undef LOCAL
#undef ADVANCE
#undef BRANCH_IF
#undef IF1
#undef IF2
#undef FLOW
#undef FAULT
#undef CHECK_ELEMENT
#undef OP
#undef ICONST
#undef ILOAD_N
#undef ISTORE_N
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

template VmStop VmInterpreter::Loop<true, true>(uint64_t);
template VmStop VmInterpreter::Loop<true, false>(uint64_t);
template VmStop VmInterpreter::Loop<false, true>(uint64_t);
template VmStop VmInterpreter::Loop<false, false>(uint64_t);
