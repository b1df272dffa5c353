#pragma once
// DeviceClock: the millisecond tick counter the link's waits and delays are measured with.

#include <cstdint>

class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    // Monotonic milliseconds.
    virtual int64_t NowMs() = 0;
    // Returns once the tick count has advanced by ms.
    virtual void Delay(int ms) = 0;

    // The process clock (steady_clock).
    static DeviceClock& System();
};
