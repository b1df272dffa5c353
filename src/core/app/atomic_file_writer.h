#pragma once
// WriteFileAtomically: replaces a file's contents so that a failure at any point leaves the old file whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes size bytes as the whole new contents of path (UTF-8). The bytes go
// to a temporary file in the same folder; every write is checked, the file
// is synced to the disk and only then renamed over path, and the folder is
// synced after the rename. An existing file keeps its permission bits; a link
// is followed and its target replaced, the link itself stays.
// Throws EError IDE 17 (path, the system error number and its text) when
// any step before the rename fails; path then still holds its old contents
// and no temporary file is left behind.
void WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size);
inline void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    WriteFileAtomically(path, bytes.data(), bytes.size());
}
