// FinallySubroutines: the extent of each jsr subroutine of a method, by following its branches.
#include "linker/finally_subroutines.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "classfile/cjava_class.h"
#include "classfile/java_opcodes.h"
#include "linker/instruction_walk.h"

namespace {

int S16(const uint8_t* at) { return static_cast<int16_t>(at[0] << 8 | at[1]); }
int S32(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]);
}

bool IsConditionalBranch(int op) { return (op >= op_ifeq && op <= op_if_acmpne) || op == op_ifnull || op == op_ifnonnull; }

bool EndsFlow(int op) { return op == op_ret || (op >= op_ireturn && op <= op_return) || op == op_athrow; }

// The instructions control may pass to after the one at `at` (opcode op), the next one
// (`next`) included when control can fall through to it.
std::vector<int> Successors(const uint8_t* code, int at, int op, int next)
{
    std::vector<int> to;
    if (op == op_wide)
        return code[at + 1] == op_ret ? to : std::vector<int>{next};
    if (EndsFlow(op))
        return to;
    if (op == op_goto) {
        to.push_back(at + S16(code + at + 1));
    } else if (op == op_goto_w) {
        to.push_back(at + S32(code + at + 1));
    } else if (IsConditionalBranch(op)) {
        to.push_back(at + S16(code + at + 1));
        to.push_back(next);
    } else if (op == op_tableswitch) {
        const int low = (at & ~3) + 8;
        to.push_back(at + S32(code + low - 4));
        const int count = S32(code + low + 4) - S32(code + low) + 1;
        for (int i = 0; i < count; ++i)
            to.push_back(at + S32(code + low + 8 + 4 * i));
    } else if (op == op_lookupswitch) {
        const int pairsAt = (at & ~3) + 8;
        to.push_back(at + S32(code + pairsAt - 4));
        const int pairs = S32(code + pairsAt);
        for (int i = 0; i < pairs; ++i)
            to.push_back(at + S32(code + pairsAt + 8 + 8 * i));
    } else {
        // Everything else falls through, a jsr too: the subroutine it calls returns behind it.
        to.push_back(next);
    }
    return to;
}

}  // namespace

std::vector<FinallySubroutine> FinallySubroutines(const CJavaClass& cls, int methodIndex)
{
    const uint8_t* code = cls.Code(methodIndex);
    // Each instruction's start, with its opcode and the start of the next.
    std::map<int, std::pair<int, int>> instructions;
    std::vector<int> starts;
    int previous = -1;
    ForEachInstruction(cls, methodIndex, [&](int at, int op) {
        if (previous >= 0)
            instructions[previous].second = at;
        instructions[at] = {op, -1};
        previous = at;
        if (op == op_jsr)
            starts.push_back(at + S16(code + at + 1));
        else if (op == op_jsr_w)
            starts.push_back(at + S32(code + at + 1));
    });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    std::vector<FinallySubroutine> subroutines;
    for (const int start : starts) {
        if (!instructions.count(start))
            continue;  // a jsr into the middle of an instruction: no subroutine to map
        std::map<int, bool> seen;
        std::vector<int> work{start};
        int end = start;
        while (!work.empty()) {
            const int at = work.back();
            work.pop_back();
            const auto found = instructions.find(at);
            if (found == instructions.end() || seen[at])
                continue;
            seen[at] = true;
            end = std::max(end, at);
            const auto [op, next] = found->second;
            for (const int to : Successors(code, at, op, next))
                if (to >= 0)
                    work.push_back(to);
        }
        subroutines.push_back({start, end});
    }
    return subroutines;
}
