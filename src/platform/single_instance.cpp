#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUuid>

#include "local_server.h"
#include "local_socket.h"
#include "private_folder.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A handed-over command line is small; more than this is not a command line.
constexpr qint64 kMaxCommandLineBytes = 64 * 1024;

bool NeedsQuotes(const QString& argument)
{
    if (argument.isEmpty())
        return true;
    for (QChar c : argument)
        if (c.unicode() <= 32)
            return true;
    return false;
}
}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->Close();
}

bool SingleInstance::IsListening() const { return server_ && server_->IsListening(); }

QString SingleInstance::DefaultName()
{
    const QString overridden = qEnvironmentVariable("CORVANE_INSTANCE_NAME");
    if (!overridden.isEmpty())
        return overridden;
#ifdef Q_OS_UNIX
    // In the user's own runtime folder (mode 0700) no other user can take
    // the name first and listen in on the command lines handed over.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(QStringLiteral("corvane-vorla-ide"));
    // Without a runtime folder the name lives in a private folder of the
    // shared temporary folder; if that folder is not ours, a unique name
    // keeps this copy to itself rather than handing files to a stranger.
    const QString folder =
        PrivateFolder(QDir::temp().filePath(QStringLiteral("corvane-vorla-%1").arg(::getuid())));
    if (folder.isEmpty())
        return QDir::temp().filePath(QStringLiteral("corvane-vorla-ide-") +
                                     QUuid::createUuid().toString(QUuid::WithoutBraces));
    return QDir(folder).filePath(QStringLiteral("ide"));
#endif
    // The home folder tells users apart on every platform; hashing keeps the
    // name short and free of path characters.
    const QByteArray home = QDir::homePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("CorvaneVorlaIde-") + QString::fromLatin1(hash);
}

QString SingleInstance::JoinCommandLine(const QStringList& arguments)
{
    QStringList parts;
    for (const QString& a : arguments)
        parts << (NeedsQuotes(a) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return parts.join(QLatin1Char(' '));
}

SingleInstance::Role SingleInstance::Start(const QString& rawCommandLine, int timeoutMs)
{
    // Two copies started at the same moment must not both become the first:
    // the check and the listen happen under a per-name lock file.
    QLockFile lock(QDir::temp().filePath(name_ + QStringLiteral(".lock")));
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(timeoutMs);
    if (SendTo(rawCommandLine, timeoutMs))
        return Role::HandedOff;
    const bool listening = Listen();
    if (locked)
        lock.unlock();
    return listening ? Role::First : Role::Failed;
}

bool SingleInstance::SendTo(const QString& rawCommandLine, int timeoutMs)
{
    LocalSocket socket;
    if (!socket.Connect(name_, timeoutMs))
        return false;
    // The receiver reads up to the end of the connection, so closing it ends the message.
    return socket.WriteAll((QDir::currentPath().toUtf8() + '\0' + rawCommandLine.toUtf8()).toStdString(), timeoutMs);
}

bool SingleInstance::Listen()
{
    // Only this user may hand command lines to this user's IDE.
    server_ = std::make_unique<LocalServer>();
    if (!server_->Listen(name_)) {
        // Nobody answered on the name, so what is left of it belongs to a
        // copy that ended without closing: take it over.
        LocalServer::Remove(name_);
        if (!server_->Listen(name_)) {
            server_.reset();
            return false;
        }
    }
    connect(server_.get(), &LocalServer::Connected, this, &SingleInstance::Receive);
    return true;
}

void SingleInstance::Receive(int descriptor)
{
    auto socket = std::make_shared<LocalSocket>(descriptor);
    auto buffer = std::make_shared<std::string>();
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, socket, buffer] {
        const LocalSocket::Read read = socket->ReadAvailable(*buffer);
        const bool tooLong = buffer->size() > static_cast<size_t>(kMaxCommandLineBytes);
        if (read == LocalSocket::Read::Data && !tooLong)
            return;
        // The sender closed its end (or the connection broke, or it sent far
        // more than a command line, which is dropped).
        notifier->setEnabled(false);
        notifier->deleteLater();
        socket->Close();
        if (tooLong)
            return;
        const QByteArray bytes = QByteArray::fromStdString(*buffer);
        const qsizetype zero = bytes.indexOf('\0');
        const QString folder = zero < 0 ? QString() : QString::fromUtf8(bytes.left(zero));
        emit CommandLineReceived(QString::fromUtf8(bytes.mid(zero + 1)), folder);
    });
}
