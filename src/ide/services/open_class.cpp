/*
 * Turns the word at the caret into a Java file name and brings that file up. The open pages are
 * tried before the class path, so an open page wins over a copy on disk and the folders are read
 * only when no page matches. The search hands one set of visited folders down its recursion and on
 * from one class path entry to the next.
 */
#include "services/open_class.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <Qsci/qsciscintilla.h>

QString WordAtCursor(QsciScintilla& editor)
{
    if (editor.hasSelectedText())
        return editor.selectedText().trimmed();
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    return editor.wordAtLineIndex(line, index).trimmed();
}

namespace {

constexpr int kMaxDepth = 64;

QString SearchFolder(const QString& folder, const QString& fileName, QSet<QString>& seen, int depth)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist, so a stale class path entry
    // is passed over without an error. The visited set ends cycles made by links; depth 64 is
    // still searched, 65 is not.
    if (canonical.isEmpty() || seen.contains(canonical) || depth > kMaxDepth)
        return {};
    seen.insert(canonical);
    // No sorting: the entries come in the order the file system gives them.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            const QString found = SearchFolder(info.filePath(), fileName, seen, depth + 1);
            if (!found.isEmpty())
                return found;
        } else if (info.fileName().compare(fileName, Qt::CaseInsensitive) == 0) {
            return info.filePath();
        }
    }
    return {};
}

}  // namespace

QString FindClassSource(const QString& classPath, const QString& fileName)
{
    QSet<QString> seen;
    for (const QString& folder : classPath.split(';')) {
        if (folder.isEmpty())
            continue;
        const QString found = SearchFolder(folder, fileName, seen, 0);
        if (!found.isEmpty())
            return QDir::toNativeSeparators(found);
    }
    return {};
}

bool OpenClassAtCursor(QsciScintilla& editor, const TOpenClassContext& context)
{
    const QString word = WordAtCursor(editor);
    if (word.isEmpty())
        return false;
    const QString fileName = word + ".java";
    for (int tab = 0; tab < context.openFileNames.size(); ++tab) {
        // Only the last part of the path counts: the word Foo matches an open page /a/b/foo.java.
        if (QFileInfo(context.openFileNames[tab]).fileName().compare(fileName, Qt::CaseInsensitive) == 0) {
            if (context.Activate)
                context.Activate(tab);
            return true;
        }
    }
    const QString found = FindClassSource(context.classPath, fileName);
    if (found.isEmpty())
        return false;
    if (context.OpenOrActivate)
        context.OpenOrActivate(found);
    return true;
}
