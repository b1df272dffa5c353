#pragma once
// The search engine step of find and replace: one search or replacement on an editor page.

class QString;
class QsciScintilla;

// The options a search runs with, one flag per choice of the search window.
struct TSearchOptions {
    bool replace = false;      // replace the next occurrence
    bool replaceAll = false;   // replace every occurrence in the scope
    bool matchCase = false;
    bool wholeWord = false;
    bool selectedOnly = false; // search only inside the selection
    bool backwards = false;
    bool entireScope = false;  // start at the first (last, backwards) line, not at the caret
};

// Runs one search on the editor with QScintilla's find and replace: a find
// selects the occurrence; a replace replaces the next occurrence from the
// caret (a selected occurrence counts, so Replace after Find replaces what
// Find selected); a replace-all replaces every occurrence of the scope as one
// undo step. Returns the number of occurrences found or replaced; when it is 0
// the selection collapses to its end (to its start backwards) and the caret
// moves there. An empty text to find does nothing and returns 0.
int SearchReplace(QsciScintilla& editor, const QString& text, const QString& replacement,
                  const TSearchOptions& options);
