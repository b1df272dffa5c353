// The remote serial port server: accepts one client, pipes its data to the port and the port's bytes back.

#include "rfc2217_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "device/rfc2217_server_session.h"

namespace {

// A client that takes nothing for this long is dropped, so a stalled peer cannot stop the server.
constexpr int kSendTimeoutSeconds = 5;

// Both texts stay "?" when the lookup fails, so the result can always be printed. An IPv6 host
// gets brackets because it contains colons itself; the last colon is then the one before the port.
std::string Numeric(const sockaddr* a, socklen_t len)
{
    char host[NI_MAXHOST] = "?", serv[NI_MAXSERV] = "?";
    ::getnameinfo(a, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV);
    const bool v6 = a->sa_family == AF_INET6;
    return (v6 ? "[" : "") + std::string(host) + (v6 ? "]" : "") + ":" + serv;
}

// The served port's control lines, for the session.
class PortLine : public Rfc2217Line {
public:
    explicit PortLine(CommPort& port) : port_(port) {}
    void SetDTR(bool on) override { port_.SetDTR(on); }
    void SetRTS(bool on) override { port_.SetRTS(on); }
    bool DSR() override { return port_.DSR(); }

private:
    CommPort& port_;
};

} // namespace

Rfc2217Listener::Rfc2217Listener(CommPort& port, std::string signature, Log log)
    : port_(port), signature_(std::move(signature)), log_(std::move(log))
{
    // Non-blocking, so Stop cannot hang on a full pipe. Without a pipe both ends stay -1, which
    // poll ignores; the loops then notice stop_ only when their poll times out, after at most 1000
    // ms in Run and 200 ms in Serve.
    if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0)
        wakeFds_[0] = wakeFds_[1] = -1;
}

Rfc2217Listener::~Rfc2217Listener()
{
    if (listenFd_ >= 0)
        ::close(listenFd_);
    for (int fd : wakeFds_)
        if (fd >= 0)
            ::close(fd);
}

void Rfc2217Listener::Say(const std::string& text)
{
    if (log_)
        log_(text);
}

bool Rfc2217Listener::Listen(const std::string& host, int tcpPort, std::string& error)
{
    const std::string name = host.empty() ? "127.0.0.1" : host;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(tcpPort);
    if (int rc = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot listen on " + name + ": " + ::gai_strerror(rc);
        return false;
    }
    int lastError = EADDRNOTAVAIL;
    // The first address that can be bound ends the search, so a name with several addresses is
    // served on one of them only. If none works, the error of the last one tried is reported.
    for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4) != 0) {
            // Saved before close, which may change errno.
            lastError = errno;
            ::close(fd);
            continue;
        }
        listenFd_ = fd;
    }
    ::freeaddrinfo(found);
    if (listenFd_ < 0) {
        error = "cannot listen on " + name + " port " + service + ": " + std::strerror(lastError);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &len);
    address_ = Numeric(reinterpret_cast<sockaddr*>(&bound), len);
    // The port is read back from the bound address because tcpPort 0 leaves the choice to the
    // system. For "[::1]:4000" the last colon gives "4000".
    tcpPort_ = std::stoi(address_.substr(address_.rfind(':') + 1));
    return true;
}

void Rfc2217Listener::Stop()
{
    // The flag is set before the byte is written, so a loop woken by the pipe already sees it.
    // Nothing resets the flag or reads the byte: a stopped listener stays stopped, and a later Run
    // returns at once.
    stop_ = true;
    if (wakeFds_[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &b, 1);
    }
}

void Rfc2217Listener::Run()
{
    int next = -1;
    std::string nextWho;
    while (!stop_ && listenFd_ >= 0) {
        if (next >= 0) {
            int client = next;
            // Here who and nextWho are the same string. Serve must therefore not write nextWho
            // before its last use of who.
            next = Serve(client, nextWho, nextWho);
            continue;
        }
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(p, 2, 1000) <= 0 || !(p[0].revents & POLLIN))
            continue;
        sockaddr_storage from{};
        socklen_t len = sizeof from;
        int client = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        next = Serve(client, Numeric(reinterpret_cast<sockaddr*>(&from), len), nextWho);
    }
    // Stop can come just after Serve looked at stop_ and handed a client over; that socket still
    // belongs to Run and is closed here.
    if (next >= 0)
        ::close(next);
}

bool Rfc2217Listener::Send(int client, const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
        // end the process. A send may take only part of the bytes, and one that runs into the
        // socket's send time-out counts as failure.
        ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Two threads share the work: this one moves bytes from the client to the port, the reader moves
// them from the port to the client. Either sets gone when the client fails, which ends both loops.
// Serve owns the client socket and closes it on every path.
int Rfc2217Listener::Serve(int client, const std::string& who, std::string& nextWho)
{
    int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{kSendTimeoutSeconds, 0};
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (!port_.Open()) {
        Say("refused " + who + ": the port does not open (" + port_.ErrorText() + ")");
        ::close(client);
        return -1;
    }
    Say("client " + who + " connected");

    PortLine line(port_);
    Rfc2217ServerSession session(line, signature_);
    std::atomic<bool> gone{false};
    {
        std::vector<uint8_t> out;
        session.Start(out);
        // No lock is needed yet, as the reader has not started. If this send fails, both loops end
        // at once and the normal clean-up below still runs.
        gone = !Send(client, out);
    }

    // The port's bytes go to the client as they come.
    std::thread reader([&] {
        std::vector<uint8_t> bytes, out;
        while (!gone && !stop_) {
            // The wait is outside the lock so that client data can pass meanwhile. Its 20 ms also
            // set how often the modem state is polled on a quiet port.
            port_.WaitForData(20);
            bytes.clear();
            uint8_t b;
            while (port_.BytesWaiting() > 0 && port_.ReadByte(b))
                bytes.push_back(b);
            // Held over both encoding and sending, so bytes reach the client in the order the
            // session produced them and two answers never mix.
            std::lock_guard lock(sendMutex_);
            out.clear();
            session.SendData(bytes.data(), bytes.size(), out);
            session.PollModemState(out);
            if (!out.empty() && !Send(client, out))
                gone = true;
        }
    });

    std::vector<uint8_t> data, out;
    // A newcomer is held while the current client may still be leaving. If that one leaves 300 ms
    // later, the newcomer is returned and served next; once kHandoverMs (500) has passed it is
    // refused.
    int waiting = -1;
    std::string waitingWho;
    auto waitingSince = std::chrono::steady_clock::now();
    auto refuseWaiting = [&] {
        Say("refused " + waitingWho + ": " + who + " holds the port");
        ::close(waiting);
        waiting = -1;
    };
    while (!gone && !stop_) {
        if (waiting >= 0 && std::chrono::steady_clock::now() - waitingSince > std::chrono::milliseconds(kHandoverMs))
            refuseWaiting();
        // While someone waits, the listening entry is -1 and poll skips it, so waiting is not
        // overwritten and further clients stay in the system's queue. The shorter 20 ms poll then
        // lets the hand-over limit be checked in time.
        pollfd p[3] = {{client, POLLIN, 0}, {waiting >= 0 ? -1 : listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(p, 3, waiting >= 0 ? 20 : 200) <= 0)
            continue;
        if (p[1].revents & POLLIN) {
            sockaddr_storage from{};
            socklen_t len = sizeof from;
            waiting = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
            waitingWho = Numeric(reinterpret_cast<sockaddr*>(&from), len);
            waitingSince = std::chrono::steady_clock::now();
        }
        // Hang-up and error also lead to recv, whose result tells how the connection ended.
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        uint8_t buffer[4096];
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            gone = true;
            break;
        }
        std::lock_guard lock(sendMutex_);
        data.clear();
        out.clear();
        session.Receive(buffer, static_cast<size_t>(n), data, out);
        if (!data.empty() && port_.Write(data.data(), data.size()) < data.size())
            Say("the port took fewer bytes than " + who + " sent");
        if (!out.empty() && !Send(client, out))
            gone = true;
    }
    gone = true;
    // The reader uses the session, the socket and the port, so it must have ended before any of
    // them is closed or destroyed.
    reader.join();
    ::close(client);
    port_.SetDTR(false);
    port_.SetRTS(false);
    port_.Close();
    Say("client " + who + " left");
    // Without a stop the waiting socket stays open and passes to Run, which must serve or close
    // it.
    if (waiting >= 0 && stop_)
        refuseWaiting();
    nextWho = waitingWho;
    return waiting;
}
