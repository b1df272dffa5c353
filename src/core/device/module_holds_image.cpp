// ModuleHoldsImage: the comparison of the module's memory with a linked image.
#include "device/module_holds_image.h"

#include <algorithm>
#include <cstring>

#include "app/eerror.h"

namespace {

// Compares memory with an image piece by piece, ReadPiece filling one reused buffer and retrying
// garbled replies. An image of 0 or 1 bytes matches without a read.
void ReadPiece(TSXComm& link, int at, int n, uint8_t* held)
{
    for (int attempt = 1;; ++attempt) {
        try {
            link.QueryHeapChecked(at, n, held);
            return;
        } catch (const EError& e) {
            // Only IDE 9 is retried, and the third failure is passed on.
            if (e.Category() != ecIDE || e.Number() != 9 || attempt == kImageReadAttempts)
                throw;
        }
    }
}

}  // namespace

bool ModuleHoldsImage(TSXComm& link, const std::vector<uint8_t>& image)
{
    const int size = static_cast<int>(image.size());
    std::vector<uint8_t> held(kImageCompareChunk);
    for (int at = 1; at < size; at += kImageCompareChunk) {
        // For 5000 bytes the pieces start at 1, 2049 and 4097, the last being 903 long.
        const int n = std::min(kImageCompareChunk, size - at);
        ReadPiece(link, at, n, held.data());
        if (std::memcmp(held.data(), image.data() + at, static_cast<size_t>(n)) != 0)
            return false;
    }
    return true;
}
