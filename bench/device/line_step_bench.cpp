// Latency of a debugger line step on the virtual module, paced at 28800 baud and unpaced, against the wire time of its bytes.

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/status.h"
#include "counting_port.h"
#include "device/cdebug_controller.h"
#include "device/program_session.h"
#include "linker/link_program.h"
#include "vm/virtual_port.h"

namespace {

// One byte at 28800 baud, 8N1: ten bits.
constexpr double kByteSeconds = 10.0 / 28800.0;

// Links, downloads and resets the program, then attaches the debugger, all before the timing loop;
// the loop then steps on from wherever the previous step stopped.
void BM_LineStep(benchmark::State& state)
{
    const bool paced = state.range(0) != 0;
    VirtualPort virtualPort;
    // Reads the current line settings and writes them back with only the pacing changed.
    VirtualLine line = virtualPort.Line();
    line.paced = paced;
    virtualPort.SetLine(line);
    CountingPort port(virtualPort);
    DeviceLinkSettings settings;
    settings.fixedPort = 1;
    ProgramSession session(port, settings);
    session.SetProgram(LinkProgram(LinkSettings{"LineSteps", {CORVANE_LIB_DIR, PROGRAMS_DIR}}));
    session.Connect();
    session.Download(DownloadMode::Debug);
    session.Reset(false);
    CDebugController debug;
    debug.SetSession(&session);
    // get() passes a bare pointer without ownership. The controller is declared after the session
    // and so is destroyed before it.
    debug.SetLinker(session.Program().linker.get());
    debug.DownloadBreakpointList();
    debug.UpdateDebug();
    const std::string source = PROGRAMS_DIR "/LineSteps.java";

    double measured = 0;
    uint64_t toModule = 0, toHost = 0;
    int steps = 0, singleSteps = 0;
    for (auto _ : state) {
        // Zeroed before each step, so the sums below hold the bytes of the steps alone, without
        // the traffic of connecting and downloading.
        port.toModule = port.toHost = 0;
        const auto start = std::chrono::steady_clock::now();
        debug.StepInto(source);
        const auto end = std::chrono::steady_clock::now();
        measured += std::chrono::duration<double>(end - start).count();
        toModule += port.toModule;
        toHost += port.toHost;
        singleSteps += debug.LastStepCount() + 1;
        ++steps;
    }
    session.Close();
    // The line is full duplex: the busier direction sets the pace.
    const double wire = static_cast<double>(std::max(toModule, toHost)) * kByteSeconds;
    state.counters["step_ms"] = 1000 * measured / steps;
    // For example, 17280 bytes in the busier direction over 60 steps need 17280 * 10 / 28800 = 6
    // s, or 100 ms a step. The unpaced run is set against the same 28800 baud figure.
    state.counters["wire_ms"] = 1000 * wire / steps;
    state.counters["ratio"] = measured / wire;
    state.counters["instructions"] = static_cast<double>(singleSteps) / steps;
    state.counters["bytes_sent"] = static_cast<double>(toModule) / steps;
    state.counters["bytes_received"] = static_cast<double>(toHost) / steps;
}

// The fixed count gives both variants 60 steps. Real time is reported because waiting for the line
// uses little processor time.
BENCHMARK(BM_LineStep)->ArgName("paced")->Arg(1)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
