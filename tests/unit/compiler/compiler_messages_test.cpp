// The compiler's "+E" output turned into status lines: one table of outputs and the lines they give.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "compiler/compiler_messages.h"

using namespace std::string_literals;

namespace {

// The location a message must carry: the full path, then the start and end of the marked source
// range.
struct Where {
    std::string file;
    int line, column, endLine, endColumn;
};

struct Expected {
    std::string text;
    std::optional<Where> where;  // none: the line carries no location record
};

struct OutputCase {
    const char* name;
    std::string output;
    // The lines expected before the parse ends, also when it ends with an error.
    std::vector<Expected> lines;
    // True once a message is an error; warnings alone leave it false.
    bool failed = false;
    bool undecodable = false;  // the parse ends with IDE 21
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

// Gives the path as the parser should report it on the platform running the test: backslashes on
// Windows, unchanged elsewhere.
std::string Native(std::string path)
{
    if (std::filesystem::path::preferred_separator == '\\')
        for (char& c : path)
            if (c == '/')
                c = '\\';
    return path;
}

// The indentation of wrapped lines, as wide as "[Java Error] ".
const std::string kPrefix13(13, ' ');
// The lengths put blanks on both sides of the wrap limit. Objects in one file are initialised in
// order of definition, so these must stay above the instantiation that calls Cases.
const std::string kA(100, 'a'), kB(100, 'b'), kC(30, 'c'), kD(130, 'd'), kX(200, 'x');

// A location needs five colons, not counting one after a drive letter, so "Foo.java:1:2:3" raises
// the error. A carriage return at the end of a message becomes a trailing blank. In the wrapping
// case 46 characters precede kA, so the first break is the blank after 146. The second line passes
// over the blank after 13 + 100 = 113 and breaks after kC, at 144. kD has no blank and stays whole
// at 143.
std::vector<OutputCase> Cases()
{
    return {
        {"FooWithCrLf",
         "X:\\p\\Foo.java:12:5:12:9:\r\n    Semantic Error: No field named \"y\" was found.\r\n",
         {{"[Java Error] Foo.java(12):     Semantic Error: No field named \"y\" was found. ",
           Where{"X:\\p\\Foo.java", 12, 5, 12, 9}}},
         true},
        {"ForwardSlashesBecomeNativeSeparators",
         "X:/p/Foo.java:3:1:3:4:\n    Syntax Error: ; expected\n",
         {{"[Java Error] Foo.java(3):     Syntax Error: ; expected", Where{Native("X:/p/Foo.java"), 3, 1, 3, 4}}},
         true},
        {"WarningOnlyDoesNotFail",
         "/src/Foo.java:4:9:4:14:\n    Warning: The variable unused is never read.\n",
         {{"[Java Error] Foo.java(4):     Warning: The variable unused is never read.",
           Where{"/src/Foo.java", 4, 9, 4, 14}}},
         false},
        {"SyntaxColonFails",
         "/src/Foo.java:2:1:2:1:\n    Syntax: unexpected end of file\n",
         {{"[Java Error] Foo.java(2):     Syntax: unexpected end of file", Where{"/src/Foo.java", 2, 1, 2, 1}}},
         true},
        {"ContinuationLineAddedUnchanged",
         "/src/Foo.java:7:3:7:8:\n    Semantic Error: Bad thing.\n      second line of it\n",
         {{"[Java Error] Foo.java(7):     Semantic Error: Bad thing.", Where{"/src/Foo.java", 7, 3, 7, 8}},
          {"      second line of it", std::nullopt}},
         true},
        {"LongMessageWrapsAtFirstBlankFrom121",
         "/src/Foo.java:1:1:1:2:\n    Semantic Error: " + kA + " " + kB + " " + kC + " " + kD + "\n",
         {{"[Java Error] Foo.java(1):     Semantic Error: " + kA, Where{"/src/Foo.java", 1, 1, 1, 2}},
          {kPrefix13 + kB + " " + kC, std::nullopt},
          {kPrefix13 + kD, std::nullopt}},
         true},
        {"NoBlankAfter120StaysOneLine",
         "/src/Foo.java:1:1:1:2:\n    Semantic Error: " + kX + "\n",
         {{"[Java Error] Foo.java(1):     Semantic Error: " + kX, Where{"/src/Foo.java", 1, 1, 1, 2}}},
         true},
        {"EmptyOutput", "", {}, false},
        {"EmptyLineEndsTheParse",
         "/src/A.java:1:2:1:3:\n    Warning: w\n\nnot a message at all\n",
         {{"[Java Error] A.java(1):     Warning: w", Where{"/src/A.java", 1, 2, 1, 3}}},
         false},
        {"CrLfEmptyLineEndsTheParse",
         "/src/A.java:1:2:1:3:\r\n    Warning: w\r\n\r\nFound 1 warning\r\n",
         {{"[Java Error] A.java(1):     Warning: w ", Where{"/src/A.java", 1, 2, 1, 3}}},
         false},
        {"ZeroByteEndsTheText",
         "/src/A.java:1:2:1:3:\n    Warning: w\n\0garbage\n"s,
         {{"[Java Error] A.java(1):     Warning: w", Where{"/src/A.java", 1, 2, 1, 3}}},
         false},
        {"LocationLineLastHasEmptyMessage",
         "/src/B.java:5:1:6:2:",
         {{"[Java Error] B.java(5): ", Where{"/src/B.java", 5, 1, 6, 2}}},
         false},
        {"TwoMessagesInOrder",
         "/src/A.java:1:2:1:3:\n    Warning: first\n/src/B.java:8:4:9:1:\n    Semantic Error: second\n",
         {{"[Java Error] A.java(1):     Warning: first", Where{"/src/A.java", 1, 2, 1, 3}},
          {"[Java Error] B.java(8):     Semantic Error: second", Where{"/src/B.java", 8, 4, 9, 1}}},
         true},
        {"FewerThanFiveColonsRaisesAfterEarlierLines",
         "/src/A.java:1:2:1:3:\n    Warning: kept\nFoo.java:1:2:3\n    Semantic Error: lost\n",
         {{"[Java Error] A.java(1):     Warning: kept", Where{"/src/A.java", 1, 2, 1, 3}}},
         false,
         true},
        {"NoColonAtAllRaises", "picked up something\n", {}, false, true},
    };
}

class CompilerOutputTest : public testing::TestWithParam<OutputCase> {};

// Runs one table entry through the parser, then compares the outcome first and the collected lines
// second.
TEST_P(CompilerOutputTest, GivesItsStatusLines)
{
    const OutputCase& c = GetParam();
    struct Got {
        std::string text;
        std::unique_ptr<TLinInfo> info;
    };
    std::vector<Got> got;
    // Lines are stored as the parser delivers them, so those given before an exception remain
    // available for checking.
    const auto add = [&](const std::string& text, std::unique_ptr<TLinInfo> info) {
        got.push_back({text, std::move(info)});
    };

    bool failed = false;
    // Stays empty when the parse returns normally, which keeps "no error" apart from every error
    // number.
    std::optional<int> raised;
    try {
        failed = ParseCompilerOutput(c.output, add);
    } catch (const EError& e) {
        // Folds category and number into one value, so a single comparison checks both.
        raised = e.Category() * 1000 + e.Number();
    }
    if (c.undecodable) {
        // The result flag is not compared here, because a parse that raised returned none.
        EXPECT_EQ(raised, ecIDE * 1000 + 21);
    } else {
        EXPECT_FALSE(raised.has_value());
        EXPECT_EQ(failed, c.failed);
    }

    // Checked for both outcomes, and as an assertion, because the loop indexes c.lines by the size
    // of got.
    ASSERT_EQ(got.size(), c.lines.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(got[i].text, c.lines[i].text);
        const std::optional<Where>& want = c.lines[i].where;
        if (!want) {
            // Continuation and wrapped lines must come without a record, since only the first line
            // of a message carries the location.
            EXPECT_EQ(got[i].info, nullptr);
            continue;
        }
        ASSERT_NE(got[i].info, nullptr);
        const TLinInfo& info = *got[i].info;
        EXPECT_TRUE(info.hasLocation);
        EXPECT_EQ(info.fileName, want->file);
        // Comparing vectors shows all four numbers in one failure. The outer parentheses keep the
        // macro from splitting its arguments at the commas inside the braces.
        EXPECT_EQ((std::vector<int>{info.line, info.column, info.endLine, info.endColumn}),
                  (std::vector<int>{want->line, want->column, want->endLine, want->endColumn}));
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Outputs, CompilerOutputTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// Slash, backslash and drive colon all count as separators here, whatever the platform.
TEST(SourceBaseNameTest, DropsFolderDriveAndExtension)
{
    EXPECT_EQ(SourceBaseName("X:\\p\\Foo.java"), "Foo");
    // The dot in the folder name must not be taken for the start of the extension.
    EXPECT_EQ(SourceBaseName("/home/u/my.dir/Bar.java"), "Bar");
    EXPECT_EQ(SourceBaseName("C:Baz.java"), "Baz");
    EXPECT_EQ(SourceBaseName("NoExtension"), "NoExtension");
}

} // namespace
