#pragma once
// StreamRunner: runs the interpreter's program from its translated stream, directly threaded, as the unchecked loop would.

#include <cstdint>

#include "vm/stream_cache.h"

class VmInterpreter;
enum class VmStop;

// The fast path behind VmInterpreter::Run without breakpoints or trace. Each
// entry's handler ends in its own jump to the next entry's; the top of the
// stack is kept in a register and every push and result is written to memory
// at once. Registers, memory, the budget and the instruction count stay
// exactly the interpreter's: whatever the stream does not run itself, or
// whose check fails (a fault, a push past the bound, a store into the code),
// the interpreter runs for exactly one instruction, and the stream goes on at
// the pc it leaves. Calls and returns are made by the interpreter's own call
// code from the stream, which then enters the new pc's entry.
class StreamRunner {
public:
    explicit StreamRunner(VmInterpreter& vm) : vm_(vm) {}

    // As the interpreter's unchecked loop: at most budget instructions.
    VmStop Run(uint64_t budget);

    const StreamCache& Cache() const { return cache_; }

private:
    // The interpreter runs the instruction at its pc; false when the Run ends there.
    bool HandOver(int64_t& left, VmStop& why);
    // The interpreter's loop runs the rest of the slice (frames the stream does not take).
    VmStop InterpreterRest(int64_t& left);

    VmInterpreter& vm_;
    StreamCache cache_;
};
