// The monotonic process clock behind the link's time-outs.

#include "device_clock.h"

#include <chrono>
#include <thread>

namespace {

// Implements the clock interface over the standard steady clock, so setting the system time does
// not disturb measured waits.
class SteadyClock : public DeviceClock {
public:
    int64_t NowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void Delay(int ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

} // namespace

DeviceClock& DeviceClock::System()
{
    // Built on the first call and shared by all callers.
    static SteadyClock clock;
    return clock;
}
