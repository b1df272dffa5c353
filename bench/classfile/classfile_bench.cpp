// Class reading throughput: every class file of the class library, from memory and from disk,
// against a plain copy of the same bytes as the baseline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/class_path.h"
#include "classfile/cjava_class.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole class library into memory once, then times work on it class by class. The first
// call to Library() comes from NeedLibrary(), ahead of the timing loop, so the disk reads that
// fill the list stay out of the measurements; later calls return the same list. Each benchmark
// ends by turning its iteration count into a byte rate, three of them from the file sizes summed
// by LibraryBytes() and the listing from code bytes alone.
struct LibraryClass {
    std::string name;
    std::vector<uint8_t> bytes;
};

const std::vector<LibraryClass>& Library()
{
    // The lambda runs on the first call only. A missing folder gives an empty list, which
    // NeedLibrary() turns into a benchmark error.
    static const std::vector<LibraryClass> classes = [] {
        std::vector<LibraryClass> out;
        const fs::path root = CLASSLIB_DIR;
        if (!fs::is_directory(root))
            return out;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() || e.path().extension() != ".class")
                continue;
            std::string rel = fs::relative(e.path(), root).generic_string();
            std::ifstream in(e.path(), std::ios::binary);
            // Cuts the six characters of ".class": "java/lang/String.class" has 22, so the first
            // 16 remain, "java/lang/String".
            out.push_back({rel.substr(0, rel.size() - 6),
                           std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
        }
        // Directory iteration has no specified order; sorting by name makes runs visit the classes
        // in the same order.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return out;
    }();
    return classes;
}

int64_t LibraryBytes()
{
    int64_t n = 0;
    for (const LibraryClass& c : Library())
        n += static_cast<int64_t>(c.bytes.size());
    return n;
}

// On false the error is already recorded in the state, and the caller must return before its
// timing loop.
bool NeedLibrary(benchmark::State& state)
{
    if (Library().empty()) {
        state.SkipWithError("no class files in " CLASSLIB_DIR);
        return false;
    }
    return true;
}

// Baseline: copying the bytes of every class file.
void BM_CopyBytes(benchmark::State& state)
{
    if (!NeedLibrary(state))
        return;
    // Lives outside the loop so that assign() reuses its capacity once it has held the largest
    // file; after that the baseline times copying, not allocation.
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        for (const LibraryClass& c : Library()) {
            buffer.assign(c.bytes.begin(), c.bytes.end());
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * LibraryBytes());
}
BENCHMARK(BM_CopyBytes);

// Parsing every class file from memory.
void BM_LoadFromBytes(benchmark::State& state)
{
    if (!NeedLibrary(state))
        return;
    for (auto _ : state) {
        for (const LibraryClass& lc : Library()) {
            // The class path is empty because the bytes come from memory. Constructing and
            // destroying the object count towards the time.
            CJavaClass c(lc.name, {});
            c.LoadFromBytes(lc.bytes.data(), lc.bytes.size());
            benchmark::DoNotOptimize(c.MethodCount());
        }
    }
    state.SetBytesProcessed(state.iterations() * LibraryBytes());
    state.counters["classes"] = static_cast<double>(Library().size());
}
BENCHMARK(BM_LoadFromBytes);

// The class path search and reading the file, as the linker loads a class
// (the library folder behind a folder that lacks the files).
void BM_LoadAlongClassPath(benchmark::State& state)
{
    if (!NeedLibrary(state))
        return;
    const std::string classPath = std::string(CLASSLIB_DIR) + "/no-such-folder;" + CLASSLIB_DIR;
    for (auto _ : state) {
        for (const LibraryClass& lc : Library()) {
            // The path is split again for each class, so that cost is part of the measured time
            // too.
            CJavaClass c(lc.name, SplitClassPath(classPath));
            c.Load();
            benchmark::DoNotOptimize(c.MethodCount());
        }
    }
    state.SetBytesProcessed(state.iterations() * LibraryBytes());
}
BENCHMARK(BM_LoadAlongClassPath);

// Listing every instruction of every method, as the output pass does for tov.out.
void BM_ListAllCode(benchmark::State& state)
{
    if (!NeedLibrary(state))
        return;
    // Parsed once before the timing loop and kept, so that only the listing is timed.
    std::vector<std::unique_ptr<CJavaClass>> classes;
    int64_t codeBytes = 0;
    for (const LibraryClass& lc : Library()) {
        classes.push_back(std::make_unique<CJavaClass>(lc.name, std::vector<std::string>{}));
        classes.back()->LoadFromBytes(lc.bytes.data(), lc.bytes.size());
        for (int m = 0; m < classes.back()->MethodCount(); ++m)
            codeBytes += classes.back()->CodeLength(m);
    }
    for (auto _ : state) {
        for (auto& c : classes)
            for (int m = 0; m < c->MethodCount(); ++m)
                for (int pos = 0; pos < static_cast<int>(c->CodeLength(m)); ++pos)
                    benchmark::DoNotOptimize(c->ListInstruction(m, pos).text.size());
    }
    // The inner loop makes one call per byte position, so methods of 5 and 12 code bytes give 17
    // calls and add 17 here.
    state.SetBytesProcessed(state.iterations() * codeBytes);
}
BENCHMARK(BM_ListAllCode);

}  // namespace

BENCHMARK_MAIN();
