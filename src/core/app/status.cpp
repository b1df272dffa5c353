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

// Formats status lines into fixed stack buffers and hands them to the current sink. The variadic
// printers check the format's length, format through FormatLine and pass the text to Append, which
// drops it when no sink is set. Device exceptions are first expanded from their catalogue row and
// then go through StatusPrintf.
constexpr size_t kLineLimit = 1023;
constexpr size_t kDebugLimit = 2023;

std::atomic<StatusSink*> g_sink{nullptr};

void CheckFormatLength(const char* format, size_t limit)
{
    // Limits the format itself, not the expanded result. Callers run this before va_start, so the
    // throw cannot skip a va_end.
    if (std::strlen(format) > limit)
        throw EError(ecIDE, 32);
}

// Formats into buffer (a result longer than the buffer is cut at its size)
// and drops one trailing line feed; returns the length. Never throws, so the
// callers' va_end always runs.
size_t FormatLine(char* buffer, size_t size, const char* format, va_list args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(buffer, size, format, args);
#pragma GCC diagnostic pop
    // vsnprintf returns the length the full result would have had, so it is clamped to what was
    // stored: 1500 characters in a 1024-byte buffer give 1023. A negative return gives an empty
    // line.
    size_t length = n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
    if (length > 0 && buffer[length - 1] == '\n')
        --length;
    return length;
}

void Append(std::string text, std::unique_ptr<TLinInfo> info)
{
    if (StatusSink* sink = g_sink.load())
        sink->AppendStatusLine(text, std::move(info));
}

} // namespace

StatusSink* SetStatusSink(StatusSink* sink) { return g_sink.exchange(sink); }
StatusSink* GetStatusSink() { return g_sink.load(); }

void StatusPrintf(const char* format, ...)
{
    CheckFormatLength(format, kLineLimit);
    char buffer[kLineLimit + 1];
    va_list args;
    va_start(args, format);
    const size_t length = FormatLine(buffer, sizeof buffer, format, args);
    va_end(args);
    Append(std::string(buffer, length), nullptr);
}

void StatusPrintfInfo(std::unique_ptr<TLinInfo> info, const char* format, ...)
{
    CheckFormatLength(format, kLineLimit);
    char buffer[kLineLimit + 1];
    va_list args;
    va_start(args, format);
    const size_t length = FormatLine(buffer, sizeof buffer, format, args);
    va_end(args);
    Append(std::string(buffer, length), std::move(info));
}

void DebugPrintf(const char* format, ...)
{
    CheckFormatLength(format, kDebugLimit);
    char buffer[kDebugLimit + 1];
    va_list args;
    va_start(args, format);
    const size_t length = FormatLine(buffer, sizeof buffer, format, args);
    va_end(args);
    // The prefix is added after formatting, so it takes no room from the buffer.
    Append("[Debug] " + std::string(buffer, length), nullptr);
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
    // The expanded message is passed as an argument, so percent signs in it are not formatted
    // again. The prefix shares the line limit, so a message near that limit loses its end.
    StatusPrintf("[Error %s-%04d] %s", ErrorCategoryName(category), number, message);
}
