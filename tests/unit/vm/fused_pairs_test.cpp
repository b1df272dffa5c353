// Instruction pairs that the threaded loop runs in one handler, each checked against the switch dispatch.
//
// The threaded loop without breakpoints or trace runs a store after a
// result, a load after a store or iinc, and a constant with the comparison
// that follows it in one handler. These tests run the same programs on the
// switch dispatch, which never pairs instructions, and expect the same
// machine after every slice of a run: budgets that end inside a pair, a
// stack overflow at the second instruction of a pair, and code whose second
// byte changes between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "quiet_host.h"
#include "test_image.h"
#include "vm/vm_interpreter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One interpreter with its host and clock.
struct Machine {
    QuietHost host;
    ManualVmClock clock;
    VmInterpreter vm{host, clock};

    explicit Machine(VmDispatch dispatch) { vm.SetDispatch(dispatch); }
};

// x = 7 (local 0), an array of 4 words (local 3), then 6 turns of
// i++; x ^= i; x += i << 1; d = x - i; a[1] = x; d = a[1]; while (i < 6):
// every pair the threaded loop runs together, with carries from iadd.
const Bytes kPairs = {
    j_bipush, 7, j_istore_0,                          // 0
    j_iconst_4, j_newarray, 10, j_istore_3,           // 3
    j_iconst_0, j_istore_1,                           // 7
    j_iinc, 1, 1,                                     // 9: the body; iinc then a load
    j_iload_0, j_iload_1, j_ixor, j_istore_0,         // 12: a result then a store, then a load
    j_iload_0, j_iload_1, j_iconst_1, j_ishl, j_iadd, j_istore_0,  // 16
    j_iload_0, j_iload_1, j_isub, j_istore_2,         // 22
    j_iload_3, j_iconst_1, j_iload_0, j_iastore,      // 26: an element store then a load
    j_iload_3, j_iconst_1, j_iaload, j_istore_2,      // 30: an element load then a store
    j_iload_1, j_bipush, 6, j_if_icmplt, 0xFF, 0xE4,  // 34: at 37, a constant and its comparison; back to 9
    j_sipush, 0xFF, 0xF0, j_iload_0, j_iadd, j_istore_2,  // 40: d = x - 16, an iadd that carries
    j_return,                                         // 46
};

// The state a run leaves that the rest of the machine can see.
std::string Describe(const VmInterpreter& vm, VmStop stop)
{
    std::string s = "stop " + std::to_string(static_cast<int>(stop)) + " pc " + std::to_string(vm.Pc()) + " sp " +
                    std::to_string(vm.Sp()) + " fp " + std::to_string(vm.Fp()) + " count " +
                    std::to_string(vm.InstructionCount()) + " carry " + std::to_string(vm.Carry());
    const VmInterpreter::ExceptionReport& e = vm.LastException();
    if (e.present)
        s += " exception " + std::to_string(e.classOffset) + " at " + std::to_string(e.pc);
    return s;
}

bool SameMemory(const VmInterpreter& a, const VmInterpreter& b)
{
    return std::memcmp(a.Memory().Data(), b.Memory().Data(), kModuleMemorySize) == 0;
}

// Runs image on both dispatches in slices of `slice` instructions, calling
// between(machine, count) before each slice, and expects the same state and
// memory after every slice. Returns the threaded machine's final state.
template <typename Between>
std::string RunAlike(const Bytes& image, uint64_t slice, Between between)
{
    Machine threaded(VmDispatch::Threaded), reference(VmDispatch::Switch);
    for (Machine* m : {&threaded, &reference}) {
        m->vm.LoadImage(image.data(), image.size());
        EXPECT_TRUE(m->vm.StartProgram());
    }
    VmStop stop = VmStop::Budget;
    for (int slices = 0; stop == VmStop::Budget && slices < 100000; ++slices) {
        uint64_t before = threaded.vm.InstructionCount();
        between(threaded.vm, before);
        between(reference.vm, before);
        stop = threaded.vm.Run(slice);
        VmStop referenceStop = reference.vm.Run(slice);
        std::string state = Describe(threaded.vm, stop);
        EXPECT_EQ(state, Describe(reference.vm, referenceStop)) << "slice of " << slice << " from " << before;
        EXPECT_TRUE(SameMemory(threaded.vm, reference.vm)) << "slice of " << slice << " from " << before;
        if (stop == VmStop::Budget) {
            EXPECT_EQ(threaded.vm.InstructionCount(), before + slice);
        }
        if (::testing::Test::HasFailure())
            return state;
    }
    EXPECT_EQ(stop, VmStop::Ended);
    return Describe(threaded.vm, stop);
}

std::string RunAlike(const Bytes& image, uint64_t slice)
{
    return RunAlike(image, slice, [](VmInterpreter&, uint64_t) {});
}

class FusedPairs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VmInterpreter::kThreadedDispatchAvailable)
            GTEST_SKIP() << "this compiler has no threaded dispatch";
    }
};

TEST_F(FusedPairs, EveryBudgetStopsWhereTheSwitchDispatchStops)
{
    TestProgram p = TestProgram::Make(kPairs);
    // Slices of 1 never pair; longer ones end inside pairs at every offset of the loop.
    for (uint64_t slice : {1, 2, 3, 4, 5, 7, 11, 13, 38})
        RunAlike(p.image, slice);
    // The program ran as written: x and d after the last turn.
    Machine m(VmDispatch::Threaded);
    m.vm.LoadImage(p.image.data(), p.image.size());
    ASSERT_TRUE(m.vm.StartProgram());
    ASSERT_EQ(m.vm.Run(100000), VmStop::Ended);
    int16_t x = 7;
    for (int16_t i = 1; i <= 6; ++i) {
        x = static_cast<int16_t>(x ^ i);
        x = static_cast<int16_t>(x + (i << 1));
    }
    const uint16_t locals = m.vm.StackBase();
    EXPECT_EQ(static_cast<int16_t>(m.vm.Memory().Word(locals)), x);
    EXPECT_EQ(m.vm.Memory().Word(static_cast<uint16_t>(locals + 4)), static_cast<uint16_t>(x - 16));
    EXPECT_TRUE(m.vm.Carry());
}

// Loops whose stack grows by a word a turn. A load paired with the iinc
// before it: the stack overflows at the load, the second instruction of the
// pair. A constant paired with its comparison: it overflows at the constant.
// (A load after a store cannot be the first push to reach a new depth: the
// stored word was pushed at least as high.)
struct OverflowCase {
    const char* name;
    Bytes code;
    uint16_t faultPc;  // code-relative
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

class FusedPairOverflow : public FusedPairs, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(FusedPairOverflow, FaultsAtTheSameInstructionWithTheSameStack)
{
    const OverflowCase& c = GetParam();
    TestProgram p = TestProgram::Make(c.code);
    for (uint64_t slice : {1000000, 3, 2}) {
        std::string end = RunAlike(p.image, slice);
        EXPECT_NE(end.find(" at " + std::to_string(p.mainCode + c.faultPc)), std::string::npos) << end;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FusedPairOverflow,
    ::testing::Values(OverflowCase{"LoadAfterIinc", {j_iinc, 0, 1, j_iload_0, j_goto, 0xFF, 0xFC}, 3},
                      OverflowCase{"ConstantBeforeItsComparison",
                                   {j_iinc, 0, 1, j_iload_0, j_iload_0, j_bipush, 0, j_if_icmpgt, 0xFF, 0xF9}, 5}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });

// if_icmpeq to if_icmple after a constant, each with the first word below,
// equal to and above the constant.
TEST_F(FusedPairs, ComparisonWithAConstantBranchesAsItsCondition)
{
    struct Condition {
        uint8_t opcode;
        bool (*holds)(int, int);
    };
    const Condition conditions[] = {
        {j_if_icmpeq, [](int a, int b) { return a == b; }}, {j_if_icmpne, [](int a, int b) { return a != b; }},
        {j_if_icmplt, [](int a, int b) { return a < b; }},  {j_if_icmpge, [](int a, int b) { return a >= b; }},
        {j_if_icmpgt, [](int a, int b) { return a > b; }},  {j_if_icmple, [](int a, int b) { return a <= b; }},
    };
    for (const Condition& c : conditions) {
        for (int a : {-5, 3, 300}) {
            // local 0 = (a op 3) ? 1 : 0
            TestProgram p = TestProgram::Make({j_sipush, Hi(a), Lo(a), j_iconst_3, c.opcode, 0, 6,  // 0: to 10
                                               j_iconst_0, j_istore_0, j_return,                   // 7
                                               j_iconst_1, j_istore_0, j_return});                 // 10
            RunAlike(p.image, 1000);
            Machine m(VmDispatch::Threaded);
            m.vm.LoadImage(p.image.data(), p.image.size());
            ASSERT_TRUE(m.vm.StartProgram());
            ASSERT_EQ(m.vm.Run(1000), VmStop::Ended);
            EXPECT_EQ(m.vm.Memory().Word(m.vm.StackBase()), c.holds(a, 3) ? 1 : 0)
                << "opcode " << int(c.opcode) << " with " << a;
        }
    }
}

// The host rewrites the successor of a pair between runs (as a download over
// a running program would): the next run pairs what the byte says now.
TEST_F(FusedPairs, ASuccessorRewrittenBetweenRunsRunsAsItStandsNow)
{
    TestProgram p = TestProgram::Make(kPairs);
    const uint16_t code = p.mainCode;
    struct Patch {
        uint64_t at;  // instructions run before the patch
        uint16_t pc;  // code-relative
        uint8_t byte;
    };
    const Patch patches[] = {
        {40, 12, j_iload_2},     // the load after iinc
        {80, 15, j_istore_2},    // the store after ixor
        {120, 37, j_if_icmpne},  // the comparison after bipush
        {160, 16, j_iload_3},    // the load after that store
    };
    for (uint64_t slice : {1, 2, 5, 9, 40}) {
        RunAlike(p.image, slice, [&](VmInterpreter& vm, uint64_t count) {
            for (const Patch& patch : patches)
                if (count >= patch.at && count < patch.at + slice)
                    vm.Memory().SetByte(static_cast<uint16_t>(code + patch.pc), patch.byte);
        });
    }
}

}  // namespace
