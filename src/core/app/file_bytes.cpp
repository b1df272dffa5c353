// The checked whole-file reader.
#include "app/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "app/eerror.h"

namespace {

// Reads a whole file in binary, in layers: ReadRemainingBytes drains an open stream,
// TryReadFileBytes opens the path and turns failures into a reason, and ReadFileBytes turns that
// reason into an exception. FileCloser lets a unique_ptr close the stream on every way out,
// including the out-of-memory exception, which passes through all the layers.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

bool ReadRemainingBytes(std::FILE* file, std::vector<uint8_t>& bytes)
{
    uint8_t chunk[16384];
    size_t n;
    try {
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
    } catch (const std::bad_alloc&) {
        throw EError(ecSYS, 30);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    return !std::ferror(file);
}

bool TryReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    bytes.clear();
    std::error_code ec;
    // A folder opens for reading on some systems and then fails at the first read.
    if (std::filesystem::is_directory(path, ec)) {
        reason = "is a folder, not a file";
        return false;
    }
    // Cleared so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = errno ? std::strerror(errno) : "cannot be opened";
        return false;
    }
    if (!ReadRemainingBytes(file.get(), bytes)) {
        reason = errno ? std::strerror(errno) : "read error";
        // Drops the part already read, so a false result comes with no bytes.
        bytes.clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!TryReadFileBytes(path, bytes, reason))
        throw EError(ecIDE, 3, "reading `" + path + "'", reason);
    return bytes;
}
