// Benchmarks of the virtual module: interpreter throughput on CPU-bound code, and the virtual port per byte.
//
// The three loops are the methods of JavaLoops.java, instruction for
// instruction; a fourth, of nops, shows what the dispatch alone costs. After
// the Google Benchmark runs, each of the three is timed against the same
// method on the JDK's interpreter (`java -Xint`, kept loaded) in this run, the
// two taking turns run by run on one CPU, and the ratios of their times are
// printed. The figures measured and what they leave: README.md beside this file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cpu_pin.h"
#include "java_loops_server.h"
#include "paired_timing.h"
#include "test_image.h"
#include "vm/virtual_port.h"
#include "vm/vm_interpreter.h"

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

// The product path (the translated stream), or the interpreter's own loop with --no_stream.
bool useStream = true;

void BM_Loop(benchmark::State& state, Loop (*make)())
{
    Loop loop = make();
    std::vector<uint8_t> image = LoopImage(loop, loop.rounds);
    QuietHost host;
    ManualVmClock clock;
    VmInterpreter vm(host, clock);
    vm.SetStream(useStream);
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

// ---- The baseline: the same loops on `java -Xint`, in this run, run by run in turn ----

// Whole stretches of about a second can run a third or more slower on a
// shared host, so the two sides take turns run by run: each pair of runs lies
// within some tens of milliseconds, and the median of the pairs' ratios is the
// figure such stretches move least. The warm-up rounds cover the first run of
// the module (two to three times its later ones) with room; the JDK's first
// runs are no slower than its later ones (the class is loaded at its start and
// nothing is compiled under -Xint).
constexpr int kWarmupPairs = 5;

struct ComparisonOptions {
    int pairs = 60;         // timed pairs a loop (--pairs=N)
    bool pin = true;        // vm_bench and the JDK on one CPU (--no_pin: not)
    bool pinCheck = false;  // also the pinned JDK against an unpinned one (--pin_check)
    bool printRuns = false; // every run's time, warm-ups included (--print_runs)
};

// The loop on the virtual module, one run at a time.
class VmSide {
public:
    VmSide(const Loop& loop, bool stream) : image_(LoopImage(loop, loop.rounds)), vm_(host_, clock_)
    {
        vm_.SetStream(stream);
        vm_.LoadImage(image_.data(), image_.size());
    }
    // Nanoseconds of one run to the end (negative: the program failed).
    double Run()
    {
        auto start = std::chrono::steady_clock::now();
        instructions_ = RunToEnd(vm_);
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        return instructions_ == 0 ? -1 : ns;
    }
    uint64_t Instructions() const { return instructions_; }

private:
    std::vector<uint8_t> image_;
    QuietHost host_;
    ManualVmClock clock_;
    VmInterpreter vm_;
    uint64_t instructions_ = 0;
};

// A side's runs, each printed as it ends when asked.
std::function<double()> Logged(const char* loop, const char* side, std::function<double()> run, bool print)
{
    if (!print)
        return run;
    return [loop, side, run] {
        double ns = run();
        std::printf("  %s %s %.2f\n", loop, side, ns / 1e6);
        return ns;
    };
}

void PrintPairHeader(const char* a, const char* b)
{
    std::printf("%-11s %13s %8s %8s %6s %8s %8s %6s %17s\n", "loop", "instructions", "", "fastest", "", "",
                "median", "", "pair ratio");
    std::printf("%-11s %13s %8s %8s %6s %8s %8s %6s %6s %10s\n", "", "", a, b, "ratio", a, b, "ratio", "median",
                "quartiles");
}

void PrintPairRow(const char* loop, uint64_t instructions, const PairSummary& s)
{
    std::string count = instructions ? std::to_string(instructions) : "";
    std::printf("%-11s %13s %8.2f %8.2f %6.2f %8.2f %8.2f %6.2f %6.2f %4.2f-%4.2f\n", loop, count.c_str(),
                s.fastestA / 1e6, s.fastestB / 1e6, s.fastestA / s.fastestB, s.medianA / 1e6, s.medianB / 1e6,
                s.medianA / s.medianB, s.ratioMedian, s.ratioLow, s.ratioHigh);
}

// Where vm_bench and the JDK run, in words.
std::string PinText(const ComparisonOptions& options, const CpuPin& pin)
{
    if (!options.pin)
        return "not pinned (--no_pin)";
    if (!pin.Pinned())
        return "not pinned: the CPU affinity could not be set (" + pin.Error() + ")";
    return "vm_bench and the JDK pinned to CPU " + std::to_string(pin.Cpu());
}

// Slow stretches slow the module more than the JDK (README.md), so a run that
// spent much of its time in one reads high. The module's own runs show it: in
// undisturbed runs its median lies within 15% of its fastest run, in
// disturbed ones 20 to 70% above it.
constexpr double kDisturbedMedian = 1.2;

void NoteDisturbedRun(const std::vector<Loop>& loops, const std::vector<PairedRuns>& comparisons)
{
    std::string slow;
    for (size_t i = 0; i < loops.size(); ++i) {
        if (comparisons[i].failed)
            continue;
        PairSummary s(comparisons[i]);
        if (s.medianA > kDisturbedMedian * s.fastestA) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%.2f (%s)", slow.empty() ? "" : ", ", s.medianA / s.fastestA,
                          loops[i].name);
            slow += text;
        }
    }
    if (!slow.empty())
        std::printf("Note: the module's median run took %s times its fastest: much of this run ran slow, which "
                    "slows the module more than the JDK, so those pair ratios read high; repeat on a quieter "
                    "machine.\n",
                    slow.c_str());
}

// Each loop's pairs of one side against another, taken in turn, and their figures.
std::vector<PairedRuns> ComparePairs(const std::vector<Loop>& loops, const char* nameA, const char* nameB,
                                     const std::function<double(size_t loop)>& a,
                                     const std::function<double(size_t loop)>& b, const ComparisonOptions& options,
                                     const std::function<uint64_t(size_t loop)>& instructions)
{
    std::vector<PairedRuns> comparisons(loops.size());
    for (size_t i = 0; i < loops.size(); ++i) {
        comparisons[i].a = Logged(loops[i].name, nameA, [&a, i] { return a(i); }, options.printRuns);
        comparisons[i].b = Logged(loops[i].name, nameB, [&b, i] { return b(i); }, options.printRuns);
    }
    TakePairs(comparisons, kWarmupPairs, options.pairs);
    PrintPairHeader(nameA, nameB);
    for (size_t i = 0; i < loops.size(); ++i)
        if (comparisons[i].failed)
            std::printf("%-11s failed to run\n", loops[i].name);
        else
            PrintPairRow(loops[i].name, instructions(i), PairSummary(comparisons[i]));
    return comparisons;
}

// The JDK's own threads share the pinned CPU with its timed runs: the pinned
// JDK against one spawned with the CPUs vm_bench had before, in pairs as above.
void ComparePinnedJava(const std::vector<Loop>& loops, CpuPin& pin, JavaLoopsServer& pinned,
                       const ComparisonOptions& options)
{
    if (!pin.Pinned()) {
        std::printf("\nNo pinned JDK to check (not pinned).\n");
        return;
    }
    JavaLoopsServer unpinned;
    bool started = pin.Unpin() && unpinned.Start(JAVA_EXE, JAVA_LOOPS_DIR);
    pin.Repin();
    std::printf("\nThe pinned JDK against an unpinned one (%s), pairs as above. Times in ms.\n",
                started ? "started" : "could not be started");
    auto run = [&loops](JavaLoopsServer& java) {
        return [&loops, &java](size_t i) { return java.Run(loops[i].name, loops[i].rounds); };
    };
    ComparePairs(loops, "pinned", "free", run(pinned), run(unpinned), options, [](size_t) { return 0; });
}

void CompareWithJava(const ComparisonOptions& options)
{
    if (access(JAVA_EXE, X_OK) != 0) {
        std::printf("\njava -Xint baseline: %s not found, no ratio\n", JAVA_EXE);
        return;
    }
    std::signal(SIGPIPE, SIG_IGN);  // a JDK that died shows as a failed run, not as our end
    CpuPin pin;
    if (options.pin)
        pin.Pin();
    JavaLoopsServer java;
    bool started = java.Start(JAVA_EXE, JAVA_LOOPS_DIR);
    std::printf("\nAgainst java -Xint (one JDK kept loaded%s), same instructions, same run: %d pairs a loop of one "
                "run each side after %d warm-up pairs, the loops in turn, each side first in every other pair; %s.\n",
                started ? "" : ", which could not be started", options.pairs, kWarmupPairs,
                PinText(options, pin).c_str());
    std::printf("Headline: the pair ratio, the median of the pairs' ratios vm / java, with its quartiles (below 1: "
                "the module is faster). Times in ms.\n");
    std::vector<Loop> loops = {Arithmetic(), Array(), Calls()};
    std::vector<std::unique_ptr<VmSide>> vms, plain;
    for (const Loop& loop : loops) {
        vms.push_back(std::make_unique<VmSide>(loop, useStream));
        plain.push_back(std::make_unique<VmSide>(loop, false));
    }
    std::printf("The module runs %s.\n", useStream ? "the translated stream" : "the interpreter's own loop (--no_stream)");
    std::vector<PairedRuns> comparisons = ComparePairs(
        loops, "vm", "java", [&vms](size_t i) { return vms[i]->Run(); },
        [&](size_t i) { return java.Run(loops[i].name, loops[i].rounds); }, options,
        [&vms](size_t i) { return vms[i]->Instructions(); });
    NoteDisturbedRun(loops, comparisons);
    if (useStream) {
        // The same loops with the stream off, in pairs the same way (below 1: the stream is faster).
        std::printf("\nThe stream against the interpreter's own loop (stream off), pairs as above. Times in ms.\n");
        ComparePairs(
            loops, "stream", "no-str", [&vms](size_t i) { return vms[i]->Run(); },
            [&plain](size_t i) { return plain[i]->Run(); }, options,
            [&vms](size_t i) { return vms[i]->Instructions(); });
    }
    if (options.pinCheck)
        ComparePinnedJava(loops, pin, java, options);
}

}  // namespace

// Takes the flag out of the arguments Google Benchmark reads; whether it was there.
bool TakeFlag(int& argc, char** argv, const char* flag)
{
    bool found = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) {
            found = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    return found;
}

// Takes "flag=N" out of the arguments; N, or the fallback when it is absent or not a count above 0.
int TakeCount(int& argc, char** argv, const char* flag, int fallback)
{
    size_t length = std::strlen(flag);
    int value = fallback;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, length) == 0 && argv[i][length] == '=') {
            int n = std::atoi(argv[i] + length + 1);
            value = n > 0 ? n : fallback;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    return value;
}

int main(int argc, char** argv)
{
    // --no_java leaves the baseline out (when only the benchmarks are wanted).
    bool java = !TakeFlag(argc, argv, "--no_java");
    ComparisonOptions options;
    options.pin = !TakeFlag(argc, argv, "--no_pin");
    options.pinCheck = TakeFlag(argc, argv, "--pin_check");
    options.printRuns = TakeFlag(argc, argv, "--print_runs");
    options.pairs = TakeCount(argc, argv, "--pairs", options.pairs);
    // --no_stream: the benchmarks and the comparison run the interpreter's own loop.
    useStream = !TakeFlag(argc, argv, "--no_stream");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (java)
        CompareWithJava(options);
    return 0;
}
