#pragma once
// PinInputs: what the outside world puts on the module's input pins over time (levels, pulse trains).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Each pin holds a time-ordered list of drives: from a time on, a steady
// level or a square wave starting high. The natives look ahead in time (a
// count or a pulse measurement is computed when it starts), so an input is
// a function of time, not a value that changes under them. A pin with no
// drive in force reads its own external level.
class PinInputs {
public:
    static constexpr int kPinCount = 16;

    // From time at on the pin reads level. Drives set for later times are
    // replaced; earlier ones stay, so a script can lay out its orders in time order.
    void SetLevel(int pin, uint64_t at, bool level);
    // From time at on the pin carries a square wave of period micros (high
    // for the first half); a period under 2 microseconds is refused (false).
    bool SetPulseTrain(int pin, uint64_t at, uint64_t periodMicros);
    // From time at on the pin reads its external level again.
    void Release(int pin, uint64_t at);

    // The level the pin reads at a time; none when no drive is in force.
    std::optional<bool> Level(int pin, uint64_t t) const;
    // Rising edges the drives put on the pin from its first drive up to time t.
    uint64_t RisingEdges(int pin, uint64_t t) const;
    // Whether a pulse train is in force at time t, and its period.
    uint64_t PulsePeriodAt(int pin, uint64_t t) const;

    // Drops drives that ended before time t (the module never looks back in time).
    void Forget(uint64_t t);

private:
    struct Drive {
        enum Kind : uint8_t { Level, Pulse, Off };
        uint64_t from = 0;
        Kind kind = Off;
        bool level = false;
        uint64_t period = 0;
    };
    void Add(int pin, const Drive& d);
    static bool LevelOf(const Drive& d, uint64_t t);

    std::array<std::vector<Drive>, kPinCount> drives_{};
    // Rising edges of the drives Forget dropped, and the level they left.
    std::array<uint64_t, kPinCount> forgottenEdges_{};
    std::array<bool, kPinCount> forgottenLevel_{};
};
