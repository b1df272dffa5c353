// The resident compiler's socket path for this user.

#include "resident_compiler_socket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "private_folder.h"

QString ResidentCompilerSocket(const QString& compilerPath)
{
    const QString compiler = QFileInfo(compilerPath).canonicalFilePath();
    if (compiler.isEmpty())
        return {};
    // Qt makes the runtime folder with mode 0700 and refuses one that is not the user's.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !QDir(runtime).exists())
        return {};
    const QString folder = PrivateFolder(QDir(runtime).filePath(QStringLiteral("corvane")));
    if (folder.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(compiler.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(folder).filePath(QStringLiteral("javac-") + QString::fromLatin1(hash));
}
