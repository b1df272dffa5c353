// `corvane test`: the unattended test mode (link a class, run it, record its exception in ZORV.out).

#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "cli_command.h"
#include "cli_device.h"
#include "device/linker_debug_map.h"
#include "device/test_mode.h"

namespace {

constexpr const char* kUsage = "CLASS [--classpath DIRS] [--port N|virtual] [--debug-com LEVEL] [--timeout SECONDS]";

int Usage(const std::string& why) { return DeviceUsage("test", kUsage, why); }

int RunTest(const std::vector<std::string>& args)
{
    CliDeviceArgs parsed = ParseDeviceArgs(args);
    if (!parsed.error.empty())
        return Usage(parsed.error);
    TestModeSetup setup;
    bool haveClass = false;
    for (size_t i = 0; i < parsed.rest.size(); i++) {
        const std::string& a = parsed.rest[i];
        bool hasValue = i + 1 < parsed.rest.size();
        if (a == "--classpath" || a == "-classpath") {
            if (!hasValue)
                return Usage(a + " needs a value");
            setup.classPath = parsed.rest[++i];
        } else if (a == "--timeout") {
            int seconds = 0;
            if (!hasValue || !ParseSeconds(parsed.rest[++i], seconds))
                return Usage("--timeout takes a number of seconds");
            setup.timeLimitMs = seconds * 1000;
        } else if (!haveClass && !a.empty() && a[0] != '-') {
            setup.testFile = a;
            haveClass = true;
        } else {
            return Usage("unexpected argument '" + a + "'");
        }
    }
    if (!haveClass)
        return Usage("no class given");
    CliDevice device;
    std::string error;
    if (!device.ApplyOptions(parsed, error))
        return Usage(error);
    setup.terminal = [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    return RunTestMode(setup, device.Port(), LinkProgram);
}

CliRegistrar reg{"test", kUsage,
                 "Test mode: links CLASS, runs it and writes its unhandled exception to ZORV.out", RunTest};

} // namespace
