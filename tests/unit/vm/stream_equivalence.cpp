// The translated stream against the interpreter's own loop on every linked program of the probe and e2e suites.
//
// Each program runs on two modules: one through the stream, one with the
// stream off (the unchecked loop, and for one slice size the checked loop).
// After every budget slice both must agree on the registers, the count, the
// stop, the exception, the terminal text and all of memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "linker/link_program.h"
#include "stream_twins.h"

namespace {

struct Program {
    std::string suite, name, classes, input;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.suite << " program " << p.name; }

std::vector<Program> Programs()
{
    std::vector<Program> all;
    auto add = [&](const std::string& suite, const std::string& list, const std::string& classes,
                   const std::string& inputs) {
        std::stringstream names(list);
        for (std::string name; std::getline(names, name, ',');) {
            std::string input;
            std::filesystem::path file = std::filesystem::path(inputs) / (name + ".input");
            if (!inputs.empty() && std::filesystem::exists(file)) {
                std::ifstream in(file, std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                input = s.str();
            }
            all.push_back({suite, name, classes, input});
        }
    };
    add("Probe", PROBE_PROGRAMS, PROBE_FIXTURES_DIR, PROBE_PROGRAMS_DIR);
    add("E2e", VM_PROGRAMS, VM_FIXTURES_DIR, "");
    return all;
}

struct Slicing {
    const char* name;
    uint64_t slice;
    RunPath reference;
};

// Small slices end inside every fused entry somewhere; the whole run lets the
// stream go furthest between hand-overs.
const Slicing kSlicings[] = {
    {"1", 1, RunPath::Unchecked},     {"2", 2, RunPath::Unchecked},       {"3", 3, RunPath::Unchecked},
    {"7", 7, RunPath::Unchecked},     {"64", 64, RunPath::Unchecked},     {"1000", 1000, RunPath::Unchecked},
    {"1000 checked", 1000, RunPath::Checked}, {"whole", UINT64_MAX, RunPath::Unchecked},
};

class StreamEquivalence : public ::testing::TestWithParam<Program> {};

TEST_P(StreamEquivalence, RunsAsTheInterpreterAfterEverySlice)
{
    const Program& p = GetParam();
    const std::vector<uint8_t> image = LinkProgram(LinkSettings{p.name, {CLASSLIB_DIR, p.classes}}).image;
    for (const Slicing& s : kSlicings) {
        TwinModule stream(RunPath::Stream, image, p.input), reference(s.reference, image, p.input);
        for (TwinModule* m : {&stream, &reference}) {
            m->vm.SetStepLimit(20000000);
            ASSERT_TRUE(m->vm.StartProgram());
        }
        // Every slice compared for the first thousand, then on in slices of
        // 100,000 (a few seconds for the whole table; the longest programs
        // run some hundred thousand instructions).
        RunTwins(stream, reference, s.slice, p.name + " in slices of " + s.name, 1000);
        RunTwins(stream, reference, 100000, p.name + " after slices of " + s.name);
        // Some programs wait for pins or run on for ever: those end at the step limit.
        EXPECT_TRUE(stream.vm.Ended() || stream.vm.InstructionCount() == 20000000u)
            << p.name << " in slices of " << s.name;
    }
    // A second start runs the image as downloaded again, after the first
    // run's translations (the program's statics and heap start afresh).
    // The input is typed once for each run.
    TwinModule stream(RunPath::Stream, image, p.input + p.input), reference(RunPath::Unchecked, image, p.input + p.input);
    for (int run = 0; run < 2; ++run) {
        for (TwinModule* m : {&stream, &reference}) {
            m->vm.SetStepLimit(20000000);
            ASSERT_TRUE(m->vm.StartProgram());
        }
        RunTwins(stream, reference, 997, p.name + " run " + std::to_string(run));
        EXPECT_TRUE(stream.vm.Ended() || stream.vm.InstructionCount() == 20000000u) << p.name << " run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, StreamEquivalence, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<Program>& info) { return info.param.suite + info.param.name; });

}  // namespace
