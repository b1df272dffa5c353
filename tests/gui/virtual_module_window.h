#pragma once
// Shared pieces of the window tests that build and run on the virtual module:
// the settings that point the window at the bundled compiler and the module, and a
// port that counts what the window does with it.

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/options.h"
#include "../unit/device/forwarding_port.h"

// The bundled compiler and class library; COM1 (the virtual module) first among
// portCount known ports, no fixed port, no serial trace, line steps.
inline void UseBundledCompilerAndVirtualModule(int portCount = 1)
{
    Options.CompilerPath = CORVANE_BIN_DIR "/corvane-javac";
    Options.ClassPath = CORVANE_LIB_DIR;
    Options.NumValidPorts = portCount;
    for (int i = 0; i < portCount; ++i)
        Options.ValidPorts[i] = i + 1;
    Options.DebugPort = 0;
    Options.debugComLevel = 0;
    Options.SingleStep = false;
}

// The window's port, counting the opens and the bytes the window sends.
class CountingPort : public ForwardingPort {
public:
    explicit CountingPort(std::unique_ptr<CommPort> inner) : ForwardingPort(std::move(inner)) {}
    std::atomic<int> opens{0};
    std::atomic<size_t> written{0};

    bool Open() override
    {
        ++opens;
        return Inner().Open();
    }
    size_t Write(const uint8_t* data, size_t size) override
    {
        written += size;
        return Inner().Write(data, size);
    }
};

// Passes the module's bytes to the link from the window's event loop, as the window's
// receive timer does, while the link says the program runs (at most seconds).
template <class Link, class Port>
void ServeWhileRunning(Link& comm, Port& port, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (comm.IsRunning() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        if (!port.WaitForData(20))
            continue;
        std::vector<uint8_t> chunk;
        uint8_t b;
        while (port.ReadByte(b))
            chunk.push_back(b);
        comm.HandleReceivedData(chunk.data(), chunk.size());
    }
}
