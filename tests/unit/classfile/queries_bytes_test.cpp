// Queries on classes built from bytes: instruction lengths, argument words, local variables, lines, tables.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "class_file_builder.h"
#include "classfile/cjava_class.h"
#include "classfile_test_support.h"

namespace {

// The byte vector dies when this returns while the class lives on, so a class that kept pointers
// into the bytes would leave every later query reading freed memory.
std::unique_ptr<CJavaClass> Load(const ClassFileBuilder& b, const std::string& name = "T")
{
    auto c = std::make_unique<CJavaClass>(name, std::vector<std::string>{});
    std::vector<uint8_t> bytes = b.Bytes();
    c->LoadFromBytes(bytes.data(), bytes.size());
    return c;
}

// Puts the code into the class's only method, so the tests address it as method 0. The code need
// not be valid: cut and malformed instructions must load too, because the tests expect the error
// from the length query.
std::unique_ptr<CJavaClass> CodeClass(const std::vector<uint8_t>& code)
{
    ClassFileBuilder b("T");
    b.AddCode(code);
    return Load(b);
}

TEST(InstructionLength, FixedLengths)
{
    // Each entry holds exactly one instruction, so the expected length is also the size of its
    // code. The wide forms count their prefix byte: wide iinc is prefix, opcode and two 2-byte
    // operands, 6 in all.
    const std::vector<std::pair<std::vector<uint8_t>, int>> cases = {
        {{0x00}, 1},                       // nop
        {{0x10, 1}, 2},                    // bipush
        {{0x15, 1}, 2},                    // iload
        {{0x16, 1}, 2},                    // lload
        {{0x3A, 1}, 2},                    // astore
        {{0xA9, 1}, 2},                    // ret
        {{0x11, 0, 1}, 3},                 // sipush
        {{0x14, 0, 1}, 3},                 // ldc2_w
        {{0x84, 1, 1}, 3},                 // iinc
        {{0x99, 0, 3}, 3},                 // ifeq
        {{0xA8, 0, 3}, 3},                 // jsr
        {{0xB2, 0, 1}, 3},                 // getstatic
        {{0xB8, 0, 1}, 3},                 // invokestatic
        {{0xBB, 0, 1}, 3},                 // new
        {{0xC6, 0, 3}, 3},                 // ifnull
        {{0xC5, 0, 1, 1}, 4},              // multianewarray
        {{0xB9, 0, 1, 1, 0}, 5},           // invokeinterface
        {{0xC8, 0, 0, 0, 5}, 5},           // goto_w
        {{0xC4, 0x15, 0, 1}, 4},           // wide iload
        {{0xC4, 0x84, 0, 1, 0, 1}, 6},     // wide iinc
        {{0xBF}, 1},                       // athrow
    };
    for (const auto& [code, length] : cases) {
        auto c = CodeClass(code);
        // The cast prints the opcode as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(c->InstructionLength(0, 0), length) << int(code[0]);
        // Cut by one byte, the operands run past the end of the code.
        if (code.size() > 1) {
            // One-byte instructions are left out above because cutting them would leave no opcode
            // to measure.
            auto cut = CodeClass(std::vector<uint8_t>(code.begin(), code.end() - 1));
            EXPECT_EERROR(ecJVM, 23, cut->InstructionLength(0, 0));
        }
    }
}

// The switch operands start at the next multiple of 4 after the opcode, whatever its position.
TEST(InstructionLength, SwitchesAtEveryAlignment)
{
    // Leads of 0 to 3 nops cover every remainder of the opcode position modulo 4.
    for (int lead = 0; lead < 4; ++lead) {
        std::vector<uint8_t> table(lead, 0x00);
        table.push_back(0xAA);
        // The opcode is already in the vector, so lead 0 pads with 3 bytes and lead 3 with none.
        while (table.size() % 4)
            table.push_back(0);
        for (uint8_t x : {0, 0, 0, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1})  // default, low -1, high 1
            table.push_back(x);
        // Keys -1 to 1 need high - low + 1 = 3 jump offsets of 4 bytes each.
        for (int k = 0; k < 3; ++k)
            for (uint8_t x : {0, 0, 0, 1})
                table.push_back(x);
        auto t = CodeClass(table);
        // The switch is the last instruction, so its length is everything after the lead. With
        // lead 0 that is 1 + 3 padding + 12 + 12 = 28, with lead 3 it is 25.
        EXPECT_EQ(t->InstructionLength(0, lead), static_cast<int>(table.size()) - lead) << lead;

        std::vector<uint8_t> lookup(lead, 0x00);
        lookup.push_back(0xAB);
        while (lookup.size() % 4)
            lookup.push_back(0);
        // Default 9, a pair count of 1, then key 5 with offset 7. These 16 bytes make the length
        // 20 with lead 0 and 17 with lead 3.
        for (uint8_t x : {0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 7})
            lookup.push_back(x);
        auto l = CodeClass(lookup);
        EXPECT_EQ(l->InstructionLength(0, lead), static_cast<int>(lookup.size()) - lead) << lead;
        int pos = lead;
        // NextInstruction returns the opcode at pos and moves pos past the whole instruction,
        // padding included.
        EXPECT_EQ(l->NextInstruction(0, pos), 0xAB);
        EXPECT_EQ(pos, static_cast<int>(lookup.size()));
        // pos now equals the code length, which must raise an error and not yield another opcode.
        EXPECT_EERROR(ecJVM, 23, l->NextInstruction(0, pos));
    }
}

TEST(InstructionLength, MalformedSwitchesStayInsideTheCode)
{
    // high below low
    auto a = CodeClass({0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1});
    // Low 5 and high 1 would give an entry count of 1 - 5 + 1 = -3.
    EXPECT_EERROR(ecJVM, 23, a->InstructionLength(0, 0));
    // a key range far beyond the code
    auto b = CodeClass({0xAA, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF});
    // The full int range has 2^32 keys. A 32-bit count would wrap to 0 and make the table look
    // empty, so the size needs wider arithmetic or a check beforehand.
    EXPECT_EERROR(ecJVM, 23, b->InstructionLength(0, 0));
    // a negative pair count
    auto c = CodeClass({0xAB, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    // The count is -1; at 8 bytes a pair it would shrink the computed length below the fixed
    // operands.
    EXPECT_EERROR(ecJVM, 23, c->InstructionLength(0, 0));
    // operands cut off by the end of the code
    auto d = CodeClass({0xAB, 0, 0, 0, 0, 0, 0});
    EXPECT_EERROR(ecJVM, 23, d->InstructionLength(0, 0));
    // Position 7 is one past the last byte, so there is not even an opcode to read.
    EXPECT_EERROR(ecJVM, 23, d->InstructionLength(0, 7));
}

// Long and double take two words, and any array or reference takes one whatever its element type.
// A method without the static flag 0x0008 gets one more for its receiver. The fourth case adds up
// as D 2, [J 1, String 1, [[Object 1, Z 1 = 6; the last as 1 + 4 = 5.
TEST(ArgumentWords, CountsFromTheDescriptor)
{
    struct Case {
        uint16_t flags;
        const char* descriptor;
        int words;
    } cases[] = {
        {0x0008, "()V", 0},
        {0x0000, "()V", 1},
        {0x0008, "(IJ)V", 3},
        {0x0008, "(D[JLjava/lang/String;[[Ljava/lang/Object;Z)I", 6},
        {0x0001, "(BCSF)V", 5},
    };
    for (const Case& k : cases) {
        ClassFileBuilder b("T");
        ClassFileBuilder::Method m;
        m.flags = k.flags;
        m.name = "m";
        m.descriptor = k.descriptor;
        m.code = {0xB1};
        b.AddMethod(m);
        EXPECT_EQ(Load(b)->ArgumentWords(0), k.words) << k.descriptor;
    }
    ClassFileBuilder b("T");
    ClassFileBuilder::Method m;
    m.name = "odd";
    m.descriptor = "(IQ)V";
    b.AddMethod(m);
    // The message names both the offending character and the method.
    EXPECT_EQ(CatchEError([&] { Load(b)->ArgumentWords(0); }).Message(),
              "Unknown parameter (`Q') in definition of method `odd'.");
}

TEST(Members, LookupsByName)
{
    ClassFileBuilder b("p/T");
    b.AddField(0, "a", "I");
    b.AddField(0, "a", "J");
    ClassFileBuilder::Method m;
    m.name = "run";
    m.descriptor = "(I)V";
    b.AddMethod(m);
    m.descriptor = "()V";
    b.AddMethod(m);
    auto c = Load(b, "p/T");
    // Two fields share the name, and the lookup by name alone gives the first.
    EXPECT_EQ(c->FieldIndex("a"), 0);
    // The overloads differ only in descriptor, so the name is not enough to pick the second one.
    EXPECT_EQ(c->MethodIndex("run", "()V"), 1);
    EXPECT_EQ(CatchEError([&] { c->FieldIndex("zz"); }).Message(), "No method found for `zz'.");
    EXPECT_EERROR(ecJVM, 14, c->MethodIndex("run", "(J)V"));
    // An index past the two fields is an IDE error, unlike a failed lookup by name, which is a JVM
    // one.
    EXPECT_EERROR(ecIDE, 48, c->Field(2));
    EXPECT_EQ(c->DottedName(), "p.T");
}

// The tests use these methods by index: 0 has both debug tables, 1 has neither, and 2 has line
// numbers that start only at position 3. Adding a method in between would shift them.
ClassFileBuilder DebugTablesClass()
{
    ClassFileBuilder b("p/T");
    ClassFileBuilder::Method m;
    m.name = "m";
    m.descriptor = "()V";
    m.code = std::vector<uint8_t>(8, 0x00);
    // Deliberately out of line order, so that the sort done on loading shows.
    m.lines = {{0, 10}, {4, 12}, {2, 11}};
    m.withLocals = true;
    // Both variables share slot 1, x over 2 to 5 and y over 6 to 8, so only the position tells
    // them apart.
    m.locals = {{2, 3, 1, b.Utf8("x"), b.Utf8("I")}, {6, 2, 1, b.Utf8("y"), b.Utf8("Z")}};
    b.AddMethod(m);
    ClassFileBuilder::Method bare;
    bare.name = "bare";
    bare.descriptor = "()V";
    bare.code = {0xB1};
    b.AddMethod(bare);
    ClassFileBuilder::Method late;
    late.name = "late";
    late.descriptor = "()V";
    late.code = std::vector<uint8_t>(8, 0x00);
    late.lines = {{3, 20}, {5, 21}};
    b.AddMethod(late);
    return b;
}

TEST(LocalVariables, RangesIncludeBothEnds)
{
    auto c = Load(DebugTablesClass(), "p/T");
    EXPECT_FALSE(c->IsLocalVariableLive(0, 1, 1));
    EXPECT_TRUE(c->IsLocalVariableLive(0, 1, 2));
    EXPECT_EQ(c->LocalVariableName(0, 1, 5), "x");  // start 2 + length 3
    EXPECT_EQ(c->LocalVariableName(0, 1, 6), "y");
    EXPECT_EQ(c->LocalVariableDescriptor(0, 1, 8), "Z");
    EXPECT_EQ(c->LocalVariableSlot(0, 1, 7), 1);
    EXPECT_FALSE(c->IsLocalVariableLive(0, 1, 9));
    EXPECT_EERROR(ecJVM, 27, c->LocalVariable(0, 1, 9));
    // Position 3 lies within x, but x is in slot 1, so slot 0 has no match.
    EXPECT_EERROR(ecJVM, 27, c->LocalVariable(0, 0, 3));
    EXPECT_EQ(c->LocalVariableName(0, 1), "x");  // ignores the pc
    EXPECT_EERROR(ecJVM, 27, c->LocalVariableName(0, 2));
    // Without a LocalVariableTable.
    EXPECT_EQ(CatchEError([&] { c->LocalVariable(1, 0, 0); }).Message(), "No debug info in class file `p.T'.");
    // A missing table gives error 24, while a table without a matching entry gives 27.
    EXPECT_EERROR(ecJVM, 24, c->LocalVariableName(1, 0));
    // The liveness query answers false here where the others raise an error, so callers can ask it
    // first.
    EXPECT_FALSE(c->IsLocalVariableLive(1, 0, 0));
}

TEST(LineNumbers, SortedByLineAndLookedUpByPosition)
{
    auto c = Load(DebugTablesClass(), "p/T");
    const auto& lines = c->Method(0).lineNumbers;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, 10);
    EXPECT_EQ(lines[1].line, 11);
    EXPECT_EQ(lines[1].startPc, 2);
    EXPECT_EQ(lines[2].line, 12);
    EXPECT_EQ(c->LineOfCodePosition(0, 0), 10);
    EXPECT_EQ(c->LineOfCodePosition(0, 3), 11);
    EXPECT_EQ(c->LineOfCodePosition(0, 100), 12);
    // Before every line start: the last entry, the highest line.
    EXPECT_EQ(c->LineOfCodePosition(2, 1), 21);
    EXPECT_EQ(c->LineOfCodePosition(2, 4), 20);
    c->Method(0).imageOffset = 100;
    EXPECT_EQ(c->LineOfPc(0, 103), 11);
    // 98 - 100 = -2 lies before every start and so falls back to the highest line.
    EXPECT_EQ(c->LineOfPc(0, 98), 12);
    // Shifting moves every start but the one at 0.
    c->ShiftLineStarts(0, 3);
    EXPECT_EQ(c->LineOfCodePosition(0, 4), 10);
    EXPECT_EQ(c->LineOfCodePosition(0, 5), 11);
    EXPECT_EQ(c->LineOfCodePosition(0, 7), 12);
    EXPECT_EQ(CatchEError([&] { c->LineOfCodePosition(1, 0); }).Message(),
              "No line number info in class file `p.T'.");
}

// Tables of classes built from bytes, resolved through a map standing in for the linker.
struct ClassSet {
    std::map<std::string, std::unique_ptr<CJavaClass>> classes;
    // The lambda captures this, so a ClassSet must stay where it was built; a copy would still
    // search the original's map. It returns a pointer the map keeps owning, and raises an error
    // for an unknown name instead of returning null.
    CJavaClass::LoadOrFindFn loadOrFind = [this](const std::string& name) -> CJavaClass* {
        auto it = classes.find(name);
        if (it == classes.end())
            throw EError(ecJVM, 17, name, "");
        return it->second.get();
    };
    void Add(const ClassFileBuilder& b, const std::string& name) { classes[name] = Load(b, name); }
};

TEST(Tables, WordOffsetsOfWideFieldsAndConstants)
{
    ClassSet set;
    ClassFileBuilder root("R", "");
    root.AddField(0, "a", "J");
    root.AddField(0x0010, "k", "I", root.Integer(4));  // final instance field: stored by the constructor
    root.AddField(0x0018, "K", "I", root.Integer(4));  // static constant: no storage
    root.AddField(0, "b", "I");
    set.Add(root, "R");
    ClassFileBuilder sub("S", "R");
    sub.AddField(0x0008, "st", "I");
    sub.AddField(0, "d", "D");
    sub.AddField(0, "e", "Ljava/lang/Object;");
    set.Add(sub, "S");
    CJavaClass& s = *set.classes["S"];
    s.BuildTables(set.loadOrFind);
    // Five entries: a, k and b from R, then d and e from S. The statics K and st take no place.
    ASSERT_EQ(s.FieldTableSize(), 5);
    EXPECT_EQ(s.FieldWordOffset("S", "a", "J"), 0);
    EXPECT_EQ(s.FieldWordOffset("S", "k", "I"), 2);
    // The inherited fields come first: a fills words 0 and 1, k word 2 and b word 3. S continues
    // with d in 4 and 5, then e in 6.
    EXPECT_EQ(s.FieldWordOffset("S", "b", "I"), 3);
    EXPECT_EQ(s.FieldWordOffset("S", "d", "D"), 4);
    EXPECT_EQ(s.FieldWordOffset("S", "e", "Ljava/lang/Object;"), 6);
    EXPECT_EQ(s.FieldTable()[0].className, "R");
    EXPECT_EQ(s.FieldTable()[3].size, 2);
    EXPECT_TRUE(set.classes["R"]->IsConstantField(set.classes["R"]->FieldIndex("K")));
    EXPECT_EQ(CatchEError([&] { s.FieldWordOffset("Q", "K", "I"); }).Message(), "Cannot find linked field (Q.K).");
    // Nothing here builds R directly; building S did it on the way.
    EXPECT_TRUE(set.classes["R"]->TablesBuilt());
}

TEST(Tables, MissingSuperclassAndCycles)
{
    ClassSet set;
    set.Add(ClassFileBuilder("A", "Missing"), "A");
    // This error is raised by the ClassSet lookup itself and must pass through BuildTables
    // unchanged.
    EXPECT_EERROR(ecJVM, 17, set.classes["A"]->BuildTables(set.loadOrFind));
    EXPECT_FALSE(set.classes["A"]->TablesBuilt());
    set.Add(ClassFileBuilder("B", "C"), "B");
    set.Add(ClassFileBuilder("C", "B"), "C");
    // B and C are each other's superclass, so following the chain without a check would never end.
    EXPECT_EERROR(ecIDE, 48, set.classes["B"]->BuildTables(set.loadOrFind));
    // After the failed build there is no method table to search, which has its own error.
    EXPECT_EERROR(ecJVM, 31, set.classes["B"]->MethodTablePosition("x", "()V"));
}

}  // namespace
