// The host's steady clock for the virtual module.
#include "vm/vm_clock.h"

#include <chrono>

uint64_t SteadyVmClock::NowMicros()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
