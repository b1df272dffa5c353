// `corvane vm FILE.tov`: runs a program image on the virtual module directly, without the serial link.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

#include "app/eerror.h"
#include "cli_command.h"
#include "cli_program.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"
#include "vm/vm_exception_text.h"
#include "vm/vm_interpreter.h"

namespace {

constexpr const char* kUsage =
    "FILE.tov [--classpath DIRS] [--main CLASS] [--timeout SECONDS] [--steps N] [--trace]";

// Exit statuses.
constexpr int kExitEnded = 0;
constexpr int kExitException = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFault = 3;
constexpr int kExitTimeout = 4;

int Usage(const std::string& why)
{
    if (!why.empty())
        std::fprintf(stderr, "corvane vm: %s\n", why.c_str());
    std::fprintf(stderr, "Usage: corvane vm %s\n", kUsage);
    return kExitUsage;
}

// The terminal is the console: text to stdout, input from stdin.
class ConsoleHost : public VmHost {
public:
    void TerminalText(const uint8_t* text, size_t size) override
    {
        std::fwrite(text, 1, size, stdout);
        std::fflush(stdout);
    }
    // Terminal.getByte answers at once: a byte when one is waiting on the
    // console, else none (the program asks again). So an interactive console
    // never blocks the run, and --timeout still ends it.
    TerminalPoll PollTerminalInput(bool, uint8_t& byte) override
    {
#ifdef _WIN32
        int c = std::fgetc(stdin);
        if (c == EOF)
            return TerminalPoll::None;
        byte = static_cast<uint8_t>(c);
        return TerminalPoll::Byte;
#else
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 0) <= 0 || !(in.revents & (POLLIN | POLLHUP)))
            return TerminalPoll::None;
        unsigned char c = 0;
        if (::read(STDIN_FILENO, &c, 1) != 1)
            return TerminalPoll::None;  // end of the input (or a failed read): nothing waiting
        byte = c;
        return TerminalPoll::Byte;
#endif
    }
};

// Links the program again from its class files, when they are at hand, for
// the source lines of an exception; null when they are not or differ.
std::unique_ptr<CTOVLinker> DebugMap(const std::filesystem::path& tov, const std::string& mainClass,
                                     const std::string& classPath, const std::vector<uint8_t>& image)
{
    std::string main = mainClass.empty() ? tov.stem().string() : mainClass;
    std::string folder = tov.parent_path().empty() ? "." : tov.parent_path().string();
    std::string path = JoinClassPath(JoinClassPath(folder, classPath), CliClassLibrary());
    auto linker = std::make_unique<CTOVLinker>();
    try {
        linker->Link(main, path, "");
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
    std::string file, classPath, mainClass;
    double timeoutSeconds = 0;
    uint64_t steps = 0;
    bool trace = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--classpath" && hasValue)
            classPath = args[++i];
        else if (a == "--main" && hasValue)
            mainClass = args[++i];
        else if (a == "--timeout" && hasValue) {
            try {
                timeoutSeconds = std::stod(args[++i]);
            } catch (...) {
                return Usage("--timeout needs a number of seconds");
            }
        } else if (a == "--steps" && hasValue) {
            try {
                steps = std::stoull(args[++i]);
            } catch (...) {
                return Usage("--steps needs a number");
            }
        } else if (a == "--trace")
            trace = true;
        else if (!a.empty() && a[0] == '-')
            return Usage("unknown option " + a);
        else if (file.empty())
            file = a;
        else
            return Usage("one image at a time");
    }
    if (file.empty())
        return Usage("no image named");
    UseStderrForStatus();

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "corvane vm: cannot read %s\n", file.c_str());
        return kExitUsage;
    }
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.size() > kModuleMemorySize) {
        std::fprintf(stderr, "corvane vm: %s is %zu bytes, more than the module's %u bytes of memory\n", file.c_str(),
                     image.size(), kModuleMemorySize);
        return kExitFault;
    }

    ConsoleHost host;
    SteadyVmClock clock;
    VmInterpreter vm(host, clock);
    vm.LoadImage(image.data(), image.size());
    if (!vm.StartProgram()) {
        std::fprintf(stderr, "corvane vm: %s is not a program image the module can run\n", file.c_str());
        return kExitFault;
    }
    vm.SetStepLimit(steps);
    if (trace) {
        vm.SetTrace([&vm](uint16_t pc) {
            int length = 0;
            std::string text = DisassembleDeviceInstruction(vm.Memory().Data(), 65536, pc, length);
            std::fflush(stdout);
            std::fprintf(stderr, "%5u: %s\n", pc, text.c_str());
        });
    }

    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(timeoutSeconds * 1e6));
    for (;;) {
        VmStop stop = vm.Run(1000000);
        if (timeoutSeconds > 0 && Clock::now() >= deadline) {
            std::fprintf(stderr, "corvane vm: time-out after %g s\n", timeoutSeconds);
            return kExitTimeout;
        }
        switch (stop) {
        case VmStop::Budget:
        case VmStop::Breakpoint:
            continue;
        case VmStop::Waiting: {
            uint64_t now = clock.NowMicros();
            uint64_t wake = vm.WakeAt();
            uint64_t wait = wake > now ? wake - now : 0;
            if (timeoutSeconds > 0)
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
                return kExitException;
            }
            return kExitEnded;
        case VmStop::UnknownOpcode:
            std::fflush(stdout);
            std::fprintf(stderr, "corvane vm: unknown bytecode $%02X at pc %u\n", vm.HaltOpcode(), vm.Pc());
            return kExitFault;
        case VmStop::StepLimit:
            std::fprintf(stderr, "corvane vm: step limit of %llu instructions reached\n",
                         static_cast<unsigned long long>(steps));
            return kExitTimeout;
        case VmStop::NoProgram:
            return kExitFault;
        }
    }
}

CliRegistrar reg{"vm", kUsage,
                 "Runs a program image on the virtual module: terminal on the console; exit 0 at the end, 1 for an "
                 "unhandled exception, 3 for a fault, 4 for --timeout or --steps",
                 RunVm};

}  // namespace
