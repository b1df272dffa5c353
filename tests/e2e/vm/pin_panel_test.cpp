// The pins panel's model over real programs: outputs seen with their times, inputs driven through it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "linker/ctov_linker.h"
#include "linker/link_program.h"
#include "vm/interpreter_pin_source.h"
#include "vm/pin_panel_model.h"
#include "vm/virtual_port.h"
#include "vm/virtual_port_pin_source.h"
#include "vm/vm_interpreter.h"

namespace {

class CaptureHost : public VmHost {
public:
    void TerminalText(const uint8_t* text, size_t size) override { out.append(text, text + size); }
    TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
    std::string out;
};

std::vector<uint8_t> LinkProgram(const std::string& name, const std::string& dir)
{
    CTOVLinker linker;
    linker.Link(MakeLinkSettings(name, std::string(CLASSLIB_DIR) + ";" + dir));
    return {linker.Image().begin(), linker.Image().begin() + linker.ImageSize()};
}

// A program on the interpreter with a clock that moves only while it waits,
// so times are exact; the model is polled every pollMicros of module time.
class PinRun {
public:
    PinRun(const std::string& name, const std::string& dir) : vm(host, clock)
    {
        std::vector<uint8_t> image = LinkProgram(name, dir);
        vm.LoadImage(image.data(), image.size());
        EXPECT_TRUE(vm.StartProgram());
        model = std::make_unique<PinPanelModel>(std::make_unique<InterpreterPinSource>(vm));
        model->Poll();
    }

    // Runs until the module clock has gone on by micros (or the program ends); true when it ended.
    bool RunFor(uint64_t micros, uint64_t pollMicros = 10000)
    {
        const uint64_t end = clock.now + micros;
        uint64_t nextPoll = clock.now + pollMicros;
        for (;;) {
            VmStop stop = vm.Run(100000);
            if (stop == VmStop::Ended) {
                model->Poll();
                return true;
            }
            if (stop == VmStop::Waiting) {
                uint64_t to = std::min({vm.WakeAt(), end, nextPoll});
                if (to > clock.now)
                    clock.now = to;
            } else if (stop != VmStop::Budget) {
                ADD_FAILURE() << "the program stopped: " << static_cast<int>(stop);
                return true;
            }
            if (clock.now >= nextPoll) {
                model->Poll();
                nextPoll = clock.now + pollMicros;
            }
            if (clock.now >= end) {
                model->Poll();
                return false;
            }
        }
    }

    CaptureHost host;
    ManualVmClock clock;
    VmInterpreter vm;
    std::unique_ptr<PinPanelModel> model;
};

const PinPanelSlot* PwmOn(const PinPanelModel& model, int pin)
{
    for (const PinPanelSlot& s : model.State().slots)
        if (s.active && s.kind == VmPeripheralKind::Pwm && s.pin == pin)
            return &s;
    return nullptr;
}

TEST(PinPanelModel, BlinkTogglesItsPinEveryHalfSecond)
{
    PinRun run("Blink", EXAMPLES_DIR);
    unsigned seen = 0;
    run.model->SetListener([&](unsigned changes) { seen |= changes; });
    EXPECT_FALSE(run.RunFor(3200000, 50000));
    std::vector<PinChange> changes = run.model->TakeChanges();
    ASSERT_GE(changes.size(), 7u);
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].pin, 0);
        EXPECT_EQ(changes[i].level, i % 2 == 0) << "change " << i;
        // The clock moves in delays of 100 microseconds; the program's own steps take no clock time here.
        EXPECT_EQ(changes[i].micros, 500000 * i) << "change " << i;
    }
    const PinPanelPin& pin = run.model->State().pins[0];
    EXPECT_TRUE(pin.output);
    EXPECT_EQ(pin.pulses, 4u);  // high at 0, 1, 2 and 3 s
    // All of it is within the history's last seconds: the low input the pin was at the start, then its changes.
    ASSERT_EQ(pin.history.size(), 8u);
    EXPECT_EQ(pin.history.front().micros, 0u);
    EXPECT_FALSE(pin.history.front().level);
    EXPECT_EQ(pin.history.back().micros, 3000000u);
    EXPECT_TRUE(seen & PinPanelModel::Pins);
    EXPECT_TRUE(run.model->TakeChanges().empty()) << "changes are handed out once";
}

TEST(PinPanelModel, ProgramWaitingForAPinSeesTheButtonPressedThroughTheModel)
{
    PinRun run("WaitPin3", PIN_FIXTURES_DIR);
    EXPECT_FALSE(run.RunFor(100000));
    EXPECT_EQ(run.host.out, "waiting for pin 3\n");
    EXPECT_FALSE(run.model->State().pins[3].output);
    EXPECT_FALSE(run.model->State().pins[3].level);

    ASSERT_TRUE(run.model->SetButton(3, true));
    EXPECT_FALSE(run.RunFor(50000));
    EXPECT_EQ(run.host.out, "waiting for pin 3\npin 3 high\n");
    EXPECT_TRUE(run.model->State().pins[3].level);
    EXPECT_TRUE(run.model->State().pins[3].drivenByPanel);

    ASSERT_TRUE(run.model->SetButton(3, false));
    EXPECT_TRUE(run.RunFor(50000));
    EXPECT_EQ(run.host.out, "waiting for pin 3\npin 3 high\npin 3 low\n");
    EXPECT_EQ(run.model->State().pins[3].pulses, 1u);
    EXPECT_FALSE(run.model->SetButton(16, true));
}

TEST(PinPanelModel, PulseTrainIsSeenByTheProgramAndCounted)
{
    PinRun run("WaitPin3", PIN_FIXTURES_DIR);
    EXPECT_FALSE(run.RunFor(20000));
    ASSERT_TRUE(run.model->StartPulseTrain(3, 100));  // high 5 ms, low 5 ms
    EXPECT_TRUE(run.RunFor(100000));
    EXPECT_EQ(run.host.out, "waiting for pin 3\npin 3 high\npin 3 low\n");
    EXPECT_EQ(run.model->State().pins[3].pulsePeriod, 10000u);

    PinRun longer("Blink", EXAMPLES_DIR);
    ASSERT_TRUE(longer.model->StartPulseTrain(7, 1000));
    longer.RunFor(1000000, 100000);
    EXPECT_NEAR(static_cast<double>(longer.model->State().pins[7].pulses), 1000, 1);
    ASSERT_TRUE(longer.model->ReleaseInput(7));
    longer.RunFor(200000, 100000);
    EXPECT_FALSE(longer.model->State().pins[7].drivenByPanel);
    EXPECT_NEAR(static_cast<double>(longer.model->State().pins[7].pulses), 1000, 1) << "no pulses after release";
    EXPECT_FALSE(longer.model->StartPulseTrain(7, 0));
    EXPECT_FALSE(longer.model->StartPulseTrain(7, 100000));
}

TEST(PinPanelModel, PwmOutputReportsItsDutyAndPeriod)
{
    PinRun run("PwmQuarter", PIN_FIXTURES_DIR);
    run.RunFor(20000);
    const PinPanelSlot* pwm = PwmOn(*run.model, 6);
    ASSERT_NE(pwm, nullptr);
    EXPECT_DOUBLE_EQ(pwm->duty, 0.25);
    EXPECT_EQ(pwm->periodMicros, 2000u);
    EXPECT_TRUE(run.model->State().pins[6].output);
    run.RunFor(50000);
    pwm = PwmOn(*run.model, 6);
    ASSERT_NE(pwm, nullptr);
    EXPECT_DOUBLE_EQ(pwm->duty, 0.75);
    // The period begun at 50 ms keeps the old times: 26 of them, then one every 2 ms from 52 ms.
    EXPECT_NEAR(static_cast<double>(run.model->State().pins[6].pulses), 26 + 10, 1);
}

// The outputs that run, in slot order: "DAC pin:level" and "PWM pin:high/low".
std::string Running(const PinPanelModel& model)
{
    std::string out;
    for (const PinPanelSlot& s : model.State().slots) {
        if (!s.active)
            continue;
        out += out.empty() ? "" : ", ";
        if (s.kind == VmPeripheralKind::Dac)
            out += "DAC " + std::to_string(s.pin) + ":" + std::to_string(s.level);
        else if (s.kind == VmPeripheralKind::Pwm)
            out += "PWM " + std::to_string(s.pin) + ":" + std::to_string(s.high) + "/" + std::to_string(s.low);
    }
    return out;
}

// A stopped output only keeps new values until start(); a running one takes them.
TEST(PinPanelModel, AnUpdateAfterStopWaitsForStart)
{
    PinRun run("UpdateAfterStop", PIN_FIXTURES_DIR);
    const char* steps[] = {
        "DAC 4:128, PWM 6:50/150",  // started
        "",                         // stopped, then updated
        "DAC 4:64, PWM 6:150/50",   // started again with the new values
        "DAC 4:32, PWM 6:100/100",  // updated while running
    };
    EXPECT_FALSE(run.RunFor(5000));
    for (const char* step : steps) {
        EXPECT_EQ(Running(*run.model), step);
        run.RunFor(10000);
    }
    EXPECT_EQ(run.host.out, "done\n");
}

// New times given before a stop are the settings the slot starts again with.
TEST(PinPanelModel, APwmStartedAgainInItsSlotHasTheTimesLastGiven)
{
    PinRun run("PwmRestartInSlot", PIN_FIXTURES_DIR);
    EXPECT_FALSE(run.RunFor(5000));
    EXPECT_EQ(Running(*run.model), "PWM 6:150/50");
    const PinPanelSlot* pwm = PwmOn(*run.model, 6);
    ASSERT_NE(pwm, nullptr);
    EXPECT_DOUBLE_EQ(pwm->duty, 0.75);
    EXPECT_TRUE(run.RunFor(20000));
}

TEST(PinPanelModel, AdcReadsTheValueSetThroughTheModel)
{
    PinRun run("AdcOnce", PIN_FIXTURES_DIR);
    EXPECT_FALSE(run.RunFor(30000));
    EXPECT_EQ(run.host.out, "");
    ASSERT_TRUE(run.model->SetAnalog(4, 173));
    EXPECT_TRUE(run.RunFor(30000));
    EXPECT_EQ(run.host.out, "173\n");
    EXPECT_EQ(run.model->State().analog[4], 173);
    EXPECT_FALSE(run.model->SetAnalog(4, 256));
    EXPECT_FALSE(run.model->SetAnalog(-1, 0));
}

TEST(PinPanelModel, WithoutAVirtualModuleThereIsNothingToShowOrDrive)
{
    PinPanelModel model(nullptr);
    EXPECT_FALSE(model.Virtual());
    EXPECT_EQ(model.Poll(), 0u);
    EXPECT_FALSE(model.SetButton(0, true));
    EXPECT_FALSE(model.SetAnalog(0, 1));
}

TEST(PinPanelModel, FollowsTheModuleOnItsOwnThreadAndStartsAgainAfterAReset)
{
    VirtualPort port;
    std::vector<uint8_t> image = LinkProgram("Blink", EXAMPLES_DIR);
    port.WithModule([&](ModuleFirmware& fw) {
        fw.SetHoldWindowMicros(0);
        fw.Vm().LoadImage(image.data(), image.size());
    });
    ASSERT_TRUE(port.Open());
    PinPanelModel model(std::make_unique<VirtualPortPinSource>(port));
    model.Poll();
    port.SetDTR(true);
    port.SetDTR(false);
    std::vector<PinChange> changes;
    bool reset = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (changes.size() < 3 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        reset |= (model.Poll() & PinPanelModel::Reset) != 0;
        for (const PinChange& c : model.TakeChanges())
            changes.push_back(c);
    }
    EXPECT_TRUE(reset) << "the reset that started the program is noticed";
    ASSERT_GE(changes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].pin, 0);
        EXPECT_EQ(changes[i].level, i % 2 == 0);
    }
    // Real time: the waits are at least the program's half second.
    EXPECT_GE(changes[2].micros - changes[0].micros, 1000000u);
    port.Close();
}

}  // namespace
