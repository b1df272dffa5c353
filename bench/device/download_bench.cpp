// Download speed: a 32 KB image to the virtual module paced at 28800 baud, against the time its bytes need on the wire.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "app/options.h"
#include "device/tsxcomm.h"
#include "vm/virtual_port.h"

namespace {

// Counts what goes each way so the wire time can be worked out.
class CountingPort : public CommPort {
public:
    explicit CountingPort(VirtualPort& port) : port_(port) {}
    void SelectPort(int n) override { port_.SelectPort(n); }
    int SelectedPort() const override { return port_.SelectedPort(); }
    bool Open() override { return port_.Open(); }
    void Close() override { port_.Close(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    std::string ErrorText() const override { return port_.ErrorText(); }
    size_t Write(const uint8_t* d, size_t n) override
    {
        size_t w = port_.Write(d, n);
        sent += w;
        return w;
    }
    size_t BytesWaiting() override { return port_.BytesWaiting(); }
    bool ReadByte(uint8_t& b) override
    {
        bool ok = port_.ReadByte(b);
        received += ok;
        return ok;
    }
    bool WaitForData(int ms) override { return port_.WaitForData(ms); }
    void SetDTR(bool on) override { port_.SetDTR(on); }
    void SetRTS(bool on) override { port_.SetRTS(on); }
    bool DSR() override { return port_.DSR(); }
    void AttachChunkHandler(ChunkHandler h) override { port_.AttachChunkHandler(std::move(h)); }
    void DetachChunkHandler() override { port_.DetachChunkHandler(); }

    uint64_t sent = 0, received = 0;

private:
    VirtualPort& port_;
};

// One byte at 28800 baud, 8N1: ten bits.
constexpr double kByteSeconds = 10.0 / 28800.0;

void BM_Download32K(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::mt19937 random(7);
    std::vector<uint8_t> image(size);
    for (uint8_t& b : image)
        b = static_cast<uint8_t>(random());  // escapes included, as in real images

    VirtualPort virtualPort;
    VirtualLine line = virtualPort.Line();
    line.paced = true;
    virtualPort.SetLine(line);
    CountingPort port(virtualPort);
    Options = tOptions();
    Options.DebugPort = 1;

    double measured = 0, wire = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSXComm comm(port);
        comm.Open();
        // Everything of the connection has arrived; count the download alone.
        port.sent = port.received = 0;
        std::vector<uint8_t> copy = image;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        comm.DownloadTovFile(copy.data(), copy.size(), false);
        auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        measured += std::chrono::duration<double>(end - start).count();
        // The line is full duplex: the busier direction sets the pace. The
        // module sends each echo and an acknowledgement per command.
        wire += static_cast<double>(std::max(port.sent, port.received)) * kByteSeconds;
        runs++;
        comm.Close();
        state.ResumeTiming();
    }
    state.counters["measured_s"] = measured / runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["ratio"] = measured / wire;
    state.counters["bytes_sent"] = static_cast<double>(port.sent);
    state.counters["bytes_received"] = static_cast<double>(port.received);
}

BENCHMARK(BM_Download32K)->Arg(32 * 1024)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
