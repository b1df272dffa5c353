#pragma once
// MemoryUsage: the module's memory budget of one stop, as the debugger window's Memory Usage page shows it.

#include <string>
#include <vector>

struct MemoryUsage {
    struct ClassRow {
        std::string name;
        int codeSize = 0;
        int stringsSize = 0;
    };
    int total = 0;
    int code = 0;
    int strings = 0;
    int statics = 0;
    int stack = 0;
    int heap = 0;
    int used = 0;
    int free = 0;
    std::vector<ClassRow> classes;
    // The bar: its width, the stack's share from its left end and the heap's from its right end.
    int barWidth = 0;
    int stackBarWidth = 0;
    int heapBarWidth = 0;
    int heapBarLeft = 0;  // relative to the bar's left end
    std::string stackText;
    std::string heapText;
};

// The bar's shares for memory above the stack base m = total - stackBase: stack
// width = stack / m of the bar, heap width = heap / m of it, both truncated; the heap
// share ends at the bar's right end.
struct MemoryBars {
    int stackWidth = 0;
    int heapWidth = 0;
    int heapLeft = 0;  // relative to the bar's left end
};
MemoryBars ComputeMemoryBars(int total, int stackBase, int stack, int heap, int barWidth);
