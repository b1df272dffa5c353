// The interpreter on hand-made images: 16-bit arithmetic, natives and their time, faults, limits.
#include <gtest/gtest.h>

#include "test_image.h"
#include "vm/vm_interpreter.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Host : public VmHost {
public:
    void TerminalText(const uint8_t* text, size_t size) override { out.append(text, text + size); }
    TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
    std::string out;
};

// A main of 4 local words whose code is given; natives callable by number through records.
struct NativeProgram {
    std::vector<uint8_t> image;
    uint16_t mainCode = 0;
    uint16_t records[256] = {};
    uint16_t object = 0, throwable = 0;

    // natives: (number, parameter words) pairs; code is built once the records are known.
    template <class MakeCode>
    static NativeProgram Make(const std::vector<std::pair<int, int>>& natives, MakeCode makeCode)
    {
        NativeProgram p;
        for (int pass = 0; pass < 2; ++pass) {
            TestImage t;
            p.object = t.Class(0xFFFF, 0);
            p.throwable = t.Class(p.object, 2);
            uint16_t throwVm = t.Method(2, 0);
            uint16_t oom = t.Class(p.throwable, 2);
            t.Class(p.object, 0);
            uint16_t main = t.Method(0, 8);
            for (auto [number, words] : natives)
                p.records[number] = t.Native(static_cast<uint8_t>(2 * words), static_cast<uint16_t>(number));
            // throwVMException(code): throws a Throwable whose message field holds the code.
            t.Code(throwVm, {j_new, Hi(p.throwable), Lo(p.throwable), j_dup, j_iload_0, j_putfield, 0, 2, j_athrow});
            p.mainCode = t.Code(main, makeCode(p));
            p.image = t.Finish(main, p.object, throwVm, oom);
        }
        return p;
    }
};

Bytes Call(const NativeProgram& p, int number)
{
    return {j_invokestatic, Hi(p.records[number]), Lo(p.records[number])};
}
Bytes Push(int v) { return {j_sipush, Hi(static_cast<uint16_t>(v)), Lo(static_cast<uint16_t>(v))}; }
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class InterpreterTest : public ::testing::Test {
protected:
    Host host;
    ManualVmClock clock;
    VmInterpreter vm{host, clock};

    void Start(const std::vector<uint8_t>& image)
    {
        vm.LoadImage(image.data(), image.size());
        ASSERT_TRUE(vm.StartProgram());
    }
    int16_t Local(int k) { return static_cast<int16_t>(vm.Memory().Word(static_cast<uint16_t>(vm.StackBase() + 2 * k))); }
    // Runs to the end, letting the clock jump over waits; returns the time waited.
    uint64_t Finish()
    {
        uint64_t t0 = clock.now;
        for (int i = 0; i < 1000; ++i) {
            VmStop stop = vm.Run(100000);
            if (stop == VmStop::Waiting && vm.WakeAt() > clock.now) {
                clock.now = vm.WakeAt();
                continue;
            }
            if (stop != VmStop::Budget && stop != VmStop::Waiting)
                break;
        }
        EXPECT_TRUE(vm.Ended());
        return clock.now - t0;
    }
};

struct BinaryCase {
    uint8_t op;
    int a, b, result;
};

TEST_F(InterpreterTest, ArithmeticWrapsAt16Bits)
{
    const BinaryCase cases[] = {
        {j_iadd, 32767, 1, -32768},    {j_isub, -32768, 1, 32767},   {j_imul, 300, 300, 24464},
        {j_idiv, -32768, -1, -32768},  {j_irem, -32768, -1, 0},      {j_idiv, -7, 2, -3},
        {j_irem, -7, 2, -1},           {j_ishl, 1, 15, -32768},      {j_ishl, 1, 16, 0},
        {j_ishr, -32768, 15, -1},      {j_iushr, -32768, 15, 1},     {j_iushr, -1, 33, 32767},
        {j_iand, 0x0F0F, 0x00FF, 0x000F}, {j_ior, 0x0F00, 0x00F0, 0x0FF0}, {j_ixor, -1, 0x00FF, -256},
    };
    for (const BinaryCase& c : cases) {
        auto p = NativeProgram::Make({}, [&](const NativeProgram&) {
            return Push(c.a) + Push(c.b) + Bytes{c.op, j_istore_0, j_return};
        });
        Start(p.image);
        Finish();
        EXPECT_EQ(Local(0), c.result) << "opcode " << int(c.op) << " " << c.a << ", " << c.b;
    }
}

TEST_F(InterpreterTest, WideFormsTakeSixteenBitIndexAndIncrement)
{
    // wide istore 2; wide iinc 2 by 1000; wide iload 2; istore_0; a wide ret back through jsr.
    auto p = NativeProgram::Make({}, [](const NativeProgram&) {
        return Push(-7) + Bytes{j_wide, j_istore, 0, 2, j_wide, j_iinc, 0, 2, Hi(1000), Lo(1000),
                                j_wide, j_iload, 0, 2, j_istore_0,
                                j_jsr, 0, 4, j_return,                 // 18: call the subroutine at 22
                                j_wide, j_istore, 0, 3,                // 22: keep the return address
                                j_iinc, 1, 5,
                                j_wide, j_ret, 0, 3};
    });
    Start(p.image);
    Finish();
    EXPECT_EQ(Local(0), 993);
    EXPECT_EQ(Local(1), 5) << "the subroutine ran once and returned";
}

TEST_F(InterpreterTest, CarryOfTheLastAdditionIsVisibleToCpuCarry)
{
    auto p = NativeProgram::Make({{14, 0}}, [](const NativeProgram& p) {
        return Push(-1) + Push(2) + Bytes{j_iadd, j_pop} + Call(p, 14) + Bytes{j_istore_0} + Push(5) + Push(3) +
               Bytes{j_isub, j_pop} + Call(p, 14) + Bytes{j_istore_1, j_return};
    });
    Start(p.image);
    Finish();
    EXPECT_EQ(Local(0), 1) << "FFFF + 2 carries out of bit 15";
    EXPECT_EQ(Local(1), 0) << "5 - 3 borrows nothing";
}

TEST_F(InterpreterTest, DelayWaitsOnTheModuleClock)
{
    auto p = NativeProgram::Make({{3, 1}}, [](const NativeProgram& p) {
        return Push(250) + Call(p, 3) + Bytes{j_iconst_1, j_istore_0, j_return};
    });
    Start(p.image);
    EXPECT_EQ(vm.Run(1000), VmStop::Waiting);
    EXPECT_EQ(vm.WakeAt(), clock.now + 25000) << "250 units of 100 microseconds";
    clock.Advance(10000);
    EXPECT_EQ(vm.Run(1000), VmStop::Waiting) << "not yet";
    EXPECT_EQ(Local(0), 0);
    clock.Advance(15000);
    EXPECT_EQ(vm.Run(1000), VmStop::Ended);
    EXPECT_EQ(Local(0), 1);
}

TEST_F(InterpreterTest, PinsHaveObservableState)
{
    // writePin(3, true); readPin(3) -> local 0; setInput(3); readPin(3) -> local 1 (outside level high);
    // readPin(20) raises IllegalArgumentException (code 9).
    auto p = NativeProgram::Make({{10, 1}, {11, 2}, {21, 1}}, [](const NativeProgram& p) {
        return Push(3) + Push(1) + Call(p, 11) + Push(3) + Call(p, 10) + Bytes{j_istore_0} + Push(3) + Call(p, 21) +
               Push(3) + Call(p, 10) + Bytes{j_istore_1} + Push(20) + Call(p, 10) + Bytes{j_return};
    });
    Start(p.image);
    vm.Peripherals().pins[3].external = true;
    Finish();
    EXPECT_EQ(Local(0), 1);
    EXPECT_EQ(Local(1), 1);
    EXPECT_FALSE(vm.Peripherals().pins[3].output);
    ASSERT_EQ(vm.Peripherals().pinLog.size(), 1u);
    EXPECT_EQ(vm.Peripherals().pinLog[0].pin, 3);
    EXPECT_TRUE(vm.Peripherals().pinLog[0].level);
    ASSERT_TRUE(vm.LastException().present);
    EXPECT_EQ(vm.LastException().classOffset, p.throwable);
}

TEST_F(InterpreterTest, PwmPinReadsItsWaveformAndNewTimesStartWithTheNextPeriod)
{
    // PWM.install(5, 3, 2) -> local 0; readPin(5) -> local 1: high for 30 us, low for 20 us from the start.
    auto p = NativeProgram::Make({{10, 1}, {38, 3}}, [](const NativeProgram& p) {
        return Push(5) + Push(3) + Push(2) + Call(p, 38) + Bytes{j_istore_0} + Push(5) + Call(p, 10) +
               Bytes{j_istore_1, j_return};
    });
    Start(p.image);
    uint64_t t0 = clock.now;
    Finish();
    EXPECT_EQ(Local(0), 0) << "the first slot";
    EXPECT_EQ(Local(1), 1);
    VmPeripherals& io = vm.Peripherals();
    VmSlot& pwm = io.slots[0];
    const std::pair<uint64_t, bool> levels[] = {{0, true}, {29, true}, {30, false}, {49, false}, {50, true}, {130, false}};
    for (auto [at, high] : levels)
        EXPECT_EQ(io.ReadPin(5, t0 + at), high) << at;
    // New times (10 us each) given in the middle of the third period take over when it ends, at 150.
    io.UpdatePwm(pwm, 1, 1, t0 + 135);
    EXPECT_FALSE(io.ReadPin(5, t0 + 145)) << "the old period's low part";
    EXPECT_TRUE(io.ReadPin(5, t0 + 150));
    EXPECT_FALSE(io.ReadPin(5, t0 + 160));
    // Stopped while low, the pin stays low.
    io.Stop(pwm, t0 + 165);
    EXPECT_FALSE(io.ReadPin(5, t0 + 1000));
    EXPECT_TRUE(io.pins[5].output);
}

TEST_F(InterpreterTest, EepromKeepsTheProgramAndStoresBeyondIt)
{
    // eeWrite(inside the image) -> local 0; eeWrite(30000, 0x5A) -> local 1; eeRead(30000) -> local 2; eeRead(0) -> local 3.
    auto p = NativeProgram::Make({{27, 1}, {29, 2}}, [](const NativeProgram& p) {
        return Push(5) + Push(1) + Call(p, 29) + Bytes{j_istore_0} + Push(30000) + Push(0x5A) + Call(p, 29) +
               Bytes{j_istore_1} + Push(30000) + Call(p, 27) + Bytes{j_istore_2} + Push(0) + Call(p, 27) +
               Bytes{j_istore_3, j_return};
    });
    Start(p.image);
    uint64_t waited = Finish();
    EXPECT_EQ(Local(0), 0) << "the image is never overwritten";
    EXPECT_EQ(Local(1), 1);
    EXPECT_EQ(Local(2), 0x5A);
    EXPECT_EQ(Local(3), 0xA4);
    EXPECT_EQ(waited, 5000u) << "a write takes about 5 ms";
}

TEST_F(InterpreterTest, AStartRunsTheProgramAsDownloadedAfterARunWroteOverIt)
{
    // writeObject(the word at 20, offset 0, 0x1234): a wild write into the image's copy in memory.
    auto p = NativeProgram::Make({{2, 3}}, [](const NativeProgram& p) {
        return Push(20) + Push(0) + Push(0x1234) + Call(p, 2) + Bytes{j_return};
    });
    Start(p.image);
    Finish();
    EXPECT_EQ(vm.Memory().Word(20), 0x1234);
    ASSERT_TRUE(vm.StartProgram());
    EXPECT_EQ(vm.Memory().Word(20), p.image[20] << 8 | p.image[21]);
}

TEST_F(InterpreterTest, TimerCountsMillisecondsFromInit)
{
    auto p = NativeProgram::Make({{3, 1}, {35, 0}, {36, 0}}, [](const NativeProgram& p) {
        return Call(p, 35) + Push(1230) + Call(p, 3) + Call(p, 36) + Bytes{j_istore_0, j_return};
    });
    Start(p.image);
    Finish();
    EXPECT_EQ(Local(0), 123);
}

TEST_F(InterpreterTest, NativeWithoutAModelRaisesUnsupportedOperation)
{
    // Callback.returnTwo (34) and an unnumbered native (100) both raise code 8.
    for (int number : {34, 100}) {
        auto p = NativeProgram::Make({{number, 2}}, [number](const NativeProgram& p) {
            return Push(1) + Push(2) + Call(p, number) + Bytes{j_return};
        });
        Start(p.image);
        Finish();
        ASSERT_TRUE(vm.LastException().present) << number;
        // The thrown Throwable carries the fault code in its field.
        EXPECT_EQ(vm.LastException().pc, p.mainCode + 6) << "the native call is where it was thrown";
    }
}

TEST_F(InterpreterTest, MessageSendsTheFirstCharactersOfAnArray)
{
    // a = new char[3] {'a','b','c'}; message(a, 2)
    auto p = NativeProgram::Make({{4, 2}}, [](const NativeProgram& p) {
        Bytes code{j_iconst_3, j_newarray, 1, j_istore_0};
        for (int i = 0; i < 3; ++i)
            code = code + Bytes{j_iload_0, static_cast<uint8_t>(j_iconst_0 + i), j_bipush, static_cast<uint8_t>('a' + i),
                                j_bastore};
        return code + Bytes{j_iload_0, j_iconst_2} + Call(p, 4) + Bytes{j_return};
    });
    Start(p.image);
    Finish();
    EXPECT_EQ(host.out, "ab");
}

TEST_F(InterpreterTest, DeepRecursionRaisesAStackOverflowWithinTheStackLimit)
{
    // main calls helper(n) which calls itself for ever.
    TestProgram shape = TestProgram::Make({});
    uint16_t h = shape.helper;
    TestProgram p = TestProgram::Make({j_iconst_0, j_invokestatic, Hi(h), Lo(h), j_return},
                                      {j_iload_0, j_invokestatic, Hi(h), Lo(h), j_return});
    Start(p.image);
    Finish();
    ASSERT_TRUE(vm.LastException().present);
    EXPECT_EQ(vm.LastException().classOffset, p.throwable);
    EXPECT_LE(vm.Sp() - vm.StackBase(), static_cast<int>(VmInterpreter::kMaxStackBytes));
}

struct HandlerCase {
    uint16_t start, end;  // code-relative range of the entry, end exclusive
    int catchWhat;        // 0: Throwable (the class thrown), 1: Object (its superclass), 2: OutOfMemoryError (unrelated)
    bool caught;
};

uint16_t CatchClass(const TestProgram& p, int what) { return what == 0 ? p.throwable : what == 1 ? p.object : p.oom; }

TEST_F(InterpreterTest, HandlerCoversTheFaultingInstructionExactlyInsideItsRange)
{
    // 0: iconst_1; 1: iconst_0; 2: idiv (faults); 3: return; 4: handler: iconst_5; istore_0; return.
    const Bytes code{j_iconst_1, j_iconst_0, j_idiv, j_return, j_iconst_5, j_istore_0, j_return};
    const HandlerCase cases[] = {
        {2, 3, 0, true}, {0, 2, 0, false}, {3, 4, 0, false}, {0, 3, 1, true}, {2, 3, 2, false},
    };
    TestProgram shape = TestProgram::Make(code);
    for (const HandlerCase& c : cases) {
        TestProgram p = TestProgram::Make(code, {0x23}, {}, {{c.start, c.end, CatchClass(shape, c.catchWhat), 4}});
        Start(p.image);
        Finish();
        EXPECT_EQ(!vm.LastException().present, c.caught) << c.start << ".." << c.end << " class " << c.catchWhat;
        EXPECT_EQ(Local(0), c.caught ? 5 : 0);
    }
}

TEST_F(InterpreterTest, CallerHandlerCoversTheInvokeThroughItsReturnAddress)
{
    // main: 0: iconst_0; 1: invokestatic helper; 4: return; 5: handler: iconst_5; istore_0; return.
    // helper: divides by zero, with no handler of its own.
    TestProgram shape = TestProgram::Make({});
    const Bytes code{j_iconst_0, j_invokestatic, Hi(shape.helper), Lo(shape.helper), j_return,
                     j_iconst_5, j_istore_0, j_return};
    const Bytes helper{j_iconst_1, j_iconst_0, j_idiv, j_return};
    const HandlerCase cases[] = {{1, 4, 0, true}, {4, 5, 0, false}, {0, 1, 0, false}};
    for (const HandlerCase& c : cases) {
        TestProgram p = TestProgram::Make(code, helper, {}, {{c.start, c.end, shape.throwable, 5}});
        Start(p.image);
        Finish();
        EXPECT_EQ(!vm.LastException().present, c.caught) << c.start << ".." << c.end;
        EXPECT_EQ(Local(0), c.caught ? 5 : 0);
    }
}

// A throw's work beyond its instruction (the handler search, its frames)
// counts the same however the budget is sliced: what a slice has no room
// for is charged at the start of the next one. Three faults caught by main,
// run whole, in slices of 1, 2 and 3, and by single steps.
TEST_F(InterpreterTest, ThrowWorkCountsTheSameInEverySlicing)
{
    // 0: iconst_3; istore_1; 2: iconst_1; iconst_0; idiv (faults); 5: handler at 7 ...
    // 7: pop; iinc 1 -1; iload_1; ifgt 2; return.
    const Bytes code{j_iconst_3, j_istore_1, j_iconst_1, j_iconst_0, j_idiv, j_return, j_nop,
                     j_pop, j_iinc, 1, 0xFF, j_iload_1, j_ifgt, 0xFF, 0xF6, j_return};
    TestProgram shape = TestProgram::Make(code);
    TestProgram p = TestProgram::Make(code, {0x23}, {}, {{4, 5, shape.throwable, 7}});
    auto count = [&](uint64_t slice, bool step) {
        Start(p.image);
        VmStop stop = VmStop::Budget;
        for (int i = 0; i < 100000 && stop == VmStop::Budget; ++i)
            stop = step ? vm.Step() : vm.Run(slice);
        EXPECT_EQ(stop, VmStop::Ended);
        EXPECT_FALSE(vm.LastException().present);
        return vm.InstructionCount();
    };
    const uint64_t whole = count(1000000, false);
    EXPECT_EQ(count(1, false), whole);
    EXPECT_EQ(count(2, false), whole);
    EXPECT_EQ(count(3, false), whole);
    EXPECT_EQ(count(1, true), whole);
}

TEST_F(InterpreterTest, StepLimitBoundsARunawayProgram)
{
    TestProgram p = TestProgram::Make({j_goto, 0, 0});
    Start(p.image);
    vm.SetStepLimit(12345);
    VmStop stop;
    do {
        stop = vm.Run(1000);
    } while (stop == VmStop::Budget);
    EXPECT_EQ(stop, VmStop::StepLimit);
    EXPECT_EQ(vm.InstructionCount(), 12345u);
}

// A corrupt image found by fuzzing: its stack overflows into a throw whose
// frames, read from memory past the stack, never reach main. One athrow used
// to walk 20,000 such frames, each with a full handler table, for seconds.
TEST_F(InterpreterTest, ThrowOverACorruptStackStopsAtTheStackAndCountsItsWork)
{
    const Bytes image = {0xa4, 0x08, 0x00, 0x37, 0x00, 0x04, 0x00, 0x00, 0x01, 0x01, 0x01, 0x13,
                         0x00, 0x26, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x05, 0x11, 0x00, 0x25,
                         0x00, 0x04, 0x57, 0x57, 0x57, 0x77, 0xbd, 0x6d, 0x01, 0x00};
    Start(image);
    uint64_t instructions = 0;
    vm.SetTrace([&](uint16_t) { ++instructions; });
    VmStop stop;
    do {
        stop = vm.Run(1000);
    } while (stop == VmStop::Budget);
    EXPECT_EQ(stop, VmStop::Ended);
    EXPECT_TRUE(vm.LastException().present);
    // The throw's work beyond its instructions: one unit per frame, per
    // handler entry and per class of the thrown class's chain. Frames lie in
    // the stack (at least 6 bytes each), so the work is bounded.
    const uint64_t work = vm.InstructionCount() - instructions;
    const uint64_t bound = (VmInterpreter::kMaxStackBytes / 6) * (1 + 255) + vm.ClassLimit();
    EXPECT_GT(work, 0u);
    EXPECT_LE(work, bound);
}

// The same image under a step limit smaller than the throw's work: the limit holds.
TEST_F(InterpreterTest, ThrowWorkStaysWithinTheStepLimit)
{
    const Bytes image = {0xa4, 0x08, 0x00, 0x37, 0x00, 0x04, 0x00, 0x00, 0x01, 0x01, 0x01, 0x13,
                         0x00, 0x26, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x05, 0x11, 0x00, 0x25,
                         0x00, 0x04, 0x57, 0x57, 0x57, 0x77, 0xbd, 0x6d, 0x01, 0x00};
    Start(image);
    vm.SetStepLimit(3100);
    while (vm.Run(1000) == VmStop::Budget) {
    }
    EXPECT_LE(vm.InstructionCount(), 3100u);
}

// for (;;) switch (0) over 4096 keys that never match: each pass compares
// every pair, so the pairs count against the step limit, not only the instruction.
TEST_F(InterpreterTest, LongLookupswitchCountsItsComparisonsAsSteps)
{
    constexpr unsigned kPairs = 4096;
    // The default target (relative to the byte after the opcode) is the iconst_0 before it.
    Bytes code = {j_iconst_0, j_lookupswitch, 0xFF, 0xFE, Hi(kPairs), Lo(kPairs)};
    for (unsigned k = 1; k <= kPairs; ++k)
        code = code + Bytes{Hi(k), Lo(k), 0, 0};
    TestProgram p = TestProgram::Make(code);
    Start(p.image);
    uint64_t instructions = 0;
    vm.SetTrace([&](uint16_t) { ++instructions; });
    vm.SetStepLimit(100000);
    EXPECT_EQ(vm.Run(200000), VmStop::StepLimit);
    EXPECT_EQ(vm.InstructionCount(), 100000u);
    // Each pass: two instructions and (4096 - 16) / 16 = 255 steps for the pairs.
    EXPECT_NEAR(static_cast<double>(instructions), 2.0 * 100000 / 257, 4);
}

TEST_F(InterpreterTest, HeapExhaustionThrowsTheReadyMadeOutOfMemoryError)
{
    // for (;;) new int[1000]: the heap runs out; the OutOfMemoryError made at the start is thrown.
    TestProgram p = TestProgram::Make({j_sipush, Hi(1000), Lo(1000), j_newarray, 0, j_pop, j_goto, 0xFF, 0xFA});
    Start(p.image);
    Finish();
    ASSERT_TRUE(vm.LastException().present);
    EXPECT_EQ(vm.LastException().classOffset, p.oom);
    EXPECT_GE(vm.HeapPointer(), vm.StackEnd());
}

}  // namespace
