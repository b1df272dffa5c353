#include "search/search_replace.h"

#include <Qsci/qsciscintilla.h>

namespace {

long Send(QsciScintilla& e, unsigned int msg, unsigned long w = 0) { return e.SendScintilla(msg, w); }

// Starts a find at an absolute position (QScintilla takes line and index).
bool FindFrom(QsciScintilla& e, const QString& text, const TSearchOptions& o, long pos)
{
    int line = 0, index = 0;
    e.lineIndexFromPosition(static_cast<int>(pos), &line, &index);
    return e.findFirst(text, /*re=*/false, o.matchCase, o.wholeWord, /*wrap=*/false,
                       /*forward=*/!o.backwards, line, index, /*show=*/true);
}

}  // namespace

int SearchReplace(QsciScintilla& e, const QString& text, const QString& replacement,
                  const TSearchOptions& o)
{
    if (text.isEmpty())
        return 0;

    const long selStart = Send(e, QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selEnd = Send(e, QsciScintillaBase::SCI_GETSELECTIONEND);
    const long caret = Send(e, QsciScintillaBase::SCI_GETCURRENTPOS);
    const long length = Send(e, QsciScintillaBase::SCI_GETLENGTH);
    const bool hasSelection = selStart != selEnd;
    const bool inSelection = o.selectedOnly && hasSelection;

    // Where the search starts. From the first line: the page's edge. From the
    // cursor: a find goes on past the current selection (so repeated finds
    // move on); a replace starts in front of it, so that the occurrence the
    // last find selected is the one replaced.
    long from;
    if (o.entireScope)
        from = o.backwards ? length : 0;
    else if (o.replace || o.replaceAll)
        from = o.backwards ? selEnd : selStart;
    else
        from = o.backwards ? selStart : caret;

    int count = 0;
    bool found = inSelection
                     ? e.findFirstInSelection(text, false, o.matchCase, o.wholeWord, !o.backwards, true)
                     : FindFrom(e, text, o, from);
    if (o.replaceAll) {
        if (found)
            e.beginUndoAction();
        while (found) {
            e.replace(replacement);
            ++count;
            found = e.findNext();
        }
        if (count)
            e.endUndoAction();
    } else if (found) {
        if (o.replace)
            e.replace(replacement);
        count = 1;
    }

    if (count == 0) {
        const long at = o.backwards ? selStart : selEnd;
        e.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(at));
    }
    return count;
}
