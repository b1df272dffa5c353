#pragma once
// CountingPort: the virtual module's port with a count of the bytes each way, for faults on the
// n-th byte and for the wire time of a download.

#include <cstdint>

#include "vm/virtual_port.h"

class CountingPort : public CommPort {
public:
    explicit CountingPort(VirtualPort& port) : port_(port) {}
    void SelectPort(int n) override { port_.SelectPort(n); }
    int SelectedPort() const override { return port_.SelectedPort(); }
    bool Open() override { return port_.Open(); }
    void Close() override
    {
        // Bytes left in the pipe at close were still counted by the line.
        while (port_.BytesWaiting() > 0) {
            uint8_t b;
            if (!ReadByte(b))
                break;
        }
        port_.Close();
    }
    bool IsOpen() const override { return port_.IsOpen(); }
    std::string ErrorText() const override { return port_.ErrorText(); }
    size_t Write(const uint8_t* d, size_t n) override
    {
        size_t w = port_.Write(d, n);
        if (port_.IsOpen())
            toModule += w;
        return w;
    }
    size_t BytesWaiting() override { return port_.BytesWaiting(); }
    bool ReadByte(uint8_t& b) override
    {
        bool ok = port_.ReadByte(b);
        if (ok)
            toHost++;
        return ok;
    }
    bool WaitForData(int ms) override { return port_.WaitForData(ms); }
    void SetDTR(bool on) override { port_.SetDTR(on); }
    void SetRTS(bool on) override { port_.SetRTS(on); }
    bool DSR() override { return port_.DSR(); }
    void AttachChunkHandler(ChunkHandler h) override { port_.AttachChunkHandler(std::move(h)); }
    void DetachChunkHandler() override { port_.DetachChunkHandler(); }

    uint64_t toModule = 0, toHost = 0;

private:
    VirtualPort& port_;
};
