// Translation of device code into stream entries.
#include "vm/stream_cache.h"

#include <bit>
#include <cstring>
#include <utility>

#include "linker/device_isa.h"
#include "linker/tov_layout.h"
#include "vm/stream_fusion.h"

namespace {

// Translates the bytecode reachable from a pc into an array of entries, each holding the handler
// to run and its decoded operands. Reset binds the cache to a code image and must come before
// Translate, which can then be called for further start addresses and reuses entries already made.
// Translate follows straight runs from a work list, notes branches on the way and gives them their
// targets at the end. What it does not translate becomes a hand-over to the interpreter. Entries
// point at each other inside the array, so it must not be reallocated between resets.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A word's value in memory byte order (what the runner pushes as it stands).
int16_t Raw(uint16_t v)
{
    // On a little-endian host 0x0001 becomes 0x0100, whose bytes lie in memory as 00 01.
    if constexpr (std::endian::native == std::endian::little)
        v = static_cast<uint16_t>(v << 8 | v >> 8);
    return static_cast<int16_t>(v);
}

}  // namespace

void StreamCache::Reset(const uint8_t* memory, uint32_t codeEnd, uint64_t changes)
{
    // Only the pointer is kept, so the code must stay in place while Translate reads it.
    memory_ = memory;
    codeEnd_ = codeEnd;
    changes_ = changes;
    // Zero means not translated; otherwise the value is the entry's position plus 1.
    index_.assign(codeEnd, 0);
    // Entries: one per code byte at most, one branch-target hand-over per
    // branch (3 bytes each), and one link or hand-over ending each straight
    // run (a run starts at a pc not translated before, or at a branch): under
    // three per code byte. The array is left uninitialised, so the system
    // hands out its pages only as entries are written.
    size_t capacity = 3 * static_cast<size_t>(codeEnd) + 16;
    if (capacity != capacity_) {
        entries_.reset(new StreamEntry[capacity]);
        capacity_ = capacity;
    }
    // Old entries are not cleared, but with index_ zeroed Translate no longer finds them and
    // writes over them. Entry pointers taken before a Reset must not be used after it.
    count_ = 0;
}

void StreamCache::Translate(uint16_t start, const void* const* handlers, bool fuse)
{
    const uint8_t* m = memory_;
    std::vector<uint32_t> work{start};
    std::vector<std::pair<size_t, uint32_t>> branches;  // entry, target pc
    auto append = [&](uint8_t kind, uint32_t pc) -> StreamEntry& {
        StreamEntry& e = entries_[count_++];
        e = StreamEntry{handlers[kind], nullptr, 0, 0, static_cast<uint16_t>(pc), kind, 1, nullptr};
        return e;
    };
    const size_t from = count_;
    while (!work.empty()) {
        uint32_t p = work.back();
        work.pop_back();
        bool first = true;
        for (;;) {
            if (p >= codeEnd_) {  // off the code: the interpreter goes on there
                append(kStreamHandOver, p);
                break;
            }
            // A run that flows into translated code needs a link, since the next entry in the
            // array would not be the next instruction. A work item already translated on another
            // path needs nothing.
            if (index_[p]) {
                if (!first)
                    append(kStreamLink, p).target = &entries_[index_[p] - 1];
                break;
            }
            first = false;
            uint8_t op = m[p];
            int len = DeviceLength(op);
            // Recorded just before the append it refers to: the next entry lands at count_. An
            // append in between would send branches to the wrong entry.
            index_[p] = static_cast<uint32_t>(count_ + 1);
            // An opcode without a length, or an instruction cut off by the end of the code, is
            // handed over before its operands are read.
            if (len <= 0 || p + static_cast<uint32_t>(len) > codeEnd_) {
                append(kStreamHandOver, p);
                break;
            }
            auto branch = [&](uint8_t kind) {
                append(kind, p);
                // The offset is signed, counts from the opcode's own pc and wraps at 16 bits: at
                // pc 100, bytes FF F6 mean -10 and target 90.
                uint32_t target = static_cast<uint16_t>(p + static_cast<int16_t>(Word(m + p + 1)));
                branches.emplace_back(count_ - 1, target);
                if (target < codeEnd_)
                    work.push_back(target);
            };
            // Locals are 2 bytes wide, so a is a byte offset: local 3 gives 6.
            auto local = [&](uint8_t kind, int index) { append(kind, p).a = static_cast<int16_t>(2 * index); };
            bool end = false;
            switch (op) {
            case j_nop: append(kStreamNop, p); break;
            case j_iconst_m1: case j_iconst_0: case j_iconst_1: case j_iconst_2:
            case j_iconst_3: case j_iconst_4: case j_iconst_5:
                // The opcodes are consecutive, so the difference is the constant itself, from -1
                // to 5.
                append(kStreamConst, p).a = Raw(static_cast<uint16_t>(op - j_iconst_0));
                break;
            // Sign extension comes first, byte order second: FE is -2, or FFFE as a word.
            case j_bipush: append(kStreamConst, p).a = Raw(static_cast<uint16_t>(static_cast<int8_t>(m[p + 1]))); break;
            case j_sipush: append(kStreamConst, p).a = Raw(Word(m + p + 1)); break;
            case j_iload: local(kStreamLoad, m[p + 1]); break;
            case j_iload_0: case j_iload_1: case j_iload_2: case j_iload_3: local(kStreamLoad, op - j_iload_0); break;
            case j_istore: local(kStreamStore, m[p + 1]); break;
            case j_istore_0: case j_istore_1: case j_istore_2: case j_istore_3:
                local(kStreamStore, op - j_istore_0);
                break;
            case j_iinc: {
                StreamEntry& e = append(kStreamInc, p);
                e.a = static_cast<int16_t>(2 * m[p + 1]);
                // Kept as a signed number in host order, unlike the pushed constants: FF means -1.
                e.b = static_cast<int8_t>(m[p + 2]);
                break;
            }
            case j_iadd: append(kStreamAdd, p); break;
            case j_isub: append(kStreamSub, p); break;
            case j_imul: append(kStreamMul, p); break;
            case j_ixor: append(kStreamXor, p); break;
            case j_iand: append(kStreamAnd, p); break;
            case j_ior: append(kStreamOr, p); break;
            case j_ishl: append(kStreamShl, p); break;
            case j_ishr: append(kStreamShr, p); break;
            case j_iushr: append(kStreamUshr, p); break;
            case j_ineg: append(kStreamNeg, p); break;
            case j_ifeq: branch(kStreamIfEq); break;
            case j_ifne: branch(kStreamIfNe); break;
            case j_iflt: branch(kStreamIfLt); break;
            case j_ifge: branch(kStreamIfGe); break;
            case j_ifgt: branch(kStreamIfGt); break;
            case j_ifle: branch(kStreamIfLe); break;
            case j_if_icmpeq: case j_if_acmpeq: branch(kStreamCmpEq); break;
            case j_if_icmpne: case j_if_acmpne: branch(kStreamCmpNe); break;
            case j_if_icmplt: branch(kStreamCmpLt); break;
            case j_if_icmpge: branch(kStreamCmpGe); break;
            case j_if_icmpgt: branch(kStreamCmpGt); break;
            case j_if_icmple: branch(kStreamCmpLe); break;
            case j_goto:
                branch(kStreamGoto);
                end = true;
                break;
            case j_iaload: append(kStreamArrayLoad, p); break;
            case j_iastore: append(kStreamArrayStore, p); break;
            case j_pop: append(kStreamPop, p); break;
            case j_dup: append(kStreamDup, p); break;
            case j_getstatic: append(kStreamGetStatic, p).a = static_cast<int16_t>(Word(m + p + 1)); break;
            case j_putstatic: append(kStreamPutStatic, p).a = static_cast<int16_t>(Word(m + p + 1)); break;
            case j_invokestatic:
                // The run ends at a call, and neither the callee nor the code after it is queued;
                // they are translated when a branch or another Translate call reaches them.
                append(kStreamInvokeStatic, p).a = static_cast<int16_t>(Word(m + p + 1));
                end = true;
                break;
            case j_invokevirtual: {
                StreamEntry& e = append(kStreamInvokeVirtual, p);
                e.a = m[p + 1];
                e.b = m[p + 2];
                end = true;
                break;
            }
            case j_getfield: append(kStreamGetField, p).a = static_cast<int16_t>(Word(m + p + 1)); break;
            case j_putfield: append(kStreamPutField, p).a = static_cast<int16_t>(Word(m + p + 1)); break;
            case j_arraylength: append(kStreamArrayLength, p); break;
            case j_baload: append(kStreamByteLoad, p); break;
            case j_bastore: append(kStreamByteStore, p); break;
            case j_i2b: append(kStreamI2b, p); break;
            // The string table's entry, as an offset from the table.
            case j_ldc: append(kStreamLdc, p).a = static_cast<int16_t>(tov::kStringIndexEntrySize * m[p + 1]); break;
            case j_ldc_w: append(kStreamLdc, p).a = static_cast<int16_t>(tov::kStringIndexEntrySize * m[p + 2]); break;
            case j_idiv: append(kStreamDiv, p); break;
            case j_irem: append(kStreamRem, p); break;
            case j_checkcast: append(kStreamNop, p); break;  // the image carries no class to check
            case j_return: append(kStreamReturn, p); end = true; break;
            case j_ireturn: append(kStreamIReturn, p); end = true; break;
            default:  // throws, allocation, fields, switches, wide, the rest: the interpreter runs them
                append(kStreamHandOver, p);
                end = true;
                break;
            }
            if (end)
                break;
            p += static_cast<uint32_t>(len);
        }
    }
    // Done once the work list is empty, when every target inside the code has its entry; appending
    // earlier could also put a hand-over in the middle of a run. The hand-over below serves
    // targets past the code and carries the target's pc, not the branch's.
    for (auto [at, target] : branches) {
        if (target < codeEnd_ && index_[target])
            entries_[at].target = &entries_[index_[target] - 1];
        else
            entries_[at].target = &append(kStreamHandOver, target);
    }
    // Comes last, so that fusion gets this call's entries with their targets filled in.
    if (fuse)
        FuseStream(entries_.get(), from, count_, handlers);
}
