// The unattended test mode over a program session.

#include "device/test_mode.h"

#include <cstdio>

#include "app/eerror.h"
#include "app/options.h"

namespace {

// Hands the module's terminal text to the setup's function.
class FunctionTerminal : public TerminalLink {
public:
    explicit FunctionTerminal(const std::function<void(const std::string&)>& out) : out_(out) {}
    void AppendTerminalText(const std::string& text) override
    {
        if (out_)
            out_(text);
    }

private:
    const std::function<void(const std::string&)>& out_;
};

} // namespace

int RunTestMode(const TestModeSetup& setup, CommPort& port, const ProgramLinker& link, SessionOutcome* outcome)
{
    SessionOutcome ended;
    // The settings record says test mode is on, as the command line does for the IDE.
    Options.TestRun = true;
    DeviceLinkSettings settings = setup.link;
    settings.testRun = true;
    std::FILE* output = nullptr;
    int result = 1;
    try {
        LinkedProgram program = link(setup.testFile, setup.classPath, setup.testFile);
        output = std::fopen(setup.outputPath.c_str(), "w+");
        if (!output)
            throw EError(ecIDE, 2, setup.outputPath);
        ProgramSession session(port, settings, setup.clock ? *setup.clock : DeviceClock::System());
        FunctionTerminal terminal(setup.terminal);
        session.SetTerminal(&terminal);
        session.SetTestOutput(output);
        session.SetProgram(std::move(program));
        // The first idle moment starts the program: the Run command after the reset.
        ended = session.RunProgram(setup.timeLimitMs, true);
        if (ended.error && !ended.reported)
            ended.error->Report();
        switch (ended.kind) {
        case SessionOutcome::Kind::Ended:
        case SessionOutcome::Kind::Threw:
            result = 0;
            break;
        case SessionOutcome::Kind::TimedOut:
            result = 2;
            break;
        default:
            result = 1;
            break;
        }
    } catch (const EError& e) {
        e.Report();
        ended = SessionOutcome::FromError(e);
        result = 1;
    }
    if (output)
        std::fclose(output);
    if (outcome)
        *outcome = ended;
    return result;
}
