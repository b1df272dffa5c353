// The virtual line's clock: the host's steady time plus what was skipped while the line was idle.
#include "vm/vm_line_clock.h"

void VmLineClock::SkipTo(uint64_t micros)
{
    // One owner skips (the module's thread); a compare-and-swap keeps the
    // clock monotonic should two ever try at once.
    uint64_t skipped = skipped_.load(std::memory_order_acquire);
    for (;;) {
        uint64_t now = steady_.NowMicros() + skipped;
        if (micros <= now)
            return;
        if (skipped_.compare_exchange_weak(skipped, skipped + (micros - now), std::memory_order_acq_rel))
            return;
    }
}
