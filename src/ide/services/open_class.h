#pragma once
// Open Class at Cursor: finds the source of the class named at the caret among the open pages and on the class path.

#include <QString>
#include <QStringList>
#include <functional>

class QsciScintilla;

// The selected text when there is a selection, otherwise the word at the
// caret; blanks trimmed at both ends.
QString WordAtCursor(QsciScintilla& editor);

// Searches each folder of classPath (";"-separated) in turn, depth first: the
// entries of a folder in the order the file system lists them, a sub-folder
// searched as soon as it is met. The first file whose name equals fileName
// without regard to case ends the search. Folders reached twice (through
// links) are searched once. Returns the empty text when nothing is found.
QString FindClassSource(const QString& classPath, const QString& fileName);

// What Open Class at Cursor works with.
struct TOpenClassContext {
    QStringList openFileNames;                 // full paths of the open pages, in tab order
    std::function<void(int tab)> Activate;     // shows an open page
    std::function<void(const QString&)> OpenOrActivate;
    QString classPath;                         // the global class path
};

// The word followed by ".java": an open page of that name (first in tab
// order, case ignored) is shown; else the first match on the class path is
// opened. Returns false when nothing was found (nothing happens then).
bool OpenClassAtCursor(QsciScintilla& editor, const TOpenClassContext& context);
