// MemoryUsage: the proportions of the memory bar.
#include "debugger/memory_usage.h"

#include <algorithm>

MemoryBars ComputeMemoryBars(int total, int stackBase, int stack, int heap, int barWidth)
{
    MemoryBars bars;
    const long long m = static_cast<long long>(total) - stackBase;
    // Without memory above the stack base there is nothing to share out.
    if (m > 0 && barWidth > 0) {
        bars.stackWidth = static_cast<int>(std::clamp<long long>(stack * static_cast<long long>(barWidth) / m, 0, barWidth));
        bars.heapWidth = static_cast<int>(std::clamp<long long>(heap * static_cast<long long>(barWidth) / m, 0, barWidth));
    }
    bars.heapLeft = std::max(barWidth, 0) - bars.heapWidth;
    return bars;
}
