// `corvane vm FILE.tov`: runs a program image on the virtual module directly, without the serial link.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>


#include "app/eerror.h"
#include "app/file_bytes.h"
#include "cli_command.h"
#include "cli_exit.h"
#include "cli_options.h"
#include "device/input_slots.h"
#include "device/input_wait_watch.h"
#include "cli_program.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"
#include "linker/ctov_image.h"
#include "vm/interpreter_pin_source.h"
#include "vm/pin_panel_model.h"
#include "vm/vm_exception_text.h"
#include "vm/vm_interpreter.h"
#include "vm_listen.h"

namespace {

// How long a run without --timeout lets a program wait for input that has ended.
constexpr int64_t kInputEndedWaitMs = 5000;

constexpr const char* kUsage =
    "FILE.tov [--classpath DIRS] [--main CLASS] [--timeout SECONDS] [--steps N] [--trace]\n"
    "       [--pins] [--set-pin N=LEVEL@MS]...\n"
    "       corvane vm --listen [ADDRESS:]PORT [--pace]";

// The terminal is the console: text to stdout, input from stdin.
class ConsoleHost : public VmHost {
public:
    explicit ConsoleHost(InputWaitWatch& watch) : watch_(watch), input_(stdin) { input_.SetWatch(&watch); }
    void TerminalText(const uint8_t* text, size_t size) override
    {
        watch_.Output();
        std::fwrite(text, 1, size, stdout);
        std::fflush(stdout);
    }
    // Terminal.getByte answers at once: a byte when one is waiting on the
    // console, else none (the program asks again). So an interactive console
    // never blocks the run, and --timeout still ends it.
    TerminalPoll PollTerminalInput(bool, uint8_t& byte) override
    {
        unsigned char c = 0;
        if (!input_.ReadNextByte(c))
            return TerminalPoll::None;
        byte = c;
        return TerminalPoll::Byte;
    }

private:
    InputWaitWatch& watch_;
    StreamInputSlot input_;
};

// An input order of --set-pin: from a time on, a pin reads a level.
struct PinOrder {
    int pin = 0;
    bool level = false;
    uint64_t micros = 0;  // since the program's start
};

// N=LEVEL@MS: pin 0 to 15, level 0 or 1, milliseconds since the start (up to three decimals).
PinOrder ParsePinOrder(const std::string& text)
{
    const std::string why = "--set-pin wants N=LEVEL@MS (pin 0 to 15, level 0 or 1, milliseconds since the "
                            "program's start): '" + text + "'";
    size_t eq = text.find('='), at = text.find('@');
    if (eq == std::string::npos || at == std::string::npos || at < eq)
        throw CliUsageError(why);
    std::string pin = text.substr(0, eq), level = text.substr(eq + 1, at - eq - 1), ms = text.substr(at + 1);
    auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pin) || std::stoi(pin) >= VmPeripherals::kPinCount || (level != "0" && level != "1"))
        throw CliUsageError(why);
    std::string whole = ms, fraction;
    if (size_t dot = ms.find('.'); dot != std::string::npos) {
        whole = ms.substr(0, dot);
        fraction = ms.substr(dot + 1);
        if (!digits(fraction) || fraction.size() > 3)
            throw CliUsageError(why);
    }
    if (!digits(whole) || std::stoull(whole) > static_cast<uint64_t>(kMaxDurationSeconds) * 1000)
        throw CliUsageError(why);
    fraction.resize(3, '0');
    PinOrder order;
    order.pin = std::stoi(pin);
    order.level = level == "1";
    order.micros = std::stoull(whole) * 1000 + std::stoull(fraction);
    return order;
}

// --pins: the program's pin changes on stderr, beside its own output on stdout.
void PrintPinChanges(PinPanelModel& model)
{
    model.Poll();
    std::vector<PinChange> changes = model.TakeChanges();
    if (changes.empty())
        return;
    std::fflush(stdout);
    for (const PinChange& c : changes)
        std::fprintf(stderr, "pin %d=%d@%llu.%03llu\n", c.pin, c.level ? 1 : 0,
                     static_cast<unsigned long long>(c.micros / 1000), static_cast<unsigned long long>(c.micros % 1000));
    std::fflush(stderr);
}

// Links the program again from its class files, when they are at hand, for
// the source lines of an exception; null when they are not or differ.
std::unique_ptr<CTOVLinker> DebugMap(const std::filesystem::path& tov, const std::string& mainClass,
                                     const std::string& classPath, const std::vector<uint8_t>& image)
{
    std::string main = mainClass.empty() ? tov.stem().string() : mainClass;
    std::string folder = tov.parent_path().empty() ? "." : tov.parent_path().string();
    std::string path = JoinClassPath(JoinClassPath(ClassPathFolder(folder), classPath), ClassPathFolder(CliClassLibrary()));
    auto linker = std::make_unique<CTOVLinker>();
    try {
        linker->Link(MakeLinkSettings(main, path));
    } catch (const EError&) {
        return nullptr;
    }
    std::vector<uint8_t> linked(linker->Image().begin(), linker->Image().begin() + linker->ImageSize());
    // The run/debug byte may have been set by a download tool.
    if (linked.size() != image.size() || !std::equal(linked.begin() + 1, linked.end(), image.begin() + 1))
        return nullptr;
    return linker;
}

int RunVm(const std::vector<std::string>& args)
{
    CliOptions options;
    options.Value("--classpath").Value("--main").Value("--timeout").Value("--steps").Flag("--trace");
    options.Value("--listen").Flag("--pace");
    options.Flag("--pins").Values("--set-pin");
    options.Positional(0, 1, "image file");
    options.Parse(args);
    if (options.Has("--listen")) {
        if (options.Has("--pins") || options.Has("--set-pin"))
            throw CliUsageError("--pins and --set-pin go with an image file, not with --listen");
        if (!options.Positionals().empty())
            throw CliUsageError("--listen serves the module to a client, which downloads its own program: no image file");
        return RunVmListen(options.Get("--listen"), options.Has("--pace"));
    }
    if (options.Positionals().empty())
        throw CliUsageError("no image file given");
    if (options.Has("--pace"))
        throw CliUsageError("--pace goes with --listen");
    const std::string file = options.Positionals()[0];
    const std::string classPath = options.Get("--classpath"), mainClass = options.Get("--main");
    const int64_t timeoutMs = options.Has("--timeout") ? ParseDurationMs("--timeout", options.Get("--timeout")) : 0;
    const uint64_t steps = options.Has("--steps") ? ParseCount("--steps", options.Get("--steps"), kMaxSteps) : 0;
    const bool trace = options.Has("--trace");
    const bool pins = options.Has("--pins");
    std::vector<PinOrder> pinOrders;
    for (const std::string& text : options.GetAll("--set-pin"))
        pinOrders.push_back(ParsePinOrder(text));
    // A later order for the same time wins; orders are laid out in time.
    std::stable_sort(pinOrders.begin(), pinOrders.end(),
                     [](const PinOrder& a, const PinOrder& b) { return a.micros < b.micros; });
    UseStderrForStatus();

    std::vector<uint8_t> image = ReadFileBytes(file);
    if (image.size() > kModuleMemorySize)
        throw CliFailure(kExitError, file + " is " + std::to_string(image.size()) +
                                         " bytes, more than the module's " + std::to_string(kModuleMemorySize) +
                                         " bytes of memory");

    // A file that is no image, or one cut short, is refused before it runs, with the
    // reason `corvane list` gives for it too.
    try {
        CTOVImage checked(image);
    } catch (const EError& e) {
        throw CliFailure(kExitError, e.ReportText());
    }

    InputWaitWatch inputWait;
    ConsoleHost host(inputWait);
    SteadyVmClock clock;
    VmInterpreter vm(host, clock);
    vm.LoadImage(image.data(), image.size());
    if (!vm.StartProgram())
        throw CliFailure(kExitError, file + " is not a program image the module can run");
    vm.SetStepLimit(steps);
    std::unique_ptr<PinPanelModel> pinModel;
    if (pins || !pinOrders.empty()) {
        pinModel = std::make_unique<PinPanelModel>(std::make_unique<InterpreterPinSource>(vm));
        pinModel->Poll();
        for (const PinOrder& o : pinOrders)
            pinModel->ScheduleLevel(o.pin, o.level, o.micros);
    }
    if (trace) {
        vm.SetTrace([&vm](uint16_t pc) {
            int length = 0;
            std::string text = DisassembleDeviceInstruction(vm.Memory().Data(), 65536, pc, length);
            std::fflush(stdout);
            std::fprintf(stderr, "%5u: %s\n", pc, text.c_str());
        });
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        VmStop stop = vm.Run(1000000);
        if (pins)
            PrintPinChanges(*pinModel);
        if (timeoutMs > 0 && Clock::now() >= deadline) {
            std::fflush(stdout);
            std::string why = "the program did not end within " + options.Get("--timeout") + " s";
            if (inputWait.Waiting())
                why += "; it was waiting for input after its input had ended";
            throw CliFailure(kExitTimeOut, why);
        }
        // Without a time limit a program that only waits for input that has ended ends after a while.
        if (timeoutMs == 0 && inputWait.WaitingMs(InputWaitWatch::NowMs()) >= kInputEndedWaitMs) {
            std::fflush(stdout);
            throw CliFailure(kExitTimeOut, "the program was still waiting for input " +
                                               std::to_string(kInputEndedWaitMs / 1000) +
                                               " s after its input had ended");
        }
        switch (stop) {
        case VmStop::Budget:
        case VmStop::Breakpoint:
            continue;
        case VmStop::Waiting: {
            uint64_t now = clock.NowMicros();
            uint64_t wake = vm.WakeAt();
            uint64_t wait = wake > now ? wake - now : 0;
            // Wake up now and then to look at the time limit and the input.
            wait = std::min<uint64_t>(wait, 10000);
            std::this_thread::sleep_for(std::chrono::microseconds(wait));
            continue;
        }
        case VmStop::Ended:
            if (vm.LastException().present) {
                const auto& e = vm.LastException();
                auto linker = DebugMap(file, mainClass, classPath, image);
                std::fflush(stdout);
                std::printf("%s\n", UnhandledExceptionText(linker.get(), e.classOffset, e.pc).c_str());
                return kExitProgramThrew;
            }
            return kExitSuccess;
        case VmStop::UnknownOpcode:
        {
            std::fflush(stdout);
            char text[64];
            std::snprintf(text, sizeof text, "unknown bytecode $%02X at pc %u", vm.HaltOpcode(), vm.Pc());
            throw CliFailure(kExitProgramThrew, text);
        }
        case VmStop::StepLimit:
            std::fflush(stdout);
            throw CliFailure(kExitTimeOut, "step limit of " + std::to_string(steps) + " instructions reached");
        case VmStop::NoProgram:
            throw CliFailure(kExitError, file + " holds no program to run");
        }
    }
}

CliRegistrar reg{"vm", kUsage,
                 "Runs a program image on the virtual module: terminal on the console; exit 0 at the end, 1 for an "
                 "unhandled exception or a fault, 5 for --timeout or --steps. --pins prints every change of a pin the program "
                 "drives on stderr as pin N=LEVEL@MS (milliseconds since the start); --set-pin N=LEVEL@MS, given as "
                 "often as needed, puts a level on input pin N from that time on, so a script can press a button. With --listen it serves the virtual "
                 "module as a remote serial port (RFC 2217) to one client at a time, on the loopback address "
                 "unless another is given; --pace runs its line at 28800 baud",
                 RunVm};

}  // namespace
