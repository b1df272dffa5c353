#pragma once
// VmClock: the time source of the virtual module, injectable so tests need not wait.

#include <cstdint>

class VmClock {
public:
    virtual ~VmClock() = default;
    // Microseconds since an arbitrary start; never goes backwards.
    virtual uint64_t NowMicros() = 0;
};

// The host's steady clock.
class SteadyVmClock : public VmClock {
public:
    uint64_t NowMicros() override;
};

// A clock that moves only when told to (tests).
class ManualVmClock : public VmClock {
public:
    uint64_t NowMicros() override { return now; }
    void Advance(uint64_t micros) { now += micros; }
    uint64_t now = 1000000;
};
