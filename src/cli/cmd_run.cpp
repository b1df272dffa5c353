// `corvane run`: compile, link, download and run a program on the module, with its terminal on the console.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/eerror.h"
#include "app/options.h"
#include "cli_command.h"
#include "cli_device.h"
#include "cli_program.h"
#include "device/input_slots.h"
#include "device/linker_debug_map.h"
#include "device/program_runner.h"
#include "device/tsxcomm.h"

namespace {

constexpr const char* kUsage =
    "FILE.java [--classpath DIRS] [--port N|virtual] [--input TEXT|-] [--debug-com LEVEL] [--timeout SECONDS]";

int Usage(const std::string& why) { return DeviceUsage("run", kUsage, why); }

int RunRun(const std::vector<std::string>& args)
{
    CliDeviceArgs parsed = ParseDeviceArgs(args);
    if (!parsed.error.empty())
        return Usage(parsed.error);
    std::string file, classPath, input;
    bool hasInput = false;
    int timeoutSeconds = 0;
    for (size_t i = 0; i < parsed.rest.size(); i++) {
        const std::string& a = parsed.rest[i];
        bool hasValue = i + 1 < parsed.rest.size();
        if (a == "--classpath" || a == "-classpath") {
            if (!hasValue)
                return Usage(a + " needs a value");
            classPath = parsed.rest[++i];
        } else if (a == "--input") {
            if (!hasValue)
                return Usage("--input needs a value");
            input = parsed.rest[++i];
            hasInput = true;
        } else if (a == "--timeout") {
            if (!hasValue || !ParseSeconds(parsed.rest[++i], timeoutSeconds))
                return Usage("--timeout takes a number of seconds");
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return Usage("unexpected argument '" + a + "'");
        }
    }
    if (file.empty())
        return Usage("no source file given");

    UseStderrForStatus();
    CliDevice device;
    std::string error;
    if (!device.ApplyOptions(parsed, error))
        return Usage(error);

    namespace fs = std::filesystem;
    fs::path source = fs::absolute(file);
    if (!fs::exists(source)) {
        std::fprintf(stderr, "corvane run: %s does not exist\n", file.c_str());
        return 2;
    }
    std::string folder = source.parent_path().string();
    std::string linkPath = JoinClassPath(JoinClassPath(folder, classPath), CliClassLibrary());
    if (!CompileWithJavac(source.string(), linkPath, error)) {
        std::fprintf(stderr, "corvane run: %s\n", error.c_str());
        return 1;
    }

    try {
        LinkedProgram program = LinkProgram(source.stem().string(), linkPath, "");
        TSXComm comm(device.Port());
        comm.SetDebugMap(program.debugMap.get());
        ProgramRunner runner(comm, [](const std::string& text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        });
        std::unique_ptr<SendFileSlot> inputSlot;
        // Typed at a console, the program's terminal requests are answered
        // from the keyboard as a terminal window would; from a script,
        // input is given explicitly so a run never waits on a stray stdin.
        const bool interactive = !hasInput && ::isatty(STDIN_FILENO);
        if ((hasInput && input == "-") || interactive)
            inputSlot = std::make_unique<StreamInputSlot>(stdin);
        else if (hasInput)
            inputSlot = std::make_unique<TextInputSlot>(input);
        runner.SetInput(inputSlot.get());

        comm.Open();
        comm.DownloadTovFile(program.image.data(), program.image.size(), false);
        comm.Reset(true);
        // The reset started the program.
        comm.SetRunning(true);
        const int errorsBefore = StderrErrorReports();
        ProgramRunner::Outcome outcome = runner.Serve(timeoutSeconds * 1000);
        comm.Close();
        if (outcome == ProgramRunner::Outcome::TimedOut) {
            std::fprintf(stderr, "corvane run: the program did not end within %d seconds\n", timeoutSeconds);
            return 3;
        }
        if (runner.exceptionSeen) {
            std::fprintf(stderr, "corvane run: unhandled exception %s at %s:%d\n", runner.exceptionClass.c_str(),
                         runner.exceptionFile.c_str(), runner.exceptionLine);
            return 1;
        }
        // A report the link could not place (an exception of no known class,
        // an unknown bytecode) ended the program just as badly.
        if (StderrErrorReports() > errorsBefore) {
            std::fprintf(stderr, "corvane run: the program ended with an error\n");
            return 1;
        }
        return 0;
    } catch (const EError& e) {
        e.Report();
        return 1;
    }
}

CliRegistrar reg{"run", kUsage,
                 "Compiles, links, downloads and runs a program; its terminal is the console", RunRun};

} // namespace
