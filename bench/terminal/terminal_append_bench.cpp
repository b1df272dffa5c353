// Terminal throughput: text through TMessageForm::Append against QsciScintilla::append of the same text, in one run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <Qsci/qsciscintilla.h>
#include <chrono>
#include <string>
#include <vector>

#include "terminal/tmessage_form.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pieces of lines as a program that prints without pause sends them:
// state.range(0) lines of 60 characters to a piece, 3000 lines in all.
std::vector<std::string> Pieces(int linesPerPiece)
{
    const int total = 3000;
    std::vector<std::string> pieces;
    std::string piece;
    for (int i = 0; i < total; ++i) {
        std::string line = "line " + std::to_string(i) + " ";
        line.resize(59, 'x');
        piece += line + "\n";
        if ((i + 1) % linesPerPiece == 0) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    // Holds the remainder when linesPerPiece does not divide 3000; with 1, 20 or 3000 nothing is
    // left over.
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

void BM_TerminalAgainstBareAppend(benchmark::State& state)
{
    const std::vector<std::string> pieces = Pieces(static_cast<int>(state.range(0)));
    std::vector<QString> texts;
    size_t bytes = 0;
    for (const std::string& p : pieces) {
        // Converted ahead of the loop, so the bare side is not charged for building its QStrings.
        texts.push_back(QString::fromLatin1(p.data(), static_cast<qsizetype>(p.size())));
        bytes += p.size();
    }

    TMessageForm form;
    form.resize(600, 400);
    form.show();
    QsciScintilla bare;
    bare.resize(600, 400);
    bare.show();
    // Handles the events of showing both widgets now, so that they do not count in the first
    // iteration.
    QApplication::processEvents();

    double terminalSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        // Clearing comes before t0 and so stays out of both sums, though Google Benchmark's own
        // time per iteration includes it.
        form.Clear();
        bare.clear();
        auto t0 = Clock::now();
        for (const std::string& p : pieces)
            form.Append(p);
        // Work the appends left queued runs before t1 is read, so it counts for the terminal and
        // does not spill into the bare side's time.
        QApplication::processEvents();
        auto t1 = Clock::now();
        for (const QString& t : texts)
            bare.append(t);
        QApplication::processEvents();
        auto t2 = Clock::now();
        terminalSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    // One iteration is 180,000 bytes, so 10 iterations in 0.9 s would give 2 MB/s.
    state.counters["terminal_MB_s"] = static_cast<double>(bytes) * runs / terminalSeconds / 1e6;
    state.counters["bare_MB_s"] = static_cast<double>(bytes) * runs / bareSeconds / 1e6;
    // Above 1: the terminal takes longer than the bare append for the same text.
    state.counters["ratio"] = terminalSeconds / bareSeconds;
}
BENCHMARK(BM_TerminalAgainstBareAppend)->Arg(1)->Arg(20)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed; a
    // platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
