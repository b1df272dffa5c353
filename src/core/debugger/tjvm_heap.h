#pragma once
// TJVMHeap: a cache of the module memory blocks read while the module is stopped, so that reads near one address need one exchange.

#include <cstdint>
#include <vector>

class ModuleMemoryReader;

// Module memory seen through at most 50 cached blocks.
class TJVMHeap {
public:
    static constexpr int kMaxBlocks = 50;
    // A miss reads this many bytes, from kMissBefore below the address.
    static constexpr int kMissLength = 20;
    static constexpr int kMissBefore = 5;

    struct Block {
        int start = 0;
        int length = 0;
        std::vector<uint8_t> bytes;
    };

    TJVMHeap() = default;
    virtual ~TJVMHeap() { TJVMHeap::Clear(); }
    TJVMHeap(const TJVMHeap&) = delete;
    TJVMHeap& operator=(const TJVMHeap&) = delete;

    // Frees every block.
    virtual void Clear();
    // Makes sure [address, address + length) is cached; the reader's errors propagate.
    virtual void Fetch(int address, int length);

    // The reads go through this reader (the debug run's connection); null: none.
    void SetReader(ModuleMemoryReader* reader) { reader_ = reader; }
    // The first block, in slot order, that holds all of [address, address + length).
    const Block* FindBlock(int address, int length) const;
    // The byte at a module address, fetched on a miss.
    uint8_t ByteAt(int address);
    // The big-endian word at a module address.
    int WordAt(int address) { return ByteAt(address) * 256 + ByteAt(address + 1); }
    // Bytes of heap in use: 32768 minus the heap pointer of the last memory reply.
    int HeapInUse();

    int BlockCount() const { return blockCount_; }
    const Block& BlockAt(int slot) const { return Blocks[slot]; }
    int HeapPointer = 0;

private:
    Block Blocks[kMaxBlocks];
    int blockCount_ = 0;
    ModuleMemoryReader* reader_ = nullptr;
};
