#include "services/help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/eerror.h"

namespace {

// The source tree this file was built from: <root>/src/ide/services/help.cpp.
QString SourceTreeDoc()
{
    QDir dir = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    if (!dir.cdUp() || !dir.cdUp() || !dir.cdUp())
        return {};
    return dir.filePath("doc/index.html");
}

}  // namespace

QStringList HelpIndexCandidates(const QString& exeDir)
{
    const QDir exe(exeDir);
    QStringList out = {
        exe.filePath("doc/index.html"),                         // beside the program
        exe.filePath("../doc/index.html"),                      // <prefix>/bin and <prefix>/doc
        exe.filePath("../share/corvane-vorla/doc/index.html"),  // an installed program
        exe.filePath("../../doc/index.html"),                   // <source>/build/bin
    };
    const QString source = SourceTreeDoc();
    if (!source.isEmpty())
        out << source;
    for (QString& p : out)
        p = QDir::cleanPath(p);
    return out;
}

QString FindHelpIndex(const QString& exeDir)
{
    for (const QString& candidate : HelpIndexCandidates(exeDir))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}

void OpenHelpExecute(const QString& exeDir, const std::function<bool(const QString&)>& launcher,
                     const std::function<void(const QString&)>& window)
{
    const QString index = FindHelpIndex(exeDir);
    if (index.isEmpty())
        throw EError(ecIDE, 2, QDir::toNativeSeparators(QDir(exeDir).filePath("doc/index.html")).toStdString());
    const bool launched = launcher ? launcher(index) : QDesktopServices::openUrl(QUrl::fromLocalFile(index));
    if (launched)
        return;
    // The page is there; what failed is the desktop's launcher (none may be
    // installed), so the IDE shows the page itself.
    if (window) {
        window(index);
        return;
    }
    throw EError(ecIDE, 3, "opening the help page `" + QDir::toNativeSeparators(index).toStdString() + "'",
                 std::string("the desktop has no program that opens it"));
}
