/*
 * Compares paths as plain text, so a/b.java and a/./b.java count as two different documents.
 */
#include "document_match.h"

#include <QString>

int FindOpenDocument(const std::vector<std::string>& paths, const std::string& path)
{
    const QString wanted = QString::fromStdString(path);
    for (size_t i = 0; i < paths.size(); ++i)
        if (QString::fromStdString(paths[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}
