// The module's pins, slots and memories as the natives see them.
#include "vm/vm_peripherals.h"

VmPeripherals::VmPeripherals() : eeprom(kEepromSize, 0xFF) {}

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
}

bool VmPeripherals::ReadPin(int pin, uint64_t now) const
{
    const VmPin& p = pins[pin];
    if (p.output)
        return p.driven;
    if (inputModel)
        return inputModel(pin, now);
    return p.external;
}

void VmPeripherals::Drive(int pin, bool level, uint64_t now)
{
    VmPin& p = pins[pin];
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
        if (s.active && s.kind == VmPeripheralKind::UartRx && s.pin == pin && s.rxQueue.size() < 16)
            s.rxQueue.push_back(byte);
    }
}
