// The terminal screen: every control code, wrapping, scrolling, and a view rebuilt from the updates alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/cterminal_screen.h"

namespace {

using Lines = std::vector<std::string>;

// A view that knows only what the updates tell it, as the window's editor does.
struct ReplayedView {
    Lines lines{""};
    // Operations are replayed in order before any row is copied, because changedRows gives row
    // numbers as they stand after all of them. The screen is read for those rows alone, so a
    // change the update leaves out shows up as a difference in view.lines.
    void Apply(const TerminalUpdate& u, const CTerminalScreen& screen)
    {
        using K = TerminalViewOp::Kind;
        for (const TerminalViewOp& op : u.ops) {
            switch (op.kind) {
            case K::AddLines:
                lines.insert(lines.end(), static_cast<size_t>(op.count), "");
                break;
            // Each erase is paired with a push, so the size stays the same and the count may
            // exceed the number of rows: 1000 on 300 rows leaves 300 blank ones.
            case K::ScrollLines:
                for (int i = 0; i < op.count; ++i) {
                    lines.erase(lines.begin());
                    lines.push_back("");
                }
                break;
            // Rows count from 1, hence the minus one. An insertion only lengthens the view, so on
            // a full screen of 300 rows another operation has to take a row away.
            case K::InsertLine:
                lines.insert(lines.begin() + (op.row - 1), "");
                break;
            case K::DeleteLine:
                lines.erase(lines.begin() + (op.row - 1));
                break;
            case K::Clear:
                lines.assign(1, "");
                break;
            }
        }
        for (int row : u.changedRows)
            lines[static_cast<size_t>(row - 1)] = screen.Line(row);
    }
};

Lines ScreenLines(const CTerminalScreen& s)
{
    Lines out;
    for (int row = 1; row <= s.ViewLines(); ++row)
        out.push_back(s.Line(row));
    return out;
}

// The input, then the whole screen and the cursor expected after it. Columns and rows count from
// 1, and col is 201 when 200 characters fill a row that has not wrapped yet.
struct ScreenCase {
    const char* name;
    std::string text;
    Lines lines;
    int col;
    int row;
};

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// Tab stops lie at columns 9, 17 and on in steps of 8; after 198 characters the next would be 201,
// so the cursor stays at 199. Deleting the last line of "a", "bc" keeps column 3 and moves to row
// 1, where "a" is padded to two characters. Some literals are split because a hex escape takes in
// every hex digit after it, and the letters b and c are hex digits.
const ScreenCase kCases[] = {
    {"CarriageReturnOverwrites", "ab\rX", {"Xb"}, 2, 1},
    {"LineFeedStartsTheNextRow", "ab\ncd", {"ab", "cd"}, 3, 2},
    {"HomeGoesToRowOneColumnOne", "ab\ncd\x01X", {"Xb", "cd"}, 2, 1},
    {"TabFromColumnOne", "\t", {Repeat(' ', 8)}, 9, 1},
    {"TabFromColumnNine", "12345678\t", {"12345678" + Repeat(' ', 8)}, 17, 1},
    {"TabFromTheMiddleOfAStop", "abc\tX", {"abc     X"}, 10, 1},
    {"TabStopsBeforeTheLastColumn", Repeat('x', 198) + "\t", {Repeat('x', 198)}, 199, 1},
    {"LeftStopsAtColumnOne", "ab\x03\x03\x03X", {"Xb"}, 2, 1},
    {"RightStopsBeforeTheLastColumn", Repeat('\x04', 250), {Repeat(' ', 198)}, 199, 1},
    {"UpStopsAtRowOne", "a\nb\x05\x05X", {"aX", "b"}, 3, 1},
    {"DownMovesOntoAnExistingLine", "a\nb\x05\x06X", {"a", "bX"}, 3, 2},
    {"DownBelowTheLastLineFeedsALine", "ab\x06X", {"ab", "X"}, 2, 2},
    {"BackspaceDeletesLeftOfTheCursor", "abc\x03\x08", {"ac"}, 2, 1},
    {"BackspaceAtColumnOneDoesNothing", "ab\r\x08", {"ab"}, 1, 1},
    {"DeleteRemovesTheCharacterAtTheCursor", "abc\r\x7F", {"bc"}, 1, 1},
    {"DeleteBeyondTheLineEndDoesNothing", "ab\x7F", {"ab"}, 3, 1},
    {"EndGoesPastTheLastNonBlank", "ab  \rX\x0BY", {"XbY "}, 4, 1},
    {"EndOfABlankLineIsColumnOne", "\x04\x04\x0BX", {"X"}, 2, 1},
    {"InsertLinePushesTheRestDown", "a\nb\x05\x0EX", {" X", "a", "b"}, 3, 1},
    {"DeleteLinePullsTheRestUp", "a\nb\nc\x05\x0F", {"a", "c"}, 2, 2},
    {"DeleteOfTheLastLineMovesTheCursorUp", "a\nbc\x0F", {"a "}, 3, 1},
    {"DeleteOfTheOnlyLineLeavesItEmpty", "ab\x0F", {""}, 1, 1},
    {"ClearEmptiesEverything", "ab\ncd\x10X", {"X"}, 2, 1},
    {"BytesElevenAndFourteenAreIgnored", "a\x11" "b\x14" "c", {"abc"}, 4, 1},
    {"OtherControlBytesAreCharacters", "a\x02\x1b\xe9", {"a\x02\x1b\xe9"}, 5, 1},
    {"TheCursorRowIsPaddedToTheCursor", "ab\x04\x04", {"ab  "}, 5, 1},
    {"ColumnTwoHundredOneWraps", Repeat('a', 200) + "b", {Repeat('a', 200), "b"}, 2, 2},
    {"TwoHundredCharactersLeaveTheCursorBeyond", Repeat('a', 200), {Repeat('a', 200)}, 201, 1},
};

class ScreenTable : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTable, WholeText)
{
    const ScreenCase& c = GetParam();
    CTerminalScreen s;
    ReplayedView view;
    view.Apply(s.Append(c.text), s);
    EXPECT_EQ(ScreenLines(s), c.lines);
    EXPECT_EQ(s.CursorCol(), c.col);
    EXPECT_EQ(s.CursorRow(), c.row);
    EXPECT_EQ(view.lines, c.lines);
}

// The module sends text in pieces of any size; the screen must not care
// where they were cut (only the cursor-row padding may come earlier).
TEST_P(ScreenTable, OneByteAtATime)
{
    const ScreenCase& c = GetParam();
    CTerminalScreen s;
    ReplayedView view;
    // Padding now happens after every byte. With 04 04 0B X the blank row is padded to two spaces
    // before X is written, which can leave "X " where the whole text gives "X". Lines are
    // therefore compared with the view, and only their number with the table.
    for (char ch : c.text)
        view.Apply(s.Append(std::string(1, ch)), s);
    EXPECT_EQ(s.CursorCol(), c.col);
    EXPECT_EQ(s.CursorRow(), c.row);
    EXPECT_EQ(view.lines, ScreenLines(s));
    EXPECT_EQ(ScreenLines(s).size(), c.lines.size());
}

INSTANTIATE_TEST_SUITE_P(ControlCodes, ScreenTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows 1..300, each with its number.
std::string NumberedRows(int first, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        // No line feed follows the last row, so 300 rows fill the screen without scrolling it and
        // leave the cursor on row 300.
        if (i)
            text += '\n';
        text += std::to_string(first + i);
    }
    return text;
}

TEST(TerminalScreen, LineFeedOnTheLastRowScrollsTheScreen)
{
    CTerminalScreen s;
    ReplayedView view;
    view.Apply(s.Append(NumberedRows(1, 300)), s);
    ASSERT_EQ(s.ViewLines(), 300);
    EXPECT_EQ(s.Line(1), "1");

    TerminalUpdate u = s.Append("\nX");
    view.Apply(u, s);
    EXPECT_EQ(s.ViewLines(), 300);
    EXPECT_EQ(s.CursorRow(), 300);
    EXPECT_EQ(s.Line(1), "2");
    EXPECT_EQ(s.Line(299), "300");
    EXPECT_EQ(s.Line(300), "X");
    EXPECT_EQ(view.lines, ScreenLines(s));
    // Only the new row's text is copied; the rest moves with the scroll.
    EXPECT_EQ(u.ops, (std::vector<TerminalViewOp>{{TerminalViewOp::Kind::ScrollLines, 0, 1}}));
    EXPECT_EQ(u.changedRows, std::vector<int>{300});
}

TEST(TerminalScreen, AFloodOfLinesScrollsAsOneEditAndKeepsTheLastRows)
{
    CTerminalScreen s;
    ReplayedView view;
    view.Apply(s.Append(NumberedRows(1, 300)), s);
    // The leading line feed and the 999 between the rows make 1000 scrolls. Rows 301 to 1300 pass
    // through, and the last 300 of them, 1001 to 1300, stay.
    TerminalUpdate u = s.Append("\n" + NumberedRows(301, 1000));
    view.Apply(u, s);
    ASSERT_EQ(u.ops.size(), 1u);
    EXPECT_EQ(u.ops[0].count, 1000);
    EXPECT_EQ(s.Line(1), "1001");
    EXPECT_EQ(s.Line(300), "1300");
    EXPECT_EQ(view.lines, ScreenLines(s));
}

TEST(TerminalScreen, InsertAndDeleteLineWithAFullScreen)
{
    CTerminalScreen s;
    ReplayedView view;
    view.Apply(s.Append(NumberedRows(1, 300) + "\x01\x06\x0E" "new"), s);
    EXPECT_EQ(s.ViewLines(), 300);
    EXPECT_EQ(s.Line(2), "new");
    EXPECT_EQ(s.Line(3), "2");
    EXPECT_EQ(s.Line(300), "299");  // the old last row is lost
    EXPECT_EQ(view.lines, ScreenLines(s));

    // The first deletion removes "new" and the second "2", so 298 rows remain and "3" moves up to
    // row 2. The cursor is still at column 4, hence three characters in that row.
    view.Apply(s.Append("\x0F\x0F"), s);
    EXPECT_EQ(s.ViewLines(), 298);
    EXPECT_EQ(s.Line(2), "3  ");  // padded to the cursor
    EXPECT_EQ(view.lines, ScreenLines(s));
}

TEST(TerminalScreen, BeepAndLogText)
{
    CTerminalScreen s;
    TerminalUpdate quiet = s.Append("a");
    EXPECT_FALSE(quiet.beep);
    EXPECT_TRUE(quiet.logText.empty());  // not logging
    // Home returns to row 1, where c and 199 d fill all 200 columns, so e wraps. The log leaves
    // out the beep byte, the home byte and the "a" that came while logging was off.
    TerminalUpdate u = s.Append("b\x07\n\x01" "c" + std::string(199, 'd') + "e", true);
    EXPECT_TRUE(u.beep);
    // Line feeds, also the one a wrap makes, reach the log as CR LF; cursor moves do not.
    EXPECT_EQ(u.logText, "b\r\nc" + std::string(199, 'd') + "\r\ne");
}

TEST(TerminalScreen, DisplayTextHoldsEveryViewLine)
{
    CTerminalScreen s;
    s.Append("ab\n\ncd");
    EXPECT_EQ(s.DisplayText(), "ab\r\n\r\ncd\r\n");
    s.Clear();
    EXPECT_EQ(s.DisplayText(), "\r\n");
    EXPECT_EQ(s.CursorCol(), 1);
    EXPECT_EQ(s.CursorRow(), 1);
}

}  // namespace
