// Input drives of the module's pins as functions of time.
#include "vm/pin_inputs.h"

#include <algorithm>

namespace {
// Answers what is driven onto a pin at a given time, and how many rising edges it has had, by
// walking a per-pin list of drives. The setters all go through Add, which keeps each list strictly
// ascending in start time; the queries rely on that order. Forget trims the front of a list and
// folds the lost edges and the last level into totals from which RisingEdges starts.
bool PinOk(int pin) { return pin >= 0 && pin < PinInputs::kPinCount; }
}  // namespace

void PinInputs::Add(int pin, const Drive& d)
{
    if (!PinOk(pin))
        return;
    auto& list = drives_[pin];
    // Erasing equal start times too keeps the starts distinct: with drives at 100, 200 and 300,
    // adding one at 200 leaves 100 and the new 200.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Drive& e) { return e.from >= d.from; }),
               list.end());
    list.push_back(d);
}

void PinInputs::SetLevel(int pin, uint64_t at, bool level) { Add(pin, {at, Drive::Level, level, 0}); }

bool PinInputs::SetPulseTrain(int pin, uint64_t at, uint64_t periodMicros)
{
    if (periodMicros < 2 || !PinOk(pin))
        return false;
    Add(pin, {at, Drive::Pulse, false, periodMicros});
    return true;
}

void PinInputs::Release(int pin, uint64_t at) { Add(pin, {at, Drive::Off, false, 0}); }

bool PinInputs::LevelOf(const Drive& d, uint64_t t)
{
    // t must not lie before d.from, or the unsigned difference wraps. An odd period has the
    // shorter half high: 5 gives 2 high and 3 low.
    if (d.kind == Drive::Pulse)
        return (t - d.from) % d.period < d.period / 2;
    return d.level;
}

std::optional<bool> PinInputs::Level(int pin, uint64_t t) const
{
    if (!PinOk(pin))
        return std::nullopt;
    const auto& list = drives_[pin];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->from > t)
            continue;
        if (it->kind == Drive::Off)
            return std::nullopt;
        return LevelOf(*it, t);
    }
    return std::nullopt;
}

uint64_t PinInputs::RisingEdges(int pin, uint64_t t) const
{
    if (!PinOk(pin))
        return 0;
    uint64_t edges = forgottenEdges_[pin];
    bool last = forgottenLevel_[pin];
    const auto& list = drives_[pin];
    for (size_t i = 0; i < list.size() && list[i].from <= t; ++i) {
        const Drive& d = list[i];
        uint64_t end = i + 1 < list.size() ? std::min(list[i + 1].from, t + 1) : t + 1;  // exclusive
        if (d.kind == Drive::Off) {
            last = false;
            continue;
        }
        if (d.kind == Drive::Level) {
            if (d.level && !last)
                ++edges;
            last = d.level;
            continue;
        }
        // A square wave rises at its start and at the start of every later period.
        uint64_t span = end - d.from;
        // Rounds up, as the rise at the start counts: period 100 from 0 with t = 250 gives span
        // 251 and 3 edges, at 0, 100 and 200.
        edges += (span + d.period - 1) / d.period;
        if (last)
            --edges;  // already high: its first half is no edge
        last = LevelOf(d, end - 1);
    }
    return edges;
}

uint64_t PinInputs::PulsePeriodAt(int pin, uint64_t t) const
{
    if (!PinOk(pin))
        return 0;
    const auto& list = drives_[pin];
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->from <= t)
            return it->kind == Drive::Pulse ? it->period : 0;
    return 0;
}

void PinInputs::Forget(uint64_t t)
{
    for (int pin = 0; pin < kPinCount; ++pin) {
        auto& list = drives_[pin];
        // Keep the drive in force at t and everything after it.
        size_t keep = 0;
        while (keep + 1 < list.size() && list[keep + 1].from <= t)
            ++keep;
        if (keep == 0)
            continue;
        // keep is at least 1, so this start is above an earlier one and subtracting 1 cannot wrap.
        uint64_t before = list[keep].from - 1;
        // Must run before forgottenLevel_ changes and the drives go, since RisingEdges reads both.
        forgottenEdges_[pin] = RisingEdges(pin, before);
        std::optional<bool> level = Level(pin, before);
        forgottenLevel_[pin] = level.value_or(false);
        list.erase(list.begin(), list.begin() + keep);
    }
}
