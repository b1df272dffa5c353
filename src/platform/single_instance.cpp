#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUuid>

#include "local_server.h"
#include "local_socket.h"
#include "private_folder.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A handed-over command line is small; more than this is not a command line.
constexpr qint64 kMaxCommandLineBytes = 64 * 1024;

// An exclusive lock on the file, waited for up to timeoutMs; -1 when not had
// (the start goes on without it, as before a lock existed). The system drops
// the lock when its process ends, so none outlives a copy that died; nothing
// is written or synced, so taking it costs no disk wait.
int LockFile(const QString& path, int timeoutMs)
{
#ifdef Q_OS_UNIX
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if ((errno != EWOULDBLOCK && errno != EINTR) || clock.elapsed() >= timeoutMs)
            break;
        ::usleep(5000);
    }
    ::close(fd);
#endif
    return -1;
}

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
    ReleaseLock();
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

SingleInstance::Role SingleInstance::Start(const QString& rawCommandLine, int timeoutMs, Listening when)
{
    // Two copies started at the same moment must not both become the first:
    // the check and the listen happen under a per-name lock.
    ReleaseLock();
    lockPath_ = QDir::temp().filePath(name_ + QStringLiteral(".lock"));
    lockFd_ = LockFile(lockPath_, timeoutMs);
    if (SendTo(rawCommandLine, timeoutMs)) {
        ReleaseLock();
        return Role::HandedOff;
    }
    if (when == Listening::Later)
        return Role::First;
    return ListenNow() ? Role::First : Role::Failed;
}

bool SingleInstance::ListenNow()
{
    if (IsListening())
        return true;
    const bool listening = Listen();
    // A start that comes after this finds the server: the lock file can go.
    if (listening && lockFd_ >= 0)
        QFile::remove(lockPath_);
    ReleaseLock();
    return listening;
}

void SingleInstance::ReleaseLock()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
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
