// The hardware port: the device's descriptor set up for the module's line, with the Linux low-latency requests.

#include "serial_port_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/port_list.h"
#include "app/status.h"
#include "serial_line_speed.h"
#include "poll_until.h"

#ifdef __linux__
#include <linux/serial.h>
#endif

namespace {

using Clock = PollClock;

constexpr size_t kChunkSize = 2048;

// Read and write failures that mean the device is gone, not a passing fault.
bool DeviceGone(int code) { return code == EIO || code == ENXIO || code == ENODEV || code == EBADF; }

} // namespace

SerialPortPosix::~SerialPortPosix() { Close(); }

bool SerialPortPosix::Open()
{
    std::string location = PortLocation(number_);
    if (location.empty() || location == kVirtualPortLocation) {
        char text[64];
        std::snprintf(text, sizeof text, "port %d names no serial device", number_);
        Fail(ENODEV, text);
        return false;
    }
    return OpenLocation(location);
}

void SerialPortPosix::Fail(int code, const std::string& why)
{
    errorCode_ = code;
    error_ = why;
}

bool SerialPortPosix::Trace() const { return (traceLevel_ >= 0 ? traceLevel_ : Options.debugComLevel) >= 1; }

bool SerialPortPosix::OpenLocation(const std::string& location)
{
    Close();
    error_.clear();
    errorCode_ = 0;
    // Non-blocking, so that neither the open (a modem line without carrier)
    // nor a read or write can stall the link past its own time-outs.
    fd_ = ::open(location.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int code = errno;
        // The link tells the user how to get the rights (group dialout, the
        // udev rule) from this code.
        Fail(code == EPERM ? EACCES : code, std::strerror(code));
        return false;
    }
    location_ = location;
    if (!SetUpLine()) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    RequestLowLatency(location);
    return true;
}

bool SerialPortPosix::SetUpLine()
{
    // One program at a time on the line: a second one would take the module's answers.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK)
            Fail(EBUSY, "the port is in use by another program");
        else
            Fail(code, std::strerror(code));
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
        const int code = errno;
        Fail(code, code == ENOTTY ? "not a serial device" : std::strerror(code));
        return false;
    }
    ::ioctl(fd_, TIOCEXCL);
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // With HUPCL the driver drops DTR and RTS when the port closes, and the
    // next open raises them again: on the module's reset line that is a
    // pulse, which would restart a running program whenever the IDE attaches
    // to it. Cleared, the lines keep their level across close and open.
    tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0 || !SetSerialLineSpeed(fd_, kBaud)) {
        const int code = errno;
        Fail(code, "cannot set the line to 28800 baud 8N1 (" + std::string(std::strerror(code)) + ")");
        return false;
    }
    SetLine(TIOCM_DTR, false);
    SetLine(TIOCM_RTS, false);
    ::tcflush(fd_, TCIOFLUSH);
    return true;
}

void SerialPortPosix::RequestLowLatency(const std::string& location)
{
#ifdef __linux__
    // The driver otherwise may hold received bytes for up to 16 ms, which
    // every acknowledgement of a download would wait for.
    serial_struct serial{};
    if (ioctl(fd_, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        if (ioctl(fd_, TIOCSSERIAL, &serial) != 0 && Trace())
            DebugPrintf("Serial port %s: low latency mode refused (errno %d)", location.c_str(), errno);
    } else if (Trace()) {
        DebugPrintf("Serial port %s: low latency mode not available (errno %d)", location.c_str(), errno);
    }
    // FTDI adapters buffer for their latency timer (16 ms by default) on top of that.
    std::error_code ec;
    const std::filesystem::path device = std::filesystem::canonical(location, ec);
    if (ec)
        return;
    const std::filesystem::path timer =
        std::filesystem::path("/sys/bus/usb-serial/devices") / device.filename() / "latency_timer";
    if (std::filesystem::exists(timer, ec)) {
        std::ofstream out(timer);
        out << "1\n";
        out.flush();
        if (!out && Trace())
            DebugPrintf("Serial port %s: cannot set the FTDI latency timer (%s not writable)", location.c_str(),
                        timer.c_str());
    }
#else
    (void)location;
#endif
}

void SerialPortPosix::Close()
{
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);  // also lets go of the lock
    }
    fd_ = -1;
    lost_ = false;
    received_.clear();
}

void SerialPortPosix::SetLine(int line, bool on)
{
    if (fd_ < 0)
        return;
    // A pseudo terminal has no control lines; the line test then finds no module.
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && Trace())
        DebugPrintf("Serial port %s: cannot set a control line (errno %d)", location_.c_str(), errno);
}

size_t SerialPortPosix::Write(const uint8_t* data, size_t size)
{
    if (fd_ < 0)
        return 0;
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = ::write(fd_, data + sent, size - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        const int code = n < 0 ? errno : EIO;
        if (code == EINTR)
            continue;
        if (code == EAGAIN || code == EWOULDBLOCK) {
            pollfd p{fd_, POLLOUT, 0};
            const int ready = ::poll(&p, 1, kWriteTimeoutMs);
            if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                // What the driver still holds of this write is dropped with it.
                ::tcflush(fd_, TCOFLUSH);
                Fail(ETIMEDOUT, "the port took no data for " + std::to_string(kWriteTimeoutMs / 1000) + " s");
                return sent;
            }
            lost_ = true;
            Fail(EIO, "the device went away");
            return sent;
        }
        lost_ = lost_ || DeviceGone(code);
        Fail(code, std::strerror(code));
        return sent;
    }
    return sent;
}

bool SerialPortPosix::Pump(int timeoutMs)
{
    if (fd_ < 0 || lost_)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    const size_t before = received_.size();
    for (;;) {
        const int events = PollUntil(fd_, POLLIN, deadline);
        if (events <= 0)
            break;
        uint8_t buffer[kChunkSize];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            received_.insert(received_.end(), buffer, buffer + n);
            break;
        }
        const int code = n < 0 ? errno : EIO;
        if (code == EINTR || ((code == EAGAIN || code == EWOULDBLOCK) && !(events & (POLLHUP | POLLERR | POLLNVAL))))
            continue;
        // Readable but nothing to read, a hang-up, or a failed read: the device is gone.
        lost_ = true;
        Fail(code, "the device went away (" + std::string(std::strerror(code)) + ")");
        break;
    }
    return received_.size() > before;
}

size_t SerialPortPosix::BytesWaiting()
{
    // With a handler attached, arriving bytes go to it when the owner polls.
    if (received_.empty() && !handler_)
        Pump(0);
    return received_.size();
}

bool SerialPortPosix::ReadByte(uint8_t& byte)
{
    if (received_.empty() && !handler_)
        Pump(0);
    if (received_.empty()) {
        if (!lost_)
            Fail(EAGAIN, "no byte waiting");
        return false;
    }
    byte = received_.front();
    received_.pop_front();
    return true;
}

bool SerialPortPosix::WaitForData(int timeoutMs)
{
    if (!received_.empty())
        return true;
    // A closed or failed port (a device pulled out) answers at once; the wait
    // still lasts its time, so that the link's time-outs do not spin.
    const auto start = Clock::now();
    if (fd_ >= 0 && Pump(timeoutMs)) {
        Deliver();
        return !received_.empty();
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (elapsed < timeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs - elapsed));
    return false;
}

void SerialPortPosix::SetDTR(bool on) { SetLine(TIOCM_DTR, on); }

void SerialPortPosix::SetRTS(bool on) { SetLine(TIOCM_RTS, on); }

bool SerialPortPosix::DSR()
{
    int lines = 0;
    return fd_ >= 0 && ::ioctl(fd_, TIOCMGET, &lines) == 0 && (lines & TIOCM_DSR) != 0;
}

void SerialPortPosix::AttachChunkHandler(ChunkHandler handler)
{
    handler_ = std::move(handler);
    Deliver();
}

void SerialPortPosix::DetachChunkHandler() { handler_ = nullptr; }

void SerialPortPosix::PollEvents()
{
    if (!handler_)
        return;
    // A few driver reads a turn keep up with any line and keep the owner's loop free.
    for (int reads = 0; reads < 16 && handler_ && Pump(0); ++reads)
        Deliver();
    Deliver();
}

void SerialPortPosix::Deliver()
{
    while (handler_ && !received_.empty()) {
        std::vector<uint8_t> chunk(received_.begin(), received_.end());
        received_.clear();
        // The handler may detach itself; keep it alive for this call.
        ChunkHandler handler = handler_;
        handler(chunk.data(), chunk.size());
    }
}
