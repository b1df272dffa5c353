#pragma once
// Help: finds the help pages (doc/index.html) beside the program or in its source tree and opens them.

#include <QString>
#include <QStringList>
#include <functional>

// The folders where doc/index.html is looked for, in order, for a program in exeDir.
QStringList HelpIndexCandidates(const QString& exeDir);
// The first candidate that exists, or the empty text.
QString FindHelpIndex(const QString& exeDir);

// "Help": opens the help index with launcher (the desktop's when empty), and
// when no launcher opens it, shows it with window (which raises EError when it
// cannot). Raises IDE 2 with the place looked at when the index is missing,
// IDE 3 with the cause when nothing could show it.
void OpenHelpExecute(const QString& exeDir, const std::function<bool(const QString& file)>& launcher = {},
                     const std::function<void(const QString& file)>& window = {});
