#pragma once
// CCodeTemplates: the editor's ready-made Java texts and the rules for putting them into a page.

#include <string>
#include <vector>

// What a template insertion does to a page: the text block goes in at the
// start of line `line` (0-based), pushing that line down; the caret then sits
// on `caretLineAfter` with its column unchanged.
struct CTemplateInsertion {
    bool addEmptyLineFirst = false;  // the page was empty: it first gets one empty line
    int line = 0;
    std::vector<std::string> block;  // the indented lines, in order
    int caretLineAfter = 0;
};

// A page as plain text lines (the editor's line model: an empty text is one
// empty line, a text ending in a line break has an empty last line) with a
// caret at a 0-based line and a 1-based column.
struct CTemplatePage {
    std::vector<std::string> lines{""};
    int caretLine = 0;
    int caretColumn = 1;
    bool modified = false;
};

class CCodeTemplates {
public:
    // The entries of the template list, in list order (the index selects the template).
    static const std::vector<std::string>& Names();
    // The lines of template index, or an empty list for an index out of range.
    static const std::vector<std::string>& Lines(int index);
    // The 25 lines of the new-file skeleton that Insert Template appends.
    static const std::vector<std::string>& Skeleton();

    // Plans inserting template index above the caret's line, each line
    // indented by (caret column - 1) blanks (a column below 1 counts as 1).
    // An index out of range plans no lines.
    static CTemplateInsertion PlanInsertion(int index, int caretLine, int caretColumn,
                                            bool pageEmpty);
    // Applies the plan to the page model and marks it modified.
    static void InsertAtCaret(CTemplatePage& page, int index);

    // Appends the skeleton after the page's last line; the caret does not move.
    static void AppendSkeleton(CTemplatePage& page);
    // The text to append to a page holding pageText so that the skeleton
    // follows its last line: a line break first when the last line is not
    // empty, then each skeleton line ended by `eol`.
    static std::string SkeletonSuffix(const std::string& pageText, const std::string& eol = "\n");
};
