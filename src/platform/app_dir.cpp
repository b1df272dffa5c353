// The executable's folder from Qt.

#include "app_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::string ApplicationDirectory()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
}

std::string ProjectsDirectory(const std::string& appDir, bool create)
{
    const QString app = QString::fromStdString(appDir);
    const QString own = QDir(app).filePath(QStringLiteral("Projects"));
    auto native = [](const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(path)).toStdString(); };
    // An existing folder wins even when it cannot be written to, and whatever create says.
    if (QFileInfo(own).isDir())
        return native(own);
    const QFileInfo appInfo(app);
    // Without create, a writable appDir is enough and the path is returned with nothing made. With
    // create, the folder must really come into being, or the choice falls through to the data
    // folder below.
    if (appInfo.isDir() && appInfo.isWritable() && (!create || QDir().mkpath(own)))
        return native(own);
    const QString data = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                             .filePath(QStringLiteral("QuenmarkInc/CorvaneVorla/Projects"));
    if (create)
        QDir().mkpath(data);
    return native(data);
}
