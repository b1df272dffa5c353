#pragma once
// Reading a whole file with a checked result: the bytes, or why they could not be read.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Appends what is left of an open file to bytes; false on a read error
// (SYS 30 when memory runs out).
bool ReadRemainingBytes(std::FILE* file, std::vector<uint8_t>& bytes);

// Reads the whole file into bytes; false with a reason ("No such file or
// directory", "is a folder") when it cannot be opened or read.
bool TryReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// The whole file; raises IDE 3 "System error when reading `PATH': REASON." when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
