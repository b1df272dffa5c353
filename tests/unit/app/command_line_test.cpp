// The command-line parse: options, files to open and the IDE 37/38 stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using Args = std::vector<std::string>;

// Passes argument lists to ParseCommandLine and compares the complete StartupState that comes
// back. Each ParseCase row holds the arguments and the state they must give, so a further case
// needs only a further row. Errors are collected in the state, not thrown, and a row expects
// either none or exactly one, given by its number. Separate tests cover the overload that takes a
// program's argc and argv, and the text the errors report.
struct ParseCase {
    const char* name;
    Args args;
    bool testMode;
    std::string testFile;
    std::string classPath;
    bool developer;
    Args files;
    int error;  // 0: none
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLine, GivesTheStartUpState)
{
    const ParseCase& c = GetParam();
    StartupState s = ParseCommandLine(c.args);
    EXPECT_EQ(s.testMode, c.testMode);
    EXPECT_EQ(s.testFileName, c.testFile);
    EXPECT_EQ(s.testClassPath, c.classPath);
    EXPECT_EQ(s.developer, c.developer);
    EXPECT_EQ(s.filesToOpen, c.files);
    if (c.error == 0) {
        EXPECT_TRUE(s.errors.empty());
    } else {
        // An assertion that stops the test, because reading errors[0] from an empty list is
        // undefined.
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].Category(), ecIDE);
        EXPECT_EQ(s.errors[0].Number(), c.error);
    }
}

// An option that needs a value takes the next argument whatever it looks like: in -t -classpath
// B.java the test file is "-classpath" and B.java is a file to open. Test mode is switched on
// before the value is looked for, so a final -t gives both test mode and error 37. What was read
// before an error stays in the state.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        ParseCase{"Empty", {}, false, "", "", false, {}, 0},
        ParseCase{"TestWithClassPath", {"-t", "Foo", "-classpath", "/lib;/p"}, true, "Foo", "/lib;/p", false, {}, 0},
        ParseCase{"ClassPathBeforeTest", {"-classpath", "cp", "-t", "Foo"}, true, "Foo", "cp", false, {}, 0},
        ParseCase{"TestLastStillSelectsTestMode", {"A.java", "-t"}, true, "", "", false, {"A.java"}, 37},
        ParseCase{"ClassPathLast", {"-classpath"}, false, "", "", false, {}, 38},
        ParseCase{"ErrorEndsTheParse", {"-d", "A.java", "-t"}, true, "", "", true, {"A.java"}, 37},
        ParseCase{"OptionArgumentIsTakenAsIs", {"-t", "-classpath", "B.java"}, true, "-classpath", "", false, {"B.java"}, 0},
        ParseCase{"DeveloperOpensNothing", {"-d"}, false, "", "", true, {}, 0},
        ParseCase{"UnknownOptionIsAFile", {"-x"}, false, "", "", false, {"-x"}, 0},
        ParseCase{"OptionsAreCaseSensitive", {"-T", "-D", "-ClassPath"}, false, "", "", false, {"-T", "-D", "-ClassPath"}, 0},
        ParseCase{"FilesInOrder", {"B.java", "-d", "A.java", "B.java"}, false, "", "", true, {"B.java", "A.java", "B.java"}, 0},
        ParseCase{"SecondTestReplacesTheFirst", {"-t", "A", "-t", "B"}, true, "B", "", false, {}, 0},
        ParseCase{"EmptyArgumentIsAFile", {""}, false, "", "", false, {""}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineArgv, SkipsTheProgramName)
{
    // The first element is the program's own path; if it were parsed, it would count as a file to
    // open.
    const char* argv[] = {"/opt/ide/corvane-ide", "-t", "Foo", "X.java"};
    StartupState s = ParseCommandLine(4, argv);
    EXPECT_TRUE(s.testMode);
    EXPECT_EQ(s.testFileName, "Foo");
    EXPECT_EQ(s.filesToOpen, Args{"X.java"});
}

TEST(CommandLineErrors, ReportTheCatalogueLines)
{
    StartupState s = ParseCommandLine(Args{"-t"});
    ASSERT_EQ(s.errors.size(), 1u);
    // The number is padded to four digits, so 37 appears as 0037, and the line break belongs to
    // the text.
    EXPECT_EQ(s.errors[0].ReportText(), "[ Error IDE-0037] Test file name expected.\n");
    s = ParseCommandLine(Args{"-classpath"});
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].ReportText(), "[ Error IDE-0038] Class path expected.\n");
}

} // namespace
