#include "local_server.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "local_socket.h"

namespace {
bool FillAddress(sockaddr_un& address, const QByteArray& path)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}
}  // namespace

LocalServer::LocalServer(QObject* parent) : QObject(parent) {}

LocalServer::~LocalServer() { Close(); }

bool LocalServer::Listen(const QString& name)
{
    Close();
    const QString path = LocalSocket::PathOf(name);
    const QByteArray finalPath = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || !FillAddress(address, finalPath))
        return false;
    // Bound inside a fresh folder of this user's (mode 0700) beside the
    // name, closed to others, then linked to its name: the name appears only
    // on a socket nobody else may use, and a name already there is kept.
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath()) + "/.corvane-socket-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return false;
    const QByteArray bindPath = folder + "/s";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && FillAddress(address, bindPath) &&
              ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
              ::chmod(bindPath.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, 50) == 0 &&
              ::link(bindPath.constData(), finalPath.constData()) == 0;
    ::unlink(bindPath.constData());
    ::rmdir(folder.constData());
    struct stat info {};
    ok = ok && ::stat(finalPath.constData(), &info) == 0;
    if (!ok) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    inode_ = static_cast<unsigned long>(info.st_ino);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LocalServer::AcceptAll);
    return true;
}

void LocalServer::AcceptAll()
{
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return;  // none left (or a client that gave up before we took it)
        }
        emit Connected(client);
        if (fd_ < 0)
            return;  // a receiver closed the server
    }
}

void LocalServer::Close()
{
    if (fd_ < 0)
        return;
    notifier_.reset();
    ::close(fd_);
    fd_ = -1;
    // Another server may have taken the name over since: its file stays.
    const QByteArray file = QFile::encodeName(path_);
    struct stat info {};
    if (::stat(file.constData(), &info) == 0 && static_cast<unsigned long>(info.st_ino) == inode_)
        ::unlink(file.constData());
    path_.clear();
}

bool LocalServer::Remove(const QString& name)
{
    if (name.isEmpty())
        return false;
    return ::unlink(QFile::encodeName(LocalSocket::PathOf(name)).constData()) == 0 || errno == ENOENT;
}
