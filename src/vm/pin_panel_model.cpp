// The pins panel's model: snapshots of the virtual module's I/O, pin histories and the inputs the user drives.
#include "vm/pin_panel_model.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a running module's peripherals into a state the panel can show, and the panel's orders
// into timed input drives. The module is touched only inside the source's Access; Poll copies what
// it needs there, then compares and counts on its own copies. Pulse counts join three sources:
// logged output edges, edges of the input drives, and PWM periods worked out from their start
// time. A changed reset time starts histories and counts anew, and the times reported are relative
// to that reset.
constexpr uint64_t kPwmUnit = 10;  // microseconds
bool PinOk(int pin) { return pin >= 0 && pin < VmPeripherals::kPinCount; }

// Period and duty are left out because they follow from high and low; the UART tail is compared
// separately in Poll.
bool SameSlot(const PinPanelSlot& a, const PinPanelSlot& b)
{
    return a.kind == b.kind && a.active == b.active && a.pin == b.pin && a.pin2 == b.pin2 && a.high == b.high &&
           a.low == b.low && a.level == b.level && a.baud == b.baud && a.uartBytes == b.uartBytes;
}

void AddSample(std::deque<PinSample>& history, PinSample s)
{
    if (!history.empty() && history.back().level == s.level)
        return;
    // A level the module put at a later time (a pulse's end) may come before one of now.
    if (!history.empty() && history.back().micros > s.micros)
        s.micros = history.back().micros;
    history.push_back(s);
    while (history.size() > PinPanelModel::kHistoryLimit)
        history.pop_front();
}

}  // namespace

PinPanelModel::PinPanelModel(std::unique_ptr<PinPanelSource> source)
    : source_(std::move(source)), inputs_(std::make_shared<PinInputs>())
{
}

PinPanelModel::~PinPanelModel()
{
    // After DropSource there is nothing to undo here; the installed function owns a share of
    // inputs_, so the drives outlive the model.
    if (source_)
        source_->Access([](VmPeripherals& p, uint64_t, uint32_t) { p.inputModel = nullptr; });
}

void PinPanelModel::Install(VmPeripherals& p)
{
    if (installed_)
        return;
    installed_ = true;
    // p is held by reference, so it must stay at its address while this function is installed.
    p.inputModel = [inputs = inputs_, &p](int pin, uint64_t t) {
        std::optional<bool> level = inputs->Level(pin, t);
        return level ? *level : p.pins[pin].external;
    };
}

unsigned PinPanelModel::Poll()
{
    if (!source_)
        return 0;
    std::vector<VmPinEvent> events;
    PinPanelState next;
    uint64_t resetAt = 0, now = 0;
    std::array<uint64_t, VmPeripherals::kPinCount> inputEdges{};
    std::array<uint64_t, VmPeripherals::kSlotCount> pwmSince{};
    source_->Access([&](VmPeripherals& p, uint64_t at, uint32_t imageSize) {
        Install(p);
        events.swap(p.pinLog);
        resetAt = p.resetAt;
        now = at;
        inputs_->Forget(at);
        for (int i = 0; i < VmPeripherals::kPinCount; ++i) {
            PinPanelPin& pin = next.pins[i];
            pin.output = p.pins[i].output;
            pin.level = p.ReadPin(i, at);
            pin.drivenByPanel = inputs_->Level(i, at).has_value();
            pin.pulsePeriod = inputs_->PulsePeriodAt(i, at);
            inputEdges[i] = inputs_->RisingEdges(i, at);
        }
        for (int i = 0; i < VmPeripherals::kSlotCount; ++i) {
            const VmSlot& s = p.slots[i];
            PinPanelSlot& out = next.slots[i];
            out.kind = s.kind;
            out.active = s.active;
            out.pin = s.pin;
            out.pin2 = s.pin2;
            switch (s.kind) {
            case VmPeripheralKind::Pwm: {
                bool later = s.nextA >= 0 && at >= s.nextFrom;  // the next period's times have begun
                out.high = later ? s.nextA : s.a;
                out.low = later ? s.nextB : s.b;
                pwmSince[i] = later ? s.nextFrom : s.since;
                // High 3 and low 1 give a period of 40 microseconds and a duty of 0.75.
                out.periodMicros = static_cast<uint64_t>(out.high + out.low) * kPwmUnit;
                out.duty = out.high + out.low > 0 ? double(out.high) / (out.high + out.low) : 0;
                break;
            }
            case VmPeripheralKind::Dac:
                out.level = s.a;
                break;
            case VmPeripheralKind::Adc:
                out.level = p.analog[s.pin];
                break;
            case VmPeripheralKind::UartTx:
                out.baud = s.a;
                out.uartBytes = s.sent.size();
                out.uartTail.assign(s.sent.end() - std::min(s.sent.size(), kUartTail), s.sent.end());
                break;
            case VmPeripheralKind::UartRx:
                out.baud = s.a;
                out.uartBytes = s.rxQueue.size();
                break;
            case VmPeripheralKind::None:
                break;
            }
        }
        next.analog = p.analog;
        // Wraps as a signed 16-bit count: 40000 milliseconds read as -25536.
        next.timerMillis = static_cast<int16_t>(static_cast<uint16_t>((at - p.timerZero) / 1000));
        next.imageSize = imageSize;
        if (imageSize < p.eeprom.size())
            next.eeprom.assign(p.eeprom.begin() + imageSize, p.eeprom.end());
    });

    unsigned changes = 0;
    if (first_ || resetAt != resetAt_) {
        first_ = false;
        resetAt_ = resetAt;
        // Old histories must go: their times belong to the previous reset, and AddSample would
        // push new samples up to them.
        for (auto& pin : state_.pins)
            pin = PinPanelPin{};
        logLevel_.fill(false);
        logPulses_.fill(0);
        inputEdgeBase_ = inputEdges;
        pwm_.fill(PwmCount{});
        changes |= Reset | Pins | Peripherals | Eeprom | Timer;
    }
    const uint64_t rel = now > resetAt ? now - resetAt : 0;
    // The log can hold a later time before an earlier one. Sorting makes the edge count right, and
    // stability keeps the order of changes at the same microsecond.
    std::stable_sort(events.begin(), events.end(),
                     [](const VmPinEvent& a, const VmPinEvent& b) { return a.micros < b.micros; });
    for (const VmPinEvent& e : events) {
        if (e.micros < resetAt || !PinOk(e.pin))
            continue;
        uint64_t t = e.micros - resetAt;
        // logLevel_ outlives the poll, so a pin left high by the last one does not count again.
        if (e.level && !logLevel_[e.pin])
            ++logPulses_[e.pin];
        logLevel_[e.pin] = e.level;
        AddSample(state_.pins[e.pin].history, {t, e.level});
        changes_.push_back({t, e.pin, e.level});
        changes |= Pins;
    }

    // PWM periods begun since the reset, per pin.
    std::array<uint64_t, VmPeripherals::kPinCount> pwmPulses{};
    for (int i = 0; i < VmPeripherals::kSlotCount; ++i) {
        const PinPanelSlot& s = next.slots[i];
        PwmCount& c = pwm_[i];
        bool running = s.active && s.kind == VmPeripheralKind::Pwm && s.high > 0 && s.low > 0;
        uint64_t since = pwmSince[i];
        // Times that ended are closed into done: with period 40 from 0 to 100 the rises were at 0,
        // 40 and 80, and (100 + 39) / 40 gives 3. The end is exclusive, so a rise at the new start
        // belongs to the new times.
        if (c.counting && (!running || since != c.since)) {
            uint64_t end = running ? since : now;
            c.done += end > c.since ? (end - c.since + c.period - 1) / c.period : 0;
            c.counting = false;
        }
        if (running && !c.counting) {
            c.counting = true;
            c.since = since;
            c.period = s.periodMicros;
        }
        // now is inclusive here: 80 microseconds after the start, a period of 40 has made 3 rises.
        // A start still ahead of now gives none.
        uint64_t current = c.counting && now >= c.since ? (now - c.since) / c.period + 1 : 0;
        if (s.kind == VmPeripheralKind::Pwm && PinOk(s.pin))
            pwmPulses[s.pin] += c.done + current;
    }

    for (int i = 0; i < VmPeripherals::kPinCount; ++i) {
        PinPanelPin& pin = state_.pins[i];
        const PinPanelPin& got = next.pins[i];
        // The min keeps the subtraction from wrapping when replaced drives have lowered the edge
        // count below the base.
        uint64_t pulses = logPulses_[i] + (inputEdges[i] - std::min(inputEdges[i], inputEdgeBase_[i])) + pwmPulses[i];
        if (pin.output != got.output || pin.level != got.level || pin.drivenByPanel != got.drivenByPanel ||
            pin.pulsePeriod != got.pulsePeriod || pin.pulses != pulses)
            changes |= Pins;
        // Outputs have their changes in the log; inputs are sampled.
        if (!got.output)
            AddSample(pin.history, {rel, got.level});
        // Copied field by field because the history lives only in state_; the snapshot's is empty.
        pin.output = got.output;
        pin.level = got.level;
        pin.drivenByPanel = got.drivenByPanel;
        pin.pulsePeriod = got.pulsePeriod;
        pin.pulses = pulses;
        // One sample older than the window stays, to give the level at the window's start: at 12
        // s, samples at 1, 6 and 9 s lose only the first.
        while (pin.history.size() >= 2 && pin.history[1].micros + kHistoryMicros <= rel)
            pin.history.pop_front();
    }
    for (int i = 0; i < VmPeripherals::kSlotCount; ++i)
        if (!SameSlot(state_.slots[i], next.slots[i]) || state_.slots[i].uartTail != next.slots[i].uartTail)
            changes |= Peripherals;
    if (state_.analog != next.analog)
        changes |= Peripherals;
    if (state_.eeprom != next.eeprom || state_.imageSize != next.imageSize)
        changes |= Eeprom;
    if (state_.timerMillis != next.timerMillis)
        changes |= Timer;
    state_.slots = next.slots;
    state_.analog = next.analog;
    state_.eeprom = std::move(next.eeprom);
    state_.imageSize = next.imageSize;
    state_.timerMillis = next.timerMillis;
    state_.now = rel;
    // Called once state_ is complete and the module is released, so the listener can read State.
    if (changes && listener_)
        listener_(changes);
    return changes;
}

std::vector<PinChange> PinPanelModel::TakeChanges()
{
    std::vector<PinChange> out;
    out.swap(changes_);
    return out;
}

bool PinPanelModel::SetLevel(int pin, bool level)
{
    if (!source_ || !PinOk(pin))
        return false;
    // The drive starts at the module's present time and replaces all later ones, so a press also
    // cancels levels scheduled ahead.
    source_->Access([&](VmPeripherals& p, uint64_t now, uint32_t) {
        Install(p);
        inputs_->SetLevel(pin, now, level);
    });
    return true;
}

bool PinPanelModel::StartPulseTrain(int pin, double hz)
{
    // Inputs are sampled every 10 microseconds: a period needs two samples.
    if (!source_ || !PinOk(pin) || !(hz > 0) || hz > 50000)
        return false;
    // The limit of 50000 Hz gives 20 microseconds, so SetPulseTrain does not refuse this period
    // for being too short. The test !(hz > 0) above also turns away NaN.
    uint64_t period = static_cast<uint64_t>(std::llround(1e6 / hz));
    source_->Access([&](VmPeripherals& p, uint64_t now, uint32_t) {
        Install(p);
        inputs_->SetPulseTrain(pin, now, period);
    });
    return true;
}

bool PinPanelModel::ReleaseInput(int pin)
{
    if (!source_ || !PinOk(pin))
        return false;
    source_->Access([&](VmPeripherals& p, uint64_t now, uint32_t) {
        Install(p);
        // Adds an Off drive rather than clearing the list, so edges already counted remain.
        inputs_->Release(pin, now);
    });
    return true;
}

bool PinPanelModel::ScheduleLevel(int pin, bool level, uint64_t micros)
{
    if (!source_ || !PinOk(pin))
        return false;
    source_->Access([&](VmPeripherals& p, uint64_t, uint32_t) {
        Install(p);
        // Calls must come in ascending time, as each drops the drives at or after its own. The
        // time is fixed against the present reset and does not move with a later one.
        inputs_->SetLevel(pin, p.resetAt + micros, level);
    });
    return true;
}

bool PinPanelModel::SetAnalog(int pin, int value)
{
    if (!source_ || !PinOk(pin) || value < 0 || value > 255)
        return false;
    source_->Access([&](VmPeripherals& p, uint64_t, uint32_t) { p.analog[pin] = static_cast<uint8_t>(value); });
    return true;
}
