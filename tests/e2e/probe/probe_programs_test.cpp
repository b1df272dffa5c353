// Programs as users write them, run through the program session on the virtual module as `corvane run`
// runs them; each must print what the JDK prints for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../vm/jdk_expected.h"
#include "device/input_slots.h"
#include "device/program_session.h"
#include "linker/link_program.h"
#include "vm/virtual_port.h"

namespace {

std::vector<std::string> Programs() { return ProgramNames(PROBE_PROGRAMS); }

struct Screen : TerminalLink {
    void AppendTerminalText(const std::string& text) override { out += text; }
    std::string out;
};

// Runs the program to its end with its typed input; returns what it printed and, for an
// exception the program left unhandled, the line the JDK's runner prints for one.
std::string RunThroughSession(const std::string& program)
{
    VirtualPort port;
    ProgramSession session(port, DeviceLinkSettings());
    session.Link().Settings().knownPorts = {1};
    Screen screen;
    session.SetTerminal(&screen);
    TextInputSlot input(FileText(std::filesystem::path(PROGRAMS_DIR) / (program + ".input")));
    session.SetInput(&input);
    session.SetProgram(LinkProgram(LinkSettings{program, {CLASSLIB_DIR, FIXTURES_DIR}}));
    const SessionOutcome outcome = session.RunProgram(60000, false);
    if (outcome.kind == SessionOutcome::Kind::Threw) {
        std::string name = outcome.exceptionClass;
        std::replace(name.begin(), name.end(), '/', '.');
        screen.out += "Exception: " + name + " (" + std::filesystem::path(outcome.exceptionFile).filename().string() +
                      " line " + std::to_string(outcome.exceptionLine) + ")\n";
    } else {
        EXPECT_EQ(outcome.kind, SessionOutcome::Kind::Ended)
            << (outcome.error ? outcome.error->ReportText() : std::string("no error"));
    }
    return screen.out;
}

class ProbeProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(ProbeProgram, PrintsWhatTheJdkPrints)
{
    const std::string expected = Expected(GetParam());
    ASSERT_FALSE(expected.empty()) << "no expected output for " << GetParam();
    EXPECT_EQ(RunThroughSession(GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProbeProgram, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
