#pragma once
// Rfc2217Listener: serves one CommPort as a remote serial port over TCP, to one client at a time.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "device/comm_port.h"

// The port is opened when a client connects and closed (DTR and RTS dropped)
// when it leaves, as if the client had plugged its cable in and pulled it
// out. A client that connects while another is served is accepted and closed
// at once, so it sees the refusal instead of waiting. POSIX sockets, as in
// Rfc2217Port.
class Rfc2217Listener {
public:
    using Log = std::function<void(const std::string&)>;
    static constexpr int kHandoverMs = 500;

    Rfc2217Listener(CommPort& port, std::string signature, Log log = nullptr);
    ~Rfc2217Listener();

    // Binds and listens; host empty means the loopback address; tcpPort 0 lets the system choose.
    bool Listen(const std::string& host, int tcpPort, std::string& error);
    // "127.0.0.1:4000" or "[::1]:4000": where it listens.
    std::string Address() const { return address_; }
    int TcpPort() const { return tcpPort_; }

    // Serves clients until Stop is called (from any thread).
    void Run();
    void Stop();

private:
    // Serves one client; a client that came while it left is returned for serving next (else -1).
    int Serve(int client, const std::string& who, std::string& nextWho);
    bool Send(int client, const std::vector<uint8_t>& bytes);
    void Say(const std::string& text);

    CommPort& port_;
    std::string signature_;
    Log log_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::string address_;
    int tcpPort_ = 0;
    std::mutex sendMutex_;  // the session and the client socket, shared with the port's reader
};
