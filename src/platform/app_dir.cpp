// The executable's folder from Qt.

#include "app_dir.h"

#include <QCoreApplication>
#include <QDir>

std::string ApplicationDirectory()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
}
