// `corvane run`: compile, link, download and run a program on the module, with its terminal on the console.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/eerror.h"
#include "cli_command.h"
#include "cli_device.h"
#include "cli_exit.h"
#include "cli_options.h"
#include "cli_program.h"
#include "device/input_slots.h"
#include "device/program_session.h"
#include "linker/link_program.h"
#include "source_program.h"

namespace {

constexpr const char* kUsage = "FILE.java [--classpath DIRS] [--port N|virtual|PATH] [--input TEXT|-] "
                               "[--debug-com LEVEL] [--timeout SECONDS] [--resident-compiler]";

// How long a run without --timeout lets a program wait for input that has ended.
constexpr int64_t kInputEndedWaitMs = 5000;

// The program's terminal text goes to stdout as it comes.
class ConsoleTerminal : public TerminalLink {
public:
    explicit ConsoleTerminal(InputWaitWatch& watch) : watch_(watch) {}
    void AppendTerminalText(const std::string& text) override
    {
        watch_.Output();
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }

private:
    InputWaitWatch& watch_;
};

int RunRun(const std::vector<std::string>& args)
{
    CliOptions options;
    options.Value("--classpath", {"-classpath"}).Value("--input").Value("--timeout").Flag("--resident-compiler");
    AddDeviceOptions(options, false);
    options.Positional(1, 1, "source file");
    options.Parse(args);
    const CliDeviceArgs parsed = DeviceArgsFrom(options);
    const std::string file = options.Positionals()[0];
    const std::string classPath = options.Get("--classpath");
    const bool hasInput = options.Has("--input");
    const std::string input = options.Get("--input");
    const int64_t timeoutMs = options.Has("--timeout") ? ParseDurationMs("--timeout", options.Get("--timeout")) : 0;

    UseStderrForStatus();
    CliDevice device;
    std::string error;
    if (!device.ApplyOptions(parsed, error))
        throw CliFailure(kExitNoModule, error);

    namespace fs = std::filesystem;
    fs::path source = fs::absolute(file);
    if (!fs::is_regular_file(source))
        throw CliFailure(kExitError, file + (fs::exists(source) ? " is no source file" : " does not exist"));
    // A source in a package folder is found from the folder its package hangs
    // from, so that the program's other packages are found beside it.
    const SourceProgram main = ProgramOfSource(source.string());
    std::string linkPath = JoinClassPath(JoinClassPath(ClassPathFolder(main.root), classPath), ClassPathFolder(CliClassLibrary()));
    if (!CompileWithJavac(source.string(), linkPath, error, options.Has("--resident-compiler")))
        throw CliFailure(kExitBuildFailed, error);

    LinkedProgram program;
    try {
        program = LinkProgram(MakeLinkSettings(main.className, linkPath));
    } catch (const EError& e) {
        throw CliFailure(kExitBuildFailed, e.ReportText());
    }
    ProgramSession session(device.Port(), device.LinkSettings());
    session.SetProgram(std::move(program));
    InputWaitWatch inputWait;
    ConsoleTerminal terminal(inputWait);
    session.SetTerminal(&terminal);
    std::unique_ptr<InputSlot> inputSlot;
    // Typed at a console, the program's terminal requests are answered
    // from the keyboard as a terminal window would; from a script,
    // input is given explicitly so a run never waits on a stray stdin.
    const bool interactive = !hasInput && ::isatty(STDIN_FILENO);
    if ((hasInput && input == "-") || interactive)
        inputSlot = std::make_unique<StreamInputSlot>(stdin);
    else if (hasInput)
        inputSlot = std::make_unique<TextInputSlot>(UnescapeInputText(input));
    if (inputSlot)
        inputSlot->SetWatch(&inputWait);
    session.SetInput(inputSlot.get());
    // A program that does nothing but wait for input that has ended ends at
    // the time limit, or without one after kInputEndedWaitMs.
    bool inputGaveOut = false;
    if (timeoutMs == 0)
        session.SetLimitCheck([&] {
            inputGaveOut = inputWait.WaitingMs(InputWaitWatch::NowMs()) >= kInputEndedWaitMs;
            return inputGaveOut;
        });

    const SessionOutcome outcome = session.RunProgram(static_cast<int>(timeoutMs), false);
    switch (outcome.kind) {
    case SessionOutcome::Kind::Ended:
        return kExitSuccess;
    case SessionOutcome::Kind::TimedOut:
        if (inputGaveOut)
            throw CliFailure(kExitTimeOut, "the program was still waiting for input " +
                                               std::to_string(kInputEndedWaitMs / 1000) +
                                               " s after its input had ended");
        throw CliFailure(kExitTimeOut, "the program did not end within " + options.Get("--timeout") + " s" +
                                           (inputWait.Waiting() ? "; it was waiting for input after its input had ended"
                                                                : ""));
    case SessionOutcome::Kind::Threw:
        throw CliFailure(kExitProgramThrew, "unhandled exception " + outcome.exceptionClass + " at " +
                                                outcome.exceptionFile + ":" + std::to_string(outcome.exceptionLine));
    case SessionOutcome::Kind::Silent:
        throw CliFailure(kExitError, "the module no longer runs the program and did not report its end");
    default:
        break;
    }
    const EError& e = *outcome.error;
    // Name the port that was tried: the catalogue's texts do not.
    if (outcome.stage == SessionOutcome::Stage::Connect)
        throw CliFailure(CliExitCodeFor(e.Category(), e.Number()), StripLineEnd(e.ReportText()) + " " + device.PortsTried());
    // A report the link could not place (an exception of no known class, an
    // unknown bytecode) ended the program just as badly. Its line is out when the
    // link handled it while serving; one that came inside a wait is shown here.
    if (outcome.stage == SessionOutcome::Stage::Run && outcome.kind == SessionOutcome::Kind::Error) {
        if (!outcome.reported)
            e.Report();
        throw CliFailure(kExitProgramThrew, "the program ended with an error");
    }
    throw e;
}

CliRegistrar reg{"run", kUsage,
                 "Compiles, links, downloads and runs a program; its terminal is the console. --input TEXT "
                 "(escapes \\n \\r \\t \\\\) or - (standard input) answers its reads; at the end of the input "
                 "it reads \"no key waiting\", and a program that then only waits ends after --timeout, or "
                 "5 s without one. The compile goes to this user's resident compiler when one is running (the IDE "
                 "keeps one); --resident-compiler starts one when none is, which serves later commands too "
                 "and ends after 30 minutes without a compile.",
                 RunRun};

} // namespace
