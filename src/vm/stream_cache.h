#pragma once
// StreamCache: the translations of device code into stream entries, made at a pc's first execution and kept per image.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vm/stream_entry.h"

// Each pc of the code maps to at most one entry (the index); a translation
// follows the straight line from a pc and every branch target it meets, and
// ends at an instruction the stream does not run itself (a hand-over entry),
// at an unconditional jump, a call or a return, or where it meets code
// translated before (a link). Entries never move until Reset, so branch
// targets are kept as pointers.
class StreamCache {
public:
    // Forgets every translation: the code is memory[0, codeEnd) as of the
    // memory's change count changes.
    void Reset(const uint8_t* memory, uint32_t codeEnd, uint64_t changes);
    bool ValidFor(uint32_t codeEnd, uint64_t changes) const
    {
        return entries_ && codeEnd == codeEnd_ && changes == changes_;
    }

    // The entry of pc (< CodeEnd), translated now if it has none yet.
    StreamEntry* EntryAt(uint16_t pc, const void* const* handlers, bool fuse)
    {
        uint32_t i = index_[pc];
        if (!i) {
            Translate(pc, handlers, fuse);
            i = index_[pc];
        }
        return &entries_[i - 1];
    }

    uint32_t CodeEnd() const { return codeEnd_; }
    size_t EntryCount() const { return count_; }
    // Host memory the translations take: the entries made (the room reserved
    // for them is claimed from the system only as it is used) and the index.
    size_t HostBytes() const { return count_ * sizeof(StreamEntry) + index_.size() * sizeof(uint32_t); }
    size_t ReservedBytes() const { return capacity_ * sizeof(StreamEntry) + index_.size() * sizeof(uint32_t); }

private:
    void Translate(uint16_t start, const void* const* handlers, bool fuse);

    const uint8_t* memory_ = nullptr;
    uint32_t codeEnd_ = 0;
    uint64_t changes_ = 0;
    std::vector<uint32_t> index_;  // per code byte: entry number + 1, 0 while not translated
    std::unique_ptr<StreamEntry[]> entries_;
    size_t capacity_ = 0, count_ = 0;
};
