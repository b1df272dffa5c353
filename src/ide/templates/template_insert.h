#pragma once
// Puts the code templates and the new-file skeleton into an editor page.

class QsciScintilla;

// Inserts template index above the caret's line, indented to the caret's
// column, as one undo step; the caret stays on its line below the block.
// An index out of range inserts nothing.
void InsertTemplateAtCaret(QsciScintilla& editor, int index);

// Appends the 25-line new-file skeleton after the page's last line; the caret stays.
void AppendSkeleton(QsciScintilla& editor);
