// Parsing of the compiler's "+E" messages: location lines, message lines, continuation lines, wrapping.

#include "compiler_messages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/eerror.h"

namespace {

// The line that starts at from, without its line feed; next is set behind
// that line feed (or to the end of the text).
std::string_view LineAt(std::string_view text, size_t from, size_t& next)
{
    const size_t lf = text.find('\n', from);
    if (lf == std::string_view::npos) {
        next = text.size();
        return text.substr(from);
    }
    next = lf + 1;
    return text.substr(from, lf - from);
}

// An empty line ends the parse; with CR LF line ends a lone CR is one too.
bool AtEnd(std::string_view text, size_t pos)
{
    if (pos >= text.size() || text[pos] == '\0' || text[pos] == '\n')
        return true;
    return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
}

// The number the compiler wrote behind a colon, read as atoi reads it
// (leading blanks, a sign, digits; anything else ends it).
int ReadNumber(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    long value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        value = std::min(value * 10 + (s[i] - '0'), 1L << 30);
    return static_cast<int>(negative ? -value : value);
}

struct Location {
    std::string file;
    int line = 0, column = 0, endLine = 0, endColumn = 0;
};

// Reads "FILE:L:C:EL:EC:" from the right, so a drive letter's colon stays
// in the file name; whatever follows the last colon (a CR) is dropped.
Location DecodeLocation(std::string_view line)
{
    size_t colon = line.rfind(':');
    if (colon == std::string_view::npos)
        throw EError(ecIDE, 21);
    line = line.substr(0, colon);
    int numbers[4];
    for (int& n : numbers) {
        colon = line.rfind(':');
        if (colon == std::string_view::npos)
            throw EError(ecIDE, 21);
        n = ReadNumber(line.substr(colon + 1));
        line = line.substr(0, colon);
    }
    Location where;
    where.file = std::string(line);
    where.endColumn = numbers[0];
    where.endLine = numbers[1];
    where.column = numbers[2];
    where.line = numbers[3];
    return where;
}

std::string WithNativeSeparators(std::string name)
{
    if constexpr (std::filesystem::path::preferred_separator == '\\')
        std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Adds text, split at the first blank at or after the wrap width of each
// remainder; only the first piece carries the location record.
void AddWrapped(std::string text, std::unique_ptr<TLinInfo> info, const CompilerLineSink& add)
{
    bool first = true;
    while (text.size() > kCompilerWrapWidth) {
        const size_t blank = text.find(' ', kCompilerWrapWidth);
        if (blank == std::string::npos)
            break;
        add(first ? text.substr(0, blank) : kCompilerContinuationPrefix + text.substr(0, blank), std::move(info));
        text.erase(0, blank + 1);
        first = false;
        info = nullptr;
    }
    add(first ? text : kCompilerContinuationPrefix + text, std::move(info));
}

} // namespace

std::string SourceBaseName(std::string_view fileName)
{
    const size_t cut = fileName.find_last_of("/\\:");
    std::string_view name = cut == std::string_view::npos ? fileName : fileName.substr(cut + 1);
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool ParseCompilerOutput(std::string_view output, const CompilerLineSink& add)
{
    // The text ends at its first zero byte.
    output = output.substr(0, output.find('\0'));
    bool failed = false;
    size_t pos = 0;
    while (!AtEnd(output, pos)) {
        size_t next = pos;
        const std::string_view line = LineAt(output, pos, next);
        if (line.front() == ' ') {
            // A continuation line: shown as it stands, without a location.
            add(std::string(line), nullptr);
            pos = next;
            continue;
        }
        std::string message;
        if (next < output.size())
            message = std::string(LineAt(output, next, next));
        Location where = DecodeLocation(line);
        if (message.find("Error:") != std::string::npos || message.find("Syntax:") != std::string::npos)
            failed = true;
        std::replace(message.begin(), message.end(), '\r', ' ');
        std::replace(message.begin(), message.end(), '\n', ' ');

        std::string text = "[Java Error] " + SourceBaseName(where.file) + ".java(" + std::to_string(where.line) +
                           "): " + message;
        auto info = std::make_unique<TLinInfo>(WithNativeSeparators(std::move(where.file)), where.line, where.column,
                                               where.endLine, where.endColumn);
        AddWrapped(std::move(text), std::move(info), add);
        pos = next;
    }
    return failed;
}
