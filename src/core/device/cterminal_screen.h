#pragma once
// CTerminalScreen: the terminal window's character screen: 300 rows of up to 200 columns, a cursor and the control codes.

#include <string>
#include <string_view>
#include <vector>

// One change of the view's line structure; the view replays them in order.
struct TerminalViewOp {
    enum class Kind {
        AddLines,     // count empty lines added at the end
        ScrollLines,  // count times: the first line removed, an empty one added at the end
        InsertLine,   // an empty line inserted before row
        DeleteLine,   // the line at row removed
        Clear,        // the view becomes one empty line
    };
    Kind kind = Kind::AddLines;
    int row = 0;    // InsertLine, DeleteLine: 1-based
    int count = 1;  // AddLines, ScrollLines
    bool operator==(const TerminalViewOp&) const = default;
};

// What one Append did: the view's structural changes, then the rows whose text to copy.
struct TerminalUpdate {
    std::vector<TerminalViewOp> ops;
    // Rows (1-based, in the view as it is after the ops), ascending.
    std::vector<int> changedRows;
    bool beep = false;
    // What a log receives: the ordinary characters, CR LF for each line feed.
    std::string logText;
};

class CTerminalScreen {
public:
    static constexpr int MaxCols = 200;
    static constexpr int MaxRows = 300;

    CTerminalScreen();

    // Interprets received text (every byte a character or a control code).
    // With logging, the update's logText gets what the log file receives.
    TerminalUpdate Append(std::string_view text, bool logging = false);
    // Empties every line and the view, cursor to 1, 1.
    void Clear();

    // Screen line row (1..MaxRows).
    const std::string& Line(int row) const { return lines_[Slot(row)]; }
    // Rows the view holds (1..MaxRows): every row the cursor has reached.
    int ViewLines() const { return viewLines_; }
    int CursorCol() const { return col_; }
    int CursorRow() const { return row_; }
    // Lines 1..ViewLines, each followed by CR LF: what Save Display writes.
    std::string DisplayText() const;

private:
    size_t Slot(int row) const { return (base_ + static_cast<size_t>(row - 1)) % MaxRows; }
    std::string& Cur() { return lines_[Slot(row_)]; }
    void MarkDirty(int row) { dirty_[Slot(row)] = 1; }
    static void AddOp(TerminalUpdate& u, TerminalViewOp::Kind kind, int row = 0);
    void LineFeed(TerminalUpdate& u, bool logging);
    void Ordinary(char c, TerminalUpdate& u, bool logging);
    void InsertLine(TerminalUpdate& u);
    void DeleteLine(TerminalUpdate& u);
    void PadToCursor();

    // A ring of lines: row 1 is lines_[base_], so scrolling moves no text.
    std::vector<std::string> lines_;
    std::vector<char> dirty_;  // per slot: the text changed since the view last copied it
    size_t base_ = 0;
    int viewLines_ = 1;
    int col_ = 1;
    int row_ = 1;
};
