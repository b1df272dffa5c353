#pragma once
// printf-style appending to a string, at any length: the listing and dump lines.

#include <cstdarg>
#include <string>

// Appends the formatted text to out; lines longer than a stack buffer are formatted again at their size.
void AppendVFormat(std::string& out, const char* format, va_list args);
