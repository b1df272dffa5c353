#pragma once
// PtyModule: the far end of a pseudo-terminal pair, answered by the virtual module on a thread of its own.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "vm/virtual_port.h"

class PtyModule {
public:
    // Opens the far end by its path (a pseudo terminal socat made).
    explicit PtyModule(const std::string& path) : PtyModule(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    // Takes the far end as an open descriptor (a pseudo terminal's master) and closes it at the end.
    explicit PtyModule(int fd) : fd_(fd)
    {
        if (fd_ < 0)
            return;
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
        module.Open();
        thread_ = std::thread([this] { Run(); });
    }
    ~PtyModule()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    PtyModule(const PtyModule&) = delete;
    PtyModule& operator=(const PtyModule&) = delete;

    bool Ok() const { return fd_ >= 0; }
    // The reset a person gives the module at its end: a pseudo terminal carries no DTR.
    void PressReset()
    {
        module.SetDTR(true);
        module.SetDTR(false);
    }
    VirtualPort module;

private:
    void Run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 2) > 0) {
                uint8_t buffer[512];
                ssize_t n = ::read(fd_, buffer, sizeof buffer);
                if (n > 0)
                    module.Write(buffer, static_cast<size_t>(n));
            }
            std::vector<uint8_t> out;
            uint8_t b;
            while (module.BytesWaiting() > 0 && module.ReadByte(b))
                out.push_back(b);
            if (!out.empty())
                [[maybe_unused]] ssize_t n = ::write(fd_, out.data(), out.size());
        }
    }
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
