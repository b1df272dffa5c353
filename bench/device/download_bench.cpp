// Download speed: a 31 KB image to the virtual module paced at 28800 baud, against the time its
// bytes need on the wire and against the floor of a stop-and-wait protocol.
//
// Measured on the 15-core build machine, shared with other builds, same run each:
// before the line's answers left from the byte's arrival and the wait for the
// last byte stopped sleeping early, 1.062 of the floor (1.115 of the bytes
// alone), at load 25; after, 1.0022 of the floor (1.052 of the bytes), at load
// 7, and 1.005 at load 22. Since the download refuses an image that leaves the
// module no room for its stack and heap, the image is 31 KB with a header the
// module can start: 0.99986 of the floor (1.050 of the bytes), at load 2.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "app/options.h"
#include "device/tsxcomm.h"
#include "linker/tov_layout.h"
#include "counting_port.h"
#include "vm/virtual_port.h"

namespace {

// One byte at 28800 baud, 8N1: ten bits.
constexpr double kByteSeconds = 10.0 / 28800.0;

void BM_Download31K(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::mt19937 random(7);
    std::vector<uint8_t> image(size);
    for (uint8_t& b : image)
        b = static_cast<uint8_t>(random());  // escapes included, as in real images
    // A header the module can start: no statics, the stack at the image's
    // end (the download refuses an image leaving no room for stack and heap).
    image[tov::kStaticBytesAt] = 0;
    image[tov::kStackBaseAt] = image[tov::kStackBaseAt + 1] = 0;

    VirtualPort virtualPort;
    VirtualLine line = virtualPort.Line();
    line.paced = true;
    virtualPort.SetLine(line);
    CountingPort port(virtualPort);
    DeviceLinkSettings settings;
    settings.fixedPort = 1;

    double measured = 0, wire = 0, floor = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSXComm comm(port, DeviceClock::System(), settings);
        comm.Open();
        // Everything of the connection has arrived; count the download alone.
        port.ResetCounts();
        std::vector<uint8_t> copy = image;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        comm.DownloadTovFile(copy.data(), copy.size(), false);
        auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        measured += std::chrono::duration<double>(end - start).count();
        // The line is full duplex: the busier direction sets the pace. The
        // module sends each echo and an acknowledgement per command.
        wire += static_cast<double>(std::max(port.toModule, port.toHost)) * kByteSeconds;
        // Stop and wait: each command (a block, the configuration query, the
        // load command) goes out whole, then its last byte's echo and the
        // module's answer come back before the next may start. The echoes of
        // the other bytes overlap the sending. So the floor is the bytes to the
        // module plus, per exchange, one echo and the answer: the bytes received
        // plus one byte a exchange.
        floor += static_cast<double>(port.toHost + port.exchanges) * kByteSeconds;
        runs++;
        comm.Close();
        state.ResumeTiming();
    }
    state.counters["measured_s"] = measured / runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["floor_s"] = floor / runs;
    state.counters["ratio_bytes"] = measured / wire;
    state.counters["ratio_floor"] = measured / floor;
    state.counters["exchanges"] = static_cast<double>(port.exchanges);
    state.counters["bytes_sent"] = static_cast<double>(port.toModule);
    state.counters["bytes_received"] = static_cast<double>(port.toHost);
}

BENCHMARK(BM_Download31K)->Arg(31 * 1024)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
