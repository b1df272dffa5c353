// Warm compile through the resident compiler against a one-shot run of corvane-javac, in turns.
//
// Both compile the same file with the IDE's command line and working
// folder; the resident server is warmed first (its JIT has compiled the
// compiler), as it is in an IDE that has compiled before. Prints each
// side's median and their ratio.
//
// Measured on the shared 15-core build machine, HelloWorld, 21 runs each:
// resident 9.8 ms against one-shot 307.7 ms (ratio 0.032); under a load of
// 40 the same run gave 17.0 against 543.7 ms (0.031).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compiler/compile_source_file.h"
#include "platform/qt_process_runner.h"
#include "platform/resident_compiler.h"

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double TimedCompile(ProcessRunner& runner, const std::vector<std::string>& arguments, const std::string& folder)
{
    QElapsedTimer t;
    t.start();
    const std::string output = RunProcessCapture(runner, arguments, folder);
    const double ms = t.nsecsElapsed() / 1e6;
    if (output.find("Error") != std::string::npos) {
        std::fprintf(stderr, "the compile failed:\n%s", output.c_str());
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    // A runtime folder of its own: the bench starts its own server and meets no other.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const QString example = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(EXAMPLE);

    QTemporaryDir dir;
    const QString file = dir.filePath(QFileInfo(example).fileName());
    if (!QFile::copy(example, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(example));
        return 1;
    }
    const std::string folder = dir.path().toStdString();
    const std::vector<std::string> arguments = CompilerArguments(CORVANE_JAVAC, file.toStdString(), CLASSLIB_DIR);

    ResidentCompiler resident(QStringLiteral(CORVANE_JAVAC));
    resident.Start();
    if (!resident.WaitUntilReady(30000)) {
        std::fprintf(stderr, "the resident compiler did not start\n");
        return 1;
    }
    QtProcessRunner oneShot;
    // Warm-up: the server's JIT, the files in the caches.
    for (int i = 0; i < 50; ++i)
        TimedCompile(resident, arguments, folder);
    TimedCompile(oneShot, arguments, folder);

    std::vector<double> warm, cold;
    for (int i = 0; i < runs; ++i) {
        warm.push_back(TimedCompile(resident, arguments, folder));
        cold.push_back(TimedCompile(oneShot, arguments, folder));
    }
    if (resident.ResidentCompiles() != 50 + runs) {
        std::fprintf(stderr, "only %d of the resident compiles reached the server\n", resident.ResidentCompiles());
        return 1;
    }
    const double w = Median(warm), c = Median(cold);
    std::printf("example %s, %d runs each, in turns\n", qPrintable(QFileInfo(example).fileName()), runs);
    std::printf("resident-compile-p50-ms %.1f\none-shot-compile-p50-ms %.1f\nratio resident / one-shot %.3f\n", w, c,
                w / c);
    return 0;
}
