// The directly threaded loop over the translated stream, and its hand-overs to the interpreter.
#include "vm/stream_runner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "linker/device_isa.h"
#include "linker/tov_layout.h"
#include "vm/vm_interpreter.h"
#include "vm/vm_words.h"

namespace {

using vm_words::Load16;
using vm_words::LoadRaw;
using vm_words::Store16;
using vm_words::StoreRaw;
using vm_words::Swap;

inline uint16_t Shl(uint16_t a, int16_t b) { return (b & 31) >= 16 ? 0 : static_cast<uint16_t>(a << (b & 31)); }

}  // namespace

VmStop StreamRunner::InterpreterRest(int64_t& left)
{
    VmInterpreter& vm = vm_;
    uint64_t before = vm.executed_;
    VmStop why = vm.Loop<false, VmInterpreter::kThreadedDispatchAvailable>(static_cast<uint64_t>(left));
    left -= static_cast<int64_t>(vm.executed_ - before);
    // Its stores were not looked at: the translations may be stale.
    vm.memory_.CodeChanged();
    return why;
}

bool StreamRunner::HandOver(int64_t& left, VmStop& why)
{
    VmInterpreter& vm = vm_;
    const uint8_t* m = vm.memory_.Data();
    const uint16_t pc = vm.pc_, sp = vm.sp_;
    // Where a store of this instruction lands, found before it runs: one into
    // the code makes the translations stale. (Natives, calls, throws and
    // allocation write through VmMemory, which counts such writes itself.)
    auto word = [&](uint32_t a) { return static_cast<uint16_t>(m[static_cast<uint16_t>(a)] << 8 | m[static_cast<uint16_t>(a + 1)]); };
    uint32_t store = 0x10000;
    switch (m[pc]) {
    case j_iastore: store = static_cast<uint16_t>(word(sp - 6u) + tov::kArrayHeaderSize + 2 * word(sp - 4u)); break;
    case j_bastore: store = static_cast<uint16_t>(word(sp - 6u) + tov::kArrayHeaderSize + word(sp - 4u)); break;
    case j_putfield: store = static_cast<uint16_t>(word(sp - 4u) + word(pc + 1u)); break;
    case j_putstatic: store = static_cast<uint16_t>(vm.staticsBase_ + word(pc + 1u)); break;
    case j_wide: store = static_cast<uint16_t>(vm.fp_ + 2 * word(pc + 2u)); break;
    default: break;
    }
    uint64_t before = vm.executed_;
    why = vm.Loop<false, VmInterpreter::kThreadedDispatchAvailable>(1);
    left -= static_cast<int64_t>(vm.executed_ - before);
    if (vm.pendingWork_ && left > 0) {
        // A throw's work beyond its instruction: the interpreter's loop would
        // have charged it to the budget this Run has left.
        uint64_t now = std::min(static_cast<uint64_t>(left), vm.pendingWork_);
        vm.pendingWork_ -= now;
        vm.executed_ += now;
        left -= static_cast<int64_t>(now);
    }
    // Stack words: no instruction writes more than 8 bytes below the lower of
    // its sp before and after.
    int32_t lowest = static_cast<int32_t>(std::min(sp, vm.sp_)) - 8;
    if (store < cache_.CodeEnd() || lowest < static_cast<int32_t>(cache_.CodeEnd()))
        vm.memory_.CodeChanged();
    return why == VmStop::Budget && vm.state_ == VmInterpreter::State::Ready;
}

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-label"

VmStop StreamRunner::Run(uint64_t budget)
{
    // In StreamKind order.
    static const void* const handlers[kStreamKinds] = {
        &&k_nop, &&k_const, &&k_load, &&k_store, &&k_inc,
        &&k_add, &&k_sub, &&k_mul, &&k_xor, &&k_and, &&k_or, &&k_shl, &&k_shr, &&k_ushr, &&k_neg,
        &&k_ifeq, &&k_ifne, &&k_iflt, &&k_ifge, &&k_ifgt, &&k_ifle,
        &&k_cmpeq, &&k_cmpne, &&k_cmplt, &&k_cmpge, &&k_cmpgt, &&k_cmple,
        &&k_goto, &&k_aload, &&k_astore, &&k_pop, &&k_dup, &&k_getstatic, &&k_putstatic,
        &&k_invokestatic, &&k_invokevirtual, &&k_return, &&k_ireturn,
        &&k_getfield, &&k_putfield, &&k_arraylength, &&k_baload, &&k_bastore, &&k_i2b,
        &&k_ldc, &&k_idiv, &&k_irem,
        &&k_link, &&k_handover,
        &&f_lladds, &&f_llsubs, &&f_llxors, &&f_llands, &&f_llors,
        &&f_ll,
        &&f_cshl, &&f_cadd, &&f_csub, &&f_cand,
        &&f_adds, &&f_subs, &&f_xors, &&f_ands, &&f_ors, &&f_shls,
        &&f_lclt, &&f_lcge, &&f_lcgt, &&f_lcle, &&f_lceq, &&f_lcne,
        &&f_lllas, &&f_llals,
        &&f_llcshladds, &&f_llcshlxors, &&f_llcshlors,
    };
    VmInterpreter& vm = vm_;
    VmMemory& memory = vm.memory_;
    uint8_t* const m = memory.Data();
    const uint16_t statics = vm.staticsBase_, strings = vm.stringTable_;
    int64_t left = static_cast<int64_t>(std::min<uint64_t>(budget, INT64_MAX));
    // What the stream has run since the count was last brought up to date:
    // the interpreter counts its own instructions when it runs one.
    int64_t mark = left;
#define SYNC() (vm.executed_ += static_cast<uint64_t>(mark - left), mark = left)
    VmStop why = VmStop::Budget;

    while (left > 0) {
        if (!cache_.ValidFor(vm.imageSize_, memory.CodeChanges()))
            cache_.Reset(m, vm.imageSize_, memory.CodeChanges());
        const uint32_t codeEnd = cache_.CodeEnd();
        if (vm.waiting_) {
            // A native that waits resumes at its invoke, in the interpreter.
            SYNC();
            bool go = HandOver(left, why);
            mark = left;
            if (!go)
                break;
            continue;
        }
        // The stream's checks take fp + a local's offset (at most 510) to stay
        // above the code without wrapping, and the push bound above the code:
        // frames that a correct program never makes run in the interpreter.
        uint16_t fp = vm.fp_;
        if (vm.pc_ >= codeEnd || fp < codeEnd || fp > 0xFFFF - 512 ||
            static_cast<int32_t>(vm.stackLimit_) - 2 < static_cast<int32_t>(codeEnd) + 8) {
            SYNC();
            why = InterpreterRest(left);
            mark = left;
            break;
        }
        StreamEntry* e = cache_.EntryAt(vm.pc_, handlers, true);
        uint16_t sp = vm.sp_;
        bool carry = vm.carry_;
        // The room for one, two or three pushes from sp, measured from the code's end.
        uint32_t room1 = static_cast<uint32_t>(vm.stackLimit_ - 2 - codeEnd), room2 = room1 - 2, room3 = room1 - 4;
        // Writes at sp - k stay above the code: below these, the interpreter runs the instruction.
        const uint32_t floor2 = codeEnd + 2, floor4 = codeEnd + 4;
        uint16_t tos = LoadRaw(m + static_cast<uint16_t>(sp - 2));

#define R16(a) Load16(m + static_cast<uint16_t>(a))
#define S16(a) static_cast<int16_t>(R16(a))
#define W16(a, v) Store16(m + static_cast<uint16_t>(a), static_cast<uint16_t>(v))
#define RAW(a) LoadRaw(m + static_cast<uint16_t>(a))
#define WRAW(a, v) StoreRaw(m + static_cast<uint16_t>(a), static_cast<uint16_t>(v))
// Each handler ends in a jump of its own (the budget test picks the target),
// so each jump learns its own successors.
#define GO(to)                                                  \
    do {                                                        \
        e = (to);                                               \
        const void* to_ = e->handler;                           \
        to_ = --left < 0 ? &&out_budget : to_;                  \
        goto* to_;                                              \
    } while (0)
#define NEXT() GO(e + 1)
// Pushes write at sp and up: sp must lie above the code and the last push at or under the bound.
#define ROOM(room)                                              \
    if (static_cast<uint32_t>(sp) - codeEnd > (room))           \
    goto hand_over
#define SAVE() (vm.pc_ = e->pc, vm.sp_ = sp, vm.carry_ = carry)
// Two words off, the result on; b is the top.
#define BINARY(expr)                                            \
    {                                                           \
        if (sp < floor4)                                        \
            goto hand_over;                                     \
        int16_t b = static_cast<int16_t>(Swap(tos));            \
        int16_t a = S16(sp - 4);                                \
        tos = Swap(static_cast<uint16_t>(expr));                \
        WRAW(sp - 4, tos);                                      \
        sp = static_cast<uint16_t>(sp - 2);                     \
        NEXT();                                                 \
    }
#define BITWISE(op)                                             \
    {                                                           \
        if (sp < floor4)                                        \
            goto hand_over;                                     \
        tos = static_cast<uint16_t>(RAW(sp - 4) op tos);        \
        WRAW(sp - 4, tos);                                      \
        sp = static_cast<uint16_t>(sp - 2);                     \
        NEXT();                                                 \
    }
#define IF1(cond)                                               \
    {                                                           \
        int16_t v = static_cast<int16_t>(Swap(tos));            \
        sp = static_cast<uint16_t>(sp - 2);                     \
        tos = RAW(sp - 2);                                      \
        GO((cond) ? e->target : e + 1);                         \
    }
#define IF2(cond)                                               \
    {                                                           \
        int16_t b = static_cast<int16_t>(Swap(tos));            \
        int16_t a = S16(sp - 4);                                \
        sp = static_cast<uint16_t>(sp - 4);                     \
        tos = RAW(sp - 2);                                      \
        GO((cond) ? e->target : e + 1);                         \
    }

        GO(e);
    k_nop:
        NEXT();
    k_const:
        ROOM(room1);
        tos = static_cast<uint16_t>(e->a);
        WRAW(sp, tos);
        sp = static_cast<uint16_t>(sp + 2);
        NEXT();
    k_load:
        ROOM(room1);
        tos = RAW(fp + e->a);
        WRAW(sp, tos);
        sp = static_cast<uint16_t>(sp + 2);
        NEXT();
    k_store:
        // The local is written before tos is read back: it may be the word under the top.
        WRAW(fp + e->a, tos);
        sp = static_cast<uint16_t>(sp - 2);
        tos = RAW(sp - 2);
        NEXT();
    k_inc:
    {
        uint16_t at = static_cast<uint16_t>(fp + e->a);
        uint32_t r = static_cast<uint32_t>(R16(at)) + static_cast<uint16_t>(e->b);
        carry = r > 0xFFFF;
        W16(at, r);
        tos = RAW(sp - 2);
        NEXT();
    }
    k_add:
    {
        if (sp < floor4)
            goto hand_over;
        uint32_t r = static_cast<uint32_t>(R16(sp - 4)) + Swap(tos);
        carry = r > 0xFFFF;
        tos = Swap(static_cast<uint16_t>(r));
        WRAW(sp - 4, tos);
        sp = static_cast<uint16_t>(sp - 2);
        NEXT();
    }
    k_sub:
    {
        if (sp < floor4)
            goto hand_over;
        uint16_t a = R16(sp - 4), b = Swap(tos);
        carry = a < b;
        tos = Swap(static_cast<uint16_t>(a - b));
        WRAW(sp - 4, tos);
        sp = static_cast<uint16_t>(sp - 2);
        NEXT();
    }
    k_mul: BINARY(static_cast<int32_t>(a) * b)
    k_xor: BITWISE(^)
    k_and: BITWISE(&)
    k_or: BITWISE(|)
    k_shl: BINARY(Shl(static_cast<uint16_t>(a), b))
    k_shr: BINARY(a >> std::min(b & 31, 15))
    k_ushr: BINARY((b & 31) >= 16 ? 0 : static_cast<uint16_t>(a) >> (b & 31))
    k_neg:
        if (sp < floor2)
            goto hand_over;
        tos = Swap(static_cast<uint16_t>(-static_cast<int32_t>(static_cast<int16_t>(Swap(tos)))));
        WRAW(sp - 2, tos);
        NEXT();
    k_ifeq: IF1(v == 0)
    k_ifne: IF1(v != 0)
    k_iflt: IF1(v < 0)
    k_ifge: IF1(v >= 0)
    k_ifgt: IF1(v > 0)
    k_ifle: IF1(v <= 0)
    k_cmpeq: IF2(a == b)
    k_cmpne: IF2(a != b)
    k_cmplt: IF2(a < b)
    k_cmpge: IF2(a >= b)
    k_cmpgt: IF2(a > b)
    k_cmple: IF2(a <= b)
    k_goto:
        GO(e->target);
    k_aload:
    {
        if (sp < floor4)
            goto hand_over;
        uint16_t i = Swap(tos), ref = R16(sp - 4);
        if (ref == 0 || i >= R16(ref + tov::kArrayLengthAt))
            goto hand_over;  // the interpreter raises the fault at this pc
        tos = RAW(ref + tov::kArrayHeaderSize + 2 * i);
        WRAW(sp - 4, tos);
        sp = static_cast<uint16_t>(sp - 2);
        NEXT();
    }
    k_astore:
    {
        uint16_t i = R16(sp - 4), ref = R16(sp - 6);
        if (ref == 0 || i >= R16(ref + tov::kArrayLengthAt))
            goto hand_over;
        uint16_t at = static_cast<uint16_t>(ref + tov::kArrayHeaderSize + 2 * i);
        if (at < codeEnd)
            goto hand_over;  // a store into the code: the interpreter makes it, the translations go
        WRAW(at, tos);
        sp = static_cast<uint16_t>(sp - 6);
        tos = RAW(sp - 2);  // after the store: the element may be the word under the top
        NEXT();
    }
    k_pop:
        sp = static_cast<uint16_t>(sp - 2);
        tos = RAW(sp - 2);
        NEXT();
    k_dup:
        ROOM(room1);
        WRAW(sp, tos);
        sp = static_cast<uint16_t>(sp + 2);
        NEXT();
    k_getstatic:
        ROOM(room1);
        tos = RAW(statics + static_cast<uint16_t>(e->a));
        WRAW(sp, tos);
        sp = static_cast<uint16_t>(sp + 2);
        NEXT();
    k_putstatic:
    {
        uint16_t at = static_cast<uint16_t>(statics + static_cast<uint16_t>(e->a));
        if (at < codeEnd)
            goto hand_over;
        WRAW(at, tos);
        sp = static_cast<uint16_t>(sp - 2);
        tos = RAW(sp - 2);
        NEXT();
    }
    // Objects and byte arrays; a null reference or an index past the end
    // hands over, and the interpreter raises the fault at this pc.
    k_getfield:
    {
        uint16_t ref = Swap(tos);
        if (ref == 0 || sp < floor2)
            goto hand_over;
        tos = RAW(ref + static_cast<uint16_t>(e->a));
        WRAW(sp - 2, tos);
        NEXT();
    }
    k_putfield:
    {
        uint16_t ref = R16(sp - 4);
        uint16_t at = static_cast<uint16_t>(ref + static_cast<uint16_t>(e->a));
        if (ref == 0 || at < codeEnd)
            goto hand_over;
        WRAW(at, tos);
        sp = static_cast<uint16_t>(sp - 4);
        tos = RAW(sp - 2);  // after the store: the field may be the word under the top
        NEXT();
    }
    k_arraylength:
    {
        uint16_t ref = Swap(tos);
        if (ref == 0 || sp < floor2)
            goto hand_over;
        tos = RAW(ref + tov::kArrayLengthAt);
        WRAW(sp - 2, tos);
        NEXT();
    }
    k_baload:
    {
        if (sp < floor4)
            goto hand_over;
        uint16_t i = Swap(tos), ref = R16(sp - 4);
        if (ref == 0 || i >= R16(ref + tov::kArrayLengthAt))
            goto hand_over;
        tos = Swap(static_cast<uint16_t>(static_cast<int8_t>(m[static_cast<uint16_t>(ref + tov::kArrayHeaderSize + i)])));
        WRAW(sp - 4, tos);
        sp = static_cast<uint16_t>(sp - 2);
        NEXT();
    }
    k_bastore:
    {
        uint16_t i = R16(sp - 4), ref = R16(sp - 6);
        if (ref == 0 || i >= R16(ref + tov::kArrayLengthAt))
            goto hand_over;
        uint16_t at = static_cast<uint16_t>(ref + tov::kArrayHeaderSize + i);
        if (at < codeEnd)
            goto hand_over;
        m[at] = static_cast<uint8_t>(Swap(tos));
        sp = static_cast<uint16_t>(sp - 6);
        tos = RAW(sp - 2);
        NEXT();
    }
    k_i2b:
        if (sp < floor2)
            goto hand_over;
        tos = Swap(static_cast<uint16_t>(static_cast<int8_t>(Swap(tos) & 0xFF)));
        WRAW(sp - 2, tos);
        NEXT();
    k_ldc:
        ROOM(room1);
        tos = RAW(strings + static_cast<uint16_t>(e->a));
        WRAW(sp, tos);
        sp = static_cast<uint16_t>(sp + 2);
        NEXT();
    // Both words off, the result pushed where the first lay; a division by zero hands over.
    k_idiv:
    k_irem:
    {
        int16_t b = static_cast<int16_t>(Swap(tos));
        if (b == 0 || sp < floor4 || static_cast<uint32_t>(sp - 4) - codeEnd > room1)
            goto hand_over;
        int16_t a = S16(sp - 4);
        int32_t r = e->kind == kStreamDiv ? static_cast<int32_t>(a) / b : static_cast<int32_t>(a) % b;
        tos = Swap(static_cast<uint16_t>(r));
        WRAW(sp - 4, tos);
        sp = static_cast<uint16_t>(sp - 2);
        NEXT();
    }

// Fused entries run only with room in the budget for all their parts and
// every check of the parts passed up front; else the first part runs alone.
// Every word the parts would write is written, in their order.
#define WHOLE(ok)                                               \
    if (left < e->parts - 1 || !(ok))                           \
        goto* e->plain;                                         \
    left -= e->parts - 1
#define LLOPS(expr, setCarry)                                   \
    {                                                           \
        WHOLE(static_cast<uint32_t>(sp) - codeEnd <= room2);    \
        uint16_t x = RAW(fp + e[0].a);                          \
        WRAW(sp, x);                                            \
        uint16_t y = RAW(fp + e[1].a);                          \
        WRAW(sp + 2, y);                                        \
        uint16_t a = R16(sp), b = Swap(y);                      \
        uint32_t r = (expr);                                    \
        setCarry;                                               \
        WRAW(sp, Swap(static_cast<uint16_t>(r)));               \
        WRAW(fp + e[3].a, Swap(static_cast<uint16_t>(r)));      \
        tos = RAW(sp - 2);                                      \
        GO(e + 4);                                              \
    }
#define COP(expr, setCarry)                                     \
    {                                                           \
        WHOLE(static_cast<uint32_t>(sp) - codeEnd <= room1 && sp >= floor2); \
        WRAW(sp, e[0].a);                                       \
        uint16_t a = Swap(tos), b = Swap(static_cast<uint16_t>(e[0].a)); \
        uint32_t r = (expr);                                    \
        setCarry;                                               \
        tos = Swap(static_cast<uint16_t>(r));                   \
        WRAW(sp - 2, tos);                                      \
        GO(e + 2);                                              \
    }
#define OPS(expr, setCarry)                                     \
    {                                                           \
        WHOLE(sp >= floor4);                                    \
        uint16_t a = R16(sp - 4), b = Swap(tos);                \
        uint32_t r = (expr);                                    \
        setCarry;                                               \
        WRAW(sp - 4, Swap(static_cast<uint16_t>(r)));           \
        WRAW(fp + e[1].a, Swap(static_cast<uint16_t>(r)));      \
        sp = static_cast<uint16_t>(sp - 4);                     \
        tos = RAW(sp - 2);                                      \
        GO(e + 2);                                              \
    }
#define LCIF(cond)                                              \
    {                                                           \
        WHOLE(static_cast<uint32_t>(sp) - codeEnd <= room2);    \
        uint16_t x = RAW(fp + e[0].a);                          \
        WRAW(sp, x);                                            \
        WRAW(sp + 2, e[1].a);                                   \
        int16_t a = static_cast<int16_t>(Swap(x)), b = static_cast<int16_t>(Swap(static_cast<uint16_t>(e[1].a))); \
        GO((cond) ? e[2].target : e + 3);                       \
    }
    f_lladds: LLOPS(static_cast<uint32_t>(a) + b, carry = r > 0xFFFF)
    f_llsubs: LLOPS(static_cast<uint16_t>(a - b), carry = a < b)
    f_llxors: LLOPS(static_cast<uint32_t>(a ^ b), (void)0)
    f_llands: LLOPS(static_cast<uint32_t>(a & b), (void)0)
    f_llors: LLOPS(static_cast<uint32_t>(a | b), (void)0)
    f_ll:
    {
        WHOLE(static_cast<uint32_t>(sp) - codeEnd <= room2);
        WRAW(sp, RAW(fp + e[0].a));
        tos = RAW(fp + e[1].a);
        WRAW(sp + 2, tos);
        sp = static_cast<uint16_t>(sp + 4);
        GO(e + 2);
    }
    f_cshl: COP(Shl(a, static_cast<int16_t>(b)), (void)0)
    f_cadd: COP(static_cast<uint32_t>(a) + b, carry = r > 0xFFFF)
    f_csub: COP(static_cast<uint16_t>(a - b), carry = a < b)
    f_cand: COP(static_cast<uint32_t>(a & b), (void)0)
    f_adds: OPS(static_cast<uint32_t>(a) + b, carry = r > 0xFFFF)
    f_subs: OPS(static_cast<uint16_t>(a - b), carry = a < b)
    f_xors: OPS(static_cast<uint32_t>(a ^ b), (void)0)
    f_ands: OPS(static_cast<uint32_t>(a & b), (void)0)
    f_ors: OPS(static_cast<uint32_t>(a | b), (void)0)
    f_shls: OPS(Shl(a, static_cast<int16_t>(b)), (void)0)
// x = y op (z << c): the three pushes, the shift's result over z, the
// operation's over y and its store, each word in the parts' order (a local
// read after the pushes before it, as the parts read it).
#define LLCSHLOPS(expr, setCarry)                               \
    {                                                           \
        WHOLE(static_cast<uint32_t>(sp) - codeEnd <= room3);    \
        uint16_t x = RAW(fp + e[0].a);                          \
        WRAW(sp, x);                                            \
        uint16_t y = RAW(fp + e[1].a);                          \
        WRAW(sp + 2, y);                                        \
        WRAW(sp + 4, e[2].a);                                   \
        uint16_t shifted = Shl(Swap(y), static_cast<int16_t>(Swap(static_cast<uint16_t>(e[2].a)))); \
        WRAW(sp + 2, Swap(shifted));                            \
        uint16_t a = Swap(x), b = shifted;                      \
        uint32_t r = (expr);                                    \
        setCarry;                                               \
        WRAW(sp, Swap(static_cast<uint16_t>(r)));               \
        WRAW(fp + e[5].a, Swap(static_cast<uint16_t>(r)));      \
        tos = RAW(sp - 2);                                      \
        GO(e + 6);                                              \
    }
    f_llcshladds: LLCSHLOPS(static_cast<uint32_t>(a) + b, carry = r > 0xFFFF)
    f_llcshlxors: LLCSHLOPS(static_cast<uint32_t>(a ^ b), (void)0)
    f_llcshlors: LLCSHLOPS(static_cast<uint32_t>(a | b), (void)0)
    f_lclt: LCIF(a < b)
    f_lcge: LCIF(a >= b)
    f_lcgt: LCIF(a > b)
    f_lcle: LCIF(a <= b)
    f_lceq: LCIF(a == b)
    f_lcne: LCIF(a != b)
    // The array sequences write their pushes before the checks (the array's
    // words are read after them, as the parts read them); a failed check
    // runs the parts one by one, which push the same words again, since no
    // local lies at or above sp (checked up front).
    f_lllas:
    {
        int32_t lastLocal = fp + std::max({e[0].a, e[1].a, e[2].a}) + 2;
        WHOLE(static_cast<uint32_t>(sp) - codeEnd <= room3 && lastLocal <= sp);
        uint16_t ref = RAW(fp + e[0].a);
        WRAW(sp, ref);
        uint16_t i = RAW(fp + e[1].a);
        WRAW(sp + 2, i);
        uint16_t v = RAW(fp + e[2].a);
        WRAW(sp + 4, v);
        ref = Swap(ref);
        i = Swap(i);
        uint16_t at = static_cast<uint16_t>(ref + tov::kArrayHeaderSize + 2 * i);
        if (ref == 0 || i >= R16(ref + tov::kArrayLengthAt) || at < codeEnd) {
            left += e->parts - 1;
            goto* e->plain;
        }
        WRAW(at, v);
        tos = RAW(sp - 2);
        GO(e + 4);
    }
    f_llals:
    {
        int32_t lastLocal = fp + std::max({e[0].a, e[1].a, e[3].a}) + 2;
        WHOLE(static_cast<uint32_t>(sp) - codeEnd <= room2 && lastLocal <= sp);
        uint16_t ref = RAW(fp + e[0].a);
        WRAW(sp, ref);
        uint16_t i = RAW(fp + e[1].a);
        WRAW(sp + 2, i);
        ref = Swap(ref);
        i = Swap(i);
        if (ref == 0 || i >= R16(ref + tov::kArrayLengthAt)) {
            left += e->parts - 1;
            goto* e->plain;
        }
        uint16_t v = RAW(ref + tov::kArrayHeaderSize + 2 * i);
        WRAW(sp, v);
        WRAW(fp + e[3].a, v);
        tos = RAW(sp - 2);
        GO(e + 4);
    }

    k_link:
        ++left;  // no device instruction of its own
        GO(e->target);

    // Calls and returns, made by the interpreter's own code; the stream goes on
    // at the new pc's entry unless something the stream relies on changed.
    k_invokestatic:
    k_invokevirtual:
    k_return:
    k_ireturn:
    {
        VmInterpreter::Flow flow = VmInterpreter::Flow::Next;
        if (e->kind == kStreamInvokeVirtual) {
            uint16_t receiver = R16(sp - static_cast<uint16_t>(e->a));
            if (receiver == 0)
                goto hand_over;  // the interpreter raises the fault at this pc
            SAVE();
            flow = vm.Invoke(static_cast<uint16_t>(R16(receiver + tov::kObjectClassWordAt) + e->b),
                             static_cast<uint16_t>(e->pc + kDeviceLength<j_invokevirtual> - 1), e->pc);
        } else if (e->kind == kStreamInvokeStatic) {
            SAVE();
            flow = vm.Invoke(static_cast<uint16_t>(e->a),
                             static_cast<uint16_t>(e->pc + kDeviceLength<j_invokestatic> - 1), e->pc);
        } else {
            SAVE();
            vm.Return(e->kind == kStreamIReturn);
            if (vm.state_ == VmInterpreter::State::Ended) {
                why = VmStop::Ended;
                break;
            }
        }
        if (vm.extraWork_)  // a fault at the call (no room for the frame): its throw's work
            left -= vm.WorkNow(left);
        if (flow == VmInterpreter::Flow::Stop) {
            why = vm.stopReason_;
            break;
        }
        fp = vm.fp_;
        if (!cache_.ValidFor(vm.imageSize_, memory.CodeChanges()) || vm.pc_ >= codeEnd || fp < codeEnd ||
            fp > 0xFFFF - 512 || static_cast<int32_t>(vm.stackLimit_) - 2 < static_cast<int32_t>(codeEnd) + 8)
            continue;
        sp = vm.sp_;
        tos = RAW(sp - 2);
        room1 = static_cast<uint32_t>(vm.stackLimit_ - 2 - codeEnd);
        room2 = room1 - 2;
        room3 = room1 - 4;
        GO(cache_.EntryAt(vm.pc_, handlers, true));
    }

    k_handover:
    hand_over:
    {
        ++left;  // the interpreter counts it
        SAVE();
        SYNC();
        bool go = HandOver(left, why);
        mark = left;
        if (!go)
            break;
        continue;
    }
    out_budget:
        left = 0;
        SAVE();
        break;
#undef R16
#undef S16
#undef W16
#undef RAW
#undef WRAW
#undef GO
#undef NEXT
#undef ROOM
#undef SAVE
#undef BINARY
#undef BITWISE
#undef IF1
#undef IF2
#undef WHOLE
#undef LLOPS
#undef COP
#undef OPS
#undef LCIF
    }
    SYNC();
#undef SYNC
    return why;
}

#pragma GCC diagnostic pop
#else

VmStop StreamRunner::Run(uint64_t budget)
{
    int64_t left = static_cast<int64_t>(std::min<uint64_t>(budget, INT64_MAX));
    return InterpreterRest(left);
}

#endif
