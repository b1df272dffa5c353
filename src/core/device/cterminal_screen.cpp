// The terminal screen: control codes, line feed, scrolling, wrapping and the record of what the view must redo.

#include "device/cterminal_screen.h"

#include <algorithm>
#include <cstdint>

// Turns received bytes into a grid of text lines and into the edits a view must replay to match
// it. Append sends each byte to a control-code case or to Ordinary, and both work at the cursor.
// Changes in the number or order of lines are queued as ops, while changed text only sets a dirty
// flag that travels with its line. The flags become row numbers after the last byte, so a view
// must apply the ops first and then copy those rows.
CTerminalScreen::CTerminalScreen() : lines_(MaxRows), dirty_(MaxRows, 0) {}

void CTerminalScreen::Clear()
{
    for (std::string& line : lines_)
        line.clear();
    // No row is left to copy once the view is empty, but a direct caller gets no op and has to
    // empty the view itself.
    std::fill(dirty_.begin(), dirty_.end(), 0);
    base_ = 0;
    viewLines_ = 1;
    col_ = 1;
    row_ = 1;
}

std::string CTerminalScreen::DisplayText() const
{
    std::string text;
    for (int row = 1; row <= viewLines_; ++row) {
        text += Line(row);
        text += "\r\n";
    }
    return text;
}

void CTerminalScreen::AddOp(TerminalUpdate& u, TerminalViewOp::Kind kind, int row)
{
    using K = TerminalViewOp::Kind;
    // A program that prints without pause scrolls once a line: the view
    // replays a run of them as one edit.
    if ((kind == K::AddLines || kind == K::ScrollLines) && !u.ops.empty() && u.ops.back().kind == kind) {
        // From a fresh screen 1000 line feeds make two ops: AddLines with count 299, then
        // ScrollLines with count 701.
        ++u.ops.back().count;
        return;
    }
    u.ops.push_back({kind, row, 1});
}

void CTerminalScreen::LineFeed(TerminalUpdate& u, bool logging)
{
    col_ = 1;
    if (row_ < viewLines_) {
        ++row_;
    } else if (row_ < MaxRows) {
        ++row_;
        ++viewLines_;
        AddOp(u, TerminalViewOp::Kind::AddLines);
    } else {
        // Row 1 leaves the screen; its slot becomes the new, empty last row.
        lines_[base_].clear();
        dirty_[base_] = 0;
        // When base_ goes from 0 to 1, row 300 maps to slot (1 + 299) % 300 = 0, the one just
        // emptied.
        base_ = (base_ + 1) % MaxRows;
        AddOp(u, TerminalViewOp::Kind::ScrollLines);
    }
    if (logging)
        u.logText += "\r\n";
}

void CTerminalScreen::Ordinary(char c, TerminalUpdate& u, bool logging)
{
    // Column 201 means the line is full; wrapping waits for the next character, so a line feed
    // after exactly 200 characters leaves no blank row.
    if (col_ > MaxCols)
        LineFeed(u, logging);
    std::string& line = Cur();
    const size_t at = static_cast<size_t>(col_ - 1);
    if (line.size() < at)
        line.resize(at, ' ');
    if (line.size() > at)
        line[at] = c;
    else
        line.push_back(c);
    ++col_;
    MarkDirty(row_);
    if (logging)
        u.logText += c;
}

void CTerminalScreen::InsertLine(TerminalUpdate& u)
{
    // Runs from the bottom up so that each line is moved on before its slot is overwritten; the
    // text of row 300 is lost.
    for (int row = MaxRows; row > row_; --row) {
        lines_[Slot(row)] = std::move(lines_[Slot(row - 1)]);
        dirty_[Slot(row)] = dirty_[Slot(row - 1)];
    }
    Cur().clear();
    dirty_[Slot(row_)] = 0;  // the view inserts an empty line there too
    AddOp(u, TerminalViewOp::Kind::InsertLine, row_);
    // A full view holds 301 lines after the insertion, so its last one is deleted again.
    if (viewLines_ < MaxRows)
        ++viewLines_;
    else
        AddOp(u, TerminalViewOp::Kind::DeleteLine, MaxRows + 1);
}

void CTerminalScreen::DeleteLine(TerminalUpdate& u)
{
    // Taken before viewLines_ shrinks, since a cursor on the deleted last row must step up to stay
    // inside the view.
    const bool wasLast = row_ == viewLines_;
    for (int row = row_; row < MaxRows; ++row) {
        lines_[Slot(row)] = std::move(lines_[Slot(row + 1)]);
        dirty_[Slot(row)] = dirty_[Slot(row + 1)];
    }
    lines_[Slot(MaxRows)].clear();
    dirty_[Slot(MaxRows)] = 0;
    if (viewLines_ > 1) {
        AddOp(u, TerminalViewOp::Kind::DeleteLine, row_);
        --viewLines_;
    } else {
        // The view keeps one line; it now shows the empty line that moved up.
        MarkDirty(1);
    }
    if (wasLast) {
        if (row_ > 1)
            --row_;
        else
            col_ = 1;
    }
}

void CTerminalScreen::PadToCursor()
{
    std::string& line = Cur();
    const size_t want = static_cast<size_t>(col_ - 1);
    if (line.size() < want) {
        line.resize(want, ' ');
        MarkDirty(row_);
    }
}

TerminalUpdate CTerminalScreen::Append(std::string_view text, bool logging)
{
    TerminalUpdate u;
    for (char ch : text) {
        switch (static_cast<uint8_t>(ch)) {
        case 0x01:
            col_ = 1;
            row_ = 1;
            break;
        case 0x03:
            if (col_ > 1)
                --col_;
            break;
        case 0x04:
            if (col_ < MaxCols - 1)
                ++col_;
            break;
        case 0x05:
            if (row_ > 1)
                --row_;
            break;
        case 0x06:
            if (row_ < viewLines_)
                ++row_;
            else if (row_ < MaxRows - 1)
                LineFeed(u, logging);
            break;
        case 0x07:
            u.beep = true;
            break;
        case 0x08:
            if (col_ > 1) {
                --col_;
                if (static_cast<size_t>(col_) <= Cur().size()) {
                    Cur().erase(static_cast<size_t>(col_ - 1), 1);
                    MarkDirty(row_);
                }
            }
            break;
        case 0x09:
            // Columns 2 and 8 both give 9, and 9 gives 17; 193 would give 201 and is cut to 199.
            col_ = std::min(((col_ + 7) & 0xFFF8) | 1, MaxCols - 1);
            break;
        case 0x0A:
            LineFeed(u, logging);
            break;
        case 0x0B: {
            const size_t last = Cur().find_last_not_of(' ');
            // last counts from 0, so for "ab" it is 1 and the cursor goes to column 3, just after
            // the text.
            col_ = last == std::string::npos ? 1 : static_cast<int>(last) + 2;
            break;
        }
        case 0x0D:
            col_ = 1;
            break;
        case 0x0E:
            InsertLine(u);
            break;
        case 0x0F:
            DeleteLine(u);
            break;
        case 0x10:
            // Whatever the view was told before this no longer matters.
            Clear();
            u.ops.assign(1, {TerminalViewOp::Kind::Clear, 0, 1});
            break;
        case 0x11:
        case 0x14:
            break;
        case 0x7F:
            if (static_cast<size_t>(col_) <= Cur().size()) {
                Cur().erase(static_cast<size_t>(col_ - 1), 1);
                MarkDirty(row_);
            }
            break;
        default:
            Ordinary(ch, u, logging);
            break;
        }
    }
    // Only the final cursor position is padded: a tab on an empty line leaves eight spaces, while
    // moves undone within the same text leave none.
    PadToCursor();
    for (int row = 1; row <= MaxRows; ++row) {
        char& d = dirty_[Slot(row)];
        if (d && row <= viewLines_)
            u.changedRows.push_back(row);
        d = 0;
    }
    return u;
}
