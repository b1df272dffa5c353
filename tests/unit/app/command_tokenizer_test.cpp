// Hand-off command lines: quotes, separators, long words and the stop at an empty word.
#include <gtest/gtest.h>

#include "app/ccommand_tokenizer.h"

namespace {

using Files = std::vector<std::string>;

// `text` is a whole command line with the program path first, and `files` is what HandOffFiles
// must return once that first word is dropped.
struct HandOffCase {
    const char* name;
    std::string text;
    Files files;
};

void PrintTo(const HandOffCase& c, std::ostream* os) { *os << c.name; }

class HandOff : public ::testing::TestWithParam<HandOffCase> {};

TEST_P(HandOff, OpensTheFilesAfterTheProgramPath)
{
    EXPECT_EQ(CCommandTokenizer::HandOffFiles(GetParam().text), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandOff,
    ::testing::Values(
        HandOffCase{"QuotedWithSpaceThenPlain",
                    "/opt/ide/corvane-ide \"/home/u/My Files/A.java\" B.java",
                    {"/home/u/My Files/A.java", "B.java"}},
        HandOffCase{"OnlyProgramPath", "/opt/ide/corvane-ide", {}},
        HandOffCase{"OnlyProgramPathTrailingBlanks", "\"/opt/my ide/corvane-ide\"  \t\r\n", {}},
        HandOffCase{"ControlCharactersSeparate", "ide\x01" "a.java\x1f" "b.java\tc.java", {"a.java", "b.java", "c.java"}},
        HandOffCase{"HighBytesAreWordCharacters", "ide \xe4\xf6.java", {"\xe4\xf6.java"}},
        HandOffCase{"QuoteInsideWord", "ide a\"b c\"d.java e", {"ab cd.java", "e"}},
        HandOffCase{"UnclosedQuoteRunsToEnd", "ide \"x y", {"x y"}},
        HandOffCase{"StandAloneEmptyQuotesSkipped", "ide \"\" a.java \"\" b.java \"\"", {"a.java", "b.java"}},
        HandOffCase{"EmptyQuotesGlued", "ide \"\"a.java", {"a.java"}},
        HandOffCase{"EmptyWordStops", "ide a.java \"\"\"\" b.java", {"a.java"}},
        HandOffCase{"ZeroByteEnds", std::string("ide a.java\0b.java", 17), {"a.java"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandTokenizer, WordsKeepAtMost4095Characters)
{
    // Of the 5000 letters 4095 are kept and the other 905 are dropped with the word; they must not
    // come back as a second word before "next".
    const std::string longWord(5000, 'x');
    CCommandTokenizer tok("ide " + longWord + " next");
    EXPECT_EQ(tok.NextWord(), "ide");
    EXPECT_EQ(tok.NextWord(), std::string(4095, 'x'));
    EXPECT_EQ(tok.NextWord(), "next");
    // An empty string marks the end, and asking again stays there.
    EXPECT_EQ(tok.NextWord(), "");
    EXPECT_EQ(tok.NextWord(), "");
}

TEST(CommandTokenizer, LongCommandLinesKeepEveryFile)
{
    // A hand-off of many files runs well past a kilobyte; every file arrives whole.
    std::string line = "/opt/ide/corvane-ide";
    std::vector<std::string> files;
    // Each file adds 42 or 43 characters with its blank, so the line reaches 1730.
    for (int i = 0; i < 40; ++i) {
        files.push_back("/home/user/projects/module/src/File" + std::to_string(i) + ".java");
        line += " " + files.back();
    }
    ASSERT_GT(line.size(), 1023u);
    EXPECT_EQ(CCommandTokenizer::HandOffFiles(line), files);
}

}  // namespace
