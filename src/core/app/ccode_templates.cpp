/*
 * Holds fixed Java source texts and places them in a page of text lines. A list index picks a
 * template; planning computes the indented block and the caret's new line without touching a page,
 * and the insertion then applies that plan. The skeleton takes another path: the page is joined
 * into one text, the suffix is added, and the result is split into lines again. The texts are
 * constants shared by all callers, and the only state changed is the page passed in.
 */
#include "app/ccode_templates.h"

namespace {

using Lines = std::vector<std::string>;

// Entry i names entry i of kTemplates, so a name added, removed or moved here needs the same
// change there.
const Lines kNames = {
    "array declaration (int initialized)",
    "class declaration",
    "class declaration (extends)",
    "complete program",
    "debugging output",
    "do-while statement",
    "field declaration",
    "for (count)",
    "for statement",
    "if else",
    "if statement",
    "method (with throws clause)",
    "method declaration",
    "method declaration (public)",
    "switch statement",
    "switch statement (with default)",
    "try-catch block",
    "try-catch-finally block",
    "while statement",
};

// The gaps, as in "int [] =" or "while (  )", are left for the user to fill in. Lines carry no
// line breaks, as each one becomes a line of the page.
const std::vector<Lines> kTemplates = {
    {"/**", " *", " */", "int [] = {1, 2, 3};"},
    {"public class {", "}"},
    {"public class   extends Object {", "}"},
    {"import vorla.core.*;",
     "/**",
     " * Put a one line description of your class here.",
     " * <p>",
     " * This comment should contain a description of the class. What it",
     " * is for, what it does, how it use it.",
     " *",
     " * You should rename the class and then save it in a file with",
     " * exactly the same name as the class.",
     " *",
     " * @version 1.0 Date",
     " * @author Your Name Here",
     " */",
     "public class ClassName {",
     "  public static void main() {",
     "  }",
     "}"},
    {"System.out.println(\"\");"},
    {"do {", "} while (  );"},
    {"/**", " *", " */", "int ;"},
    {"for ( int i = 0; i < ; i++ ) {", "}"},
    {"for ( ; ; ) {", "}"},
    {"if (  ) {", "}", "else {", "}"},
    {"if (  ) {", "}"},
    {"/**", " *", " *", " * @param", " * @return", " */", "public void () throws Exception {", "}"},
    {"/**", " *", " *", " * @param", " * @return", " */", "void () {", "}"},
    {"/**", " *", " *", " * @param", " * @return", " */", "public void () {", "}"},
    {"switch (  ) {", "case a:", "        break;", "case b:", "        break;", "}"},
    {"switch (  ) {", "  case a: ", "         break;", "  case b:", "         break;", "  default:",
     "}"},
    {"try {", "}", "catch ( ) {", "}"},
    {"try {", "}", "catch (  ) {", "}", "finally {", "}"},
    {"while (  ) {", "}"},
};

const Lines kSkeleton = {
    "import vorla.core.*;",
    "",
    "/**",
    " * Put a one line description of your class here.",
    " * <p>",
    " * This comment should contain a description of the class. What it ",
    " * is for, what it does and how to use it.",
    " *  ",
    " * You should rename the class and then save it in a file with ",
    " * exactly the same name as the class.",
    " *  ",
    " * @version 1.0 Date",
    " * @author Your Name Here",
    " */",
    "",
    "public class MyClass {",
    "",
    "  // Put variables here.",
    "  static int myVar;",
    "",
    "  public static void main() {",
    "    // Your code goes here.",
    "  }",
    "",
    "}",
};

// Lines returns a reference, so an index out of range needs an empty list that outlives the call.
const Lines kNone;

}  // namespace

const std::vector<std::string>& CCodeTemplates::Names() { return kNames; }

const std::vector<std::string>& CCodeTemplates::Lines(int index)
{
    if (index < 0 || index >= static_cast<int>(kTemplates.size()))
        return kNone;
    return kTemplates[index];
}

const std::vector<std::string>& CCodeTemplates::Skeleton() { return kSkeleton; }

CTemplateInsertion CCodeTemplates::PlanInsertion(int index, int caretLine, int caretColumn,
                                                 bool pageEmpty)
{
    CTemplateInsertion plan;
    if (caretColumn < 1)
        caretColumn = 1;
    // Relies on the clamp above: a column below 1 would turn into a huge count when converted to
    // size_t.
    const std::string indent(static_cast<size_t>(caretColumn - 1), ' ');
    plan.addEmptyLineFirst = pageEmpty;
    // An empty page holds a single line, so the caret stays on line 0: the
    // block goes above the added empty line.
    plan.line = pageEmpty ? 0 : caretLine;
    for (const std::string& l : Lines(index))
        plan.block.push_back(indent + l);
    plan.caretLineAfter = plan.line + static_cast<int>(plan.block.size());
    return plan;
}

void CCodeTemplates::InsertAtCaret(CTemplatePage& page, int index)
{
    // A page without lines and a page with one empty line both count as empty; either way it
    // becomes a single empty line, which ends up below the block.
    const bool empty = page.lines.empty() || (page.lines.size() == 1 && page.lines[0].empty());
    CTemplateInsertion plan = PlanInsertion(index, page.caretLine, page.caretColumn, empty);
    if (plan.addEmptyLineFirst)
        page.lines = {""};
    // A caret line past the end means appending, since inserting beyond the end of a vector is
    // undefined.
    if (plan.line > static_cast<int>(page.lines.size()))
        plan.line = static_cast<int>(page.lines.size());
    page.lines.insert(page.lines.begin() + plan.line, plan.block.begin(), plan.block.end());
    page.caretLine = plan.line + static_cast<int>(plan.block.size());
    page.modified = true;
}

void CCodeTemplates::AppendSkeleton(CTemplatePage& page)
{
    // Same rule as the editor side: join, append the suffix, split again.
    std::string text;
    // Line breaks go only between lines, so the joined text ends in one only if the last line is
    // empty, which is what SkeletonSuffix tests.
    for (size_t i = 0; i < page.lines.size(); ++i) {
        if (i)
            text += '\n';
        text += page.lines[i];
    }
    text += SkeletonSuffix(text);
    page.lines.clear();
    size_t start = 0;
    // The piece after the last line break is kept even when empty. A page holding just "x" thus
    // becomes 27 lines: its own, the 25 of the skeleton and an empty last one; an empty page
    // becomes 26.
    for (;;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            page.lines.push_back(text.substr(start));
            break;
        }
        page.lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    page.modified = true;
}

std::string CCodeTemplates::SkeletonSuffix(const std::string& pageText, const std::string& eol)
{
    std::string out;
    // A '\r' also counts as a finished line, whatever eol is, so no extra empty line appears
    // before the skeleton.
    if (!pageText.empty() && pageText.back() != '\n' && pageText.back() != '\r')
        out += eol;
    for (const std::string& l : kSkeleton)
        out += l + eol;
    return out;
}
