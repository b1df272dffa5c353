// The interpreter loop of the module's virtual machine and its program start.
#include "vm/vm_interpreter.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "linker/device_isa.h"
#include "linker/tov_layout.h"
#include "vm/vm_natives.h"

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
    executed_ = 0;
    carry_ = false;
    inOverflow_ = false;
    haltOpcode_ = 0;
    extraWork_ = 0;
    peripherals_.Reset(clock_.NowMicros());
    // The program lives in the EEPROM: a start runs it as downloaded, even
    // after a run that wrote over its copy in memory.
    std::memcpy(memory_.Data(), peripherals_.eeprom.data(), std::min<uint32_t>(imageSize_, VmPeripherals::kEepromSize));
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
    if (static_cast<uint32_t>(stackBase_) + 64 > staticsBase_)
        return false;  // no room for a stack
    stackEnd_ = static_cast<uint16_t>(std::min<uint32_t>(stackBase_ + kMaxStackBytes, staticsBase_));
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
    VmStop stop;
    if (!breakpointMap_.empty() || trace_)
        stop = Loop<true>(budget);
    else
        stop = Loop<false>(budget);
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
static_assert(SameLength({j_iconst_m1, j_iconst_0, j_iconst_1, j_iconst_2, j_iconst_3, j_iconst_4, j_iconst_5}));
static_assert(SameLength({j_iload_0, j_iload_1, j_iload_2, j_iload_3}));
static_assert(SameLength({j_istore_0, j_istore_1, j_istore_2, j_istore_3}));
static_assert(SameLength({j_if_icmpeq, j_if_acmpeq}) && SameLength({j_if_icmpne, j_if_acmpne}));
static_assert(SameLength({j_idiv, j_irem}) && SameLength({j_iaload, j_baload}) && SameLength({j_iastore, j_bastore}));

}  // namespace

// The dispatch loop: registers in locals, one switch over the opcode byte.
// Calls, returns, throws and natives leave the loop's locals in the members
// while the out-of-line code runs (SAVE/LOAD).
template <bool kChecked>
VmStop VmInterpreter::Loop(uint64_t budget)
{
    uint8_t* const m = memory_.Data();
    uint16_t pc = pc_, sp = sp_, fp = fp_;
    uint16_t limit = stackLimit_;
    bool carry = carry_;
    // A native that is still waiting resumes at its invoke: the breakpoint
    // there was honoured before the call began.
    bool skip = skipBreakpointOnce_ || waiting_;
    uint64_t left = budget;
    VmStop why = VmStop::Budget;

#define SAVE() (pc_ = pc, sp_ = sp, fp_ = fp, carry_ = carry)
#define LOAD() (pc = pc_, sp = sp_, fp = fp_, limit = stackLimit_)
#define U8(a) (m[static_cast<uint16_t>(a)])
#define S8(a) (static_cast<int8_t>(m[static_cast<uint16_t>(a)]))
#define U16(a) (static_cast<uint16_t>(m[static_cast<uint16_t>(a)] << 8 | m[static_cast<uint16_t>(a) + 1u]))
#define S16(a) (static_cast<int16_t>(U16(a)))
#define W16(a, v)                                              \
    do {                                                       \
        uint16_t a_ = static_cast<uint16_t>(a);                \
        uint16_t v_ = static_cast<uint16_t>(v);                \
        m[a_] = static_cast<uint8_t>(v_ >> 8);                 \
        m[a_ + 1u] = static_cast<uint8_t>(v_);                 \
    } while (0)
#define NEED(bytes)                                            \
    do {                                                       \
        if (static_cast<uint32_t>(sp) + (bytes) > limit)       \
            goto stack_overflow;                               \
    } while (0)
#define PUSH(v)                                                \
    do {                                                       \
        NEED(2);                                               \
        W16(sp, v);                                            \
        sp = static_cast<uint16_t>(sp + 2);                    \
    } while (0)
#define TOP(k) S16(sp - 2 * (k))
#define POP() (sp = static_cast<uint16_t>(sp - 2), S16(sp))
#define LOCAL(k) (static_cast<uint16_t>(fp + 2 * (k)))
// The next instruction: the length comes from the instruction table as a constant.
#define ADVANCE(op) (pc = static_cast<uint16_t>(pc + kDeviceLength<op>))
#define BRANCH_IF(op, cond)                                    \
    do {                                                       \
        if (cond)                                              \
            pc = static_cast<uint16_t>(pc + S16(pc + 1));      \
        else                                                   \
            ADVANCE(op);                                       \
    } while (0)
#define FLOW(call)                                             \
    do {                                                       \
        SAVE();                                                \
        Flow f_ = (call);                                      \
        LOAD();                                                \
        if (extraWork_) {                                      \
            left -= std::min(left, extraWork_);                \
            extraWork_ = 0;                                    \
        }                                                      \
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
    if ((i) >= U16((ref) + tov::kArrayLengthAt)) {             \
        FAULT(kFaultArrayIndex);                               \
        break;                                                 \
    }

    for (;;) {
        if (left == 0)
            goto leave;
        if constexpr (kChecked) {
            if (!breakpointMap_.empty() && breakpointMap_[pc] && !skip) {
                why = VmStop::Breakpoint;
                goto leave;
            }
            skip = false;
            if (trace_) {
                SAVE();
                trace_(pc);
            }
        }
        --left;
        switch (m[pc]) {
        case j_nop:
            ADVANCE(j_nop);
            break;
        case j_iconst_m1:
        case j_iconst_0:
        case j_iconst_1:
        case j_iconst_2:
        case j_iconst_3:
        case j_iconst_4:
        case j_iconst_5:
            PUSH(m[pc] - j_iconst_0);
            ADVANCE(j_iconst_5);
            break;
        case j_bipush:
            PUSH(S8(pc + 1));
            ADVANCE(j_bipush);
            break;
        case j_sipush:
            PUSH(S16(pc + 1));
            ADVANCE(j_sipush);
            break;
        case j_iload:
            PUSH(U16(LOCAL(U8(pc + 1))));
            ADVANCE(j_iload);
            break;
        case j_iload_0:
        case j_iload_1:
        case j_iload_2:
        case j_iload_3:
            PUSH(U16(LOCAL(m[pc] - j_iload_0)));
            ADVANCE(j_iload_3);
            break;
        case j_istore: {
            int16_t v = POP();
            W16(LOCAL(U8(pc + 1)), v);
            ADVANCE(j_istore);
            break;
        }
        case j_istore_0:
        case j_istore_1:
        case j_istore_2:
        case j_istore_3: {
            int16_t v = POP();
            W16(LOCAL(m[pc] - j_istore_0), v);
            ADVANCE(j_istore_3);
            break;
        }
        case j_ifeq: { int16_t v = POP(); BRANCH_IF(j_ifeq, v == 0); break; }
        case j_ifne: { int16_t v = POP(); BRANCH_IF(j_ifne, v != 0); break; }
        case j_iflt: { int16_t v = POP(); BRANCH_IF(j_iflt, v < 0); break; }
        case j_ifle: { int16_t v = POP(); BRANCH_IF(j_ifle, v <= 0); break; }
        case j_ifgt: { int16_t v = POP(); BRANCH_IF(j_ifgt, v > 0); break; }
        case j_ifge: { int16_t v = POP(); BRANCH_IF(j_ifge, v >= 0); break; }
        case j_if_icmpeq:
        case j_if_acmpeq: { int16_t b = POP(); int16_t a = POP(); BRANCH_IF(j_if_acmpeq, a == b); break; }
        case j_if_icmpne:
        case j_if_acmpne: { int16_t b = POP(); int16_t a = POP(); BRANCH_IF(j_if_acmpne, a != b); break; }
        case j_if_icmplt: { int16_t b = POP(); int16_t a = POP(); BRANCH_IF(j_if_icmplt, a < b); break; }
        case j_if_icmpge: { int16_t b = POP(); int16_t a = POP(); BRANCH_IF(j_if_icmpge, a >= b); break; }
        case j_if_icmpgt: { int16_t b = POP(); int16_t a = POP(); BRANCH_IF(j_if_icmpgt, a > b); break; }
        case j_if_icmple: { int16_t b = POP(); int16_t a = POP(); BRANCH_IF(j_if_icmple, a <= b); break; }
        case j_goto:
            pc = static_cast<uint16_t>(pc + S16(pc + 1));
            break;
        case j_ireturn:
        case j_return:
            SAVE();
            Return(m[pc] == j_ireturn);
            LOAD();
            if (state_ == State::Ended) {
                why = VmStop::Ended;
                goto leave;
            }
            break;
        case j_invokevirtual: {
            uint16_t receiver = U16(sp - U8(pc + 1));
            if (receiver == 0)
                FAULT(kFaultNullPointer);
            else
                FLOW(Invoke(static_cast<uint16_t>(U16(receiver + tov::kObjectClassWordAt) + U8(pc + 2)),
                            static_cast<uint16_t>(pc + kDeviceLength<j_invokevirtual> - 1), pc));
            break;
        }
        // The kept return address is the invoke's last byte; the return resumes one past it.
        case j_invokestatic:
            FLOW(Invoke(U16(pc + 1), static_cast<uint16_t>(pc + kDeviceLength<j_invokestatic> - 1), pc));
            break;
        case j_getstatic:
            PUSH(U16(staticsBase_ + U16(pc + 1)));
            ADVANCE(j_getstatic);
            break;
        case j_putstatic: {
            int16_t v = POP();
            W16(staticsBase_ + U16(pc + 1), v);
            ADVANCE(j_putstatic);
            break;
        }
        case j_pop:
            sp = static_cast<uint16_t>(sp - 2);
            ADVANCE(j_pop);
            break;
        case j_pop2:
            sp = static_cast<uint16_t>(sp - 4);
            ADVANCE(j_pop2);
            break;
        case j_dup:
            PUSH(TOP(1));
            ADVANCE(j_dup);
            break;
        case j_dup_x1: {  // b a -> a b a
            NEED(2);
            int16_t a = TOP(1), b = TOP(2);
            W16(sp - 4, a);
            W16(sp - 2, b);
            W16(sp, a);
            sp = static_cast<uint16_t>(sp + 2);
            ADVANCE(j_dup_x1);
            break;
        }
        case j_dup_x2: {  // c b a -> a c b a
            NEED(2);
            int16_t a = TOP(1), b = TOP(2), c = TOP(3);
            W16(sp - 6, a);
            W16(sp - 4, c);
            W16(sp - 2, b);
            W16(sp, a);
            sp = static_cast<uint16_t>(sp + 2);
            ADVANCE(j_dup_x2);
            break;
        }
        case j_dup2: {  // b a -> b a b a
            NEED(4);
            int16_t a = TOP(1), b = TOP(2);
            W16(sp, b);
            W16(sp + 2, a);
            sp = static_cast<uint16_t>(sp + 4);
            ADVANCE(j_dup2);
            break;
        }
        case j_dup2_x1: {  // c b a -> b a c b a
            NEED(4);
            int16_t a = TOP(1), b = TOP(2), c = TOP(3);
            W16(sp - 6, b);
            W16(sp - 4, a);
            W16(sp - 2, c);
            W16(sp, b);
            W16(sp + 2, a);
            sp = static_cast<uint16_t>(sp + 4);
            ADVANCE(j_dup2_x1);
            break;
        }
        case j_dup2_x2: {  // d c b a -> b a d c b a
            NEED(4);
            int16_t a = TOP(1), b = TOP(2), c = TOP(3), d = TOP(4);
            W16(sp - 8, b);
            W16(sp - 6, a);
            W16(sp - 4, d);
            W16(sp - 2, c);
            W16(sp, b);
            W16(sp + 2, a);
            sp = static_cast<uint16_t>(sp + 4);
            ADVANCE(j_dup2_x2);
            break;
        }
        case j_swap: {
            int16_t a = TOP(1), b = TOP(2);
            W16(sp - 4, a);
            W16(sp - 2, b);
            ADVANCE(j_swap);
            break;
        }
        case j_iadd: {
            uint16_t b = static_cast<uint16_t>(POP());
            uint16_t a = static_cast<uint16_t>(TOP(1));
            uint32_t r = static_cast<uint32_t>(a) + b;
            carry = r > 0xFFFF;
            W16(sp - 2, r);
            ADVANCE(j_iadd);
            break;
        }
        case j_isub: {
            uint16_t b = static_cast<uint16_t>(POP());
            uint16_t a = static_cast<uint16_t>(TOP(1));
            carry = a < b;
            W16(sp - 2, a - b);
            ADVANCE(j_isub);
            break;
        }
        case j_imul: {
            int16_t b = POP();
            int16_t a = TOP(1);
            W16(sp - 2, static_cast<int32_t>(a) * b);
            ADVANCE(j_imul);
            break;
        }
        case j_idiv:
        case j_irem: {
            int16_t b = POP();
            int16_t a = POP();
            if (b == 0) {
                FAULT(kFaultDivideByZero);
                break;
            }
            // -32768 / -1 wraps to -32768, as 16-bit arithmetic does.
            PUSH(m[pc] == j_idiv ? static_cast<int32_t>(a) / b : static_cast<int32_t>(a) % b);
            ADVANCE(j_irem);
            break;
        }
        case j_ineg:
            W16(sp - 2, -static_cast<int32_t>(TOP(1)));
            ADVANCE(j_ineg);
            break;
        case j_ior: { int16_t b = POP(); W16(sp - 2, TOP(1) | b); ADVANCE(j_ior); break; }
        case j_iand: { int16_t b = POP(); W16(sp - 2, TOP(1) & b); ADVANCE(j_iand); break; }
        case j_ixor: { int16_t b = POP(); W16(sp - 2, TOP(1) ^ b); ADVANCE(j_ixor); break; }
        // Shift counts are taken modulo 32 as in Java; counts of 16 and more
        // shift every bit of the 16-bit word out.
        case j_ishl: {
            int s = POP() & 31;
            uint16_t a = static_cast<uint16_t>(TOP(1));
            W16(sp - 2, s >= 16 ? 0 : static_cast<uint16_t>(a << s));
            ADVANCE(j_ishl);
            break;
        }
        case j_ishr: {
            int s = POP() & 31;
            int16_t a = TOP(1);
            W16(sp - 2, a >> std::min(s, 15));
            ADVANCE(j_ishr);
            break;
        }
        case j_iushr: {
            int s = POP() & 31;
            uint16_t a = static_cast<uint16_t>(TOP(1));
            W16(sp - 2, s >= 16 ? 0 : a >> s);
            ADVANCE(j_iushr);
            break;
        }
        case j_i2b:
            // i2c is translated to this too: characters are 8-bit on the module.
            W16(sp - 2, static_cast<int8_t>(TOP(1) & 0xFF));
            ADVANCE(j_i2b);
            break;
        case j_iinc: {
            uint16_t at = LOCAL(U8(pc + 1));
            uint32_t r = static_cast<uint32_t>(U16(at)) + static_cast<uint16_t>(static_cast<int16_t>(S8(pc + 2)));
            carry = r > 0xFFFF;
            W16(at, r);
            ADVANCE(j_iinc);
            break;
        }
        case j_arraylength: {
            uint16_t ref = static_cast<uint16_t>(TOP(1));
            if (ref == 0) {
                FAULT(kFaultNullPointer);
                break;
            }
            W16(sp - 2, U16(ref + tov::kArrayLengthAt));
            ADVANCE(j_arraylength);
            break;
        }
        case j_athrow: {
            uint16_t ref = static_cast<uint16_t>(POP());
            if (ref == 0)
                FAULT(kFaultNullPointer);
            else
                FLOW(Throw(ref, pc));
            break;
        }
        case j_checkcast:
            // The image carries no class for a cast, so there is nothing to check.
            ADVANCE(j_checkcast);
            break;
        case j_instanceof: {
            uint16_t ref = static_cast<uint16_t>(TOP(1));
            W16(sp - 2, ref != 0 && IsSubclass(U16(ref + tov::kObjectClassWordAt), U16(pc + 1)) ? 1 : 0);
            ADVANCE(j_instanceof);
            break;
        }
        case j_getfield: {
            uint16_t ref = static_cast<uint16_t>(TOP(1));
            if (ref == 0) {
                FAULT(kFaultNullPointer);
                break;
            }
            W16(sp - 2, U16(ref + U16(pc + 1)));
            ADVANCE(j_getfield);
            break;
        }
        case j_putfield: {
            int16_t v = POP();
            uint16_t ref = static_cast<uint16_t>(POP());
            if (ref == 0) {
                FAULT(kFaultNullPointer);
                break;
            }
            W16(ref + U16(pc + 1), v);
            ADVANCE(j_putfield);
            break;
        }
        case j_new: {
            uint16_t cls = U16(pc + 1);
            SAVE();
            uint16_t obj = Allocate(tov::kObjectHeaderSize + U8(cls + tov::kClassFieldBytesAt));
            if (obj == 0) {
                FLOW(Throw(oomObject_, pc));
                break;
            }
            W16(obj + tov::kObjectClassWordAt, cls);
            PUSH(obj);
            ADVANCE(j_new);
            break;
        }
        case j_newarray:
        case j_anewarray: {
            bool bytes = m[pc] == j_newarray && U8(pc + 1) == 1;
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
            pc = static_cast<uint16_t>(pc + (m[pc] == j_newarray ? kDeviceLength<j_newarray> : kDeviceLength<j_anewarray>));
            break;
        }
        case j_iaload:
        case j_baload: {
            uint16_t i = static_cast<uint16_t>(POP());
            uint16_t ref = static_cast<uint16_t>(TOP(1));
            CHECK_ELEMENT(ref, i);
            if (m[pc] == j_iaload)
                W16(sp - 2, U16(ref + tov::kArrayHeaderSize + 2 * i));
            else
                W16(sp - 2, S8(ref + tov::kArrayHeaderSize + i));
            ADVANCE(j_baload);
            break;
        }
        case j_iastore:
        case j_bastore: {
            int16_t v = POP();
            uint16_t i = static_cast<uint16_t>(POP());
            uint16_t ref = static_cast<uint16_t>(POP());
            CHECK_ELEMENT(ref, i);
            if (m[pc] == j_iastore)
                W16(ref + tov::kArrayHeaderSize + 2 * i, v);
            else
                U8(ref + tov::kArrayHeaderSize + i) = static_cast<uint8_t>(v);
            ADVANCE(j_bastore);
            break;
        }
        case j_ldc:
            PUSH(U16(stringTable_ + tov::kStringIndexEntrySize * U8(pc + 1)));
            ADVANCE(j_ldc);
            break;
        case j_ldc_w:
            PUSH(U16(stringTable_ + tov::kStringIndexEntrySize * U8(pc + 2)));
            ADVANCE(j_ldc_w);
            break;
        case j_jsr:
            PUSH(pc + kDeviceLength<j_jsr>);
            pc = static_cast<uint16_t>(pc + S16(pc + 1));
            break;
        case j_ret:
            pc = U16(LOCAL(U8(pc + 1)));
            break;
        case j_wide: {
            // j_wide, the widened device opcode, a 16-bit local index (and a
            // 16-bit increment for iinc).
            uint16_t at = LOCAL(U16(pc + 2));
            switch (U8(pc + 1)) {
            case j_iload:
                PUSH(U16(at));
                pc += 4;
                break;
            case j_istore: {
                int16_t v = POP();
                W16(at, v);
                pc += 4;
                break;
            }
            case j_ret:
                pc = U16(at);
                break;
            case j_iinc: {
                uint32_t r = static_cast<uint32_t>(U16(at)) + static_cast<uint16_t>(S16(pc + 4));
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
        case j_tableswitch: {
            // Targets are stored as (offset - 1) from the opcode.
            int16_t key = POP();
            int32_t d = static_cast<int32_t>(key) - S16(pc + 3);
            int16_t target = (d < 0 || d > U16(pc + 5)) ? S16(pc + 1) : S16(pc + 7 + 2 * d);
            pc = static_cast<uint16_t>(pc + 1 + target);
            break;
        }
        case j_lookupswitch: {
            int16_t key = POP();
            int16_t target = S16(pc + 1);
            uint16_t pairs = U16(pc + 3);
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
            if (i > 16)
                left -= std::min<uint64_t>(left, (i - 16) / 16);
            pc = static_cast<uint16_t>(pc + 1 + target);
            break;
        }
        default:
            // Not an instruction this machine runs (j_invokeinterface and
            // j_ldc2_w included: the linker never emits them).
            ++left;
            haltOpcode_ = m[pc];
            state_ = State::Halted;
            why = VmStop::UnknownOpcode;
            goto leave;
        }
        continue;

    stack_overflow:
        // pc is still the instruction that needed the room.
        FAULT(kFaultStackOverflow);
    }

leave:
    SAVE();
    executed_ += budget - left;
    return why;

#undef SAVE
#undef LOAD
#undef U8
#undef S8
#undef U16
#undef S16
#undef W16
#undef NEED
#undef PUSH
#undef TOP
#undef POP
#undef LOCAL
#undef ADVANCE
#undef BRANCH_IF
#undef FLOW
#undef FAULT
#undef CHECK_ELEMENT
}

template VmStop VmInterpreter::Loop<true>(uint64_t);
template VmStop VmInterpreter::Loop<false>(uint64_t);
