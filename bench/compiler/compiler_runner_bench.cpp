// The compiler runner's own cost: message parsing and the read-while-running loop, each against a bare baseline.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <string>

#include "compiler/compile_source_file.h"
#include "compiler/compiler_messages.h"
#include "platform/qt_process_runner.h"

namespace {

// A full capture buffer of compiler messages: location line, message line,
// now and then a long message that wraps and a continuation line.
std::string FullOutput()
{
    std::string text;
    for (int i = 0; text.size() < kCompilerOutputLimit - 400; ++i) {
        text += "/home/user/project/src/vorla/examples/Program" + std::to_string(i % 7) + ".java:" +
                std::to_string(i + 1) + ":5:" + std::to_string(i + 1) + ":17:\n";
        text += "    Semantic Error: The method frobnicate(int) is undefined for the type Program";
        if (i % 5 == 0)
            text += std::string(" and a long explanation of what went wrong") + std::string(120, '.') + " end";
        text += "\n";
        if (i % 9 == 0)
            text += "        continued explanation\n";
    }
    return text;
}

void BM_ParseFullOutput(benchmark::State& state)
{
    const std::string text = FullOutput();
    size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        ParseCompilerOutput(text, [&](const std::string& t, std::unique_ptr<TLinInfo>) {
            lines++;
            benchmark::DoNotOptimize(t.data());
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["lines"] = static_cast<double>(lines);
}

// Baseline: copying every line of the same buffer out of it.
void BM_SplitLinesBaseline(benchmark::State& state)
{
    const std::string text = FullOutput();
    for (auto _ : state) {
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t lf = std::min(text.find('\n', pos), text.size());
            std::string line = text.substr(pos, lf - pos);
            benchmark::DoNotOptimize(line.data());
            pos = lf + 1;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A child that writes range(0) bytes and ends, through the runner.
void BM_RunnerCapture(benchmark::State& state)
{
    const std::string command = "head -c " + std::to_string(state.range(0)) + " /dev/zero | tr '\\0' x";
    QtProcessRunner runner;
    for (auto _ : state)
        benchmark::DoNotOptimize(runner.Run({"/bin/sh", "-c", command}, "/", kCompilerOutputLimit, 60000));
}

// Baseline: the same child with a bare QProcess that reads after the end.
void BM_BareQProcessBaseline(benchmark::State& state)
{
    const QString command = QString("head -c %1 /dev/zero | tr '\\0' x").arg(state.range(0));
    for (auto _ : state) {
        QProcess process;
        process.start("/bin/sh", {"-c", command});
        process.waitForFinished(60000);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}

BENCHMARK(BM_ParseFullOutput);
BENCHMARK(BM_SplitLinesBaseline);
BENCHMARK(BM_RunnerCapture)->Arg(100)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQProcessBaseline)->Arg(100)->Arg(2000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
