// Reading class files built from bytes: what loads, every refusal, and the trace lines.

#include <gtest/gtest.h>

#include <algorithm>

#include "class_file_builder.h"
#include "classfile/cjava_class.h"
#include "classfile_test_support.h"

namespace {

void LoadBytes(CJavaClass& c, const std::vector<uint8_t>& bytes)
{
    c.LoadFromBytes(bytes.data(), bytes.size());
}

ClassFileBuilder SmallClass()
{
    ClassFileBuilder b("T");
    b.AddField(0, "f", "I");
    b.AddField(0x0008, "s", "Ljava/lang/String;");
    b.String("hello");
    b.Long(1, 2);
    b.Integer(-5);
    b.Ref(10, "java/lang/Object", "<init>", "()V");
    b.AddCode({0xB1});
    return b;
}

TEST(LoadBytes, SmallClassLoads)
{
    CJavaClass c("T", {});
    LoadBytes(c, SmallClass().Bytes());
    ASSERT_TRUE(c.IsLoaded());
    EXPECT_EQ(c.FieldCount(), 2);
    EXPECT_EQ(c.FieldName(0), "f");
    EXPECT_EQ(c.FieldDescriptor(1), "Ljava/lang/String;");
    EXPECT_EQ(c.MethodCount(), 1);
    EXPECT_EQ(c.MethodName(0), "m");
    EXPECT_EQ(c.CodeLength(0), 1u);
    EXPECT_EQ(c.SuperClassName(), "java/lang/Object");
    EXPECT_EQ(c.ClassNameAt(c.ThisClassIndex()), "T");
    EXPECT_EQ(c.ClassFilePath(), "");
    EXPECT_EQ(c.SourceFileName(), "");
}

TEST(LoadBytes, VersionsFrom45_0To45_3OnlyAreAccepted)
{
    struct Case {
        uint16_t major, minor;
        bool ok;
    } cases[] = {{45, 0, true}, {45, 3, true}, {45, 4, false}, {46, 0, false}, {44, 3, false}, {52, 0, false}};
    for (const Case& k : cases) {
        ClassFileBuilder b = SmallClass();
        b.major = k.major;
        b.minor = k.minor;
        CJavaClass c("T", {});
        if (k.ok) {
            EXPECT_NO_THROW(LoadBytes(c, b.Bytes())) << k.major << "." << k.minor;
            EXPECT_TRUE(c.IsLoaded());
        } else {
            EError e = CatchEError([&] { LoadBytes(c, b.Bytes()); });
            EXPECT_EQ(e.Number(), 19) << k.major << "." << k.minor;
            EXPECT_EQ(e.Message(), "Cannot read Java class file: `T'. Version not supported.");
            EXPECT_FALSE(c.IsLoaded());
        }
    }
}

TEST(LoadBytes, BadMagicIsNotAClass)
{
    ClassFileBuilder b = SmallClass();
    b.magic = 0xCAFEBABF;
    CJavaClass c("p/T", {});
    EError e = CatchEError([&] { LoadBytes(c, b.Bytes()); });
    EXPECT_EQ(e.Category(), ecJVM);
    EXPECT_EQ(e.Number(), 18);
    EXPECT_EQ(e.Message(), "File does not contain a Java class: `p/T'.");
}

// Every cut of a good file before its last two bytes (the class attribute
// count, which is never read) is a truncated file: magic, version, pool,
// fields, methods and the code inside them.
TEST(LoadBytes, EveryTruncationIsCorrupt)
{
    ClassFileBuilder b = SmallClass();
    ClassFileBuilder::Method m;
    m.name = "withTables";
    m.descriptor = "(I)I";
    m.code = {0x1A, 0xAC};
    m.lines = {{0, 7}};
    m.withLocals = true;
    m.locals = {{0, 2, 0, b.Utf8("n"), b.Utf8("I")}};
    b.AddMethod(m);
    std::vector<uint8_t> bytes = b.Bytes();
    {
        CJavaClass whole("T", {});
        LoadBytes(whole, bytes);
        ASSERT_EQ(whole.MethodCount(), 2);
    }
    for (size_t cut = 0; cut + 2 < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        CJavaClass c("T", {});
        EError e = CatchEError([&] { LoadBytes(c, part); });
        ASSERT_EQ(e.Number(), 20) << "cut at " << cut << ": " << e.Message();
        EXPECT_FALSE(c.IsLoaded());
    }
    CJavaClass c("T", {});
    EXPECT_EQ(CatchEError([&] { c.LoadFromBytes(nullptr, 0); }).Message(), "Java class file corrupt: `T'.");
}

TEST(LoadBytes, UnknownTagNamesTheTag)
{
    for (uint8_t tag : {0, 2, 13, 15, 255}) {
        ClassFileBuilder b("T");
        b.Raw(tag, {0, 0, 0, 0});
        CJavaClass c("T", {});
        EError e = CatchEError([&] { LoadBytes(c, b.Bytes()); });
        EXPECT_EQ(e.Number(), 21);
        EXPECT_EQ(e.Message(), "Unknown tag (" + std::to_string(tag) + ") in java class file: `T'.");
    }
}

TEST(LoadBytes, AnyInterfaceIsRefused)
{
    ClassFileBuilder b = SmallClass();
    b.interfaceCount = 1;
    CJavaClass c("T", {});
    EError e = CatchEError([&] { LoadBytes(c, b.Bytes()); });
    EXPECT_EQ(e.Number(), 32);
    EXPECT_EQ(e.Message(), "Interfaces are not currently supported.");
}

// References between pool entries and from members into the pool must name
// entries of the right kind; a file that breaks that is corrupt.
TEST(LoadBytes, ReferencesOfTheWrongKindAreCorrupt)
{
    const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> badEntries = {
        {7, {0x00, 0x02}},               // Class naming the Class entry 2 (not a Utf8)
        {8, {0x00, 0x63}},               // String past the pool
        {10, {0x00, 0x01, 0x00, 0x02}},  // Methodref whose class is a Utf8
        {12, {0x00, 0x02, 0x00, 0x01}},  // NameAndType whose name is a Class
    };
    for (const auto& [tag, body] : badEntries) {
        ClassFileBuilder b("T");  // 1 Utf8 "T", 2 Class, 3 Utf8 Object, 4 Class
        b.Raw(tag, body);
        CJavaClass c("T", {});
        EXPECT_EERROR(ecJVM, 20, LoadBytes(c, b.Bytes()));
    }
    // A field whose name index is a Class entry.
    ClassFileBuilder b("T");
    std::vector<uint8_t> bytes = b.Bytes();
    bytes.resize(bytes.size() - 6);  // drop field count, method count, attribute count
    ClassFileBuilder::U16(bytes, 1);
    for (uint16_t v : {0, 2, 1, 0})
        ClassFileBuilder::U16(bytes, v);
    ClassFileBuilder::U16(bytes, 0);
    ClassFileBuilder::U16(bytes, 0);
    CJavaClass c("T", {});
    EXPECT_EERROR(ecJVM, 20, LoadBytes(c, bytes));
}

// A count that promises more entries than the file can hold fails before
// anything is allocated for them.
TEST(LoadBytes, HugeCountsInAShortFileAreCorrupt)
{
    std::vector<uint8_t> bytes = {0xCA, 0xFE, 0xBA, 0xBE, 0, 3, 0, 45, 0xFF, 0xFF, 1, 0, 1, 'x'};
    CJavaClass c("T", {});
    EXPECT_EERROR(ecJVM, 20, LoadBytes(c, bytes));

    ClassFileBuilder b("T");
    b.AddCode({0xB1});
    std::vector<uint8_t> code = b.Bytes();
    // Patch the code length (after max stack and max locals) to 0x7FFFFFFF.
    const std::vector<uint8_t> marker = {0, 4, 0, 4, 0, 0, 0, 1, 0xB1};
    auto at = std::search(code.begin(), code.end(), marker.begin(), marker.end());
    ASSERT_NE(at, code.end());
    at[4] = 0x7F;
    at[5] = at[6] = at[7] = 0xFF;
    EXPECT_EERROR(ecJVM, 20, LoadBytes(c, code));
}

TEST(LoadBytes, ConstantPoolValues)
{
    ClassFileBuilder b("T");
    uint16_t s = b.String("text");
    uint16_t l = b.Long(0x11, 0x22);
    uint16_t i = b.Integer(-7);
    uint16_t f = b.Ref(9, "A", "fld", "I");
    uint16_t nt = b.NameAndType("nm", "()V");
    CJavaClass c("T", {});
    LoadBytes(c, b.Bytes());
    EXPECT_TRUE(c.IsString(s));
    EXPECT_FALSE(c.IsString(i));
    EXPECT_EQ(c.StringAt(s), "text");
    EXPECT_EQ(c.Tag(l), CONSTANT_Long);
    EXPECT_EQ(c.Tag(l + 1), 0);  // the second index of a Long is empty
    EXPECT_EQ(c.PoolEntry(l).value, 0x11u);
    EXPECT_EQ(c.PoolEntry(l).low, 0x22u);
    EXPECT_EQ(c.IntegerAt(i), -7);
    EXPECT_EQ(c.RefClassName(f), "A");
    EXPECT_EQ(c.RefName(f), "fld");
    EXPECT_EQ(c.RefDescriptor(f), "I");
    EXPECT_EQ(c.NameAndTypeDescriptor(nt), "()V");
    EXPECT_EQ(c.ConstantPoolCount(), nt + 1);
    // Indexes outside the pool or of the wrong kind.
    EXPECT_EERROR(ecJVM, 7, c.PoolEntry(0));
    EXPECT_EERROR(ecJVM, 7, c.PoolEntry(nt + 1));
    EXPECT_EERROR(ecJVM, 7, c.Utf8(s));
    EXPECT_EERROR(ecJVM, 7, c.IntegerAt(s));
    EXPECT_EERROR(ecJVM, 7, c.RefName(nt));
}

TEST(LoadBytes, TraceLines)
{
    ClassFileBuilder b("T");
    b.AddCode({0xB1});
    StatusRecorder rec;
    CJavaClass c("T", {}, ClassLoadSettings{true});
    LoadBytes(c, b.Bytes());
    const std::vector<std::string> expected = {
        "[Debug] ClassLoader: class file version 45.3",
        "[Debug] ClassLoader: 8 entries in constant pool",
        "[Debug] ClassLoader: 0 interfaces",
        "[Debug] ClassLoader: 1 methods",
        "[Debug] ClassLoader: method: `m' of type ()V",
        "[Debug] ClassLoader: ignoring any class attributes",
    };
    EXPECT_EQ(rec.lines, expected);  // no "fields" line for a class without fields

    ClassFileBuilder withField = SmallClass();
    rec.lines.clear();
    CJavaClass d("T", {}, ClassLoadSettings{true});
    LoadBytes(d, withField.Bytes());
    EXPECT_NE(std::find(rec.lines.begin(), rec.lines.end(), "[Debug] ClassLoader: 2 fields"), rec.lines.end());
    EXPECT_NE(std::find(rec.lines.begin(), rec.lines.end(), "[Debug] ClassLoader: field: `s' of type Ljava/lang/String;"),
              rec.lines.end());
}

// Replaces the first occurrence of `from` in bytes by `to`.
void Patch(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to)
{
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(at, to.begin(), to.end());
}

// Attributes are read within their declared length: unknown ones are skipped
// whole, a longer known one is read and the rest passed over.
TEST(LoadBytes, AttributesAreReadWithinTheirLength)
{
    ClassFileBuilder b("T");
    const uint16_t odd = b.Utf8("Odd");
    const uint16_t constant = b.Integer(9);
    b.AddField(0x0018, "k", "I", constant);
    b.AddField(0x0018, "j", "I", constant);
    ClassFileBuilder::Method m;
    m.name = "m";
    m.descriptor = "()V";
    m.code = {0xB1};
    m.lines = {{0, 3}};
    b.AddMethod(m);
    std::vector<uint8_t> bytes = b.Bytes();
    const uint8_t hi = static_cast<uint8_t>(constant >> 8), lo = static_cast<uint8_t>(constant);
    // The first ConstantValue declares 4 bytes; the second becomes an unknown attribute.
    Patch(bytes, {0, 0, 0, 2, hi, lo}, {0, 0, 0, 4, hi, lo, 0xEE, 0xEE});
    const std::vector<uint8_t> second = {0, 0, 0, 2, hi, lo};
    auto at = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
    ASSERT_NE(at, bytes.end());
    at[-2] = static_cast<uint8_t>(odd >> 8);
    at[-1] = static_cast<uint8_t>(odd);
    // The LineNumberTable becomes an unknown Code attribute.
    const std::vector<uint8_t> lines = {0, 0, 0, 6, 0, 1, 0, 0, 0, 3};
    at = std::search(bytes.begin(), bytes.end(), lines.begin(), lines.end());
    ASSERT_NE(at, bytes.end());
    at[-2] = static_cast<uint8_t>(odd >> 8);
    at[-1] = static_cast<uint8_t>(odd);

    StatusRecorder rec;
    CJavaClass c("T", {}, ClassLoadSettings{true});
    c.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(c.Field(0).constantValueIndex, constant);
    EXPECT_EQ(c.Field(1).constantValueIndex, 0);
    EXPECT_EQ(c.MethodName(0), "m");
    EXPECT_FALSE(c.Method(0).hasLineNumbers);
    auto has = [&](const std::string& line) {
        return std::find(rec.lines.begin(), rec.lines.end(), "[Debug] ClassLoader: " + line) != rec.lines.end();
    };
    EXPECT_TRUE(has("skipping unknown attribute `Odd'"));
    EXPECT_TRUE(has("skipping unknown Code attribute `Odd' of length 6"));

    // A ConstantValue shorter than its index is corrupt.
    std::vector<uint8_t> shortValue = b.Bytes();
    Patch(shortValue, {0, 0, 0, 2, hi, lo}, {0, 0, 0, 1, hi});
    CJavaClass d("T", {});
    EXPECT_EERROR(ecJVM, 20, d.LoadFromBytes(shortValue.data(), shortValue.size()));
}

TEST(LoadBytes, TraceIsSilentWhenOff)
{
    StatusRecorder rec;
    CJavaClass c("T", {});
    LoadBytes(c, SmallClass().Bytes());
    EXPECT_TRUE(rec.lines.empty());
}

TEST(LoadBytes, UnloadReleasesAndAllowsAFreshLoad)
{
    CJavaClass c("T", {});
    LoadBytes(c, SmallClass().Bytes());
    c.Unload();
    EXPECT_FALSE(c.IsLoaded());
    EXPECT_EQ(c.FieldCount(), 0);
    EXPECT_EERROR(ecIDE, 48, c.Method(0));
    LoadBytes(c, SmallClass().Bytes());
    EXPECT_EQ(c.FieldCount(), 2);
}

}  // namespace
