// ModuleHoldsImage: the comparison of the module's memory with a linked image.
#include "device/module_holds_image.h"

#include <algorithm>
#include <cstring>

bool ModuleHoldsImage(TSXComm& link, const std::vector<uint8_t>& image)
{
    const int size = static_cast<int>(image.size());
    std::vector<uint8_t> held(kImageCompareChunk);
    for (int at = 1; at < size; at += kImageCompareChunk) {
        const int n = std::min(kImageCompareChunk, size - at);
        link.QueryHeap(at, n, held.data());
        if (std::memcmp(held.data(), image.data() + at, static_cast<size_t>(n)) != 0)
            return false;
    }
    return true;
}
