// Project files (.cpf): the exact bytes written, the value types chosen, and damaged files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/options.h"
#include "app/project_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies each char unchanged into a byte, zero bytes included, so a string can be compared with
// the writer's output or passed to the reader.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The size comes from the array less its terminator, so zero bytes inside the literal survive; a
// plain std::string(s) would stop at the first one. It works on literals, not on pointers.
#define LIT(s) std::string(s, sizeof(s) - 1)

// The stream header (signature, class name, empty component name).
const std::string kStreamStart = LIT("TPF0" "\x0F" "TProjectOptions" "\x00");

// Least significant byte first, whatever the host's byte order: 305 is 0x131 and gives 31 01 00
// 00.
std::string U32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A resource header in front of a component stream.
Bytes File(const std::string& stream)
{
    // The length is taken from the stream itself, so a damaged stream passed here still has a
    // matching header and the reader has to find the fault inside the stream. The header is 25
    // bytes: 3 for the type, 16 for the name with its zero, 2 for the flags and 4 for the length.
    return B(LIT("\xFF\x0A\x00" "TPROJECTOPTIONS\x00" "\x30\x10") + U32(static_cast<uint32_t>(stream.size())) + stream);
}

// The bytes after a property's name: its value type and value.
std::string ValueOf(const Bytes& file, const std::string& property)
{
    // The name is searched for with its length byte in front, as the stream stores it, and the
    // first match counts. The result runs to the end of the file, so it equals one value plus the
    // two closing zeros only when that property is the last one written. An absent property gives
    // an empty string.
    const std::string s(file.begin(), file.end());
    const std::string key = std::string(1, static_cast<char>(property.size())) + property;
    size_t at = s.find(key);
    return at == std::string::npos ? std::string() : s.substr(at + key.size());
}

TEST(ProjectFile, ExampleProjectIsWrittenByteForByte)
{
    TProjectOptions o;
    o.MainFile = "X:\\p\\Blink.java";
    o.OptionsFile = "X:\\p\\Blink.cpf";
    o.Classpath = "X:\\lib";
    o.DebugPort = 2;
    // The length 0x6B is 107: 21 bytes of stream start, 26 for MainFile, 28 for OptionsFile, 18
    // for Classpath, 12 for DebugPort and 2 closing zeros. The literals are split because a hex
    // escape takes every hex digit after it: "\x09" joined to "Classpath" would swallow the C.
    const Bytes expected = B(LIT(
        "\xFF" "\x0A\x00" "TPROJECTOPTIONS\x00" "\x30\x10" "\x6B\x00\x00\x00"
        "TPF0" "\x0F" "TProjectOptions" "\x00"
        "\x08" "MainFile" "\x06" "\x0F" "X:\\p\\Blink.java"
        "\x0B" "OptionsFile" "\x06" "\x0E" "X:\\p\\Blink.cpf"
        "\x09" "Classpath" "\x06" "\x06" "X:\\lib"
        "\x09" "DebugPort" "\x02" "\x02"
        "\x00" "\x00"));
    EXPECT_EQ(WriteProjectFile(o), expected);

    // Reads the hand-written bytes, not the writer's output, so an error shared by reader and
    // writer can't cancel itself out.
    TProjectOptions back;
    ReadProjectFile(expected, back);
    EXPECT_EQ(back, o);
}

TEST(ProjectFile, DefaultsAreNotWritten)
{
    // With nothing to write, the stream is its start and two zeros, one closing the properties and
    // one closing the components.
    EXPECT_EQ(WriteProjectFile(TProjectOptions{}), File(kStreamStart + LIT("\x00\x00")));
    TProjectOptions onlyNames;
    onlyNames.MainFile = "/p/A.java";
    onlyNames.OptionsFile = "/p/A.cpf";
    const Bytes file = WriteProjectFile(onlyNames);
    EXPECT_EQ(ValueOf(file, "Classpath"), "");
    EXPECT_EQ(ValueOf(file, "DebugPort"), "");
}

TEST(ProjectFile, TextValueTypeFollowsLengthAndCharacters)
{
    struct Case {
        std::string text;
        std::string encoded;  // value type and value
    };
    const std::string a255(255, 'a');
    const std::string a256(256, 'a');
    const std::string longPath = "/lib;" + std::string(300, 'p');
    // The one-byte count reaches 255, so 256 bytes need the four-byte form. For other than ASCII
    // the byte sizes decide: the path with one accent is 13 bytes in UTF-8 against 24 in UTF-16,
    // and the one with two ideographs 11 against 14. A tie goes to UTF-16, as the single accented
    // letter (2 against 2) and the emoji (4 against 4) show; the emoji counts as two units, its
    // surrogate pair.
    const std::vector<Case> cases = {
        {"/lib", LIT("\x06\x04") + "/lib"},
        {a255, LIT("\x06\xFF") + a255},
        {a256, LIT("\x0C") + U32(256) + a256},
        {longPath, LIT("\x0C") + U32(305) + longPath},
        // UTF-8 shorter than two bytes a character: type 20 with its bytes.
        {"/home/Jos\xC3\xA9/p", LIT("\x14") + U32(13) + "/home/Jos\xC3\xA9/p"},
        {"X:\\\xE6\x97\xA5\xE6\x9C\xAC\\a", LIT("\x14") + U32(11) + "X:\\\xE6\x97\xA5\xE6\x9C\xAC\\a"},
        // Otherwise UTF-16 with the count of its code units: type 18.
        {"\xC3\xA9", LIT("\x12") + U32(1) + LIT("\xE9\x00")},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", LIT("\x12") + U32(3) + LIT("\xE5\x65\x2C\x67\x9E\x8A")},
        {"\xF0\x9F\x98\x80", LIT("\x12") + U32(2) + LIT("\x3D\xD8\x00\xDE")},
    };
    for (const Case& c : cases) {
        TProjectOptions o;
        o.Classpath = c.text;
        const Bytes file = WriteProjectFile(o);
        // Classpath is the sole property set, so its value is followed directly by the closing
        // zeros.
        EXPECT_EQ(ValueOf(file, "Classpath"), c.encoded + LIT("\x00\x00")) << c.text;
        TProjectOptions back;
        ReadProjectFile(file, back);
        EXPECT_EQ(back.Classpath, c.text);
    }
}

TEST(ProjectFile, IntegerValueTypeFollowsTheRange)
{
    struct Case {
        int value;
        std::string encoded;
    };
    // The smallest signed size that holds the value is chosen: type 2 has one byte, type 3 two and
    // type 4 four, low byte first. The pairs sit on both sides of each limit: -128 still fits one
    // byte as 80, while -129 is 0xFF7F and becomes 7F FF.
    const std::vector<Case> cases = {
        {1, LIT("\x02\x01")},
        {-1, LIT("\x02\xFF")},
        {127, LIT("\x02\x7F")},
        {-128, LIT("\x02\x80")},
        {128, LIT("\x03\x80\x00")},
        {-129, LIT("\x03\x7F\xFF")},
        {32767, LIT("\x03\xFF\x7F")},
        {-32768, LIT("\x03\x00\x80")},
        {32768, LIT("\x04\x00\x80\x00\x00")},
        {INT_MIN, LIT("\x04\x00\x00\x00\x80")},
        {INT_MAX, LIT("\x04\xFF\xFF\xFF\x7F")},
    };
    for (const Case& c : cases) {
        TProjectOptions o;
        o.DebugPort = c.value;
        const Bytes file = WriteProjectFile(o);
        EXPECT_EQ(ValueOf(file, "DebugPort"), c.encoded + LIT("\x00\x00")) << c.value;
        TProjectOptions back;
        ReadProjectFile(file, back);
        EXPECT_EQ(back.DebugPort, c.value);
    }
}

TEST(ProjectFile, ReadsAnyOrderAnyTypeAndKeepsWhatTheFileLacks)
{
    // Each field starts with a value unlike the file's, so a property that was read can be told
    // from one that was kept. The stream has no Classpath, and that one must survive.
    TProjectOptions o;
    o.MainFile = "/p/Blink.java";
    o.OptionsFile = "/p/Blink.cpf";
    o.Classpath = "/global/lib";
    o.DebugPort = 4;
    // Another class name, property names in another case and order, wide value types.
    const std::string stream = LIT("TPF0" "\x06" "TThing" "\x03" "abc"
                                   "\x09" "debugport" "\x04" "\x07\x00\x00\x00"
                                   "\x08" "MAINFILE" "\x0C") + U32(5) + "/x/Y." +
                               LIT("\x0B" "OptionsFile" "\x06\x04" "\xE9t\xE9!") + LIT("\x00\x00");
    ReadProjectFile(File(stream), o);
    EXPECT_EQ(o.DebugPort, 7);
    EXPECT_EQ(o.MainFile, "/x/Y.");
    EXPECT_EQ(o.OptionsFile, "\xC3\xA9t\xC3\xA9!");  // 8-bit short strings read as Latin-1
    EXPECT_EQ(o.Classpath, "/global/lib");
}

TEST(ProjectFile, TrailingBytesAfterTheStreamAreIgnored)
{
    TProjectOptions o;
    o.Classpath = "/lib";
    Bytes file = WriteProjectFile(o);
    // The header's length still gives the old stream size, so this byte lies outside the stream.
    file.push_back(0x55);
    TProjectOptions back;
    ReadProjectFile(file, back);
    EXPECT_EQ(back.Classpath, "/lib");
}

// The name also becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct DamagedCase {
    const char* name;
    Bytes bytes;
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedProjectFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedProjectFile, FailsWithIde50AndLeavesTheOptions)
{
    TProjectOptions o;
    o.MainFile = "/p/A.java";
    o.Classpath = "/lib";
    // MainFile and Classpath are set beforehand, so a reader that reset the options before failing
    // would be caught by the comparison at the end.
    const TProjectOptions before = o;
    try {
        ReadProjectFile(GetParam().bytes, o);
        ADD_FAILURE() << "read succeeded";
    } catch (const EError& e) {
        EXPECT_EQ(e.Category(), ecIDE);
        EXPECT_EQ(e.Number(), 50);
    }
    EXPECT_EQ(o, before);
}

// The first zero ends the property list and the second the list of owned components;
// OwnedComponent puts a 1 in the second place.
const std::string kEnd = LIT("\x00\x00");

// Like File, but the header states whatever length the caller gives, so header and stream can
// disagree.
Bytes WithLength(uint32_t length, const std::string& stream)
{
    return B(LIT("\xFF\x0A\x00" "TPROJECTOPTIONS\x00" "\x30\x10") + U32(length) + stream);
}

// Some counts are picked to defeat 32-bit arithmetic. 0x80000001 UTF-16 units doubled wraps to 2,
// exactly the two bytes "ab" that follow, and 0xFFFFFFFF added to the 25-byte header wraps to 24.
// LengthPastTheEnd claims just one byte more than the stream has.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedProjectFile,
    ::testing::Values(
        DamagedCase{"Empty", {}},
        DamagedCase{"NotAResource", B("TPF0")},
        DamagedCase{"OtherResourceType", B(LIT("\xFF\x0B\x00" "X\x00" "\x30\x10\x02\x00\x00\x00" "\x00\x00"))},
        DamagedCase{"NameWithoutEnd", B(LIT("\xFF\x0A\x00" "TPROJECT"))},
        DamagedCase{"HeaderCutInLength", B(LIT("\xFF\x0A\x00" "TPROJECTOPTIONS\x00" "\x30\x10\x17\x00"))},
        DamagedCase{"LengthPastTheEnd", WithLength(static_cast<uint32_t>(kStreamStart.size() + 3), kStreamStart + kEnd)},
        DamagedCase{"HugeLength", WithLength(0xFFFFFFFFu, kStreamStart + kEnd)},
        DamagedCase{"WrongSignature", File(LIT("TPF1" "\x0F" "TProjectOptions" "\x00") + kEnd)},
        DamagedCase{"ClassNamePastTheEnd", File(LIT("TPF0" "\x40" "TProjectOptions"))},
        DamagedCase{"UnknownProperty", File(kStreamStart + LIT("\x03" "Tag" "\x02\x01") + kEnd)},
        DamagedCase{"TextGivenAnInteger", File(kStreamStart + LIT("\x08" "MainFile" "\x02\x01") + kEnd)},
        DamagedCase{"IntegerGivenAText", File(kStreamStart + LIT("\x09" "DebugPort" "\x06\x01" "2") + kEnd)},
        DamagedCase{"UnknownValueType", File(kStreamStart + LIT("\x09" "Classpath" "\x07\x01" "a") + kEnd)},
        DamagedCase{"ShortStringPastTheEnd", File(kStreamStart + LIT("\x09" "Classpath" "\x06\xC8" "abc"))},
        DamagedCase{"LongStringPastTheEnd", File(kStreamStart + LIT("\x09" "Classpath" "\x0C") + U32(0x7FFFFFFF) + "ab" + kEnd)},
        DamagedCase{"WideCountOverflowing", File(kStreamStart + LIT("\x09" "Classpath" "\x12") + U32(0x80000001u) + "ab" + kEnd)},
        DamagedCase{"Utf8CountPastTheEnd", File(kStreamStart + LIT("\x09" "Classpath" "\x14") + U32(9) + "ab" + kEnd)},
        DamagedCase{"IntegerCut", File(kStreamStart + LIT("\x09" "DebugPort" "\x04\x01\x00"))},
        DamagedCase{"NoEndOfComponents", File(kStreamStart + LIT("\x00"))},
        DamagedCase{"OwnedComponent", File(kStreamStart + LIT("\x00\x01"))},
        DamagedCase{"PropertyNameCut", File(kStreamStart + LIT("\x09" "Class"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectFile, EveryTruncationOfAFileFails)
{
    TProjectOptions o;
    o.MainFile = "/p/Blink.java";
    o.OptionsFile = "/p/Blink.cpf";
    // Over 255 bytes and shorter in UTF-8 than in UTF-16, so the cuts also fall inside a four-byte
    // count and inside multi-byte characters; the port of 1000 adds a two-byte integer.
    o.Classpath = "/home/Jos\xC3\xA9;\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E;" + std::string(300, 'x');
    o.DebugPort = 1000;
    const Bytes file = WriteProjectFile(o);
    // Stops one short of the full size, since the whole file is valid.
    for (size_t n = 0; n < file.size(); ++n) {
        // The file cut short, and the stream cut short with a length that agrees.
        const Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
        TProjectOptions target;
        EXPECT_THROW(ReadProjectFile(cut, target), EError) << n;
        // From 25 bytes on the header is whole, and its length, at offsets 21 to 24, can be
        // rewritten to match the cut. The reader then can't rely on the length check and must
        // notice the missing end within the stream.
        if (n >= 25) {
            Bytes consistent = cut;
            const uint32_t length = static_cast<uint32_t>(n - 25);
            for (int i = 0; i < 4; ++i)
                consistent[21 + i] = static_cast<uint8_t>(length >> (8 * i));
            EXPECT_THROW(ReadProjectFile(consistent, target), EError) << n;
            // Many cuts come after complete properties, so this fails if the reader stores values
            // before the whole stream has proved good.
            EXPECT_EQ(target, TProjectOptions{});
        }
    }
}

TEST(ProjectFile, NameBesideTheSource)
{
    EXPECT_EQ(ProjectFileNameFor("/p/Blink.java"), "/p/Blink.cpf");
    EXPECT_EQ(ProjectFileNameFor("/p/A.b.java"), "/p/A.b.cpf");
    // The dot belongs to the directory, so the name has no extension to replace and .cpf is
    // appended.
    EXPECT_EQ(ProjectFileNameFor("/p.d/Makefile"), "/p.d/Makefile.cpf");
    EXPECT_EQ(ProjectFileNameFor("Untitled.java"), "Untitled.cpf");
}

TEST(ProjectFile, NewOptionsCopyTheGlobalSettings)
{
    // Options is global and outlives this test, so it is copied here and put back at the end; the
    // EXPECT checks don't return early on a failure.
    const tOptions saved = Options;
    Options.ClassPath = "/g/lib";
    Options.DebugPort = 3;
    TProjectOptions o = NewProjectOptions();
    EXPECT_EQ(o.OptionsFile, "options.cpf");
    EXPECT_EQ(o.Classpath, "/g/lib");
    EXPECT_EQ(o.DebugPort, 3);
    EXPECT_EQ(o.MainFile, "");
    Options = saved;
}

} // namespace
