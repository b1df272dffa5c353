// Every fixed-length instruction of the device table, run by the interpreter, moves the pc by the table's length.
#include <gtest/gtest.h>

#include <map>

#include "linker/tov_layout.h"
#include "quiet_host.h"
#include "test_image.h"
#include "vm/vm_interpreter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The records an instruction's set-up and operands can refer to.
struct Records {
    uint16_t holder = 0;  // a class with one word field
    uint16_t callee = 0;  // holder's second method: one parameter word, returns at once
};

// How one row is run: what goes on the stack first, the operand bytes, and how
// many steps reach the instruction after it (2 for a call: into the callee and back).
struct RowRun {
    Bytes setup;
    Bytes operands;
    int steps = 1;
};

Bytes Op(uint8_t op, Bytes operands = {})
{
    operands.insert(operands.begin(), op);
    return operands;
}
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows whose next instruction is not the one after them, with the reason.
const std::map<int, const char*>& Skipped()
{
    static const std::map<int, const char*> rows = {
        {j_goto, "always branches"},
        {j_jsr, "always branches"},
        {j_ret, "jumps to the address in a local"},
        {j_ireturn, "returns from main, ending the program"},
        {j_return, "returns from main, ending the program"},
        {j_athrow, "throws"},
        {j_invokeinterface, "not run by this machine: the linker never emits it"},
        {j_ldc2_w, "not run by this machine: the linker never emits it"},
    };
    return rows;
}

// Four words on the stack unless the row needs other values; branches get
// values that do not take them; operands are zero unless the row needs others.
RowRun RunFor(uint8_t op, const Records& r)
{
    const Bytes four = {j_iconst_1, j_iconst_1, j_iconst_1, j_iconst_1};
    const Bytes holder = {Hi(r.holder), Lo(r.holder)};
    const Bytes newHolder = Op(j_new, holder);
    const Bytes far = {0, 0x10};  // a branch target that is not the next instruction
    switch (op) {
    case j_bipush: return {{}, {5}};
    case j_sipush: return {{}, {0, 5}};
    case j_iinc: return {{}, {0, 1}};
    case j_ifne: case j_ifgt: return {{j_iconst_0}, far};
    case j_ifge: return {{j_iconst_m1}, far};
    case j_ifeq: case j_iflt: case j_ifle: return {{j_iconst_1}, far};
    case j_if_icmpeq: case j_if_acmpeq: case j_if_icmpge: case j_if_icmpgt:
        return {{j_iconst_1, j_iconst_2}, far};
    case j_if_icmplt: case j_if_icmple: return {{j_iconst_2, j_iconst_1}, far};
    case j_if_icmpne: case j_if_acmpne: return {{j_iconst_1, j_iconst_1}, far};
    case j_invokestatic: return {four, {Hi(r.callee), Lo(r.callee)}, 2};
    // The receiver is the top word; the callee's record sits that far past the class record.
    case j_invokevirtual: return {newHolder, {2, static_cast<uint8_t>(r.callee - r.holder)}, 2};
    case j_new: return {{}, holder};
    case j_instanceof: return {newHolder, holder};
    case j_getfield: return {newHolder, {0, tov::kObjectHeaderSize}};
    case j_putfield: return {newHolder + Bytes{j_iconst_5}, {0, tov::kObjectHeaderSize}};
    case j_newarray: return {{j_iconst_2}, {1}};
    case j_anewarray: return {{j_iconst_2}, {0, 0}};
    case j_arraylength: return {{j_iconst_2, j_newarray, 0}, {}};
    case j_iaload: return {{j_iconst_2, j_newarray, 0, j_iconst_1}, {}};
    case j_baload: return {{j_iconst_2, j_newarray, 1, j_iconst_1}, {}};
    case j_iastore: return {{j_iconst_2, j_newarray, 0, j_iconst_1, j_iconst_5}, {}};
    case j_bastore: return {{j_iconst_2, j_newarray, 1, j_iconst_1, j_iconst_5}, {}};
    default: return {four, Bytes(static_cast<size_t>(DeviceLength(op) - 1), 0)};
    }
}

class InstructionLengthTest : public ::testing::TestWithParam<int> {
protected:
    QuietHost host;
    ManualVmClock clock;
    VmInterpreter vm{host, clock};
};

TEST_P(InstructionLengthTest, NextPcIsTheStartPlusTheTableLength)
{
    const DeviceOpInfo* row = DeviceOpAtRow(GetParam());
    ASSERT_NE(row, nullptr);
    if (row->length == 0)
        GTEST_SKIP() << "variable length";
    if (auto skip = Skipped().find(row->opcode); skip != Skipped().end())
        GTEST_SKIP() << skip->second;

    // Two passes: the first places the records, the second builds the code that names them.
    Records r;
    RowRun run;
    uint16_t mainCode = 0;
    std::vector<uint8_t> image;
    for (int pass = 0; pass < 2; ++pass) {
        TestImage t;
        uint16_t object = t.Class(0xFFFF, 0);
        uint16_t throwable = t.Class(object, 2);
        uint16_t throwVm = t.Method(2, 0);
        uint16_t oom = t.Class(throwable, 2);
        uint16_t stringClass = t.Class(object, 4);
        r.holder = t.Class(object, 2);
        uint16_t main = t.Method(0, 8);
        r.callee = t.Method(2, 0);
        run = RunFor(row->opcode, r);
        ASSERT_EQ(run.operands.size() + 1, row->length) << "operands of the set-up";
        t.Code(throwVm, {j_return});
        t.Code(r.callee, {j_return});
        mainCode = t.Code(main, run.setup + Op(row->opcode, run.operands) + Bytes{j_return});
        t.Strings(stringClass, object, {"s"});
        image = t.Finish(main, object, throwVm, oom, 2);
    }

    vm.LoadImage(image.data(), image.size());
    ASSERT_TRUE(vm.StartProgram());
    const uint16_t start = static_cast<uint16_t>(mainCode + run.setup.size());
    for (int i = 0; i < 8 && vm.Pc() != start; ++i)
        vm.Step();
    ASSERT_EQ(vm.Pc(), start) << "the set-up did not reach the instruction";
    for (int i = 0; i < run.steps; ++i)
        vm.Step();
    EXPECT_FALSE(vm.Halted());
    EXPECT_EQ(vm.Pc(), start + row->length);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, InstructionLengthTest, ::testing::Range(0, kDeviceOpCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(DeviceOpAtRow(info.param)->bareName);
                         });

}  // namespace
