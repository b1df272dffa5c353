#pragma once
// CountingPort: the virtual module's port with a count of the bytes each way and of the exchanges,
// for faults on the n-th byte and for the wire time of a download.

#include <cstdint>

#include "forwarding_port.h"
#include "vm/virtual_port.h"

class CountingPort : public ForwardingPort {
public:
    explicit CountingPort(VirtualPort& port) : ForwardingPort(port) {}
    void Close() override
    {
        // Bytes left in the pipe at close were still counted by the line.
        while (Inner().BytesWaiting() > 0) {
            uint8_t b;
            if (!ReadByte(b))
                break;
        }
        Inner().Close();
    }
    size_t Write(const uint8_t* d, size_t n) override
    {
        size_t w = Inner().Write(d, n);
        if (Inner().IsOpen()) {
            toModule += w;
            // A write after the module's answer starts the next exchange.
            if (w > 0 && answered_) {
                exchanges++;
                answered_ = false;
            }
        }
        return w;
    }
    bool ReadByte(uint8_t& b) override
    {
        bool ok = Inner().ReadByte(b);
        if (ok) {
            toHost++;
            answered_ = true;
        }
        return ok;
    }
    void ResetCounts()
    {
        toModule = toHost = exchanges = 0;
        answered_ = true;
    }

    uint64_t toModule = 0, toHost = 0;
    // Writes that followed a read (or came first): the exchanges of a stop-and-wait protocol.
    uint64_t exchanges = 0;

private:
    bool answered_ = true;
};
