// The translated stream where it could go wrong: code that changes after translation, fused entries entered,
// cut or faulting in the middle, breakpoints set after translation; each against the interpreter with the stream off.
#include <gtest/gtest.h>

#include "linker/tov_layout.h"
#include "stream_twins.h"
#include "test_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Slices that end inside every fused entry somewhere, and the whole run.
const uint64_t kSlices[] = {1, 2, 3, 7, 64, UINT64_MAX};

int16_t Local(const VmInterpreter& vm, int k)
{
    return static_cast<int16_t>(vm.Memory().Word(static_cast<uint16_t>(vm.StackBase() + 2 * k)));
}

// Runs the program through the stream and through the interpreter in each of
// the slices, compared after every slice; returns the stream's local 1 at the end.
int16_t RunBothWays(const Bytes& image, uint64_t slice)
{
    TwinModule stream(RunPath::Stream, image), reference(RunPath::Unchecked, image);
    EXPECT_TRUE(stream.vm.StartProgram() && reference.vm.StartProgram());
    RunTwins(stream, reference, slice, "slices of " + std::to_string(slice));
    EXPECT_TRUE(stream.vm.Ended());
    return Local(stream.vm, 1);
}

// Three rounds of x += 1, where the first round's iastore, through a made-up
// array reference, rewrites the iconst_1 as iconst_3: x = 1 + 3 + 3. A stale
// translation adds 1 again (3).
TestProgram SelfRewriting()
{
    auto make = [](uint16_t code) {
        const uint16_t ref = static_cast<uint16_t>(code + 6 - tov::kArrayHeaderSize);
        return TestProgram::Make({
            j_bipush, 3, j_istore_0,                      // 0: rounds = 3
            j_iconst_0, j_istore_1,                       // 3: x = 0
            j_iload_1, j_iconst_1, j_iadd, j_istore_1,    // 5: x += 1 (bytes 6 and 7 are rewritten)
            j_sipush, Hi(ref), Lo(ref), j_iconst_0,       // 9: the code as an array, element 0
            j_sipush, j_iconst_3, j_iadd,                 // 13: the bytes iconst_3, iadd
            j_iastore,                                    // 16
            j_iinc, 0, 0xFF, j_iload_0, j_ifgt, 0xFF, 0xF0,  // 17: at 21, back to 5
            j_return,                                     // 24
        });
    };
    return make(make(0).mainCode);
}

constexpr uint16_t kRewriteStore = 16, kRewriteLoopEnd = 17;

TEST(Stream, StoreIntoTranslatedCodeIsRunAsRewritten)
{
    const TestProgram p = SelfRewriting();
    for (uint64_t slice : kSlices)
        EXPECT_EQ(RunBothWays(p.image, slice), 7) << "slices of " << slice;
}

// After the first run rewrote its code, a new start copies the image back from
// the EEPROM: the rewritten translation must go with it.
TEST(Stream, RestartRestoresTheCodeARunRewrote)
{
    const TestProgram p = SelfRewriting();
    TwinModule stream(RunPath::Stream, p.image), reference(RunPath::Unchecked, p.image);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(stream.vm.StartProgram() && reference.vm.StartProgram());
        RunTwins(stream, reference, UINT64_MAX, "run " + std::to_string(run));
        EXPECT_EQ(Local(stream.vm, 1), 7) << "run " << run;
    }
}

// x = 5 * rounds by a loop of x += c, with c a bipush operand that a new image
// or a host write changes.
TestProgram AddLoop(uint8_t c)
{
    return TestProgram::Make({
        j_iconst_5, j_istore_0, j_iconst_0, j_istore_1,  // 0: rounds = 5, x = 0
        j_iload_1, j_bipush, c, j_iadd, j_istore_1,      // 4: x += c (operand at 6)
        j_iinc, 0, 0xFF, j_iload_0, j_ifgt, 0xFF, 0xF7,  // 9: at 13, back to 4
        j_return,
    });
}

TEST(Stream, ReloadedImageIsTranslatedAfresh)
{
    const TestProgram first = AddLoop(2), second = AddLoop(9);
    ASSERT_EQ(first.image.size(), second.image.size());
    TwinModule stream(RunPath::Stream, first.image);
    ASSERT_TRUE(stream.vm.StartProgram());
    ASSERT_EQ(stream.vm.Run(UINT64_MAX), VmStop::Ended);
    EXPECT_EQ(Local(stream.vm, 1), 10);
    stream.vm.LoadImage(second.image.data(), second.image.size());
    ASSERT_TRUE(stream.vm.StartProgram());
    ASSERT_EQ(stream.vm.Run(UINT64_MAX), VmStop::Ended);
    EXPECT_EQ(Local(stream.vm, 1), 45);
}

// A host write into the code (as the firmware's download or a native makes
// one) between two Runs: the next Run takes the new operand.
TEST(Stream, HostWriteIntoTranslatedCodeIsSeen)
{
    const TestProgram p = AddLoop(2);
    TwinModule stream(RunPath::Stream, p.image), reference(RunPath::Unchecked, p.image);
    ASSERT_TRUE(stream.vm.StartProgram() && reference.vm.StartProgram());
    // Two rounds (x = 4), the loop translated; then c becomes 9: x = 4 + 3 * 9.
    RunTwins(stream, reference, 4 + 2 * 7, "before the write", 1);
    for (TwinModule* m : {&stream, &reference})
        m->vm.Memory().SetByte(static_cast<uint16_t>(p.mainCode + 6), 9);
    RunTwins(stream, reference, UINT64_MAX, "after the write");
    EXPECT_EQ(Local(stream.vm, 1), 31);
}

// Breakpoints set once the loop is translated stop there; the run with them
// (the checked loop) rewrites the code, and the stream, back without
// breakpoints, runs the rewritten code.
TEST(Stream, BreakpointSetAfterTranslationStopsAndItsRunsRewritesAreSeen)
{
    const TestProgram p = SelfRewriting();
    TwinModule stream(RunPath::Stream, p.image), reference(RunPath::Unchecked, p.image);
    ASSERT_TRUE(stream.vm.StartProgram() && reference.vm.StartProgram());
    RunTwins(stream, reference, 9, "before the breakpoint", 1);  // up to the rewrite: the loop is translated
    const uint16_t at = static_cast<uint16_t>(p.mainCode + kRewriteLoopEnd);
    for (TwinModule* m : {&stream, &reference})
        m->vm.SetBreakpoints({at});
    VmStop sa = stream.vm.Run(UINT64_MAX), sb = reference.vm.Run(UINT64_MAX);
    EXPECT_EQ(sa, VmStop::Breakpoint);
    EXPECT_EQ(stream.vm.Pc(), at);
    EXPECT_EQ(Differences(stream, sa, reference, sb), "");
    for (TwinModule* m : {&stream, &reference})
        m->vm.SetBreakpoints({});
    RunTwins(stream, reference, UINT64_MAX, "after the breakpoint");
    EXPECT_EQ(Local(stream.vm, 1), 7);
    static_assert(kRewriteStore < kRewriteLoopEnd);
}

// a = 1, b = 2; push a and jump to the second instruction of a = a ^ b (a
// fused entry of four), then three rounds of a = a ^ b from its start.
TEST(Stream, BranchIntoTheMiddleOfAFusedEntryAndBudgetsEndingInside)
{
    const TestProgram p = TestProgram::Make({
        j_iconst_3, j_istore_0, j_iconst_1, j_istore_1, j_iconst_2, j_istore_2,  // 0
        j_iload_1, j_goto, 0, 4,                                               // 6: to 11
        j_iload_1, j_iload_2, j_ixor, j_istore_1,                              // 10: a = a ^ b
        j_iinc, 0, 0xFF, j_iload_0, j_ifgt, 0xFF, 0xF8,                        // 14: at 18, back to 10
        j_return,
    });
    // Round by round: 1 ^ 2 = 3 from the jump, then 1 and 3.
    for (uint64_t slice : kSlices)
        EXPECT_EQ(RunBothWays(p.image, slice), 3) << "slices of " << slice;
}

struct ShiftCombine {
    const char* name;
    uint8_t op;     // iadd, ixor or ior
    int8_t shift;
    uint16_t (*combine)(uint16_t, uint16_t);
};

// x = x op (i << c) for i = 5 down to 1, from x = 0x7000: six instructions run
// as one entry, with budgets ending after each of its parts; the add
// overflows (its carry compared too), shifts of 16 and more give 0.
TEST(Stream, ShiftAndCombineRunsAsOneEntryAsItsParts)
{
    const ShiftCombine cases[] = {
        {"x += i << 13", j_iadd, 13, [](uint16_t x, uint16_t y) { return static_cast<uint16_t>(x + y); }},
        {"x ^= i << 1", j_ixor, 1, [](uint16_t x, uint16_t y) { return static_cast<uint16_t>(x ^ y); }},
        {"x |= i << 17", j_ior, 17, [](uint16_t x, uint16_t y) { return static_cast<uint16_t>(x | y); }},
        {"x += i << -1", j_iadd, -1, [](uint16_t x, uint16_t y) { return static_cast<uint16_t>(x + y); }},
    };
    for (const ShiftCombine& c : cases) {
        const TestProgram p = TestProgram::Make({
            j_bipush, 5, j_istore_0, j_sipush, 0x70, 0x00, j_istore_1,                // 0: i = 5, x = 0x7000
            j_iload_1, j_iload_0, j_bipush, static_cast<uint8_t>(c.shift), j_ishl,   // 7
            c.op, j_istore_1,                                                         // 12
            j_iinc, 0, 0xFF, j_iload_0, j_ifgt, 0xFF, 0xF5,                           // 14: at 18, back to 7
            j_return,
        });
        uint16_t x = 0x7000;
        for (int i = 5; i > 0; --i) {
            int n = c.shift & 31;
            x = c.combine(x, n >= 16 ? 0 : static_cast<uint16_t>(i << n));
        }
        for (uint64_t slice : kSlices)
            EXPECT_EQ(RunBothWays(p.image, slice), static_cast<int16_t>(x)) << c.name << " in slices of " << slice;
    }
}

struct FusedFault {
    const char* name;
    Bytes tail;             // after a = new int[2] (local 0), i = 5 (local 1), v = 1 (local 2)
    uint16_t faultOffset;   // of the faulting instruction in the tail
};

// An element store and an element load whose loads and store run as one entry,
// indexing past the array: the fault comes from the element instruction's pc.
TEST(Stream, FaultInsideAFusedEntryComesFromItsInstruction)
{
    const FusedFault cases[] = {
        {"a[i] = v", {j_iload_0, j_iload_1, j_iload_2, j_iastore, j_return}, 3},
        {"x = a[i]", {j_iload_0, j_iload_1, j_iaload, j_istore_3, j_return}, 2},
    };
    const Bytes head = {j_iconst_2, j_newarray, 10, j_istore_0, j_iconst_5, j_istore_1, j_iconst_1, j_istore_2};
    for (const FusedFault& c : cases) {
        Bytes code = head;
        code.insert(code.end(), c.tail.begin(), c.tail.end());
        const TestProgram p = TestProgram::Make(code);
        for (uint64_t slice : kSlices) {
            TwinModule stream(RunPath::Stream, p.image), reference(RunPath::Unchecked, p.image);
            ASSERT_TRUE(stream.vm.StartProgram() && reference.vm.StartProgram());
            RunTwins(stream, reference, slice, std::string(c.name) + " in slices of " + std::to_string(slice));
            ASSERT_TRUE(stream.vm.LastException().present) << c.name;
            EXPECT_EQ(stream.vm.LastException().pc, p.mainCode + head.size() + c.faultOffset) << c.name;
        }
    }
}

}  // namespace
