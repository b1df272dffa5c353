#pragma once
// StackTraceLines: the stack snapshot as the debugDataView trace prints it, "%2.2X " per byte.

#include <cstdint>
#include <string>
#include <vector>

// The texts of the "Stack: %s" lines: a line ends after each byte whose index is a
// non-zero multiple of 30 (31 bytes in the first line, 30 in the others), and a
// non-empty rest makes the last line.
std::vector<std::string> StackTraceLines(const std::vector<uint8_t>& bytes);
