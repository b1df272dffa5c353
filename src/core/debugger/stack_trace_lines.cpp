// StackTraceLines: hexadecimal lines of the stack snapshot.
#include "debugger/stack_trace_lines.h"

#include <cstdio>

// Writes the snapshot bytes as hexadecimal text, cutting lines by byte index: 62 bytes give lines
// of 31, 30 and 1.
std::vector<std::string> StackTraceLines(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Room for two digits, the blank and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%2.2X ", bytes[i]);
        line += hex;
        if (i > 0 && i % 30 == 0) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
