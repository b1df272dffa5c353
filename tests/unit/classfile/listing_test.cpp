// Type names, constant texts and the instruction listing with its owed operand bytes.

#include <gtest/gtest.h>

#include "class_file_builder.h"
#include "classfile/cjava_class.h"
#include "classfile/java_opcodes.h"
#include "classfile_test_support.h"

namespace {

// One method whose code holds each listed form once; positions in the comments.
struct ListingClass {
    // Kept for the expected ldc text, since the index depends on what the builder has already put
    // into the constant pool.
    uint16_t stringIndex = 0;
    // The class path is empty because the bytes come from memory and no file is searched.
    CJavaClass c{"T", {}};

    ListingClass()
    {
        ClassFileBuilder b("T");
        stringIndex = b.String("hello");
        // ldc has a one-byte index. The pool of this class is small enough for it to fit.
        const uint8_t s = static_cast<uint8_t>(stringIndex);
        // Switch operands start at the next multiple of four, so the nops matter: from 13 the
        // operands begin at 16 after two pad bytes, from 40 at 44 after three. Jump offsets count
        // from the opcode's own position, as in 10 - 6 = 4. Adding or removing a byte moves the
        // targets and the positions the tests below expect.
        std::vector<uint8_t> code = {
            0x10, 0xFF,                    // 0 bipush -1
            0x00, 0x00, 0x00,              // 2..4 nop
            0x11, 0xFF, 0xFE,              // 5 sipush -2
            0x00, 0x00,                    // 8..9 nop
            0xA7, 0xFF, 0xFA,              // 10 goto -6 -> 4
            0xAA, 0x00, 0x00,              // 13 tableswitch, pad to 16
            0, 0, 0, 27,                   // default 13+27 = 40
            0, 0, 0, 0,                    // low 0
            0, 0, 0, 2,                    // high 2
            0, 0, 0, 27, 0, 0, 0, 55, 0, 0, 0, 57,  // 40, 68, 70
            0xAB, 0x00, 0x00, 0x00,        // 40 lookupswitch, pad to 44
            0, 0, 0, 28,                   // default 68
            0, 0, 0, 2,                    // 2 pairs
            0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 30,  // -1: 70
            0, 0, 0, 100, 0, 0, 0, 33,     // 100: 73
            0xBC, 10,                      // 68 newarray int
            0x84, 1, 0xFF,                 // 70 iinc 1 -1
            0x12, s,                       // 73 ldc "hello"
            0xC0, 0x00, 0x02,              // 75 checkcast
            0xB1,                          // 78 return
        };
        b.AddCode(code);
        std::vector<uint8_t> bytes = b.Bytes();
        c.LoadFromBytes(bytes.data(), bytes.size());
    }
};

TEST(Listing, InstructionTexts)
{
    ListingClass t;
    const std::string ldc = "  73 ldc #" + std::to_string(t.stringIndex) + " <\"hello\">";
    // The cases go from one instruction start to another. Where that skips operand bytes, the
    // listing forgets them, so isStart holds for each case.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "   0 bipush -1"},
        {2, "   2 nop "},
        {5, "   5 sipush -2"},
        {10, "  10 goto 4"},
        {13, "  13 tableswitch 0 to 2: default=40\n      0: 40\n      1: 68\n      2: 70"},
        {40, "  40 lookupswitch 2 pairs default=68\n      -1: 70\n      100: 73"},
        {68, "  68 newarray int"},
        {70, "  70 iinc 1 -1"},
        {73, ldc},
        {75, "  75 checkcast ????"},
        {78, "  78 return "},
    };
    for (const auto& [pos, text] : cases) {
        ListedInstruction l = t.c.ListInstruction(0, pos);
        EXPECT_TRUE(l.isStart) << pos;
        EXPECT_EQ(l.text, text);
    }
}

TEST(Listing, OperandBytesAreOwedOnlyRightAfterTheirInstruction)
{
    ListingClass t;
    // sipush has two operand bytes, so 6 and 7 are owed and 8 is the next start.
    EXPECT_TRUE(t.c.ListInstruction(0, 5).isStart);
    ListedInstruction six = t.c.ListInstruction(0, 6);
    EXPECT_FALSE(six.isStart);
    EXPECT_EQ(six.text, "");
    EXPECT_FALSE(t.c.ListInstruction(0, 7).isStart);
    EXPECT_TRUE(t.c.ListInstruction(0, 8).isStart);

    // Skipping 6 forgets what was owed: 7 is listed as an instruction.
    t.c.ListInstruction(0, 5);
    ListedInstruction seven = t.c.ListInstruction(0, 7);
    EXPECT_TRUE(seven.isStart);
    // The byte at 7 is 0xFE, an operand of sipush that has no opcode name of its own.
    EXPECT_EQ(seven.text, "   7 **unknown** ");
}

// Listing every position in order marks exactly the starts a scan finds.
TEST(Listing, StartsAgreeWithTheScan)
{
    ListingClass t;
    std::vector<int> scanned;
    for (int pos = 0; pos < static_cast<int>(t.c.CodeLength(0));) {
        scanned.push_back(pos);
        t.c.NextInstruction(0, pos);
    }
    std::vector<int> listed;
    // Goes up one position at a time, since the owed bytes are tracked from call to call.
    for (int pos = 0; pos < static_cast<int>(t.c.CodeLength(0)); ++pos)
        if (t.c.ListInstruction(0, pos).isStart)
            listed.push_back(pos);
    EXPECT_EQ(listed, scanned);
    // The long gaps are the switches. The first takes 1 + 2 pad + 12 + 3 * 4 = 27 bytes, 13 to 40;
    // the second 1 + 3 pad + 8 + 2 * 8 = 28, 40 to 68.
    EXPECT_EQ(scanned, (std::vector<int>{0, 2, 3, 4, 5, 8, 9, 10, 13, 40, 68, 70, 73, 75, 78}));
}

TEST(Listing, SwitchLinesThatDoNotFitAreDroppedButStillOwed)
{
    ListingClass t;
    const std::string head = "  13 tableswitch 0 to 2: default=40";
    const std::string first = "\n      0: 40";
    // Leaves room for the head, the first target line and a few characters more. The second target
    // line does not fit and is dropped whole, not cut.
    ListedInstruction l = t.c.ListInstruction(0, 13, head.size() + first.size() + 3);
    EXPECT_EQ(l.text, head + first);
    // The dropped lines change only the text: all 26 operand bytes up to 39 are still owed.
    for (int pos = 14; pos < 40; ++pos)
        ASSERT_FALSE(t.c.ListInstruction(0, pos).isStart) << pos;
    EXPECT_TRUE(t.c.ListInstruction(0, 40).isStart);
    // The head itself is cut to the buffer.
    EXPECT_EQ(t.c.ListInstruction(0, 0, 6).text, "   0 ");
}

TEST(Listing, SwitchTargetsOutsideTheCodeAreSummedWithoutWrapping)
{
    // Offsets near the int limits at a position past 0: the sums leave the int range.
    ClassFileBuilder b("T");
    // The default of the second switch, 20 - 2 = 18, counts as inside although it points into the
    // operands of the first: only the code range is checked, not whether an instruction starts
    // there.
    b.AddCode({
        0x00,                                      // 0 nop
        0xAA, 0x00, 0x00,                          // 1 tableswitch, pad to 4
        0x7F, 0xFF, 0xFF, 0xFF,                    // default +2147483647
        0, 0, 0, 0, 0, 0, 0, 0,                    // low 0, high 0
        0x80, 0x00, 0x00, 0x00,                    // 0: -2147483648
        0xAB, 0x00, 0x00, 0x00,                    // 20 lookupswitch, pad to 24
        0xFF, 0xFF, 0xFF, 0xFE,                    // default -2 -> 18, inside
        0, 0, 0, 1,                                // 1 pair
        0, 0, 0, 7, 0x7F, 0xFF, 0xFF, 0xF0,        // 7: +2147483632
        0xB1,                                      // 40 return
    });
    std::vector<uint8_t> bytes = b.Bytes();
    CJavaClass c("T", {});
    c.LoadFromBytes(bytes.data(), bytes.size());
    // 1 + 2147483647 = 2147483648 is one more than an int holds, and 1 - 2147483648 = -2147483647
    // is negative. In 32 bits the first sum would wrap.
    EXPECT_EQ(c.ListInstruction(0, 1).text,
              "   1 tableswitch 0 to 0: default=2147483648 (out of range)\n      0: -2147483647 (out of range)");
    // 20 + 2147483632 = 2147483652, again past the int range, while the default stays a plain
    // position.
    EXPECT_EQ(c.ListInstruction(0, 20).text,
              "  20 lookupswitch 1 pairs default=18\n      7: 2147483652 (out of range)");
}

TEST(Listing, PositionOutsideTheCode)
{
    ListingClass t;
    // The code is 79 bytes long, with return at 78, so 79 is the first position outside.
    EXPECT_EERROR(ecJVM, 23, t.c.ListInstruction(0, 79));
    EXPECT_EERROR(ecJVM, 23, t.c.ListInstruction(0, -1));
}

TEST(Listing, TypeNames)
{
    // Each leading "[" adds one "[]" after the element type, and the slashes of a class name
    // become dots.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Z", "boolean"}, {"[B", "byte[]"}, {"[[I", "int[][]"}, {"C", "char"}, {"S", "short"},
        {"J", "long"}, {"D", "double"}, {"F", "float"},
        {"[Ljava/lang/String;", "java.lang.String[]"}, {"Lvorla/core/CPU;", "vorla.core.CPU"},
    };
    for (const auto& [descriptor, name] : cases)
        EXPECT_EQ(CJavaClass::TypeName(descriptor), name) << descriptor;
    EXPECT_EQ(CatchEError([] { CJavaClass::TypeName("V"); }).Message(), "Unknown parameter (`V').");
    // A method descriptor and a class name without its closing ";" are malformed, which is a
    // different error from the unknown type V.
    EXPECT_EERROR(ecJVM, 25, CJavaClass::TypeName("(I)V"));
    EXPECT_EERROR(ecJVM, 25, CJavaClass::TypeName("Ljava/lang/String"));
}

TEST(Listing, ConstantTexts)
{
    ClassFileBuilder b("T");  // 1 "T", 2 Class T, 3 "java/lang/Object", 4 Class Object
    // Each call adds to the pool and returns the index of its entry, so the indexes are kept and
    // not written out as numbers.
    uint16_t i = b.Integer(-5);
    // The bit pattern of 1.5f.
    uint16_t f = b.Float(0x3FC00000);
    // The two halves of a long are given, and later printed, as separate numbers.
    uint16_t l = b.Long(1, 2);
    // Tag 6 makes the entry a double. Its low half 0xFFFFFFFF is printed as a signed number, -1.
    uint16_t d = b.Long(3, 0xFFFFFFFF, 6);
    uint16_t s = b.String("hello");
    // The tags 9, 10 and 11 make a field, a method and an interface method reference, shown as
    // "Field", "Method" and "Interface".
    uint16_t fr = b.Ref(9, "A", "fld", "I");
    uint16_t mr = b.Ref(10, "A", "run", "()V");
    uint16_t ir = b.Ref(11, "I", "call", "()V");
    uint16_t nt = b.NameAndType("nm", "()V");
    CJavaClass c("T", {});
    // Taken only after the last entry has been added, so the bytes hold the whole pool.
    std::vector<uint8_t> bytes = b.Bytes();
    c.LoadFromBytes(bytes.data(), bytes.size());
    const std::vector<std::pair<uint16_t, std::string>> cases = {
        {i, "Integer -5"}, {f, "Float 1.500000"}, {l, "Long 1 2"}, {d, "Double 3 -1"},
        {4, "Class java/lang/Object"}, {s, "\"hello\""}, {1, "\"T\""}, {fr, "Field A.fld"},
        {mr, "Method A.run"}, {ir, "Interface I.call"}, {nt, "NameAndType nm ()V"},
    };
    for (const auto& [index, text] : cases)
        EXPECT_EQ(c.ConstantText(index), text) << index;
    // A size of 4 gives three characters, the opening quote and "he": one place is kept free.
    EXPECT_EQ(c.ConstantText(s, 4), "\"he");
    EXPECT_EQ(c.ConstantText(mr, kConstantTextMessageSize), "Method A.run");
    // A long takes two pool indexes and the second is unusable, as is index 0.
    EXPECT_EERROR(ecJVM, 7, c.ConstantText(l + 1));
    EXPECT_EERROR(ecJVM, 7, c.ConstantText(0));
}

TEST(Listing, OpcodeNameTable)
{
    EXPECT_STREQ(JavaOpcodeName(0), "nop");
    EXPECT_STREQ(JavaOpcodeName(186), "xxxunusedxxx");
    EXPECT_STREQ(JavaOpcodeName(202), "breakpoint");
    EXPECT_STREQ(JavaOpcodeName(203), "ldc_quick");
    EXPECT_STREQ(JavaOpcodeName(227), "putfield_quick_w");
    EXPECT_STREQ(JavaOpcodeName(op_invokespecial), "invokespecial");
    // The named opcodes end at 227; the first number past them gets the fallback name that also
    // shows up in listings.
    EXPECT_STREQ(JavaOpcodeName(228), "**unknown**");
}

}  // namespace
