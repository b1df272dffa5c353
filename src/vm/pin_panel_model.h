#pragma once
// PinPanelModel: the virtual module's pins and peripherals as the pins panel and `corvane vm --pins` show and drive them.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vm/pin_inputs.h"
#include "vm/pin_panel_source.h"
#include "vm/vm_peripherals.h"

// A level a pin took, at a time in microseconds since the module's last reset.
struct PinSample {
    uint64_t micros = 0;
    bool level = false;
};

struct PinPanelPin {
    bool output = false;
    bool level = false;           // what the pin reads now
    bool drivenByPanel = false;   // an input the panel drives (button, switch, pulse train)
    uint64_t pulsePeriod = 0;     // microseconds of the pulse train the panel drives (0: none)
    uint64_t pulses = 0;          // rising edges since the reset
    std::deque<PinSample> history;  // changes of the last kHistoryMicros
};

struct PinPanelSlot {
    VmPeripheralKind kind = VmPeripheralKind::None;
    bool active = false;
    int pin = 0, pin2 = 0;
    int high = 0, low = 0;        // PWM: the times in force, units of 10 microseconds
    uint64_t periodMicros = 0;    // PWM
    double duty = 0;              // PWM: high share of a period, 0 to 1
    int level = 0;                // DAC: its level; ADC: the value it reads
    int baud = 0;                 // UART: its speed in hundreds of baud
    size_t uartBytes = 0;         // UART: bytes sent (transmit) or waiting (receive)
    std::vector<uint8_t> uartTail;  // transmit: the last bytes sent
};

struct PinPanelState {
    uint64_t now = 0;  // microseconds since the module's last reset
    std::array<PinPanelPin, VmPeripherals::kPinCount> pins{};
    std::array<PinPanelSlot, VmPeripherals::kSlotCount> slots{};
    std::array<uint8_t, VmPeripherals::kPinCount> analog{};
    int timerMillis = 0;  // what Timer.latch reads now
    uint32_t imageSize = 0;
    std::vector<uint8_t> eeprom;  // the EEPROM bytes after the program
};

// A change of a level the program drives, for a printed trace.
struct PinChange {
    uint64_t micros = 0;  // since the module's last reset
    int pin = 0;
    bool level = false;
};

// The module appends its output changes to its pin log on its own thread;
// Poll, called on a timer by one owner thread, takes them out with the module
// briefly held (PinPanelSource) together with a snapshot of the rest, and
// reports what changed. Inputs are laid out as drives in time (PinInputs),
// read by the module through its input model, so a native that looks ahead
// sees them too. Without a source the module is real hardware: nothing to show.
class PinPanelModel {
public:
    enum Change : unsigned { Pins = 1, Peripherals = 2, Eeprom = 4, Timer = 8, Reset = 16 };
    static constexpr uint64_t kHistoryMicros = 5000000;
    static constexpr size_t kHistoryLimit = 4096;  // samples kept per pin
    static constexpr size_t kUartTail = 32;

    // source: the virtual module (it must outlive the model); null for real hardware.
    explicit PinPanelModel(std::unique_ptr<PinPanelSource> source);
    ~PinPanelModel();
    PinPanelModel(const PinPanelModel&) = delete;
    PinPanelModel& operator=(const PinPanelModel&) = delete;

    bool Virtual() const { return source_ != nullptr; }
    // Lets go of the module without touching it (it may be gone already): the
    // drives in force stay with it, and the model shows and drives nothing more.
    void DropSource() { source_.reset(); }
    const PinPanelState& State() const { return state_; }

    // Takes what the module did since the last poll; returns the Change bits
    // and hands them to the listener when any is set.
    unsigned Poll();
    void SetListener(std::function<void(unsigned changes)> listener) { listener_ = std::move(listener); }
    // The program's output changes taken by the polls since the last call.
    std::vector<PinChange> TakeChanges();

    // Inputs. A button holds the level while pressed and returns to low; a
    // switch stays; a pulse train runs at hz until another drive; Release
    // gives the pin back. False for a bad pin or rate.
    bool SetButton(int pin, bool pressed) { return SetLevel(pin, pressed); }
    bool SetSwitch(int pin, bool on) { return SetLevel(pin, on); }
    bool StartPulseTrain(int pin, double hz);
    bool ReleaseInput(int pin);
    // A level from a time (microseconds since the reset) on: scripted inputs.
    bool ScheduleLevel(int pin, bool level, uint64_t micros);
    // The analog level an ADC reads on an input pin, 0 to 255.
    bool SetAnalog(int pin, int value);

private:
    bool SetLevel(int pin, bool level);
    void Install(VmPeripherals& p);

    std::unique_ptr<PinPanelSource> source_;
    std::shared_ptr<PinInputs> inputs_;
    std::function<void(unsigned)> listener_;
    PinPanelState state_;
    std::vector<PinChange> changes_;
    uint64_t resetAt_ = 0;
    bool first_ = true;
    bool installed_ = false;  // the module reads its inputs through inputs_
    // Output levels from the log, and the pulses counted on them.
    std::array<bool, VmPeripherals::kPinCount> logLevel_{};
    std::array<uint64_t, VmPeripherals::kPinCount> logPulses_{};
    std::array<uint64_t, VmPeripherals::kPinCount> inputEdgeBase_{};
    // PWM periods: those of earlier times, and the start of the times in force.
    struct PwmCount {
        uint64_t since = 0, period = 0, done = 0;
        bool counting = false;
    };
    std::array<PwmCount, VmPeripherals::kSlotCount> pwm_{};
};
