#pragma once
// RecordedModule: a fixture program stopped on the virtual module, with its stack and whole memory recorded for the debugger's tests.

#include <memory>
#include <string>
#include <vector>

#include "debugger/module_memory_reader.h"
#include "linker/linked_program.h"

// The module's memory as it was at one stop; every read is counted.
class RecordedMemory : public ModuleMemoryReader {
public:
    void QueryStack(int stackBase, TStackReply& snapshot) override;
    int QueryHeap(int address, int length, uint8_t* destination) override;

    // The stack reply as recorded (relative to the stack base it was read with).
    TStackReply stack;
    int stackBase = 0;
    std::vector<uint8_t> memory;  // addresses 0 .. 32767
    int heapPointer = 0;
    // The reads asked for, as (address, length).
    std::vector<std::pair<int, int>> heapReads;
    int stackReads = 0;

    int WordAt(int address) const { return memory.at(address) * 256 + memory.at(address + 1); }
    void SetWord(int address, int value);
};

// One stop of a fixture program.
struct RecordedStop {
    LinkedProgram program;
    RecordedMemory memory;
    int totalMemory = 0;
    int pc = 0;      // the module's program counter
    int javaPc = 0;  // its position in the current method's Java code
};

// Links mainClass from the fixtures, runs it on the virtual module to the first line of
// its source that holds marker, and records the stop. Fails the test on a failure.
std::unique_ptr<RecordedStop> RecordStop(const std::string& mainClass, const std::string& marker);
// The line of the fixture source that holds marker (0 when none).
int LineOf(const std::string& mainClass, const std::string& marker);

// The stop of a fixture program at its marker, recorded once per test program.
const RecordedStop& SharedStop(const std::string& mainClass, const std::string& marker);
// The word a local variable of the current frame holds at that stop.
int LocalWord(const RecordedStop& stop, const std::string& name);
