#pragma once
// ModuleMemoryReader: the two memory reads the debugger makes of a stopped module, its stack and any range of its memory.

#include <cstdint>

#include "device/tsxcomm.h"

// Where the debugger's snapshots come from: the device link, or recorded memory in tests.
class ModuleMemoryReader {
public:
    virtual ~ModuleMemoryReader() = default;
    // The stack from stackBase upwards with the stack and frame pointers (relative to
    // stackBase) and the current method.
    virtual void QueryStack(int stackBase, TStackReply& snapshot) = 0;
    // Reads length bytes from address into destination; returns the module's heap pointer.
    virtual int QueryHeap(int address, int length, uint8_t* destination) = 0;
};

// The reads of a connection to the module.
class SXCommMemoryReader : public ModuleMemoryReader {
public:
    explicit SXCommMemoryReader(TSXComm& link) : link_(link) {}
    void QueryStack(int stackBase, TStackReply& snapshot) override { link_.QueryStack(stackBase, snapshot); }
    int QueryHeap(int address, int length, uint8_t* destination) override
    {
        return link_.QueryHeap(address, length, destination);
    }

private:
    TSXComm& link_;
};
