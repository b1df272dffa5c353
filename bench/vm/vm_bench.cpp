// Benchmarks of the virtual module: interpreter throughput on CPU-bound code, and the virtual port per byte.
//
// The three loops are the methods of JavaLoops.java, instruction for
// instruction; a fourth, of nops, shows what the dispatch alone costs. After
// the Google Benchmark runs, each of the three is timed against
// the same method on the JDK's interpreter (`java -Xint`) in this run,
// alternating the two, and the ratio of their times is printed. The figures
// measured and what they leave: README.md beside this file.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "test_image.h"
#include "vm/virtual_port.h"
#include "vm/vm_interpreter.h"

extern char** environ;

namespace {

class QuietHost : public VmHost {
public:
    void TerminalText(const uint8_t*, size_t) override {}
    TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
};

// One of the loops: its device code (a static method of one parameter, the
// rounds) and the rounds one timed run takes.
struct Loop {
    const char* name;  // as JavaLoops takes it
    uint8_t localBytes;
    std::vector<uint8_t> code;  // a helper's address is patched in at kSelf
    int rounds;
};

constexpr uint8_t kSelf = 0xEE;  // placeholder byte pair for the method's own record

// i++; x ^= i; x += i << 1 while i < 30000; rounds times.
Loop Arithmetic()
{
    return {"arithmetic", 4,
            {
                j_iconst_0, j_istore_1,                                        // 0: x = 0
                j_iconst_0, j_istore_2,                                        // 2: i = 0
                j_iinc, 2, 1,                                                  // 4: i++
                j_iload_1, j_iload_2, j_ixor, j_istore_1,                      // 7: x ^= i
                j_iload_1, j_iload_2, j_iconst_1, j_ishl, j_iadd, j_istore_1,  // 11: x += i << 1
                j_iload_2, j_sipush, Hi(30000), Lo(30000),                     // 17
                j_if_icmplt, 0xFF, 0xEF,                                       // 21: back to 4
                j_iinc, 0, 0xFF,                                               // 24: --rounds
                j_iload_0, j_ifgt, 0xFF, 0xE6,                                 // 27: at 28, back to 2
                j_iload_1, j_ireturn,                                          // 31
            },
            40};
}

// a[i] = i; x = a[i] for i < 64, with the array's checks; rounds times.
Loop Array()
{
    return {"array", 6,
            {
                j_bipush, 64, j_newarray, 0, j_istore_1,     // 0: a = new int[64]
                j_iconst_0, j_istore_2,                      // 5: x = 0
                j_iconst_0, j_istore_3,                      // 7: i = 0
                j_iload_1, j_iload_3, j_iload_3, j_iastore,  // 9: a[i] = i
                j_iload_1, j_iload_3, j_iaload, j_istore_2,  // 13: x = a[i]
                j_iinc, 3, 1,                                // 17: i++
                j_iload_3, j_bipush, 64, j_if_icmplt, 0xFF, 0xF2,  // 20: at 23, back to 9
                j_iinc, 0, 0xFF,                             // 26: --rounds
                j_iload_0, j_ifgt, 0xFF, 0xE9,               // 29: at 30, back to 7
                j_iload_2, j_ireturn,                        // 33
            },
            20000};
}

// x += fib(20), rounds times: the calls and returns of a recursion.
Loop Calls()
{
    return {"calls", 2,
            {
                j_iconst_0, j_istore_1,                                    // 0: x = 0
                j_iload_1, j_bipush, 20, j_invokestatic, kSelf, kSelf,     // 2: fib(20)
                j_iadd, j_istore_1,                                        // 8
                j_iinc, 0, 0xFF,                                           // 10: --rounds
                j_iload_0, j_ifgt, 0xFF, 0xF4,                             // 13: at 14, back to 2
                j_iload_1, j_ireturn,                                      // 17
            },
            60};
}

// 250 nops and a count down, rounds times: no work but the dispatch, so its
// rate is the most any loop can reach (no Java counterpart; javac emits no nops).
Loop DispatchFloor()
{
    std::vector<uint8_t> code(250, j_nop);                          // 0
    code.insert(code.end(), {j_iinc, 0, 0xFF, j_iload_0, j_ifgt});  // 250: at 254, back to 0
    int16_t back = -254;
    code.insert(code.end(), {Hi(static_cast<uint16_t>(back)), Lo(static_cast<uint16_t>(back)), j_iconst_0, j_ireturn});
    return {"floor", 2, code, 30000};
}

// fib(n) as javac compiles it.
std::vector<uint8_t> Fib(uint16_t self)
{
    return {
        j_iload_0, j_iconst_2, j_if_icmpge, 0, 5,                              // 0: if (n >= 2) goto 7
        j_iload_0, j_ireturn,                                                  // 5
        j_iload_0, j_iconst_1, j_isub, j_invokestatic, Hi(self), Lo(self),     // 7: fib(n - 1)
        j_iload_0, j_iconst_2, j_isub, j_invokestatic, Hi(self), Lo(self),     // 13: fib(n - 2)
        j_iadd, j_ireturn,                                                     // 19
    };
}

// The image: main calls the loop's method with the rounds and ends.
std::vector<uint8_t> LoopImage(const Loop& loop, int rounds)
{
    TestImage t;
    uint16_t object = t.Class(0xFFFF, 0);
    uint16_t throwable = t.Class(object, 2);
    uint16_t throwVm = t.Method(2, 0);
    uint16_t oom = t.Class(throwable, 2);
    uint16_t string = t.Class(object, 4);
    t.Class(object, 0);
    uint16_t main = t.Method(0, 0);
    uint16_t method = t.Method(2, loop.localBytes);
    uint16_t fib = t.Method(2, 0);
    t.Code(throwVm, {j_new, Hi(throwable), Lo(throwable), j_athrow});
    t.Code(main, {j_sipush, Hi(rounds), Lo(rounds), j_invokestatic, Hi(method), Lo(method), j_pop, j_return});
    std::vector<uint8_t> code = loop.code;
    for (size_t i = 0; i + 1 < code.size(); ++i)
        if (code[i] == j_invokestatic && code[i + 1] == kSelf) {
            code[i + 1] = Hi(fib);
            code[i + 2] = Lo(fib);
        }
    t.Code(method, code);
    t.Code(fib, Fib(fib));
    t.Strings(string, object, {});
    return t.Finish(main, object, throwVm, oom);
}

// Runs the program to its end; returns the instructions it took (0: it failed).
uint64_t RunToEnd(VmInterpreter& vm)
{
    if (!vm.StartProgram())
        return 0;
    VmStop stop;
    do {
        stop = vm.Run(100000000);
    } while (stop == VmStop::Budget);
    return stop == VmStop::Ended && !vm.LastException().present ? vm.InstructionCount() : 0;
}

void BM_Loop(benchmark::State& state, Loop (*make)())
{
    Loop loop = make();
    std::vector<uint8_t> image = LoopImage(loop, loop.rounds);
    QuietHost host;
    ManualVmClock clock;
    VmInterpreter vm(host, clock);
    vm.LoadImage(image.data(), image.size());
    uint64_t instructions = 0;
    for (auto _ : state) {
        uint64_t n = RunToEnd(vm);
        if (n == 0) {
            state.SkipWithError("program failed");
            return;
        }
        instructions += n;
    }
    state.SetItemsProcessed(static_cast<int64_t>(instructions));
}
BENCHMARK_CAPTURE(BM_Loop, ArithmeticLoop, Arithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loop, ArrayLoop, Array)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loop, RecursiveCalls, Calls)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loop, DispatchFloor, DispatchFloor)->Unit(benchmark::kMillisecond);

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

// ---- The baseline: the same loops on `java -Xint`, in this run ----

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs JavaLoops on the JDK's interpreter; the nanoseconds of each repetition
// (empty when java could not be run). No shell: the arguments go as they are.
std::vector<double> JavaTimes(const char* loop, int rounds, int repetitions)
{
    std::string roundsText = std::to_string(rounds), repetitionsText = std::to_string(repetitions);
    std::vector<const char*> argv = {JAVA_EXE,  "-Xint", "-cp", JAVA_LOOPS_DIR, "JavaLoops", loop,
                                     roundsText.c_str(), repetitionsText.c_str(), nullptr};
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, JAVA_EXE, &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (rc == 0) {
        char buffer[256];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::vector<double> times;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        times.push_back(std::stod(text.substr(at, end - at)));
        at = end + 1;
    }
    return times;
}

// The loop on the virtual module: instructions and the nanoseconds of each repetition.
std::vector<double> VmTimes(const Loop& loop, int repetitions, uint64_t& instructions)
{
    std::vector<uint8_t> image = LoopImage(loop, loop.rounds);
    QuietHost host;
    ManualVmClock clock;
    VmInterpreter vm(host, clock);
    vm.LoadImage(image.data(), image.size());
    std::vector<double> times;
    for (int r = 0; r < repetitions; ++r) {
        auto start = std::chrono::steady_clock::now();
        instructions = RunToEnd(vm);
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

// The first repetition of each side warms up (class loading on the JDK, caches
// on both) and is left out. On a loaded machine the medians move with the
// load; the fastest runs of each side, taken over five alternations, are
// the steadier comparison: both are printed.
void CompareWithJava()
{
    if (access(JAVA_EXE, X_OK) != 0) {
        std::printf("\njava -Xint baseline: %s not found, no ratio\n", JAVA_EXE);
        return;
    }
    constexpr int kTurns = 5, kRepetitions = 5;
    std::printf("\nAgainst java -Xint, same instructions, same run (%d alternations, %d timed runs each side):\n",
                kTurns, kTurns * (kRepetitions - 1));
    std::printf("%-12s %14s %10s %10s %7s %12s %12s %7s\n", "loop", "instructions", "vm ms", "java ms", "ratio",
                "vm ms med", "java ms med", "ratio");
    for (Loop (*make)() : {Arithmetic, Array, Calls}) {
        Loop loop = make();
        std::vector<double> vm, java;
        uint64_t instructions = 0;
        bool failed = false;
        for (int turn = 0; turn < kTurns && !failed; ++turn) {
            std::vector<double> j = JavaTimes(loop.name, loop.rounds, kRepetitions);
            std::vector<double> v = VmTimes(loop, kRepetitions, instructions);
            failed = j.size() != static_cast<size_t>(kRepetitions) || instructions == 0;
            if (!failed) {
                java.insert(java.end(), j.begin() + 1, j.end());
                vm.insert(vm.end(), v.begin() + 1, v.end());
            }
        }
        if (failed) {
            std::printf("%-12s failed to run\n", loop.name);
            continue;
        }
        double vmBest = *std::min_element(vm.begin(), vm.end()) / 1e6;
        double javaBest = *std::min_element(java.begin(), java.end()) / 1e6;
        double vmMedian = Median(vm) / 1e6, javaMedian = Median(java) / 1e6;
        std::printf("%-12s %14llu %10.2f %10.2f %7.2f %12.2f %12.2f %7.2f\n", loop.name,
                    static_cast<unsigned long long>(instructions), vmBest, javaBest, vmBest / javaBest, vmMedian,
                    javaMedian, vmMedian / javaMedian);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // --no_java leaves the baseline out (when only the benchmarks are wanted).
    bool java = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no_java") == 0) {
            java = false;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (java)
        CompareWithJava();
    return 0;
}
