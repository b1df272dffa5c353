/*
 * Connects, sends and receives over a Unix-domain stream socket, with poll putting a time limit on
 * the waits. The object owns one descriptor, -1 when it has none, and gives it up through Close,
 * Release or a move. Sending and receiving try the system call first and treat "would block" as a
 * normal answer, which relies on a non-blocking descriptor. ReadSome waits for an event and then
 * leaves the draining to ReadAvailable.
 */
#include "local_socket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Waits for events on fd for at most timeoutMs (restarting after signals);
// the events seen, 0 when the time ran out, -1 on failure.
int WaitFor(int fd, short events, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd p{fd, events, 0};
        // Worked out anew on each round, so signals do not stretch the limit: with 500 ms allowed
        // and 200 gone, 300 are left. The floor of 0 matters because poll takes a negative time as
        // no limit, which is kept for a negative timeoutMs.
        const int left = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - static_cast<int>(clock.elapsed()));
        const int n = ::poll(&p, 1, left);
        if (n > 0)
            return p.revents;
        if (n == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}
}  // namespace

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten. Release leaves other at
        // -1, so its destructor closes nothing.
        Close();
        fd_ = other.Release();
    }
    return *this;
}

QString LocalSocket::PathOf(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QDir(QDir::tempPath()).absoluteFilePath(name);
}

bool LocalSocket::Connect(const QString& name, int timeoutMs)
{
    Close();
    const QByteArray path = QFile::encodeName(PathOf(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused as well, because one byte must remain for the closing
    // zero that the cleared address provides.
    if (name.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    fd_ = fd;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    // A listener with a full queue of connections answers later, or never.
    if (errno == EAGAIN || errno == EINPROGRESS || errno == EINTR) {
        if (WaitFor(fd, POLLOUT, timeoutMs) > 0) {
            int error = 0;
            socklen_t length = sizeof(error);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return true;
        }
    }
    // fd_ was set before connecting, so this frees the descriptor of the failed attempt and IsOpen
    // turns false.
    Close();
    return false;
}

bool LocalSocket::WriteAll(const char* data, size_t size, int timeoutMs)
{
    if (fd_ < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (size > 0) {
        // MSG_NOSIGNAL makes a peer that went away show up as an error here instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            // send may take only a part: if 4096 of 10000 bytes go out, the next round starts at
            // the remaining 5904.
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // One clock covers the whole call, not each piece. It is looked at only when the
            // socket takes no more, so even a timeoutMs of 0 gets a first try at sending.
            const int left = timeoutMs - static_cast<int>(clock.elapsed());
            const int events = left > 0 ? WaitFor(fd_, POLLOUT, left) : 0;
            if (events > 0 && (events & POLLOUT))
                continue;
        }
        return false;
    }
    return true;
}

LocalSocket::Read LocalSocket::ReadAvailable(std::string& into)
{
    if (fd_ < 0)
        return Read::Failed;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            // A buffer that was not filled ends the loop, a full one may have more behind it: 5000
            // waiting bytes come as 4096 and then 904.
            if (static_cast<size_t>(n) < sizeof(buffer))
                return Read::Data;
            continue;
        }
        if (n == 0)
            return Read::Ended;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Read::Data;
        return Read::Failed;
    }
}

LocalSocket::Read LocalSocket::ReadSome(std::string& into, int timeoutMs)
{
    if (fd_ < 0)
        return Read::Failed;
    const int events = WaitFor(fd_, POLLIN, timeoutMs);
    if (events == 0)
        return Read::TimedOut;
    if (events < 0)
        return Read::Failed;
    // ReadAvailable may append bytes and still report the end, so the growth of into decides, not
    // its result alone. The end is then told by the next call.
    const size_t before = into.size();
    const Read read = ReadAvailable(into);
    // Bytes that came just before the peer closed are handed out first.
    if (into.size() > before)
        return Read::Data;
    // poll saw an event but no bytes came. With a hang-up or error flagged that counts as the end;
    // otherwise it is Data with nothing added.
    if (read == Read::Data)
        return (events & (POLLHUP | POLLERR)) ? Read::Ended : Read::Data;
    return read;
}

void LocalSocket::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int LocalSocket::Release()
{
    const int fd = fd_;
    // From here the caller must close the descriptor; the destructor will not.
    fd_ = -1;
    return fd;
}
