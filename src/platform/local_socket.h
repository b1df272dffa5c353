#pragma once
// LocalSocket: one connected Unix-domain stream socket with time-limited writes and reads.

#include <QString>
#include <cstddef>
#include <string>

// Plain POSIX, so the single-instance hand-off and the resident compiler's
// client need no network library at start-up, and work from any thread and
// without an event loop. A name without a folder stands for a socket in the
// temporary folder (as Qt's local sockets place such names).
class LocalSocket {
public:
    enum class Read { Data, Ended, TimedOut, Failed };

    LocalSocket() = default;
    // Takes over an already connected descriptor (a server's accepted connection).
    explicit LocalSocket(int descriptor) : fd_(descriptor) {}
    ~LocalSocket() { Close(); }
    LocalSocket(LocalSocket&& other) noexcept : fd_(other.Release()) {}
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    // The file path a socket name stands for.
    static QString PathOf(const QString& name);

    // Connects within timeoutMs; false when nothing listens on the name
    // (no such socket, a socket left by a process that ended, a name too long).
    bool Connect(const QString& name, int timeoutMs);
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // Sends all of data within timeoutMs; false when the peer went away or
    // the time ran out.
    bool WriteAll(const char* data, size_t size, int timeoutMs);
    bool WriteAll(const std::string& data, int timeoutMs) { return WriteAll(data.data(), data.size(), timeoutMs); }
    // Waits at most timeoutMs for bytes and appends those there to into
    // (Data); Ended when the peer closed its end and nothing is left.
    Read ReadSome(std::string& into, int timeoutMs);
    // Appends what can be read without waiting (Data, possibly nothing), or
    // tells that the peer ended or the connection failed.
    Read ReadAvailable(std::string& into);

    void Close();
    int Release();

private:
    int fd_ = -1;
};
