// The class reader on class files the compiler made from the Java fixtures.

#include <gtest/gtest.h>

#if defined(CLASSFILE_FIXTURES_DIR) && defined(CLASSLIB_DIR)

#include <algorithm>
#include <fstream>

#include "class_set.h"
#include "classfile_test_support.h"

namespace {

// Checks the class reader against class files compiled from Java sources, where the expected
// numbers follow from the order of declarations in those sources. A test makes its own ClassSet
// over the fixture folder and the library, so nothing loaded carries over to the next test. Get
// gives a class that is only loaded, which is enough for slots, line numbers and listings; Built
// also makes the field and method tables that word offsets and method positions are looked up in.
// Expected source lines are found by searching the Java text for marker strings.
const std::string kFixtures = CLASSFILE_FIXTURES_DIR;
// Must stay below kFixtures, since globals of one file are initialised in the order of their
// definition. The fixture folder comes first, so it is searched before the library.
const std::string kClassPath = kFixtures + ";" + CLASSLIB_DIR;

// The line of the fixture source that holds the marker text.
int MarkerLine(const std::string& file, const std::string& marker)
{
    // A file that cannot be opened yields no lines and ends in the same failure as a missing
    // marker. Lines count from 1, as in the class file's line table.
    std::ifstream in(kFixtures + "/" + file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (line.find(marker) != std::string::npos)
            return n;
    ADD_FAILURE() << marker << " not in " << file;
    return -1;
}

// Static and instance fields are numbered apart, so a slot means something only together with the
// kind of field.
int FieldSlot(const CJavaClass& c, const std::string& name)
{
    return c.Field(c.FieldIndex(name)).slot;
}

TEST(Fixtures, FieldSlotNumbering)
{
    ClassSet set(kClassPath);
    // Get is enough here: slots are given at load, before any tables are built.
    CJavaClass& c = set.Get("Slots");
    EXPECT_TRUE(c.IsConstantField(c.FieldIndex("K")));
    // A final instance field is stored by the constructor: it has a slot.
    EXPECT_FALSE(c.IsConstantField(c.FieldIndex("fk")));
    EXPECT_FALSE(c.IsConstantField(c.FieldIndex("blank")));
    EXPECT_FALSE(c.IsConstantField(c.FieldIndex("RUN")));  // static final computed at run time
    EXPECT_FALSE(c.IsConstantField(c.FieldIndex("ARR")));  // static final int[]: has a slot
    // Index 0 is never a valid constant pool entry, so it can stand for "no constant value".
    EXPECT_NE(c.Field(c.FieldIndex("K")).constantValueIndex, 0);
    EXPECT_EQ(c.IntegerAt(c.Field(c.FieldIndex("K")).constantValueIndex), 5);
    // statics: s1, ARR, name, RUN; instance: a, b, fk, wide, c, blank
    EXPECT_EQ(FieldSlot(c, "s1"), 0);
    EXPECT_EQ(FieldSlot(c, "ARR"), 1);
    EXPECT_EQ(FieldSlot(c, "name"), 2);
    EXPECT_EQ(FieldSlot(c, "RUN"), 3);
    // Counting starts again at 0 for the instance fields.
    EXPECT_EQ(FieldSlot(c, "a"), 0);
    EXPECT_EQ(FieldSlot(c, "b"), 1);
    EXPECT_EQ(FieldSlot(c, "fk"), 2);
    // A long takes a single slot, so c is next at 4, although it takes two words in the offsets
    // checked below.
    EXPECT_EQ(FieldSlot(c, "wide"), 3);
    EXPECT_EQ(FieldSlot(c, "c"), 4);
    EXPECT_EQ(FieldSlot(c, "blank"), 5);
    // A constant has no storage and its slot stays 0, the same number s1 and a have. Ask
    // IsConstantField before using a slot.
    EXPECT_EQ(FieldSlot(c, "K"), 0);

    // The table and offset checks below need this call; loadOrFind supplies the superclass.
    c.BuildTables(set.loadOrFind);
    const int inherited = set.Get("java/lang/Object").FieldTableSize();
    // The table starts with the inherited fields, followed by the six instance fields; the statics
    // and the constant K are not in it.
    ASSERT_EQ(c.FieldTableSize(), inherited + 6);
    // The entry right after the inherited ones is a, the first own field, so its offset is the
    // base. With nothing inherited the base is 0.
    const int base = inherited ? c.FieldTable()[inherited].wordOffset : 0;
    EXPECT_EQ(c.FieldWordOffset("Slots", "a", "I"), base + 0);
    EXPECT_EQ(c.FieldWordOffset("Slots", "b", "I"), base + 1);
    EXPECT_EQ(c.FieldWordOffset("Slots", "fk", "I"), base + 2);
    EXPECT_EQ(c.FieldWordOffset("Slots", "wide", "J"), base + 3);
    // wide covers base + 3 and base + 4, so c lands on base + 5 even though its slot is 4.
    EXPECT_EQ(c.FieldWordOffset("Slots", "c", "I"), base + 5);
    EXPECT_EQ(c.FieldWordOffset("Slots", "blank", "I"), base + 6);
    // K and s1 are declared in the class but have no place in an instance, so the lookup fails as
    // for an unknown field.
    EXPECT_EERROR(ecJVM, 28, c.FieldWordOffset("Slots", "K", "I"));
    EXPECT_EERROR(ecJVM, 28, c.FieldWordOffset("Slots", "s1", "I"));
}

TEST(Fixtures, HidingFieldAndOverridingMethods)
{
    ClassSet set(kClassPath);
    CJavaClass& derived = set.Built("Derived");
    // The same object that building Derived has loaded, which is why the pointer comparisons below
    // work.
    CJavaClass& base = set.Get("Base");
    ASSERT_TRUE(base.TablesBuilt());
    ASSERT_EQ(derived.FieldTableSize(), base.FieldTableSize() + 3);

    // The lookup finds Derived.x, which comes after Base.x and Base.y.
    const int baseX = base.FieldWordOffset("Base", "x", "I");
    EXPECT_EQ(derived.FieldWordOffset("Derived", "x", "I"), baseX + 2);
    // y is declared in Base but found under the name Derived: the lookup covers inherited fields.
    EXPECT_EQ(derived.FieldWordOffset("Derived", "y", "I"), baseX + 1);
    // x takes baseX + 2 and z the words + 3 and + 4, which leaves + 5 for w.
    EXPECT_EQ(derived.FieldWordOffset("Derived", "w", "I"), baseX + 5);  // after the long z
    // Derived adds three entries, so the third from the end is its first one, x.
    EXPECT_EQ(derived.FieldTable()[derived.FieldTableSize() - 3].className, "Derived");

    // Overriding methods keep the positions of the overridden ones, in Base's order.
    for (const char* name : {"first", "second", "third"}) {
        const std::string descriptor = std::string(name) == "second" ? "(I)I" : "()V";
        int position = base.MethodTablePosition(name, descriptor);
        EXPECT_EQ(derived.MethodTablePosition(name, descriptor), position) << name;
        const MethodSlot& slot = derived.MethodTable()[position];
        const bool overridden = std::string(name) != "third";
        EXPECT_EQ(slot.implementingClass, overridden ? &derived : &base) << name;
        EXPECT_EQ(slot.className, overridden ? "Derived" : "Base");
        // methodIndex counts within the implementing class, so it must not be used on derived when
        // the slot still points to Base.
        EXPECT_EQ(slot.implementingClass->MethodName(slot.methodIndex), name);
    }
    // A method that overrides nothing goes after the inherited positions, so those stay valid in
    // Derived.
    EXPECT_GT(derived.MethodTablePosition("fourth", "()V"), derived.MethodTablePosition("third", "()V"));
    // Only Derived's own constructor, at the end.
    const MethodSlot& last = derived.MethodTable().back();
    EXPECT_EQ(last.methodName, "<init>");
    EXPECT_EQ(last.implementingClass, &derived);
    int inits = 0;
    for (const MethodSlot& s : derived.MethodTable())
        inits += s.methodName == "<init>";
    // Constructors are not inherited: a second <init> would mean Base's had been copied along.
    EXPECT_EQ(inits, 1);
    // The name exists with (I)I, but the descriptor has to match as well.
    EXPECT_EERROR(ecJVM, 31, derived.MethodTablePosition("second", "(J)I"));
}

TEST(Fixtures, LocalVariablesAndLines)
{
    ClassSet set(kClassPath);
    CJavaClass& c = set.Get("Locals");
    const int m = c.MethodIndex("sum", "(I)I");
    EXPECT_EQ(c.ArgumentWords(m), 1);
    // Slot 0 holds n and not "this", so sum is a static method.
    EXPECT_EQ(c.LocalVariableName(m, 0, 0), "n");
    EXPECT_EQ(c.LocalVariableDescriptor(m, 0, 0), "I");
    const LocalVariableEntry* total = nullptr;
    for (const LocalVariableEntry& v : c.Method(m).localVariables)
        if (c.Utf8(v.nameIndex) == "total")
            total = &v;
    ASSERT_NE(total, nullptr);
    // Makes startPc - 1 in the next check a position inside the code.
    ASSERT_GT(total->startPc, 0);
    EXPECT_FALSE(c.IsLocalVariableLive(m, total->slot, total->startPc - 1));
    EXPECT_EQ(c.LocalVariableName(m, total->slot, total->startPc), "total");
    // The end counts as inside: at startPc + length the variable is still found.
    EXPECT_EQ(c.LocalVariableName(m, total->slot, total->startPc + total->length), "total");
    // With no position given, the slot alone finds the variable.
    EXPECT_EQ(c.LocalVariableName(m, total->slot), "total");
    EXPECT_EERROR(ecJVM, 27, c.LocalVariable(m, 9, 0));

    // Looking the lines up by marker keeps the test right when lines are added to the fixture.
    const int first = MarkerLine("Locals.java", "line:first");
    const int body = MarkerLine("Locals.java", "line:body");
    const int ret = MarkerLine("Locals.java", "line:return");
    EXPECT_EQ(c.LineOfCodePosition(m, 0), first);
    const auto& lines = c.Method(m).lineNumbers;
    ASSERT_FALSE(lines.empty());
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1].line, lines[i].line);
    bool bodyFound = false;
    for (const LineNumberEntry& l : lines)
        if (l.line == body) {
            bodyFound = true;
            EXPECT_EQ(c.LineOfCodePosition(m, l.startPc), body);
        }
    // Without the flag the loop would pass silently if no entry named the body line.
    EXPECT_TRUE(bodyFound);
    // The last code byte belongs to the return statement, so the line table has to hold up to the
    // very end of the code.
    EXPECT_EQ(c.LineOfCodePosition(m, static_cast<int>(c.CodeLength(m)) - 1), ret);

    const int native = c.MethodIndex("external", "()V");
    // A method without code still has an index, but asking for its variables or lines raises an
    // error, with a different number for each.
    EXPECT_FALSE(c.Method(native).hasCode);
    EXPECT_EERROR(ecJVM, 24, c.LocalVariable(native, 0, 0));
    EXPECT_EERROR(ecJVM, 26, c.LineOfCodePosition(native, 0));
}

TEST(Fixtures, ExceptionTable)
{
    ClassSet set(kClassPath);
    CJavaClass& c = set.Get("Locals");
    const int m = c.MethodIndex("handlers", "()V");
    const int n = c.ExceptionTableLength(m);
    // At least one entry for the catch clause and one for the finally block.
    ASSERT_GE(n, 2);
    int catches = 0, finallies = 0;
    for (int i = 0; i < n; ++i) {
        ExceptionInfo e = c.ExceptionEntryAt(m, i);
        EXPECT_LT(e.startPc, e.endPc);
        EXPECT_LT(e.handlerPc, c.CodeLength(m));
        // An empty class name marks an entry that catches everything, which is how a finally block
        // is compiled.
        if (e.catchClassName == "java/lang/RuntimeException")
            ++catches;
        else if (e.catchClassName.empty())
            ++finallies;
        else
            ADD_FAILURE() << e.catchClassName;
    }
    EXPECT_EQ(catches, 1);
    // Not an exact count: the compiler may guard the catch block with a catch-all entry of its
    // own.
    EXPECT_GE(finallies, 1);
    // Valid indexes end at n - 1; a bad index is an ecIDE error, unlike the ecJVM errors for bad
    // code positions.
    EXPECT_EERROR(ecIDE, 48, c.ExceptionEntryAt(m, n));
}

// The first instruction of a method with that opcode, listed.
ListedInstruction ListFirst(CJavaClass& c, int m, int opcode)
{
    for (int pos = 0; pos < static_cast<int>(c.CodeLength(m));) {
        // NextInstruction moves pos past the instruction, so its start is kept for the listing.
        int at = pos;
        if (c.NextInstruction(m, pos) == opcode)
            return c.ListInstruction(m, at);
    }
    ADD_FAILURE() << "opcode " << opcode << " not found";
    return {};
}

// Counts the line breaks plus one: a switch head with three targets has three breaks and gives 4.
size_t LineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST(Fixtures, SwitchListings)
{
    ClassSet set(kClassPath);
    CJavaClass& c = set.Get("Switches");
    ListedInstruction dense = ListFirst(c, c.MethodIndex("dense", "(I)I"), 0xAA);
    EXPECT_TRUE(dense.isStart);
    EXPECT_NE(dense.text.find("tableswitch 0 to 2: default="), std::string::npos) << dense.text;
    // One head line and the targets for 0, 1 and 2.
    EXPECT_EQ(LineCount(dense.text), 4u);
    ListedInstruction sparse = ListFirst(c, c.MethodIndex("sparse", "(I)I"), 0xAB);
    EXPECT_NE(sparse.text.find("lookupswitch 3 pairs default="), std::string::npos) << sparse.text;
    EXPECT_NE(sparse.text.find("\n      -1000: "), std::string::npos) << sparse.text;
    EXPECT_EQ(LineCount(sparse.text), 4u);
}

TEST(Fixtures, SourceFileOfAnInnerClass)
{
    ClassSet set(kClassPath);
    CJavaClass& inner = set.Get("Outer$Inner");
    EXPECT_EQ(inner.ClassFilePath(), kFixtures + "/Outer$Inner.class");
    EXPECT_EQ(inner.SourceFileName(), kFixtures + "/Outer.java");
    EXPECT_EQ(set.Get("Outer").SourceFileName(), kFixtures + "/Outer.java");
    EXPECT_EQ(inner.DottedName(), "Outer$Inner");
}

TEST(Fixtures, PackagedClassAlongTheClassPath)
{
    const std::string missing = kFixtures + "/no-such-folder";
    StatusRecorder rec;
    // Built directly because ClassSet passes no load settings, and the trace has to be on for the
    // lines checked below.
    CJavaClass c("cfpkg/Packaged", {missing, kFixtures}, ClassLoadSettings{true});
    c.Load();
    EXPECT_EQ(c.ClassFilePath(), kFixtures + "/cfpkg/Packaged.class");
    EXPECT_EQ(c.MethodDescriptor(c.MethodIndex("value", "()I")), "()I");
    ASSERT_GE(rec.lines.size(), 3u);
    EXPECT_EQ(rec.lines[1], "[Debug] ClassLoader: Trying file `" + missing + "/cfpkg/Packaged.class'");
    EXPECT_EQ(rec.lines[2], "[Debug] ClassLoader: Trying file `" + kFixtures + "/cfpkg/Packaged.class'");

    CJavaClass absent("cfpkg/Absent", {missing, kFixtures});
    EXPECT_EQ(CatchEError([&] { absent.Load(); }).Message(),
              "Unable to load class file: `cfpkg/Absent', '" + kFixtures + "/cfpkg/Absent.class'.");
}

}  // namespace

#else
TEST(Fixtures, DISABLED_NeedTheCompiledJavaFixtures) {}
#endif
