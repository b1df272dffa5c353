// Code templates: the list, the exact lines, insertion above the caret and the new-file skeleton.
#include <gtest/gtest.h>

#include "app/ccode_templates.h"

namespace {

// Checks the fixed template texts and what inserting them does to a CTemplatePage, which holds the
// lines, a caret line counted from 0, a caret column counted from 1 and a modified flag. PageOf
// builds such a page, and IndexOf turns a template's name into the list position that Lines and
// InsertAtCaret take. An insertion moves the caret down by the number of new lines, so it stays on
// its text, while the appended skeleton leaves the caret alone.
CTemplatePage PageOf(std::vector<std::string> lines, int caretLine, int caretColumn)
{
    CTemplatePage p;
    p.lines = std::move(lines);
    p.caretLine = caretLine;
    p.caretColumn = caretColumn;
    return p;
}

// Gives -1 for a name not in the list. Lines answers -1 with an empty list, so a test that indexes
// the result needs a name that exists.
int IndexOf(const std::string& name)
{
    const auto& names = CCodeTemplates::Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

TEST(CodeTemplates, NineteenEntriesSortedWithTheirLines)
{
    const auto& names = CCodeTemplates::Names();
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(names.front(), "array declaration (int initialized)");
    EXPECT_EQ(names.back(), "while statement");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (int i = 0; i < 19; ++i)
        EXPECT_FALSE(CCodeTemplates::Lines(i).empty()) << i;
    // Valid positions run from 0 to 18; the first one past either end gives an empty list instead
    // of failing.
    EXPECT_TRUE(CCodeTemplates::Lines(19).empty());
    EXPECT_TRUE(CCodeTemplates::Lines(-1).empty());

    // Position 3 is "complete program"; the empty page test below relies on its 17 lines.
    EXPECT_EQ(CCodeTemplates::Lines(3).size(), 17u);
    EXPECT_EQ(CCodeTemplates::Lines(3)[5], " * is for, what it does, how it use it.");
    const std::vector<std::string> sw = {"switch (  ) {", "  case a: ", "         break;",
                                         "  case b:",     "         break;", "  default:", "}"};
    EXPECT_EQ(CCodeTemplates::Lines(IndexOf("switch statement (with default)")), sw);
    // The blanks differ between similar entries and are compared exactly: eight before break here,
    // nine in the switch with default, and likewise one or two inside the catch brackets.
    EXPECT_EQ(CCodeTemplates::Lines(IndexOf("switch statement"))[2], "        break;");
    EXPECT_EQ(CCodeTemplates::Lines(IndexOf("do-while statement"))[1], "} while (  );");
    EXPECT_EQ(CCodeTemplates::Lines(IndexOf("try-catch block"))[2], "catch ( ) {");
    EXPECT_EQ(CCodeTemplates::Lines(IndexOf("try-catch-finally block"))[2], "catch (  ) {");
    EXPECT_EQ(CCodeTemplates::Lines(IndexOf("debugging output"))[0], "System.out.println(\"\");");
}

TEST(CodeTemplates, InsertsAboveTheCaretLineIndentedToTheCaretColumn)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i)
        lines.push_back("line " + std::to_string(i));
    // Caret at column 5 of line 10 (index 9).
    CTemplatePage page = PageOf(lines, 9, 5);
    CCodeTemplates::InsertAtCaret(page, IndexOf("if statement"));
    // Twelve lines plus the two of the if statement.
    ASSERT_EQ(page.lines.size(), 14u);
    EXPECT_EQ(page.lines[8], "line 9");
    // Column 5 means four characters stand before the caret, so each inserted line gets four
    // blanks.
    EXPECT_EQ(page.lines[9], "    if (  ) {");
    EXPECT_EQ(page.lines[10], "    }");
    EXPECT_EQ(page.lines[11], "line 10");
    EXPECT_EQ(page.caretLine, 11);  // line 12, the former line 10
    EXPECT_EQ(page.caretColumn, 5);
    EXPECT_TRUE(page.modified);
}

TEST(CodeTemplates, ColumnOneAndBelowInsertWithoutIndentation)
{
    // The indentation is the column minus 1 and never less than nothing, so 1, 0 and -3 give the
    // same result.
    for (int column : {1, 0, -3}) {
        CTemplatePage page = PageOf({"a", "b"}, 1, column);
        CCodeTemplates::InsertAtCaret(page, IndexOf("switch statement (with default)"));
        ASSERT_EQ(page.lines.size(), 9u);
        EXPECT_EQ(page.lines[1], "switch (  ) {");
        EXPECT_EQ(page.lines[2], "  case a: ");  // the trailing blank stays
        EXPECT_EQ(page.lines[8], "b");
        EXPECT_EQ(page.caretLine, 8);
    }
}

TEST(CodeTemplates, EmptyPageGetsTheProgramThenOneEmptyLine)
{
    CTemplatePage page;  // empty text
    CCodeTemplates::InsertAtCaret(page, IndexOf("complete program"));
    ASSERT_EQ(page.lines.size(), 18u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(page.lines[i], CCodeTemplates::Lines(3)[i]);
    EXPECT_EQ(page.lines[17], "");
    EXPECT_EQ(page.caretLine, 17);
}

TEST(CodeTemplates, NoEntrySelectedInsertsNothingButMarksModified)
{
    CTemplatePage page = PageOf({"x"}, 0, 3);
    CCodeTemplates::InsertAtCaret(page, -1);
    EXPECT_EQ(page.lines, std::vector<std::string>{"x"});
    EXPECT_EQ(page.caretLine, 0);
    EXPECT_TRUE(page.modified);
}

TEST(CodeTemplates, SkeletonHasTwentyFiveLinesWithTheirTrailingBlanks)
{
    const auto& s = CCodeTemplates::Skeleton();
    ASSERT_EQ(s.size(), 25u);
    EXPECT_EQ(s[0], "import vorla.core.*;");
    EXPECT_EQ(s[1], "");
    EXPECT_EQ(s[5], " * This comment should contain a description of the class. What it ");
    EXPECT_EQ(s[6], " * is for, what it does and how to use it.");
    EXPECT_EQ(s[7], " *  ");
    EXPECT_EQ(s[8], " * You should rename the class and then save it in a file with ");
    EXPECT_EQ(s[10], " *  ");
    EXPECT_EQ(s[15], "public class MyClass {");
    EXPECT_EQ(s[24], "}");
}

TEST(CodeTemplates, SkeletonFollowsTheLastLineAndKeepsTheText)
{
    CTemplatePage page = PageOf({"class A {", "}"}, 0, 4);
    CCodeTemplates::AppendSkeleton(page);
    ASSERT_EQ(page.lines.size(), 2u + 25u + 1u);
    EXPECT_EQ(page.lines[0], "class A {");
    EXPECT_EQ(page.lines[1], "}");
    EXPECT_EQ(page.lines[2], "import vorla.core.*;");
    EXPECT_EQ(page.lines[26], "}");
    EXPECT_EQ(page.lines[27], "");
    EXPECT_EQ(page.caretLine, 0);
    EXPECT_EQ(page.caretColumn, 4);

    // A text that ends in a line break, or is empty, gets the skeleton directly; "x" first needs a
    // break to end its line. The second argument sets the line break: 20 characters of import plus
    // the two of \r\n make 22.
    EXPECT_EQ(CCodeTemplates::SkeletonSuffix("x\n").substr(0, 7), "import ");
    EXPECT_EQ(CCodeTemplates::SkeletonSuffix("x").substr(0, 8), "\nimport ");
    EXPECT_EQ(CCodeTemplates::SkeletonSuffix("", "\r\n").substr(0, 22), "import vorla.core.*;\r\n");
}

}  // namespace
