#pragma once
// QuietHost: a module host for interpreter tests that drops the terminal's text and never has input.

#include <cstddef>
#include <cstdint>

#include "vm/vm_host.h"

class QuietHost : public VmHost {
public:
    void TerminalText(const uint8_t*, size_t) override {}
    TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
};
