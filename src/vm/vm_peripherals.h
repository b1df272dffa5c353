#pragma once
// VmPeripherals: the module's I/O the natives act on: pins, registers, peripheral slots, SRAM, EEPROM, timer.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// One I/O pin.
struct VmPin {
    bool output = false;    // direction; every pin is an input after reset
    bool driven = false;    // level it drives as an output (kept while an input)
    bool external = false;  // level the outside world puts on it (tests and the host set it)
};

// A change of a driven pin level, kept so tests and the host can observe outputs.
struct VmPinEvent {
    uint64_t micros;
    uint8_t pin;
    bool level;
};

enum class VmPeripheralKind : uint8_t { None, Pwm, Dac, Adc, UartTx, UartRx };

// One of the six peripheral slots. A PWM output's pin reads its waveform
// (high for a, then low for b units of 10 microseconds, from since); the
// other peripherals have no timing of their own in this model: a transmit
// UART sends at once (its bytes land in sent), a receive UART takes what the
// host delivers, an ADC reads the analog level the host set for its input
// pin, a DAC only records its level.
struct VmSlot {
    VmPeripheralKind kind = VmPeripheralKind::None;
    bool active = false;   // installed and running; false: free (kind and settings remembered)
    int pin = 0;           // the pin (ADC: the input pin)
    int pin2 = 0;          // ADC: the feedback output pin
    int a = 0, b = 0;      // PWM high/low time, DAC level, UART speed
    uint64_t since = 0;    // PWM: clock time at which a period with the times a, b began
    // PWM: times that take over at the start of the next period (nextA < 0: none).
    int nextA = -1, nextB = 0;
    uint64_t nextFrom = 0;
    std::deque<uint8_t> rxQueue;
    std::vector<uint8_t> sent;  // bytes a transmit UART has sent
};

class VmPeripherals {
public:
    static constexpr int kPinCount = 16;
    static constexpr int kSlotCount = 6;
    static constexpr uint32_t kEepromSize = 32768;

    VmPeripherals();

    // Reset of the module: pins become inputs (levels low), slots are freed
    // and forgotten, registers read 0, the millisecond counter starts at 0.
    // SRAM and EEPROM keep their contents.
    void Reset(uint64_t now);

    // The level a pin reads: an output its driven level, an input the
    // outside level (inputModel when set, else the pin's external level).
    bool ReadPin(int pin, uint64_t now) const;
    void Drive(int pin, bool level, uint64_t now);
    void SetInput(int pin) { pins[pin].output = false; }

    // A peripheral in the lowest free slot; -1 when all are in use.
    int Install(VmPeripheralKind kind, int pin, int pin2, int a, int b);

    // PWM: starts its first period now; new times from the next period; the
    // level it drives at a time. Stopping it leaves its pin at that level
    // and keeps the times last given, for a start again in its slot.
    void StartPwm(VmSlot& slot, uint64_t now);
    void UpdatePwm(VmSlot& slot, int high, int low, uint64_t now);
    static bool PwmLevel(const VmSlot& slot, uint64_t now);
    void Stop(VmSlot& slot, uint64_t now);

    // The host delivers a byte on a pin to a receive UART listening there.
    void DeliverUartByte(int pin, uint8_t byte);

    std::array<VmPin, kPinCount> pins{};
    std::function<bool(int pin, uint64_t micros)> inputModel;
    std::vector<VmPinEvent> pinLog;
    std::array<uint8_t, 256> registers{};
    std::array<VmSlot, kSlotCount> slots{};
    std::array<uint8_t, kPinCount> analog{};  // ADC input levels, 0 to 255
    std::array<uint8_t, 256> sram{};
    std::vector<uint8_t> eeprom;  // kEepromSize bytes; the image at its start
    uint64_t timerZero = 0;       // clock time of the millisecond counter's 0
    uint64_t resetAt = 0;         // clock time of the last reset (the program's start)
};
