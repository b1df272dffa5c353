#pragma once
// TJVMStack: one snapshot of the stopped module's stack memory, with its stack and frame pointers and current method.

#include <cstdint>
#include <vector>

class ModuleMemoryReader;

// The stack of one stop of the module, as the stack reply sent it.
class TJVMStack {
public:
    virtual ~TJVMStack() = default;

    // Module address where the stack memory begins; set before each QueryStack.
    int StackBase = 0;
    // Stack pointer and frame pointer of the current frame, relative to StackBase.
    int StackPointer = 0;
    int FramePointer = 0;
    // Image address of the method record the current frame belongs to.
    int CurrentMethod = 0;
    // The stack memory from StackBase upwards.
    std::vector<uint8_t> Contents;

    // Replaces the snapshot with the module's current stack; the reader's errors propagate.
    void QueryStack(ModuleMemoryReader& reader);
    int size() const { return static_cast<int>(Contents.size()); }
    // The byte at offset; IDE 1 with 98 outside the snapshot.
    uint8_t ByteAt(int offset) const;
    // The big-endian word at offset.
    int WordAt(int offset) const { return ByteAt(offset) * 256 + ByteAt(offset + 1); }
};
