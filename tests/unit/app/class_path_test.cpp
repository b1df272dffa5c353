// Class path texts: splitting at ";", quoted folders that hold ";", and writing a folder as one piece.
#include <gtest/gtest.h>

#include "app/class_path.h"

namespace {

// Splits class path texts into folders with SplitClassPath, and checks that ClassPathEntry writes
// a folder in a form that splits back into that one folder. Each table row is a SplitCase whose
// name also names the test, so names must be unique and hold only letters, digits and underscores.
struct SplitCase {
    const char* name;
    const char* text;
    std::vector<std::string> folders;
};

class SplitClassPathTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitClassPathTest, GivesTheFolders) { EXPECT_EQ(SplitClassPath(GetParam().text), GetParam().folders); }

// A quote groups only when it opens a piece and is closed later. Without the closing one, "a;b
// splits at the semicolon into "a and b, and the quote stays part of the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitClassPathTest,
    ::testing::Values(SplitCase{"Plain", "a;b", {"a", "b"}}, SplitCase{"EmptyPiecesDropped", ";;a;;b;", {"a", "b"}},
                      SplitCase{"Empty", "", {}},
                      SplitCase{"QuotedHoldsSemicolon", "\"my;dir\";lib", {"my;dir", "lib"}},
                      SplitCase{"QuotedLast", "lib;\"x;y;z\"", {"lib", "x;y;z"}},
                      SplitCase{"QuotedEmpty", "\"\";a", {"a"}},
                      SplitCase{"UnclosedQuoteIsPlain", "\"a;b", {"\"a", "b"}},
                      SplitCase{"QuoteInsideIsKept", "a\"b;c", {"a\"b", "c"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(ClassPathEntry, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(ClassPathEntry("/home/me/src"), "/home/me/src");
    EXPECT_EQ(ClassPathEntry("/home/me/a;b"), "\"/home/me/a;b\"");
    // Whatever the name, the piece splits back into the folder.
    for (const std::string folder : {"/a;b", "plain", "x;;y", "/a b/c"})
        EXPECT_EQ(SplitClassPath(ClassPathEntry(folder) + ";lib"), (std::vector<std::string>{folder, "lib"}));
}

}  // namespace
