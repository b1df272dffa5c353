// Translation cases the compiler does not make at this target: calls named through a
// subclass, a lookupswitch without pairs, wide forms, refused opcodes. The classes are
// assembled from bytes and linked against the fixture's java.lang.
#include "../classfile/class_file_builder.h"
#include "linker/device_isa.h"
#include "linker_test_support.h"

using namespace linker_test;

namespace {

class ByteBuilt : public LinkerTest {
protected:
    void Write(const std::string& name, const ClassFileBuilder& b)
    {
        const std::vector<uint8_t> bytes = b.Bytes();
        std::ofstream(dir_ / (name + ".class"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static ClassFileBuilder::Method Code(uint16_t flags, const std::string& name, const std::string& descriptor,
                                         std::vector<uint8_t> code)
    {
        ClassFileBuilder::Method m;
        m.flags = flags;
        m.name = name;
        m.descriptor = descriptor;
        m.code = std::move(code);
        return m;
    }
    // A constructor that calls its superclass's.
    static ClassFileBuilder::Method Init(ClassFileBuilder& b, const std::string& super)
    {
        const uint16_t ref = b.Ref(10, super, "<init>", "()V");
        return Code(0, "<init>", "()V", {0x2A, 0xB7, uint8_t(ref >> 8), uint8_t(ref), 0xB1});
    }
    // Main class M whose static main runs code.
    void WriteMain(ClassFileBuilder& b, std::vector<uint8_t> code)
    {
        b.AddMethod(Init(b, "java/lang/Object"));
        b.AddMethod(Code(0x0008, "main", "()V", std::move(code)));
        Write("M", b);
    }
    std::shared_ptr<const CTOVLinker> LinkM() { return Link("M", Temp() + ";" + FixtureDir("linker")); }
    std::vector<uint8_t> MainCode(const CTOVLinker& linker)
    {
        const CJavaClass& m = *ClassNamed(linker, "M");
        const int main = MethodNamed(m, "main");
        const int start = m.Method(main).imageOffset + linker.PrologueBytes(m, main);
        return std::vector<uint8_t>(linker.Image().begin() + start, linker.Image().begin() + start + m.CodeLength(main));
    }
};

TEST_F(ByteBuilt, CallsNamedThroughASubclassReachTheInheritedEntries)
{
    ClassFileBuilder p("P");
    p.AddMethod(Init(p, "java/lang/Object"));
    p.AddMethod(Code(0x0008, "twice", "(I)I", {0x1A, 0x1A, 0x60, 0xAC}));
    p.AddMethod(Code(0, "one", "()I", {0x04, 0xAC}));
    Write("P", p);
    ClassFileBuilder q("Q", "P");
    q.AddMethod(Init(q, "P"));
    Write("Q", q);
    ClassFileBuilder m("M");
    const uint16_t twice = m.Ref(10, "Q", "twice", "(I)I");
    const uint16_t newQ = m.Class("Q");
    const uint16_t initQ = m.Ref(10, "Q", "<init>", "()V");
    const uint16_t one = m.Ref(10, "P", "one", "()I");
    WriteMain(m, {0x05, 0xB8, uint8_t(twice >> 8), uint8_t(twice), 0x57,                      // twice(2); pop
                  0xBB, uint8_t(newQ >> 8), uint8_t(newQ), 0x59, 0xB7, uint8_t(initQ >> 8), uint8_t(initQ),
                  0xB6, uint8_t(one >> 8), uint8_t(one), 0x57, 0xB1});                        // new Q().one(); pop

    auto linker = LinkM();
    const CJavaClass& pc = *ClassNamed(*linker, "P");
    const CJavaClass& qc = *ClassNamed(*linker, "Q");
    const std::vector<uint8_t> code = MainCode(*linker);
    const int record = (code[2] << 8) | code[3];
    EXPECT_EQ(code[1], j_invokestatic);
    EXPECT_EQ(record, qc.MethodRecordOffset("twice", "(I)I"));
    const auto& image = linker->Image();
    EXPECT_EQ((image[record + 3] << 8) | image[record + 4], pc.Method(MethodNamed(pc, "twice")).imageOffset);
    // invokevirtual: receiver distance and the position shared by P and Q.
    EXPECT_EQ(code[12], j_invokevirtual);
    EXPECT_EQ(code[13], 2);
    EXPECT_EQ(code[14], pc.MethodRecordPosition("one", "()I"));
    EXPECT_EQ(qc.MethodRecordPosition("one", "()I"), pc.MethodRecordPosition("one", "()I"));
}

TEST_F(ByteBuilt, LookupSwitchWithoutPairsAndWideForms)
{
    ClassFileBuilder m("M");
    m.AddMethod(Code(0x0008, "pick", "(I)V",
                     // iload_0; lookupswitch at 1: 2 padding bytes, default 11 (to 12), 0 pairs; return
                     {0x1A, 0xAB, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0xB1}));
    m.AddMethod(Code(0x0008, "wide", "()V",
                     // wide iinc 1 by 5; wide iload 1; pop; return
                     {0xC4, 0x84, 0x00, 0x01, 0x00, 0x05, 0xC4, 0x15, 0x00, 0x01, 0x57, 0xB1}));
    WriteMain(m, {0xB1});
    auto linker = LinkM();
    const CJavaClass& mc = *ClassNamed(*linker, "M");
    auto codeOf = [&](const char* name) {
        const int i = MethodNamed(mc, name);
        const int start = mc.Method(i).imageOffset;
        return std::vector<uint8_t>(linker->Image().begin() + start, linker->Image().begin() + start + mc.CodeLength(i));
    };
    EXPECT_EQ(codeOf("pick"), (std::vector<uint8_t>{j_iload_0, j_lookupswitch, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, j_return}));
    EXPECT_EQ(codeOf("wide"), (std::vector<uint8_t>{j_wide, j_iinc, 0, 1, 0, 5, j_wide, j_iload, 0, 1, j_pop, j_return}));
    const std::vector<uint8_t> pick = codeOf("pick");
    EXPECT_EQ(DeviceInstructionLength(pick.data(), pick.size(), 1), 11);
    const std::vector<uint8_t> wide = codeOf("wide");
    EXPECT_EQ(DeviceInstructionLength(wide.data(), wide.size(), 0), 6);
    EXPECT_EQ(DeviceInstructionLength(wide.data(), wide.size(), 6), 4);
}

TEST_F(ByteBuilt, OpcodesWithoutADeviceForm)
{
    struct Case {
        std::vector<uint8_t> code;
        std::string error;
    } cases[] = {
        {{0x2A, 0xC2, 0xB1}, "Unimplemented bytecode (194)."},        // aload_0 monitorenter
        {{0xC4, 0x17, 0x00, 0x01, 0xB1}, "Unimplemented bytecode (23)."},  // wide fload
        {{0x0B, 0x57, 0xB1}, "Unimplemented bytecode (11)."},          // fconst_0
        {{0x09, 0x58, 0xB1}, "Unsupported float or long operation."},  // lconst_0
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir_ / "M.class");
        ClassFileBuilder m("M");
        WriteMain(m, c.code);
        EXPECT_NE(LinkError("M", Temp() + ";" + FixtureDir("linker")), "");
        EXPECT_NE(lastError.find(c.error), std::string::npos) << lastError;
    }
}

TEST_F(ByteBuilt, AnImageOfExactly65535BytesIsTheLargest)
{
    // main loads two strings; the second one's length tunes the image size.
    auto writeWithText = [&](size_t length) {
        std::filesystem::remove(dir_ / "M.class");
        std::filesystem::remove(dir_ / "M.tov");
        ClassFileBuilder m("M");
        const uint16_t first = m.String(std::string(40000, 'a'));
        const uint16_t second = m.String(std::string(length, 'b'));
        WriteMain(m, {0x12, uint8_t(first), 0x57, 0x12, uint8_t(second), 0x57, 0xB1});  // ldc; pop; ldc; pop; return
    };
    writeWithText(1000);
    const size_t fill = 1000 + static_cast<size_t>(65535 - LinkM()->ImageSize());
    writeWithText(fill);
    auto linker = LinkM();
    ASSERT_EQ(linker->ImageSize(), 65535);
    const auto& b = linker->Image();
    ASSERT_EQ(b.size(), 65535u);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "M.tov"), 65535u);
    EXPECT_EQ(std::string(b.end() - 3, b.end()), "bbb");
    // The fields keep their width: 256 pages read as 0 in the length byte, and a
    // stack base of 65536 as 0, the value that leaves the stack base to the module.
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ((b[18] << 8) | b[19], 0);
    // One byte more is refused before anything is written.
    writeWithText(fill + 1);
    EXPECT_EQ(LinkError("M", Temp() + ";" + FixtureDir("linker")), "LNK 8");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "M.tov"));
}

}  // namespace
