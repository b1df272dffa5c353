#pragma once
// VmLineClock: the virtual line's time, which the link and the module's firmware share: real time plus the idle time passed over.

#include <atomic>
#include <cstdint>

#include "vm/vm_clock.h"

// The firmware's timers (the hold window after a reset) and the link's waits
// run on it; the program's own natives do not (their delays stay real). It
// moves with the host's steady clock, and jumps ahead when its owner finds
// the line idle: the module's program not running, no byte on its way, the
// host waiting. Nothing happens in the time jumped over, so no step is lost;
// it only costs no time. It never goes back.
class VmLineClock : public VmClock {
public:
    uint64_t NowMicros() override { return steady_.NowMicros() + skipped_.load(std::memory_order_acquire); }
    // Moves the clock on to at least micros (a time of this clock); earlier times change nothing.
    void SkipTo(uint64_t micros);
    // All the time jumped over so far.
    uint64_t SkippedMicros() const { return skipped_.load(std::memory_order_acquire); }

private:
    SteadyVmClock steady_;
    std::atomic<uint64_t> skipped_{0};
};
