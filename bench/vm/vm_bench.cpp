// Benchmarks of the virtual module: interpreter throughput on CPU-bound code, and the virtual port per byte.
#include <benchmark/benchmark.h>

#include "test_image.h"
#include "vm/virtual_port.h"
#include "vm/vm_interpreter.h"

namespace {

class QuietHost : public VmHost {
public:
    void TerminalText(const uint8_t*, size_t) override {}
    TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
};

// Runs a program that never ends for the benchmark's iterations, counting instructions.
void RunForever(benchmark::State& state, const TestProgram& p)
{
    QuietHost host;
    ManualVmClock clock;
    VmInterpreter vm(host, clock);
    vm.LoadImage(p.image.data(), p.image.size());
    if (!vm.StartProgram()) {
        state.SkipWithError("program does not start");
        return;
    }
    const uint64_t before = vm.InstructionCount();
    for (auto _ : state) {
        if (vm.Run(1000000) != VmStop::Budget) {
            state.SkipWithError("program stopped");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(vm.InstructionCount() - before));
}

// Arithmetic, locals and a backward branch: i = 0; for (;;) { i++; x ^= i; x += i << 1; if (i < 30000) continue; i = 0; }
void BM_ArithmeticLoop(benchmark::State& state)
{
    TestProgram p = TestProgram::Make({
        j_iconst_0, j_istore_0,                       // 0: i = 0
        j_iinc, 0, 1,                                 // 2: i++
        j_iload_1, j_iload_0, j_ixor, j_istore_1,     // 5: x ^= i
        j_iload_1, j_iload_0, j_iconst_1, j_ishl, j_iadd, j_istore_1,  // 9: x += i << 1
        j_iload_0, j_sipush, Hi(30000), Lo(30000),    // 15
        j_if_icmplt, 0xFF, 0xEF,                      // 19: back to 2 (-17)
        j_goto, 0xFF, 0xEA,                           // 22: back to 0 (-22)
    });
    RunForever(state, p);
}
BENCHMARK(BM_ArithmeticLoop);

// Calls and returns: fib(20) over and over.
void BM_RecursiveCalls(benchmark::State& state)
{
    TestProgram shape = TestProgram::Make({});
    uint16_t f = shape.helper;
    std::vector<uint8_t> fib = {
        j_iload_0, j_iconst_2, j_if_icmpge, 0, 5,     // 0: if (n >= 2) goto 7
        j_iload_0, j_ireturn,                         // 5
        j_iload_0, j_iconst_1, j_isub, j_invokestatic, Hi(f), Lo(f),  // 7: fib(n - 1)
        j_iload_0, j_iconst_2, j_isub, j_invokestatic, Hi(f), Lo(f),  // 13: fib(n - 2)
        j_iadd, j_ireturn,                            // 19
    };
    TestProgram p = TestProgram::Make({j_bipush, 20, j_invokestatic, Hi(f), Lo(f), j_pop, j_goto, 0xFF, 0xFA}, fib);
    RunForever(state, p);
}
BENCHMARK(BM_RecursiveCalls);

// Array stores and loads with bounds checks.
void BM_ArrayLoop(benchmark::State& state)
{
    TestProgram p = TestProgram::Make({
        j_bipush, 64, j_newarray, 0, j_istore_2,      // 0: a = new int[64]
        j_iconst_0, j_istore_0,                       // 5: i = 0
        j_iload_2, j_iload_0, j_iload_0, j_iastore,   // 7: a[i] = i
        j_iload_2, j_iload_0, j_iaload, j_istore_1,   // 11: x = a[i]
        j_iinc, 0, 1,                                 // 15
        j_iload_0, j_bipush, 64, j_if_icmplt, 0xFF, 0xF2,  // 18: at 21, back to 7 (-14)
        j_goto, 0xFF, 0xED,                           // 24: back to 5 (-19)
    });
    RunForever(state, p);
}
BENCHMARK(BM_ArrayLoop);

// VirtualPort: bytes written and their echoes read back, per byte (unpaced).
void BM_VirtualPortEchoPerByte(benchmark::State& state)
{
    VirtualPort port;
    port.Open();
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> out(n, 0x42);
    for (auto _ : state) {
        port.Write(out.data(), n);
        size_t got = 0;
        uint8_t b;
        while (got < n) {
            if (!port.ReadByte(b)) {
                port.WaitForData(1000);
                continue;
            }
            ++got;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_VirtualPortEchoPerByte)->Arg(1)->Arg(16)->Arg(512)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
