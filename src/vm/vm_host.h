#pragma once
// VmHost: what the interpreter needs of its surroundings (the terminal channel), injected by its owner.

#include <cstddef>
#include <cstdint>

// The answer to a terminal input poll.
enum class TerminalPoll {
    Byte,     // a byte has arrived
    None,     // the terminal has no byte waiting
    Pending,  // asked; the answer has not come yet
};

class VmHost {
public:
    virtual ~VmHost() = default;
    // Text the program sends to the terminal (one CPU.message call).
    virtual void TerminalText(const uint8_t* text, size_t size) = 0;
    // Terminal input. first is true when Terminal.getByte starts a new
    // request, false when it polls again for the answer to the same one.
    virtual TerminalPoll PollTerminalInput(bool first, uint8_t& byte) = 0;
};
