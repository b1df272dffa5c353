// The unchecked loop over proved code against the switch dispatch: stack overflows and code rewritten while it runs.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "test_image.h"
#include "vm/vm_interpreter.h"

namespace {

class QuietHost : public VmHost {
public:
    void TerminalText(const uint8_t*, size_t) override {}
    TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
};

// Everything a run leaves behind that the two dispatches must agree on.
struct Outcome {
    VmStop stop = VmStop::Budget;
    VmInterpreter::ExceptionReport exception;
    uint64_t instructions = 0, proven = 0;
    uint16_t pc = 0, sp = 0, fp = 0;
    std::vector<uint8_t> memory;
};

// Runs an image to its end in slices; between(vm, slice) may change memory between them.
Outcome RunImage(const std::vector<uint8_t>& image, VmDispatch dispatch, uint64_t slice,
                 const std::function<void(VmInterpreter&, int)>& between = {})
{
    QuietHost host;
    ManualVmClock clock;
    VmInterpreter vm(host, clock);
    vm.SetDispatch(dispatch);
    vm.LoadImage(image.data(), image.size());
    Outcome o;
    if (!vm.StartProgram())
        return o;
    for (int i = 0; i < 100000 && o.stop == VmStop::Budget; ++i) {
        if (between)
            between(vm, i);
        o.stop = vm.Run(slice);
    }
    o.exception = vm.LastException();
    o.instructions = vm.InstructionCount();
    o.proven = vm.ProvenInstructionCount();
    o.pc = vm.Pc();
    o.sp = vm.Sp();
    o.fp = vm.Fp();
    o.memory.assign(vm.Memory().Data(), vm.Memory().Data() + kModuleMemorySize);
    return o;
}

void ExpectSameRun(const Outcome& threaded, const Outcome& checked)
{
    EXPECT_EQ(threaded.stop, checked.stop);
    EXPECT_EQ(threaded.exception.present, checked.exception.present);
    EXPECT_EQ(threaded.exception.classOffset, checked.exception.classOffset);
    EXPECT_EQ(threaded.exception.pc, checked.exception.pc);
    EXPECT_EQ(threaded.instructions, checked.instructions);
    EXPECT_EQ(threaded.pc, checked.pc);
    EXPECT_EQ(threaded.sp, checked.sp);
    EXPECT_EQ(threaded.fp, checked.fp);
    EXPECT_TRUE(threaded.memory == checked.memory) << "memory differs";
    EXPECT_EQ(checked.proven, 0u) << "the switch dispatch has no unchecked loop";
}

class ProvenLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VmInterpreter::kThreadedDispatchAvailable)
            GTEST_SKIP() << "this compiler has no threaded dispatch, so no unchecked loop";
    }
};

// helper(n) pushes `pushes` words, then calls itself: each frame is proved,
// and the frame that no longer fits its proved maximum runs checked, so the
// overflow comes at the push or the call that crosses the limit, as before.
TEST_F(ProvenLoop, RecursionThatPushesBeforeEachCallOverflowsAtTheSameInstruction)
{
    TestProgram shape = TestProgram::Make({});
    const uint16_t h = shape.helper;
    std::set<bool> faultedAtAPush;
    for (int pushes = 0; pushes <= 7; ++pushes) {
        SCOPED_TRACE(testing::Message() << pushes << " pushes a frame");
        std::vector<uint8_t> helper(static_cast<size_t>(pushes), j_iconst_0);
        helper.insert(helper.end(), {j_iload_0, j_invokestatic, Hi(h), Lo(h), j_return});
        TestProgram p = TestProgram::Make({j_iconst_0, j_invokestatic, Hi(h), Lo(h), j_return}, helper);
        for (uint64_t slice : {37ull, 1000000ull}) {
            Outcome threaded = RunImage(p.image, VmDispatch::Threaded, slice);
            Outcome checked = RunImage(p.image, VmDispatch::Switch, slice);
            ExpectSameRun(threaded, checked);
            ASSERT_TRUE(threaded.exception.present);
            EXPECT_EQ(threaded.exception.classOffset, p.throwable);
            EXPECT_GT(threaded.proven, threaded.instructions / 2) << "the recursion ran mostly unchecked";
            faultedAtAPush.insert(threaded.exception.pc < p.helperCode + pushes + 1);
        }
    }
    // The table reaches the limit both at a push and at a call.
    EXPECT_EQ(faultedAtAPush.size(), 2u);
}

// A loop that pushes a word every turn has no one depth per instruction:
// it is never proved and overflows at its push exactly as before.
TEST_F(ProvenLoop, LoopWhoseDepthCannotBeProvedOverflowsAtItsPush)
{
    TestProgram p = TestProgram::Make({j_iconst_1, j_goto, 0xFF, 0xFF});
    Outcome threaded = RunImage(p.image, VmDispatch::Threaded, 1000000);
    ExpectSameRun(threaded, RunImage(p.image, VmDispatch::Switch, 1000000));
    ASSERT_TRUE(threaded.exception.present);
    EXPECT_EQ(threaded.exception.pc, p.mainCode);
    EXPECT_EQ(threaded.proven, 0u);
}

// The loop's pop is turned into a nop while it runs, by the program (a
// putstatic whose address wraps into the code) or by the host between two
// runs: from then on every turn pushes a word, and the stack overflows.
// Were the old proof kept, the unchecked loop would push past the stack.
TEST_F(ProvenLoop, CodeRewrittenWhileTheLoopRunsIsProvedAgain)
{
    // Found by offset once the code's address is known.
    auto program = [](uint16_t popAt, bool byTheProgram) {
        uint16_t offset = static_cast<uint16_t>(popAt - (kModuleMemorySize - 1));  // statics at 32767
        std::vector<uint8_t> code = {
            j_iconst_0, j_istore_0,                           // 0: i = 0
            j_iinc, 0, 1,                                     // 2: i++
            j_iconst_1, j_pop,                                // 5: the pop at 6
            j_iload_0, j_bipush, 10, j_if_icmplt, 0xFF, 0xF8,  // 7: at 10, back to 2 for 10 turns
            j_sipush, 0x00, j_iload_0,                        // 13: nop and the byte after the pop
            j_putstatic, Hi(offset), Lo(offset),              // 16
            j_goto, 0xFF, 0xEF,                               // 19: back to 2
        };
        if (!byTheProgram)
            code = {j_iconst_0, j_istore_0, j_iinc, 0, 1, j_iconst_1, j_pop, j_goto, 0xFF, 0xFB};
        return TestProgram::Make(code);
    };
    for (bool byTheProgram : {true, false}) {
        SCOPED_TRACE(byTheProgram ? "rewritten by the program" : "rewritten by the host");
        uint16_t popAt = static_cast<uint16_t>(TestProgram::Make({}).mainCode + 6);
        TestProgram p = program(popAt, byTheProgram);
        ASSERT_EQ(p.mainCode + 6, popAt);
        ASSERT_EQ(p.image[popAt], j_pop);
        auto between = [&](VmInterpreter& vm, int slice) {
            if (!byTheProgram && slice == 3)
                vm.Memory().SetByte(popAt, j_nop);
        };
        // One run for the program's own write: no new run looks at the code again.
        uint64_t slice = byTheProgram ? 1000000 : 1000;
        Outcome threaded = RunImage(p.image, VmDispatch::Threaded, slice, between);
        ExpectSameRun(threaded, RunImage(p.image, VmDispatch::Switch, slice, between));
        ASSERT_TRUE(threaded.exception.present);
        EXPECT_EQ(threaded.exception.classOffset, p.throwable);
        EXPECT_GT(threaded.proven, 0u);
    }
}

}  // namespace
