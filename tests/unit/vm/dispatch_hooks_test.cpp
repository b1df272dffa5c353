// Breakpoints, single steps and the trace under both dispatches of the interpreter.
#include <gtest/gtest.h>

#include <ostream>

#include "quiet_host.h"
#include "test_image.h"
#include "vm/vm_interpreter.h"

// Also supplies the suffix of the parameterised test names, so the strings may hold only
// characters that gtest allows there.
const char* DispatchName(VmDispatch dispatch) { return dispatch == VmDispatch::Threaded ? "Threaded" : "Switch"; }
// Found by gtest through argument-dependent lookup, so it stands beside VmDispatch in the global
// namespace and not in the unnamed one below.
void PrintTo(VmDispatch dispatch, std::ostream* os) { *os << DispatchName(dispatch); }

namespace {

// i = 0; do { i++; } while (i < 5); the loop body starts at kBody.
constexpr uint16_t kBody = 2;
// Two instructions run before the loop, four in each turn and one after it, so a full run takes 2
// + 4 * 5 + 1 = 23. The tests below derive their counts from this.
const std::vector<uint8_t> kLoop = {
    j_iconst_0, j_istore_0,                    // 0
    j_iinc, 0, 1,                              // 2: the body
    j_iload_0, j_iconst_5, j_if_icmplt, 0xFF, 0xFB,  // 5: at 7, back to 2
    j_return,                                  // 10
};

class DispatchHooks : public ::testing::TestWithParam<VmDispatch> {
protected:
    QuietHost host;
    ManualVmClock clock;
    // Built from host and clock, so it has to be declared after them.
    VmInterpreter vm{host, clock};
    TestProgram program = TestProgram::Make(kLoop);

    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (GetParam() == VmDispatch::Threaded && !VmInterpreter::kThreadedDispatchAvailable)
            GTEST_SKIP() << "this compiler has no threaded dispatch";
        vm.SetDispatch(GetParam());
        vm.LoadImage(program.image.data(), program.image.size());
        ASSERT_TRUE(vm.StartProgram());
    }
    // Main is the outermost frame, so its local 0, the loop's i, is the word at the stack base.
    int16_t Counter() const { return static_cast<int16_t>(vm.Memory().Word(vm.StackBase())); }
};

TEST_P(DispatchHooks, BreakpointOnTheFirstInstructionOfALoopBodyStopsEachTurn)
{
    const uint16_t body = static_cast<uint16_t>(program.mainCode + kBody);
    vm.SetBreakpoints({body});
    for (int turn = 0; turn < 5; ++turn) {
        ASSERT_EQ(vm.Run(1000), VmStop::Breakpoint) << "turn " << turn;
        EXPECT_EQ(vm.Pc(), body);
        EXPECT_EQ(Counter(), turn);
        // The stop comes before iinc runs: on turn 3 the count is 2 + 4 * 3 = 14 and i is still 3.
        EXPECT_EQ(vm.InstructionCount(), 2u + 4u * turn);
        // A run that starts at the breakpoint stops there again until told to go past it.
        EXPECT_EQ(vm.Run(1000), VmStop::Breakpoint);
        EXPECT_EQ(vm.InstructionCount(), 2u + 4u * turn);
        // Without this the next turn's Run would stay at the breakpoint and execute nothing.
        vm.SkipBreakpointOnce();
    }
    EXPECT_EQ(vm.Run(1000), VmStop::Ended);
    EXPECT_EQ(Counter(), 5);
    EXPECT_EQ(vm.InstructionCount(), 2u + 4u * 5u + 1u);
}

TEST_P(DispatchHooks, StepRunsOneInstructionAndTheTraceSeesTheSamePcs)
{
    std::vector<uint16_t> stepped;
    VmStop stop = VmStop::Budget;
    while (stop == VmStop::Budget) {
        stepped.push_back(vm.Pc());
        uint64_t before = vm.InstructionCount();
        // A step that leaves the program running returns Budget, since it is a run with one
        // instruction to spend.
        stop = vm.Step();
        ASSERT_EQ(vm.InstructionCount(), before + 1);
        // A full run has 23 steps, so this bound only ends a loop that would never finish.
        ASSERT_LT(stepped.size(), 100u);
    }
    EXPECT_EQ(stop, VmStop::Ended);
    // Offsets within main's code; they are moved to real addresses below, once the list is
    // complete.
    std::vector<uint16_t> expected = {0, 1};
    for (int turn = 0; turn < 5; ++turn)
        expected.insert(expected.end(), {2, 5, 6, 7});
    expected.push_back(10);
    for (uint16_t& pc : expected)
        pc = static_cast<uint16_t>(program.mainCode + pc);
    EXPECT_EQ(stepped, expected);

    // Starting again rewinds the same loaded image, so the trace has to repeat the stepped
    // addresses exactly.
    ASSERT_TRUE(vm.StartProgram());
    std::vector<uint16_t> traced;
    vm.SetTrace([&](uint16_t pc) { traced.push_back(pc); });
    EXPECT_EQ(vm.Run(1000), VmStop::Ended);
    EXPECT_EQ(traced, expected);
}

TEST_P(DispatchHooks, BudgetStopsAfterExactlyThatManyInstructions)
{
    const uint64_t total = 2 + 4 * 5 + 1;
    for (uint64_t budget = 1; budget <= total; ++budget) {
        ASSERT_TRUE(vm.StartProgram());
        // On the last round the budget runs out on the very instruction that ends the program, and
        // Ended has to win over Budget.
        ASSERT_EQ(vm.Run(budget), budget == total ? VmStop::Ended : VmStop::Budget) << budget;
        // The count equals the budget on each round because StartProgram sets it back to zero.
        EXPECT_EQ(vm.InstructionCount(), budget);
    }
}

INSTANTIATE_TEST_SUITE_P(Dispatch, DispatchHooks, ::testing::Values(VmDispatch::Threaded, VmDispatch::Switch),
                         [](const ::testing::TestParamInfo<VmDispatch>& info) { return DispatchName(info.param); });

}  // namespace
