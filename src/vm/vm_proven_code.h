#pragma once
// VmProvenCode: stretches of a program's code proved, once, to keep the stack and pc in bounds.

#include <cstdint>
#include <vector>

#include "linker/device_isa.h"

// The interpreter's unchecked loop runs code without the per-push stack test
// and without cutting pc, sp and the frame pointer to 16 bits. That is exact
// only where the code itself guarantees it, so each place the loop may start
// at (an entry: a method's first instruction, the instruction after a call,
// a handler, wherever a run resumes) is proved here once: every path from it
// up to a call, a return, a throw or an instruction the unchecked loop leaves
// to the checked one keeps every instruction and branch target inside the
// image and gives each instruction one stack depth relative to the entry.
// The proof states the lowest and highest stack byte any of those
// instructions touches, relative to the stack pointer at the entry, so one
// comparison each way at the entry stands for every push and pop after it.
//
// Code can be written while a program runs (a corrupt program can store into
// its own image). Each proof keeps a copy of the bytes it read; the
// interpreter counts every possible write into the image as a new epoch, and
// a proof from an older epoch is compared with memory again before it is used.
class VmProvenCode {
public:
    struct Proof {
        bool ok = false;     // false: the entry cannot be proved; run it checked
        int32_t low = 0;     // lowest byte touched, relative to the entry's sp (0 or below)
        int32_t high = 0;    // highest sp reached, relative to the entry's sp (0 or above)
    };

    // The proof for an entry at pc of the image [0, imageSize) in memory;
    // nullptr when no more entries can be kept (run checked).
    const Proof* Find(const uint8_t* memory, uint32_t imageSize, uint16_t pc, uint64_t epoch)
    {
        // The usual case, on every call and return: a proof of this epoch.
        if (!entryAt_.empty()) {
            uint16_t index = entryAt_[pc];
            if (index != 0 && current_[index - 1u].epoch == epoch)
                return &current_[index - 1u].proof;
        }
        return FindAgain(memory, imageSize, pc, epoch);
    }
    // Forgets every proof (a new image, or a new start).
    void Clear();

    // Instructions the unchecked loop never runs: it hands them to the
    // checked loop before they start (variable length, subroutines, and
    // bytes that are no instruction this machine runs).
    static bool LeavesUnchecked(uint8_t opcode)
    {
        return DeviceLength(opcode) == 0 || opcode == j_jsr || opcode == j_ret || opcode == j_invokeinterface ||
               opcode == j_ldc2_w;
    }

    // The most entries kept; later ones run checked.
    static constexpr size_t kMaxEntries = 4096;

private:
    // A proof and the epoch it was last found to hold in.
    struct Current {
        Proof proof;
        uint64_t epoch = 0;
    };
    // The bytes a proof read: [from, from + bytes.size()).
    struct Read {
        uint16_t from = 0;
        std::vector<uint8_t> bytes;
    };
    const Proof* FindAgain(const uint8_t* memory, uint32_t imageSize, uint16_t pc, uint64_t epoch);
    void Prove(const uint8_t* memory, uint32_t imageSize, uint16_t pc, size_t index);

    std::vector<uint16_t> entryAt_;  // per address: 0, or the index + 1 of its entry
    std::vector<Current> current_;
    std::vector<Read> read_;
    std::vector<int32_t> depth_;     // scratch for a proof: depth per address, or kUnseen
    std::vector<uint16_t> seen_;     // scratch: the addresses whose depth is set
};
