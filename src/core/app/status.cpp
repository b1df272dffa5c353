// The status-list printers: bounded formatting, the one-line-feed rule, the sink.

#include "status.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eerror.h"

namespace {

constexpr size_t kLineLimit = 1023;
constexpr size_t kDebugLimit = 2023;

std::atomic<StatusSink*> g_sink{nullptr};

void Emit(std::unique_ptr<TLinInfo> info, const char* prefix, size_t limit, const char* format, va_list args)
{
    if (std::strlen(format) > limit)
        throw EError(ecIDE, 32);
    std::string buffer(limit + 1, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
#pragma GCC diagnostic pop
    if (n < 0)
        n = 0;
    // A result longer than the buffer is cut at the buffer's size.
    buffer.resize(std::min<size_t>(static_cast<size_t>(n), limit));
    if (!buffer.empty() && buffer.back() == '\n')
        buffer.pop_back();
    if (StatusSink* sink = g_sink.load())
        sink->AppendStatusLine(prefix + buffer, std::move(info));
}

} // namespace

StatusSink* SetStatusSink(StatusSink* sink) { return g_sink.exchange(sink); }
StatusSink* GetStatusSink() { return g_sink.load(); }

void StatusPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    try {
        Emit(nullptr, "", kLineLimit, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void StatusPrintfInfo(std::unique_ptr<TLinInfo> info, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    try {
        Emit(std::move(info), "", kLineLimit, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    try {
        Emit(nullptr, "[Debug] ", kDebugLimit, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void DeviceExceptionPrintf(int category, int number, ...)
{
    const ErrorRow* row = FindErrorRow(category, number);
    if (!row) {
        std::printf("Cannot find text for error message (%d).\n", number);
        std::fflush(stdout);
        std::exit(1);
    }
    char message[kLineLimit + 1];
    va_list args;
    va_start(args, number);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(message, sizeof message, row->message, args);
#pragma GCC diagnostic pop
    va_end(args);
    StatusPrintf("[Error %s-%04d] %s", ErrorCategoryName(category), number, message);
}
