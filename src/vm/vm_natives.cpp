// Handlers of the native methods of vorla.core (numbers of the first native table).
//
// Time-taking natives compute their result at once from the pin model and
// deliver it when the module's clock has advanced by the time they take, so
// the program waits on the real (or injected) clock while the firmware stays
// responsive. Natives the virtual module cannot carry out raise
// UnsupportedOperationException (fault code 8).
#include "vm/vm_natives.h"

#include <algorithm>

#include "linker/tov_layout.h"
#include "vm/vm_interpreter.h"

namespace {

using Kind = VmPeripheralKind;

// Drive, SetInput and ReadPin of the peripherals index pins with no check of their own, so a pin
// number from the program must pass here first.
bool PinOk(int pin) { return pin >= 0 && pin < VmPeripherals::kPinCount; }
// The installing natives return -1 when no slot is free; a program that passes that on fails here
// instead of indexing slots with it.
bool SlotOk(int slot) { return slot >= 0 && slot < VmPeripherals::kSlotCount; }
NativeResult IllegalArgument() { return NativeResult::Raise(kFaultIllegalArgument); }

// Samples of the pin model are taken every 10 microseconds, the pulse unit.
constexpr uint64_t kUnit = 10;

// Six slots of 16 registers take addresses 0 to 95, so address 37 is register 5 of slot 2;
// addresses 96 to 255 are plain storage.
NativeResult WriteRegister(NativeCall& c)
{
    VmPeripherals& p = c.vm.Peripherals();
    int address = c.Arg(0) & 0xFF;
    uint8_t value = static_cast<uint8_t>(c.Arg(1));
    if (address >= 96) {
        p.registers[address] = value;
        return NativeResult::Nothing();
    }
    VmSlot& slot = p.slots[address / 16];
    // Only register 0 of a running transmit UART acts on a write; other slot writes are dropped
    // without a fault. Once sent holds 65536 bytes, further ones are dropped too.
    if (slot.active && slot.kind == Kind::UartTx && address % 16 == 0 && slot.sent.size() < 65536)
        slot.sent.push_back(value);  // the transmit UART sends at once: its queue never fills
    return NativeResult::Nothing();
}

NativeResult ReadRegister(NativeCall& c)
{
    VmPeripherals& p = c.vm.Peripherals();
    int address = c.Arg(0) & 0xFF;
    if (address >= 96)
        return NativeResult::Return(p.registers[address]);
    const VmSlot& slot = p.slots[address / 16];
    int reg = address % 16;
    // A stopped slot keeps its kind, so without this test it would still answer as an ADC or UART.
    if (!slot.active)
        return NativeResult::Return(0);
    // The level is looked up at each read, so a new one set by the host shows at once.
    if (slot.kind == Kind::Adc && reg == 0)
        return NativeResult::Return(p.analog[slot.pin]);
    // The number of bytes waiting for RxRead, at most 16 because DeliverUartByte stops there.
    if (slot.kind == Kind::UartRx && reg == 1)
        return NativeResult::Return(static_cast<int>(slot.rxQueue.size()));
    return NativeResult::Return(0);
}

NativeResult WriteObject(NativeCall& c)
{
    uint16_t obj = static_cast<uint16_t>(c.Arg(0));
    int offset = c.Arg(1);
    if (obj == 0)
        return NativeResult::Raise(kFaultNullPointer);
    // The whole word must lie in the 32 KB: an object at 32760 accepts offset 6 (it ends at 32768)
    // but not 8. The sum is 32 bits wide, so it cannot wrap back into range.
    if (offset < 0 || offset % 2 != 0 || static_cast<uint32_t>(obj) + offset + 2 > kModuleMemorySize)
        return IllegalArgument();
    // SetWord rather than Data(), so that a write below the code end is counted as a change of the
    // code.
    c.vm.Memory().SetWord(static_cast<uint16_t>(obj + offset), static_cast<uint16_t>(c.Arg(2)));
    return NativeResult::Nothing();
}

NativeResult Delay(NativeCall& c)
{
    int time = c.Arg(0);
    if (time <= 0)
        return NativeResult::Nothing();
    // The argument counts units of 100 microseconds: 25 makes the call ready 2500 microseconds
    // after now.
    return NativeResult::Nothing(c.now + static_cast<uint64_t>(time) * 100);
}

NativeResult Message(NativeCall& c)
{
    VmMemory& m = c.vm.Memory();
    uint16_t data = static_cast<uint16_t>(c.Arg(0));
    int length = c.Arg(1);
    if (data == 0)
        return NativeResult::Raise(kFaultNullPointer);
    // Checked against the array's own length word. An argument is at most 32767, so a length that
    // passes also fits the text buffer.
    if (length < 0 || length > m.Word(static_cast<uint16_t>(data + tov::kArrayLengthAt)))
        return NativeResult::Raise(kFaultArrayIndex);
    if (length == 0)
        return NativeResult::Nothing();
    uint8_t text[32768];
    for (int i = 0; i < length; ++i)
        text[i] = m.Byte(static_cast<uint16_t>(data + tov::kArrayHeaderSize + i));
    c.vm.Host().TerminalText(text, static_cast<size_t>(length));
    return NativeResult::Nothing();
}

// The arguments of the natives that watch an input pin, (pin, time, level);
// false for a bad pin. The pin becomes an input.
struct PinWatch {
    int pin = 0;
    int time = 0;
    bool level = false;
};

// Fills w and turns the pin into an input. A bad pin returns false before anything is changed, and
// the caller must then not use w.pin.
bool WatchInput(NativeCall& c, PinWatch& w)
{
    w.pin = c.Arg(0);
    w.time = c.Arg(1);
    w.level = c.Arg(2) != 0;
    if (!PinOk(w.pin))
        return false;
    c.vm.Peripherals().SetInput(w.pin);
    return true;
}

// All samples are taken within this call, for times still ahead. An external level set while the
// program waits is therefore not seen; only inputModel can answer differently for each time.
NativeResult Count(NativeCall& c)
{
    PinWatch w;  // level: true counts rising edges
    if (!WatchInput(c, w))
        return IllegalArgument();
    if (w.time <= 0)
        return NativeResult::Return(0);
    VmPeripherals& p = c.vm.Peripherals();
    // The time is in milliseconds: 5 gives an end 5000 microseconds on, and 500 samples.
    uint64_t end = c.now + static_cast<uint64_t>(w.time) * 1000;
    int n = 0;
    bool last = p.ReadPin(w.pin, c.now);
    for (uint64_t t = c.now + kUnit; t <= end; t += kUnit) {
        bool level = p.ReadPin(w.pin, t);
        // An edge is a sample that differs from the one before and has the wanted level, so a
        // pulse between two samples goes unnoticed. The count stops at 32767, the largest value a
        // result word holds.
        if (level != last && level == w.level && n < 32767)
            ++n;
        last = level;
    }
    return NativeResult::Return(n, end);
}

// The first time at or after from, up to limit units later, at which the pin reads level; -1 when none.
int64_t UnitsUntil(VmPeripherals& p, int pin, bool level, uint64_t from, int limit)
{
    // The limit is inclusive: 0 still samples once, at from itself, and 5 samples six times.
    for (int u = 0; u <= limit; ++u)
        if (p.ReadPin(pin, from + u * kUnit) == level)
            return u;
    return -1;
}

// Measures in units of 10 microseconds how long the pin takes to reach the level, and makes the
// program wait just as long.
NativeResult RcTime(NativeCall& c)
{
    PinWatch w;
    if (!WatchInput(c, w))
        return IllegalArgument();
    int limit = std::max(w.time, 0);
    int64_t u = UnitsUntil(c.vm.Peripherals(), w.pin, w.level, c.now, limit);
    // 0 is a valid result (the pin already has the level), so a timeout is told apart by -1. It
    // still costs the full limit.
    if (u < 0)
        return NativeResult::Return(-1, c.now + limit * kUnit);
    return NativeResult::Return(static_cast<int>(u), c.now + u * kUnit);
}

// Finds where the level begins, then where it ends. With the level reached after 3 units and lost
// 12 units later, the result is 12, delivered 150 microseconds after the call.
NativeResult PulseIn(NativeCall& c)
{
    PinWatch w;
    if (!WatchInput(c, w))
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    int limit = std::max(w.time, 0);
    int64_t start = UnitsUntil(p, w.pin, w.level, c.now, limit);
    if (start < 0)
        return NativeResult::Return(0, c.now + limit * kUnit);
    uint64_t began = c.now + start * kUnit;
    // The limit applies afresh to the pulse itself, so the whole call can take up to twice the
    // limit. A level already present at the call is measured from the call, not from its real
    // beginning.
    int64_t length = UnitsUntil(p, w.pin, !w.level, began, limit);
    if (length < 0)
        return NativeResult::Return(0, began + limit * kUnit);
    return NativeResult::Return(static_cast<int>(length), began + length * kUnit);
}

NativeResult PulseOut(NativeCall& c)
{
    int pin = c.Arg(0), length = c.Arg(1);
    bool level = c.Arg(2) != 0;
    if (!PinOk(pin))
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    // No pulse to give: the pin just goes to its resting level, and the call takes no time.
    if (length <= 0) {
        p.Drive(pin, !level, c.now);
        return NativeResult::Nothing();
    }
    uint64_t end = c.now + static_cast<uint64_t>(length) * kUnit;
    p.Drive(pin, level, c.now);
    // Both edges are entered now, the second with its future time. The pin already holds the
    // resting level while the program waits for end.
    p.Drive(pin, !level, end);
    return NativeResult::Nothing(end);
}

NativeResult ReadPin(NativeCall& c)
{
    int pin = c.Arg(0);
    if (!PinOk(pin))
        return IllegalArgument();
    return NativeResult::Return(c.vm.Peripherals().ReadPin(pin, c.now) ? 1 : 0);
}

NativeResult WritePin(NativeCall& c)
{
    int pin = c.Arg(0);
    if (!PinOk(pin))
        return IllegalArgument();
    c.vm.Peripherals().Drive(pin, c.Arg(1) != 0, c.now);
    return NativeResult::Nothing();
}

// Modes 0 and 2 take the highest bit first, 1 and 3 the lowest; modes 0 and 1 sample before each
// clock pulse, 2 and 3 after it. The samples 1, 0, 1, 1 give 11 highest first and 13 lowest first.
NativeResult ShiftIn(NativeCall& c)
{
    int data = c.Arg(0), clock = c.Arg(1), mode = c.Arg(2), bits = c.Arg(3);
    if (!PinOk(data) || !PinOk(clock) || mode < 0 || mode > 3 || bits < 1 || bits > 16)
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    p.SetInput(data);
    bool lsbFirst = mode == 1 || mode == 3;
    bool post = mode >= 2;
    uint64_t t = c.now;
    unsigned value = 0;
    for (int i = 0; i < bits; ++i) {
        bool bit = false;
        if (!post)
            bit = p.ReadPin(data, t);
        p.Drive(clock, true, t);
        p.Drive(clock, false, t + kUnit);
        // Each bit takes 20 microseconds, so 8 bits deliver the result 160 microseconds after the
        // call.
        t += 2 * kUnit;
        if (post)
            bit = p.ReadPin(data, t);
        if (lsbFirst)
            value |= (bit ? 1u : 0u) << i;
        else
            value = value << 1 | (bit ? 1u : 0u);
    }
    // With 16 bits the top one becomes the sign: all ones arrive as -1.
    return NativeResult::Return(static_cast<int>(value), t);
}

NativeResult ShiftOut(NativeCall& c)
{
    int data = c.Arg(0), clock = c.Arg(1), mode = c.Arg(2), bits = c.Arg(3);
    unsigned value = static_cast<uint16_t>(c.Arg(4));
    if (!PinOk(data) || !PinOk(clock) || mode < 0 || mode > 1 || bits < 1 || bits > 16)
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    uint64_t t = c.now;
    // The clock must start low, or the first bit would have no rising edge.
    p.Drive(clock, false, t);
    for (int i = 0; i < bits; ++i) {
        // Mode 1 sends bit 0 first, mode 0 the highest of the requested bits; value bits above
        // that count are not sent.
        int b = mode == 1 ? i : bits - 1 - i;
        // Data is set 10 microseconds before the clock rises and stays until it falls, so a
        // receiver can take it on either edge.
        p.Drive(data, (value >> b) & 1u, t);
        p.Drive(clock, true, t + kUnit);
        p.Drive(clock, false, t + 2 * kUnit);
        t += 2 * kUnit;
    }
    return NativeResult::Nothing(t);
}

NativeResult Carry(NativeCall& c) { return NativeResult::Return(c.vm.Carry() ? 1 : 0); }

// Stop keeps the slot's kind and settings, which lets Install start it again until another
// peripheral takes the slot.
NativeResult Uninstall(NativeCall& c)
{
    int slot = c.Arg(0);
    if (!SlotOk(slot))
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    p.Stop(p.slots[slot], c.now);
    return NativeResult::Nothing();
}

NativeResult Install(NativeCall& c)
{
    int slot = c.Arg(0);
    if (!SlotOk(slot))
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    VmSlot& s = p.slots[slot];
    // Restarts a stopped slot with its remembered settings. A running one is left alone, so its
    // PWM period is not disturbed, and a slot that holds no peripheral stays free.
    if (!s.active && s.kind != Kind::None) {
        s.active = true;
        if (s.kind == Kind::Pwm)
            p.StartPwm(s, c.now);
    }
    return NativeResult::Nothing();
}

NativeResult Nap(NativeCall& c)
{
    int period = c.Arg(0);
    if (period < 0 || period > 7)
        return IllegalArgument();
    // Each step doubles the time: period 0 is 18 milliseconds, period 7 is 2304 milliseconds.
    return NativeResult::Nothing(c.now + (18000ull << period));
}

NativeResult SetOutput(NativeCall& c)
{
    int pin = c.Arg(0);
    if (!PinOk(pin))
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    // Driving the remembered level turns the pin round without choosing a new one; the turn is
    // logged even if the level is the same.
    p.Drive(pin, p.pins[pin].driven, c.now);
    return NativeResult::Nothing();
}

NativeResult SetInput(NativeCall& c)
{
    int pin = c.Arg(0);
    if (!PinOk(pin))
        return IllegalArgument();
    c.vm.Peripherals().SetInput(pin);
    return NativeResult::Nothing();
}

// The mask keeps the index within the 256 bytes, so address -1 reads byte 255.
NativeResult ReadSram(NativeCall& c) { return NativeResult::Return(c.vm.Peripherals().sram[c.Arg(0) & 0xFF]); }

NativeResult WriteSram(NativeCall& c)
{
    c.vm.Peripherals().sram[c.Arg(0) & 0xFF] = static_cast<uint8_t>(c.Arg(1));
    return NativeResult::Nothing();
}

NativeResult EeRead(NativeCall& c)
{
    int address = c.Arg(0);
    // An argument is at most 32767, the last EEPROM byte, so only negative addresses need
    // refusing.
    if (address < 0)
        return NativeResult::Return(-1);
    return NativeResult::Return(c.vm.Peripherals().eeprom[static_cast<size_t>(address)]);
}

NativeResult EeWrite(NativeCall& c)
{
    int address = c.Arg(0);
    if (address < 0 || static_cast<uint32_t>(address) < c.vm.ImageSize())
        return NativeResult::Return(0);  // the program image is never overwritten
    c.vm.Peripherals().eeprom[static_cast<size_t>(address)] = static_cast<uint8_t>(c.Arg(1));
    // The byte is stored at once, but the program gets its 1 only 5 milliseconds later; a refused
    // write returns 0 without delay.
    return NativeResult::Return(1, c.now + 5000);
}

NativeResult UartInit(NativeCall& c, Kind kind)
{
    int pin = c.Arg(0), baud = c.Arg(1);
    if (!PinOk(pin) || baud < 3 || baud > 1152)
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    int slot = p.Install(kind, pin, 0, baud, 0);
    // The pin is touched only if a slot was free. A transmit line rests high, so it is driven high
    // before anything is sent.
    if (slot >= 0) {
        if (kind == Kind::UartTx)
            p.Drive(pin, true, c.now);
        else
            p.SetInput(pin);
    }
    return NativeResult::Return(slot);
}

NativeResult TxInit(NativeCall& c) { return UartInit(c, Kind::UartTx); }
NativeResult RxInit(NativeCall& c) { return UartInit(c, Kind::UartRx); }

NativeResult RxRead(NativeCall& c)
{
    int slot = c.Arg(0);
    if (!SlotOk(slot))
        return IllegalArgument();
    VmSlot& s = c.vm.Peripherals().slots[slot];
    if (!s.active || s.kind != Kind::UartRx)
        return IllegalArgument();
    // Bytes are returned as 0 to 255, so -1 can only mean an empty queue; the call does not wait
    // for one.
    if (s.rxQueue.empty())
        return NativeResult::Return(-1);
    int b = s.rxQueue.front();
    s.rxQueue.pop_front();
    return NativeResult::Return(b);
}

NativeResult ReturnTwo(NativeCall&)
{
    // Images linked by this IDE have no callback method, so no callback is ever running.
    return NativeResult::Raise(kFaultUnsupportedNative);
}

NativeResult TimerInit(NativeCall& c)
{
    c.vm.Peripherals().timerZero = c.now;
    return NativeResult::Nothing();
}

NativeResult TimerLatch(NativeCall& c)
{
    // Only the low 16 bits of the count are kept: 40000 milliseconds reads as -25536, and after
    // 65536 it is 0 again.
    uint64_t ms = (c.now - c.vm.Peripherals().timerZero) / 1000;
    return NativeResult::Return(static_cast<int16_t>(static_cast<uint16_t>(ms)));
}

NativeResult PwmInstall(NativeCall& c)
{
    int pin = c.Arg(0), high = c.Arg(1), low = c.Arg(2);
    if (!PinOk(pin) || high < 0 || low < 0)
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    int slot = p.Install(Kind::Pwm, pin, 0, high, low);
    if (slot >= 0)
        p.StartPwm(p.slots[slot], c.now);
    return NativeResult::Return(slot);
}

NativeResult PwmUpdate(NativeCall& c)
{
    int slot = c.Arg(0), high = c.Arg(1), low = c.Arg(2);
    if (!SlotOk(slot) || high < 0 || low < 0)
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    VmSlot& s = p.slots[slot];
    // The slot may have been stopped or given to another peripheral since, so its state is checked
    // before its times are changed.
    if (!s.active || s.kind != Kind::Pwm)
        return IllegalArgument();
    p.UpdatePwm(s, high, low, c.now);
    return NativeResult::Nothing();
}

NativeResult DacInstall(NativeCall& c)
{
    int pin = c.Arg(0);
    if (!PinOk(pin))
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    int slot = p.Install(Kind::Dac, pin, 0, c.Arg(1) & 0xFF, 0);
    // The level is only kept in the slot; the pin itself becomes an output and reads low.
    if (slot >= 0)
        p.Drive(pin, false, c.now);
    return NativeResult::Return(slot);
}

NativeResult AdcInstall(NativeCall& c)
{
    int in = c.Arg(0), out = c.Arg(1);
    // One pin cannot be both, since the input and the feedback output need opposite directions.
    if (!PinOk(in) || !PinOk(out) || in == out)
        return IllegalArgument();
    VmPeripherals& p = c.vm.Peripherals();
    int slot = p.Install(Kind::Adc, in, out, 0, 0);
    if (slot >= 0) {
        p.SetInput(in);
        p.Drive(out, false, c.now);
    }
    return NativeResult::Return(slot);
}

NativeResult GetByte(NativeCall& c)
{
    uint8_t b = 0;
    // The first call of an invoke passes true, the repeats after WaitInput pass false, so the host
    // can tell a new request from one still pending.
    switch (c.vm.Host().PollTerminalInput(!c.resuming, b)) {
    case TerminalPoll::Byte:
        return NativeResult::Return(b);
    case TerminalPoll::None:
        return NativeResult::Return(-1);
    case TerminalPoll::Pending:
        break;
    }
    // Nothing has been decided yet: the interpreter calls again when bytes arrive, with resuming
    // set.
    return NativeResult::Blocked();
}

}  // namespace

void RegisterStandardNatives(VmInterpreter& vm)
{
    // The numbers are rows of the native table that linked images call by, so a handler must keep
    // its number; the gaps are rows without a method.
    vm.RegisterNative(0, WriteRegister);
    vm.RegisterNative(1, ReadRegister);
    vm.RegisterNative(2, WriteObject);
    vm.RegisterNative(3, Delay);
    vm.RegisterNative(4, Message);
    vm.RegisterNative(6, Count);
    vm.RegisterNative(7, RcTime);
    vm.RegisterNative(8, PulseIn);
    vm.RegisterNative(9, PulseOut);
    vm.RegisterNative(10, ReadPin);
    vm.RegisterNative(11, WritePin);
    vm.RegisterNative(12, ShiftIn);
    vm.RegisterNative(13, ShiftOut);
    vm.RegisterNative(14, Carry);
    vm.RegisterNative(16, Uninstall);
    vm.RegisterNative(17, Install);
    vm.RegisterNative(18, Nap);
    vm.RegisterNative(19, SetOutput);
    vm.RegisterNative(21, SetInput);
    vm.RegisterNative(23, ReadSram);
    vm.RegisterNative(25, WriteSram);
    vm.RegisterNative(27, EeRead);
    vm.RegisterNative(29, EeWrite);
    vm.RegisterNative(31, TxInit);
    vm.RegisterNative(32, RxInit);
    vm.RegisterNative(33, RxRead);
    vm.RegisterNative(34, ReturnTwo);
    vm.RegisterNative(35, TimerInit);
    vm.RegisterNative(36, TimerLatch);
    vm.RegisterNative(38, PwmInstall);
    vm.RegisterNative(40, PwmUpdate);
    vm.RegisterNative(42, DacInstall);
    vm.RegisterNative(44, AdcInstall);
    vm.RegisterNative(46, GetByte);
}
