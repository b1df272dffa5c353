// Translated bytes of small methods, compared byte by byte with what the module runs.
#include "linker/device_isa.h"
#include "linker_test_support.h"

using namespace linker_test;

namespace {

class Translation : public LinkerTest {
protected:
    void SetUp() override
    {
        LinkerTest::SetUp();
        linker = Link("Bytes", FixturePath("linker"));
        bytes = ClassNamed(*linker, "Bytes");
        ASSERT_NE(bytes, nullptr);
    }
    // The image bytes of a method's code (after any prologue).
    std::vector<uint8_t> CodeOf(const std::string& method)
    {
        const int m = MethodNamed(*bytes, method);
        EXPECT_GE(m, 0) << method;
        const int start = bytes->Method(m).imageOffset + linker->PrologueBytes(*bytes, m);
        const auto& image = linker->Image();
        return std::vector<uint8_t>(image.begin() + start, image.begin() + start + bytes->CodeLength(m));
    }
    std::shared_ptr<const CTOVLinker> linker;
    CJavaClass* bytes = nullptr;
};

TEST_F(Translation, StoreOfAConstantAndReturn)
{
    // iconst_5 istore_0 return
    const int m = MethodNamed(*bytes, "main");
    ASSERT_EQ(std::vector<uint8_t>(bytes->Code(m), bytes->Code(m) + 3), (std::vector<uint8_t>{0x08, 0x3B, 0xB1}));
    EXPECT_EQ(CodeOf("main"), (std::vector<uint8_t>{0x07, 0x10, 0x23}));
}

TEST_F(Translation, CopiedOperands)
{
    // bipush 100, ireturn
    EXPECT_EQ(CodeOf("push"), (std::vector<uint8_t>{0x08, 0x64, 0x22}));
    // iload 4, ireturn
    EXPECT_EQ(CodeOf("fifth"), (std::vector<uint8_t>{0x0A, 0x04, 0x22}));
    // aload_0 astore_1 aload_1 ifnonnull ...: aload_0 becomes j_iload_0, ifnonnull j_ifne with its offset
    const std::vector<uint8_t> self = CodeOf("self");
    const int m = MethodNamed(*bytes, "self");
    ASSERT_EQ(bytes->Code(m)[3], 0xC7);  // ifnonnull
    EXPECT_EQ(self[0], 0x0B);
    EXPECT_EQ(self[1], 0x11);
    EXPECT_EQ(self[3], j_ifne);
    EXPECT_EQ(self[4], bytes->Code(m)[4]);
    EXPECT_EQ(self[5], bytes->Code(m)[5]);
}

TEST_F(Translation, MethodRecordOfAMethodWithoutOwnLocals)
{
    // fifth(a, b, c, d, e): max locals equals its five argument words.
    const int record = bytes->MethodRecordOffset("fifth", "(IIIII)I");
    EXPECT_EQ(linker->Image()[record], 10);
    EXPECT_EQ(linker->Image()[record + 1], 0);
    EXPECT_EQ(linker->Image()[record + 2], 0);
    const int self = bytes->MethodRecordOffset("self", "()I");
    EXPECT_EQ(linker->Image()[self], 2);      // the receiver
    EXPECT_EQ(linker->Image()[self + 1], 2);  // one local beside it
}

TEST_F(Translation, NullTestBecomesIfeqWithTheSameOffset)
{
    const int m = MethodNamed(*bytes, "isNull");
    const uint8_t* java = bytes->Code(m);
    ASSERT_EQ(java[3], 0xC7) << "expected getstatic then ifnonnull";
    const std::vector<uint8_t> code = CodeOf("isNull");
    EXPECT_EQ(code[0], j_getstatic);
    EXPECT_EQ(code[3], j_ifne);
    EXPECT_EQ(code[4], java[4]);
    EXPECT_EQ(code[5], java[5]);
}

TEST_F(Translation, TableSwitchAtPositionOneKeepsItsLength)
{
    const int m = MethodNamed(*bytes, "table");
    ASSERT_EQ(bytes->Code(m)[1], 0xAA);  // tableswitch at 1
    ASSERT_EQ(bytes->InstructionLength(m, 1), 27);
    const std::vector<uint8_t> code = CodeOf("table");
    const uint8_t* java = bytes->Code(m);
    auto s32 = [&](int p) { return int32_t((java[p] << 24) | (java[p + 1] << 16) | (java[p + 2] << 8) | java[p + 3]); };
    std::vector<uint8_t> expected{j_iload_0, j_tableswitch};
    auto add16 = [&](int v) {
        expected.push_back(uint8_t((v >> 8) & 0xFF));
        expected.push_back(uint8_t(v & 0xFF));
    };
    add16(s32(4) - 1);  // default
    add16(0);           // low
    add16(2);           // high - low
    for (int k = 0; k < 3; ++k)
        add16(s32(16 + 4 * k) - 1);
    expected.insert(expected.end(), 14, 0);
    ASSERT_EQ(expected.size(), 28u);
    EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 28), expected);
    int length = 0;
    DisassembleDeviceInstruction(code.data(), code.size(), 1, length);
    EXPECT_EQ(length, 27);
}

TEST_F(Translation, NewArrayKinds)
{
    // iconst_2 newarray K astore_n, for char, short, byte, int, boolean in that order
    const std::vector<uint8_t> code = CodeOf("arrays");
    std::vector<int> kinds;
    for (size_t p = 0; p + 1 < code.size(); ++p)
        if (code[p] == j_newarray && p > 0 && code[p - 1] == j_iconst_2)
            kinds.push_back(code[p + 1]);
    EXPECT_EQ(kinds, (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST(DeviceIsa, TableRowsAndReverse)
{
    struct Row {
        int java;
        int device;
    } rows[] = {{0, 0x00},    {147, 0x00}, {1, 0x02},    {8, 0x07},    {25, 0x0A},  {42, 0x0B},  {58, 0x0F},
                {75, 0x10},   {155, 22},   {158, 23},    {157, 24},    {156, 25},   {198, 20},   {199, 21},
                {176, 0x22},  {177, 0x23}, {183, 37},    {184, 37},    {128, 53},   {146, 65},   {145, 65},
                {167, 67},    {196, 79},   {132, 81},    {46, 93},     {50, 93},    {53, 93},    {86, 95},
                {52, 97},     {85, 99},    {18, 101},    {19, 103},    {20, 105},   {168, 113},  {169, 115},
                {170, 117},   {171, 119}};
    for (const Row& r : rows)
        EXPECT_EQ(DeviceOpcodeOfJava(r.java), r.device) << "java opcode " << r.java;
    for (int refused : {9, 11, 22, 23, 34, 97, 98, 173, 186, 194, 195, 197, 200, 201, 202, 227})
        EXPECT_EQ(DeviceOpcodeOfJava(refused), -1) << refused;
    try {
        DeviceOpcodeFromJava(98);
        FAIL() << "fadd has no device form";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Unimplemented bytecode (98).");
    }
    // The reverse names the row's Java opcode.
    EXPECT_EQ(JavaOpcodeOfDevice(0x35), 128);   // j_ior
    EXPECT_EQ(JavaOpcodeOfDevice(0x77), 171);   // j_lookupswitch
    EXPECT_EQ(JavaOpcodeOfDevice(0x0B), 26);    // j_iload_0 came from iload_0
    EXPECT_EQ(JavaOpcodeOfDevice(0x25), 184);   // j_invokestatic
    EXPECT_EQ(JavaOpcodeOfDevice(0xF0), -1);
    for (int row = 0; row < kDeviceOpCount; ++row) {
        const DeviceOpInfo* op = DeviceOpAtRow(row);
        EXPECT_EQ(DeviceOpInfoFor(op->opcode), op);
        EXPECT_EQ(JavaOpcodeOfDevice(op->opcode), op->javaOpcode);
        EXPECT_EQ(DeviceOpcodeOfJava(op->javaOpcode), op->opcode) << op->name;
    }
    EXPECT_EQ(DeviceOpInfoFor(52), nullptr);  // the padding word of the dispatch table
}

TEST(DeviceIsa, LookupSwitchWithoutPairsKeepsTheJavaLength)
{
    // Java: lookupswitch at 0: 3 padding bytes, default, npairs 0 -> 12 bytes. Device: opcode,
    // default-1, pairs, then 4*0 + 7 + 0 - 0 zero bytes.
    std::vector<uint8_t> code{j_lookupswitch, 0x00, 0x0B, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DeviceInstructionLength(code.data(), code.size(), 0), 12);
    std::vector<uint8_t> at3(15, 0);
    at3[3] = j_lookupswitch;  // at 3 there is no padding: 1 + 4 + 4 = 9 bytes
    EXPECT_EQ(DeviceInstructionLength(at3.data(), at3.size(), 3), 9);
    EXPECT_EQ(DeviceInstructionLength(code.data(), 5, 0), -1);
}

}  // namespace
