// The module's pins, slots and memories as the natives see them.
#include "vm/vm_peripherals.h"

// EEPROM starts with every byte 0xFF and is not touched by Reset.
VmPeripherals::VmPeripherals() : eeprom(kEepromSize, 0xFF) {}

// What the outside world set survives: external levels, analog levels and inputModel stay, and so
// does the pin log.
void VmPeripherals::Reset(uint64_t now)
{
    for (auto& p : pins) {
        p.output = false;
        p.driven = false;
    }
    registers.fill(0);
    for (auto& s : slots)
        s = VmSlot{};
    timerZero = now;
    resetAt = now;
}

bool VmPeripherals::ReadPin(int pin, uint64_t now) const
{
    const VmPin& p = pins[pin];
    if (p.output) {
        // For a running PWM, driven holds only the level of the last Drive, so the level must be
        // worked out from the time. Nothing is changed here, which lets natives sample times still
        // ahead.
        for (const VmSlot& s : slots)
            if (s.active && s.kind == VmPeripheralKind::Pwm && s.pin == pin)
                return PwmLevel(s, now);
        return p.driven;
    }
    if (inputModel)
        return inputModel(pin, now);
    return p.external;
}

void VmPeripherals::Drive(int pin, bool level, uint64_t now)
{
    VmPin& p = pins[pin];
    // Turning an input into an output counts as a change even at the same level. When the log is
    // full the pin still changes, only unlogged.
    bool changed = !p.output || p.driven != level;
    p.output = true;
    p.driven = level;
    if (changed && pinLog.size() < 100000)
        pinLog.push_back({now, static_cast<uint8_t>(pin), level});
}

int VmPeripherals::Install(VmPeripheralKind kind, int pin, int pin2, int a, int b)
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (slots[i].active)
            continue;
        // Clears what a stopped peripheral left behind, so that one can no longer be restarted.
        slots[i] = VmSlot{};
        slots[i].kind = kind;
        slots[i].active = true;
        slots[i].pin = pin;
        slots[i].pin2 = pin2;
        slots[i].a = a;
        slots[i].b = b;
        return i;
    }
    return -1;
}

void VmPeripherals::DeliverUartByte(int pin, uint8_t byte)
{
    for (auto& s : slots) {
        // A byte that finds 16 already waiting is lost.
        if (s.active && s.kind == VmPeripheralKind::UartRx && s.pin == pin && s.rxQueue.size() < 16)
            s.rxQueue.push_back(byte);
    }
}

namespace {

// The PWM times in force at a time: the next period's once it has begun.
void Settle(VmSlot& s, uint64_t now)
{
    if (s.nextA >= 0 && now >= s.nextFrom) {
        s.a = s.nextA;
        s.b = s.nextB;
        s.since = s.nextFrom;
        s.nextA = -1;
    }
}

constexpr uint64_t kPwmUnit = 10;  // microseconds

}  // namespace

void VmPeripherals::StartPwm(VmSlot& slot, uint64_t now)
{
    slot.since = now;
    slot.nextA = -1;
    Drive(slot.pin, PwmLevel(slot, now), now);
}

void VmPeripherals::UpdatePwm(VmSlot& slot, int high, int low, uint64_t now)
{
    Settle(slot, now);
    uint64_t period = static_cast<uint64_t>(slot.a + slot.b) * kPwmUnit;
    // A steady level (one time 0) has no periods: the new times start now.
    uint64_t next = now;
    // Times 3 and 7 make a period of 100 microseconds: begun at 1000 and updated at 1250, the new
    // times start at 1300. An update exactly on a boundary waits one full period.
    if (slot.a > 0 && slot.b > 0 && period > 0)
        next = slot.since + ((now - slot.since) / period + 1) * period;
    slot.nextA = high;
    slot.nextB = low;
    slot.nextFrom = next;
    // Puts the new times in force at once when next is now.
    Settle(slot, now);
}

bool VmPeripherals::PwmLevel(const VmSlot& slot, uint64_t now)
{
    int high = slot.a, low = slot.b;
    uint64_t since = slot.since;
    // The same choice as Settle, but without changing the slot, so a time ahead can be asked for.
    if (slot.nextA >= 0 && now >= slot.nextFrom) {
        high = slot.nextA;
        low = slot.nextB;
        since = slot.nextFrom;
    }
    if (high <= 0)
        return false;
    if (low <= 0)
        return true;
    uint64_t units = now > since ? (now - since) / kPwmUnit : 0;
    // With high 3 and low 7, 250 microseconds is unit 25, the fifth of its period counted from 0,
    // so the level is low.
    return units % static_cast<uint64_t>(high + low) < static_cast<uint64_t>(high);
}

void VmPeripherals::Stop(VmSlot& slot, uint64_t now)
{
    if (!slot.active)
        return;
    if (slot.kind == VmPeripheralKind::Pwm) {
        Settle(slot, now);
        // Taken before the pending times replace a and b, which would give the level of a waveform
        // that never ran.
        bool level = PwmLevel(slot, now);
        // Times given for a period that now never begins are still the last
        // ones given: the slot starts again with them.
        if (slot.nextA >= 0) {
            slot.a = slot.nextA;
            slot.b = slot.nextB;
            slot.nextA = -1;
        }
        slot.active = false;
        Drive(slot.pin, level, now);
        return;
    }
    slot.active = false;
}
