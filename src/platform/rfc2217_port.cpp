// The remote serial port: a TCP connection, the Telnet negotiation and the line settings of the module.

#include "rfc2217_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/port_list.h"
#include "device/remote_port_location.h"
#include "poll_until.h"

namespace {

using Clock = PollClock;

// Connects one address without blocking beyond the deadline; the socket, or -1 with errno set.
int ConnectOne(const addrinfo* a, Clock::time_point deadline)
{
    // The socket stays non-blocking after the connect; SendRaw relies on this to keep its own
    // deadline.
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0)
        return -1;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
        return fd;
    if (errno != EINPROGRESS) {
        // close may change errno, and the caller reads the reason from there.
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    // A pending connect ends by making the socket writable, whether it worked or not. SO_ERROR
    // then tells which: 0 means connected.
    pollfd p{fd, POLLOUT, 0};
    int n = ::poll(&p, 1, MsLeft(deadline));
    int err = 0;
    socklen_t len = sizeof err;
    if (n <= 0)
        err = n == 0 ? ETIMEDOUT : errno;
    else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        err = errno;
    if (err != 0) {
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// "5 s", "1.5 s".
std::string Seconds(int ms)
{
    // Tenths are cut, not rounded: 1500 gives 1 and 500 / 100 = 5, so "1.5 s"; 1250 gives "1.2 s";
    // 5000 has no remainder and gives "5 s".
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0)
        text += "." + std::to_string(ms % 1000 / 100);
    return text + " s";
}

std::string ConnectError(int code, int limitMs)
{
    switch (code) {
    case ECONNREFUSED:
        return "connection refused (nothing listens on that port)";
    case ETIMEDOUT:
        return "no answer from the host within " + Seconds(limitMs) + " (connection timed out)";
    case EHOSTUNREACH:
    case ENETUNREACH:
        return "host unreachable";
    default:
        return std::strerror(code);
    }
}

} // namespace

Rfc2217Port::Rfc2217Port() = default;

Rfc2217Port::~Rfc2217Port() { Close(); }

// Connecting may use up the whole limit here; the negotiation gets what is left of it.
bool Rfc2217Port::Open() { return OpenSelected(kConnectTimeoutMs, kConnectTimeoutMs); }

bool Rfc2217Port::OpenForSearch() { return OpenSelected(kSearchConnectTimeoutMs, kSearchOpenTimeoutMs); }

bool Rfc2217Port::OpenSelected(int connectLimitMs, int openLimitMs)
{
    const std::string location = PortLocation(number_);
    if (!RemotePortLocation::IsRemote(location)) {
        error_ = "port " + std::to_string(number_) + " names no remote serial port";
        errorCode_ = ENODEV;
        return false;
    }
    return OpenLocation(location, connectLimitMs, openLimitMs);
}

void Rfc2217Port::Fail(int code, const std::string& why)
{
    errorCode_ = code;
    error_ = why;
}

// Opens in three steps: find the host, connect to one of its addresses, then negotiate until the
// client is ready. Every failure leaves the port closed, with the reason in error_ and errorCode_.
bool Rfc2217Port::OpenLocation(const std::string& location, int connectLimitMs, int openLimitMs)
{
    // Drops any earlier connection first, which also clears broken_ so that an old failure does
    // not end the new negotiation.
    Close();
    error_.clear();
    errorCode_ = 0;
    RemotePortLocation where;
    std::string why;
    if (!RemotePortLocation::Parse(location, where, why)) {
        Fail(EINVAL, why);
        return false;
    }
    peer_ = location;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(where.port);
    if (int rc = ::getaddrinfo(where.host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        Fail(EHOSTUNREACH, "cannot find the host " + where.host + " (" + ::gai_strerror(rc) + ")");
        return false;
    }
    openLimitMs = std::min(openLimitMs, kConnectTimeoutMs);
    // The connect limit can never exceed the limit for the whole open: with 3000 and 2000 ms,
    // connecting gets 2000. Both deadlines start after the name lookup, whose time is not counted.
    connectLimitMs = std::min(connectLimitMs, openLimitMs);
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(openLimitMs);
    const auto connectDeadline = start + std::chrono::milliseconds(connectLimitMs);
    // Reported as it stands when the time is up before any address was tried.
    int lastError = ETIMEDOUT;
    // All addresses share one connect deadline, so a silent first address can leave no time for
    // the next.
    for (addrinfo* a = found; a && fd_ < 0 && MsLeft(connectDeadline) > 0; a = a->ai_next) {
        fd_ = ConnectOne(a, connectDeadline);
        if (fd_ < 0)
            lastError = errno;
    }
    ::freeaddrinfo(found);
    if (fd_ < 0) {
        Fail(lastError, peer_ + ": " + ConnectError(lastError, connectLimitMs));
        return false;
    }
    // Every command byte waits for its echo: small writes must go out at once.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    // A new client for each connection, so no negotiated state carries over from the last one.
    client_ = std::make_unique<Rfc2217Client>();
    std::vector<uint8_t> out;
    client_->Start(out);
    if (!SendRaw(out)) {
        Fail(errorCode_, peer_ + ": " + error_);
        Close();
        return false;
    }
    // Makes Pump return after each read that it handled, even one that brought no data, so the
    // loop below sees a changed client state at once.
    negotiating_ = true;
    while (!client_->Ready() && !client_->Refused() && client_->Mismatch().empty() && !broken_ &&
           MsLeft(deadline) > 0)
        Pump(std::min(MsLeft(deadline), 50));
    negotiating_ = false;
    std::string failure;
    if (client_->Refused())
        failure = "the server offers no remote serial port (it refused the COM-PORT-OPTION)";
    else if (!client_->Mismatch().empty())
        failure = "the far serial port runs " + client_->Mismatch() + " and cannot be set to the module's line";
    else if (broken_)
        failure = "the server closed the connection before it took the line settings (is another client connected?)";
    else if (!client_->Ready())
        failure = "the server did not take the line settings (28800 baud, 8N1, no flow control) within " +
                  Seconds(openLimitMs);
    if (!failure.empty()) {
        // The code is chosen, and the text above built, before Close, because Close resets broken_
        // and destroys the client that both depend on.
        const int code = broken_ ? ECONNRESET : EPROTO;
        Close();
        Fail(code, peer_ + ": " + failure);
        return false;
    }
    // Bytes that arrived with the negotiation were sent before the line was ours.
    received_.clear();
    return true;
}

// May be called at any time, also on a port that is not open. error_ and errorCode_ are left
// alone, so the reason for a failure can still be read afterwards.
void Rfc2217Port::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    broken_ = false;
    client_.reset();
    received_.clear();
}

bool Rfc2217Port::SendRaw(const std::vector<uint8_t>& bytes)
{
    if (fd_ < 0 || broken_) {
        // A broken connection keeps the code of its first failure; EBADF is only for a port that
        // was not open.
        Fail(broken_ ? errorCode_ : EBADF, "the connection is closed");
        return false;
    }
    size_t sent = 0;
    // Set once for the whole buffer; a partial send does not extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        // A full send buffer is no failure: wait until the socket is writable, then send the rest.
        // Other errors mark the connection broken for all later calls.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            if (MsLeft(deadline) > 0 && ::poll(&p, 1, MsLeft(deadline)) >= 0)
                continue;
            Fail(ETIMEDOUT, "the connection took no data for " + std::to_string(kWriteTimeoutMs / 1000) + " s");
            return false;
        }
        broken_ = true;
        Fail(n < 0 ? errno : ECONNRESET, std::string("the connection broke (") + std::strerror(n < 0 ? errno : ECONNRESET) + ")");
        return false;
    }
    return true;
}

// Reads from the socket, lets the client split port data from Telnet commands, and sends the
// client's answers back. True means that new data was added to received_; the end of the
// connection shows in broken_ instead.
bool Rfc2217Port::Pump(int timeoutMs)
{
    if (fd_ < 0 || broken_)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Bytes already buffered do not count as new, so the wait goes on until received_ grows beyond
    // this size.
    const size_t before = received_.size();
    for (;;) {
        if (PollUntil(fd_, POLLIN, deadline) <= 0)
            break;
        uint8_t buffer[4096];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0) {
            broken_ = true;
            // A read of 0 is the server's orderly end and sets no errno, so a code is supplied for
            // it.
            const int code = n == 0 ? ECONNRESET : errno;
            Fail(code, n == 0 ? "the server closed the connection"
                              : std::string("the connection broke (") + std::strerror(code) + ")");
            break;
        }
        data_.clear();
        answer_.clear();
        client_->Receive(buffer, static_cast<size_t>(n), data_, answer_);
        received_.insert(received_.end(), data_.begin(), data_.end());
        if (!answer_.empty())
            SendRaw(answer_);
        // Negotiation alone does not end a wait for data, only the open's
        // wait for the negotiation (which looks at the client after each read).
        if (received_.size() > before || negotiating_ || MsLeft(deadline) == 0)
            break;
    }
    return received_.size() > before;
}

size_t Rfc2217Port::Write(const uint8_t* data, size_t size)
{
    if (fd_ < 0)
        return 0;
    std::vector<uint8_t> out;
    client_->SendData(data, size, out);
    // Returns the caller's size, not the number of encoded bytes sent. Any failure gives 0, even
    // when part of the data had already gone out.
    return SendRaw(out) ? size : 0;
}

size_t Rfc2217Port::BytesWaiting()
{
    if (received_.empty())
        Pump(0);
    // A broken connection with nothing buffered counts as one waiting byte. A caller that polls
    // this then goes on to ReadByte, which returns false with the reason in error_, instead of
    // waiting for ever.
    return received_.size() + (received_.empty() && broken_ ? 1 : 0);
}

bool Rfc2217Port::ReadByte(uint8_t& byte)
{
    if (received_.empty())
        Pump(0);
    if (received_.empty()) {
        // On a broken connection the recorded reason is kept; "no byte waiting" would hide it.
        if (!broken_)
            Fail(EAGAIN, "no byte waiting");
        return false;
    }
    byte = received_.front();
    received_.pop_front();
    return true;
}

bool Rfc2217Port::WaitForData(int timeoutMs)
{
    // Also true for a broken connection, so the caller stops waiting and meets the error when it
    // reads.
    if (!received_.empty() || broken_)
        return true;
    if (fd_ < 0) {
        // Sleeping the time out keeps a caller that polls a closed port from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
        return false;
    }
    return Pump(timeoutMs);
}

void Rfc2217Port::SetDTR(bool on)
{
    if (!client_)
        return;
    std::vector<uint8_t> out;
    client_->SetDTR(on, out);
    SendRaw(out);
}

void Rfc2217Port::SetRTS(bool on)
{
    if (!client_)
        return;
    std::vector<uint8_t> out;
    client_->SetRTS(on, out);
    SendRaw(out);
}

bool Rfc2217Port::DSR()
{
    if (!client_)
        return false;
    // Takes in what has arrived, so a state change already received counts. Data bytes that come
    // with it stay in received_ for the next read.
    Pump(0);
    return client_->Dsr();
}

void Rfc2217Port::AttachChunkHandler(ChunkHandler handler)
{
    handler_ = std::move(handler);
    // Bytes buffered before the handler was attached are handed over at once.
    Deliver();
}

void Rfc2217Port::DetachChunkHandler() { handler_ = nullptr; }

void Rfc2217Port::PollEvents()
{
    // Without a handler nothing is read here; the bytes are left for ReadByte.
    if (!handler_)
        return;
    Pump(0);
    Deliver();
}

void Rfc2217Port::Deliver()
{
    while (handler_ && !received_.empty()) {
        std::vector<uint8_t> chunk(received_.begin(), received_.end());
        // Emptied before the call, so a handler that reads or polls the port does not get the same
        // bytes again.
        received_.clear();
        // The copy keeps the function alive while it runs, even if it detaches itself. The loop
        // then sees the empty handler_ and stops, and bytes that came in meanwhile stay buffered.
        ChunkHandler handler = handler_;
        handler(chunk.data(), chunk.size());
    }
}
