// printf-style appending to a string.
#include "linker/text_format.h"

#include <cstdio>

// Formats into a stack buffer and formats again, straight into the string, when the text needs 512
// characters or more. An empty result or a formatting error appends nothing.
void AppendVFormat(std::string& out, const char* format, va_list args)
{
    char buffer[512];
    va_list again;
    // The first vsnprintf uses up args, so the second needs its own copy.
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
    } else if (n > 0) {
        const size_t at = out.size();
        // One extra character holds the terminator, cut off again below.
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
        out.resize(at + static_cast<size_t>(n));
    }
#pragma GCC diagnostic pop
    va_end(again);
}
