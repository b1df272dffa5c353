// Link time of a program near the image limits and of a program over the class
// library, and the time spent reading their class files alone. The share of
// reading is ReadClasses / Link of the same program.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/options.h"
#include "app/class_path.h"
#include "linker/ctov_linker.h"

namespace {

struct Program {
    const char* main;
    std::string classPath;
};

const Program kBig{"Big", std::string(BIG_DIR) + ";" + MINI_LIB_DIR};
const Program kLibrary{"LibraryUser", std::string(LIBRARY_PROGRAM_DIR) + ";" + CLASSLIB_DIR};

void Link(benchmark::State& state, const Program& p)
{
    Options = tOptions();
    int size = 0, classes = 0;
    for (auto _ : state) {
        CTOVLinker linker;
        try {
            linker.Link(MakeLinkSettings(p.main, p.classPath));
        } catch (const EError& e) {
            state.SkipWithError(e.ReportText().c_str());
            return;
        }
        size = linker.ImageSize();
        classes = linker.ClassCount();
        benchmark::DoNotOptimize(linker.Image().data());
    }
    state.counters["image_bytes"] = size;
    state.counters["classes"] = classes;
}

// Reading (search, open, parse) the same class files the link reads, without linking.
void ReadClasses(benchmark::State& state, const Program& p)
{
    Options = tOptions();
    std::vector<std::string> names;
    {
        CTOVLinker linker;
        try {
            linker.Link(MakeLinkSettings(p.main, p.classPath));
        } catch (const EError& e) {
            state.SkipWithError(e.ReportText().c_str());
            return;
        }
        for (int i = 0; i < linker.ClassCount(); ++i)
            names.push_back(linker.Class(i)->ClassName());
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            CJavaClass cls(name, SplitClassPath(p.classPath));
            cls.Load();
            benchmark::DoNotOptimize(cls.MethodCount());
        }
    }
    state.counters["classes"] = static_cast<double>(names.size());
}

void BM_LinkNearLimits(benchmark::State& s) { Link(s, kBig); }
void BM_ReadClassesNearLimits(benchmark::State& s) { ReadClasses(s, kBig); }
void BM_LinkClassLibraryProgram(benchmark::State& s) { Link(s, kLibrary); }
void BM_ReadClassesClassLibraryProgram(benchmark::State& s) { ReadClasses(s, kLibrary); }

BENCHMARK(BM_LinkNearLimits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadClassesNearLimits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkClassLibraryProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadClassesClassLibraryProgram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
