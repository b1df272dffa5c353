// Proofs that a stretch of code keeps the stack and pc in bounds, for the interpreter's unchecked loop.
#include "vm/vm_proven_code.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kUnseen = INT32_MIN;
// A depth further from the entry than the whole stack can be is no proof.
constexpr int32_t kDepthBound = 65536;

// What an instruction does, as the unchecked loop runs it: the stack bytes it
// takes off and puts on (an instruction that reads words it leaves in place,
// dup or swap, counts them as taken and put back), and where it goes next.
struct Effect {
    int32_t pops = 0, pushes = 0;
    bool next = true;     // goes on to the following instruction
    bool branch = false;  // also (or only, with next false) to pc + its 16-bit offset
};

// False for an instruction that ends the proof's paths: the loop leaves the
// proof there (calls, returns, throws) or never runs it unchecked.
bool EffectOf(const uint8_t* m, uint16_t pc, Effect& e)
{
    switch (m[pc]) {
    case j_nop:
    case j_checkcast:
    case j_iinc:
        return true;
    case j_iconst_m1: case j_iconst_0: case j_iconst_1: case j_iconst_2: case j_iconst_3: case j_iconst_4:
    case j_iconst_5: case j_bipush: case j_sipush: case j_iload: case j_iload_0: case j_iload_1: case j_iload_2:
    case j_iload_3: case j_getstatic: case j_ldc: case j_ldc_w: case j_new:
        e.pushes = 2;
        return true;
    case j_istore: case j_istore_0: case j_istore_1: case j_istore_2: case j_istore_3: case j_putstatic: case j_pop:
        e.pops = 2;
        return true;
    case j_pop2:
        e.pops = 4;
        return true;
    case j_ifeq: case j_ifne: case j_iflt: case j_ifle: case j_ifgt: case j_ifge:
        e.pops = 2;
        e.branch = true;
        return true;
    case j_if_icmpeq: case j_if_icmpne: case j_if_icmplt: case j_if_icmpge: case j_if_icmpgt: case j_if_icmple:
    case j_if_acmpeq: case j_if_acmpne:
        e.pops = 4;
        e.branch = true;
        return true;
    case j_goto:
        e.next = false;
        e.branch = true;
        return true;
    case j_dup: e.pops = 2; e.pushes = 4; return true;
    case j_dup_x1: e.pops = 4; e.pushes = 6; return true;
    case j_dup_x2: e.pops = 6; e.pushes = 8; return true;
    case j_dup2: e.pops = 4; e.pushes = 8; return true;
    case j_dup2_x1: e.pops = 6; e.pushes = 10; return true;
    case j_dup2_x2: e.pops = 8; e.pushes = 12; return true;
    case j_swap: e.pops = 4; e.pushes = 4; return true;
    case j_iadd: case j_isub: case j_imul: case j_idiv: case j_irem: case j_ior: case j_iand: case j_ixor:
    case j_ishl: case j_ishr: case j_iushr: case j_iaload: case j_baload:
        e.pops = 4;
        e.pushes = 2;
        return true;
    case j_ineg: case j_i2b: case j_arraylength: case j_getfield: case j_instanceof: case j_newarray:
    case j_anewarray:
        e.pops = 2;
        e.pushes = 2;
        return true;
    case j_putfield:
        e.pops = 4;
        return true;
    case j_iastore: case j_bastore:
        e.pops = 6;
        return true;
    // Ends of a path: the loop checks again where it goes on.
    case j_invokevirtual:
        e.pops = m[pc + 1];  // the receiver is read this far below the top
        e.next = false;
        return false;
    case j_athrow: case j_ireturn:
        e.pops = 2;
        e.next = false;
        return false;
    default:  // invokestatic, return, and what the unchecked loop hands on
        e.next = false;
        return false;
    }
}

}  // namespace

void VmProvenCode::Clear()
{
    entryAt_.clear();
    current_.clear();
    read_.clear();
}

const VmProvenCode::Proof* VmProvenCode::FindAgain(const uint8_t* memory, uint32_t imageSize, uint16_t pc,
                                                   uint64_t epoch)
{
    if (entryAt_.empty())
        entryAt_.assign(65536, 0);
    uint16_t index = entryAt_[pc];
    if (index == 0) {
        if (current_.size() >= kMaxEntries)
            return nullptr;
        current_.emplace_back();
        read_.emplace_back();
        index = static_cast<uint16_t>(current_.size());
        entryAt_[pc] = index;
        Prove(memory, imageSize, pc, index - 1u);
    } else {
        // Something may have written the code since: the bytes the proof
        // read decide whether it still holds.
        const Read& read = read_[index - 1u];
        if (!read.bytes.empty() && std::memcmp(memory + read.from, read.bytes.data(), read.bytes.size()) != 0)
            Prove(memory, imageSize, pc, index - 1u);
    }
    current_[index - 1u].epoch = epoch;
    return &current_[index - 1u].proof;
}

void VmProvenCode::Prove(const uint8_t* m, uint32_t imageSize, uint16_t entryPc, size_t index)
{
    if (depth_.size() < imageSize)
        depth_.assign(imageSize, kUnseen);
    uint32_t from = entryPc, to = entryPc;  // the bytes read
    int32_t low = 0, high = 0;
    // An entry at an instruction the unchecked loop hands on would hand it
    // straight back.
    bool ok = entryPc < imageSize && !LeavesUnchecked(m[entryPc]);
    std::vector<std::pair<uint16_t, int32_t>> work;
    if (ok)
        work.emplace_back(entryPc, 0);
    while (ok && !work.empty()) {
        auto [pc, d] = work.back();
        work.pop_back();
        if (depth_[pc] != kUnseen) {
            ok = depth_[pc] == d;  // one depth per instruction, whichever way it is reached
            continue;
        }
        depth_[pc] = d;
        seen_.push_back(pc);
        from = std::min<uint32_t>(from, pc);
        to = std::max<uint32_t>(to, pc + 1u);
        if (LeavesUnchecked(m[pc]))
            continue;  // handed on before it runs: only its opcode was read
        uint32_t end = pc + static_cast<uint32_t>(DeviceLength(m[pc]));
        if (end > imageSize) {
            ok = false;
            break;
        }
        to = std::max(to, end);
        Effect e;
        bool goesOn = EffectOf(m, pc, e);
        // Every word taken off or put on, and the top read back after it.
        int32_t after = d - e.pops + e.pushes;
        low = std::min({low, d - e.pops - 2, after - 2});
        high = std::max({high, d, after});
        if (low < -kDepthBound || high > kDepthBound) {
            ok = false;
            break;
        }
        if (!goesOn)
            continue;
        if (e.next)
            work.emplace_back(static_cast<uint16_t>(end), after);
        if (e.branch) {
            int32_t target = static_cast<int32_t>(pc) + static_cast<int16_t>(m[pc + 1] << 8 | m[pc + 2]);
            if (target < 0 || static_cast<uint32_t>(target) >= imageSize) {
                ok = false;  // a branch out of the image
                break;
            }
            work.emplace_back(static_cast<uint16_t>(target), after);
        }
    }
    for (uint16_t pc : seen_)
        depth_[pc] = kUnseen;
    seen_.clear();
    read_[index].from = static_cast<uint16_t>(from);
    read_[index].bytes.assign(m + from, m + std::max(from, to));
    current_[index].proof = {ok, low, high};
}
