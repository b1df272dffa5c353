// TJVMHeap: the block cache over module memory reads.
#include "debugger/tjvm_heap.h"

#include <algorithm>
#include <new>

#include "app/eerror.h"
#include "debugger/module_memory_reader.h"

namespace {
// The module's memory ends here; the heap grows down towards the stack.
constexpr int kModuleMemoryTop = 32768;
}  // namespace

void TJVMHeap::Clear()
{
    for (Block& b : Blocks) {
        b.bytes.clear();
        b.bytes.shrink_to_fit();
        b.start = b.length = 0;
    }
    blockCount_ = 0;
}

const TJVMHeap::Block* TJVMHeap::FindBlock(int address, int length) const
{
    for (int i = 0; i < blockCount_; ++i) {
        const Block& b = Blocks[i];
        if (b.start <= address && b.start + b.length >= address + length)
            return &b;
    }
    return nullptr;
}

void TJVMHeap::Fetch(int address, int length)
{
    if (FindBlock(address, length))
        return;
    if (!reader_)
        throw EError(ecIDE, 1, 98);
    // Once every slot is in use only the last one is recycled: the first 49 stay
    // cached until the next Clear.
    int slot = blockCount_ < kMaxBlocks ? blockCount_ : kMaxBlocks - 1;
    Block& b = Blocks[slot];
    if (slot == blockCount_)
        blockCount_++;
    b.start = address;
    b.length = 0;
    try {
        b.bytes.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        throw EError(ecSYS, 30);
    }
    try {
        HeapPointer = reader_->QueryHeap(address, length, b.bytes.data());
    } catch (...) {
        // A failed read leaves no block that claims to hold the range.
        b.bytes.clear();
        blockCount_ = slot;
        throw;
    }
    b.length = length;
}

uint8_t TJVMHeap::ByteAt(int address)
{
    const Block* b = FindBlock(address, 1);
    if (!b) {
        // Every miss reads the bytes around the address, from 5 below it (never
        // below address 0) to 14 above it.
        Fetch(std::max(0, address - kMissBefore), kMissLength);
        b = FindBlock(address, 1);
        if (!b)
            throw EError(ecIDE, 1, 98);
    }
    return b->bytes[static_cast<size_t>(address - b->start)];
}

int TJVMHeap::HeapInUse()
{
    ByteAt(0);
    return kModuleMemoryTop - HeapPointer;
}
