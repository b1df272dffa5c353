// Printed lines into plot values: the separators, the number syntax and the series names.

#include "chart/plot_line.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {
// Splits a printed line into tokens and turns the numeric ones into named values. ParsePlotLine
// cuts at the separator bytes tested here and hands a token to ParsePlotNumber, first whole and
// then, if it is text, the part after its first colon. For "temp:21.5 7 1e999 8" the result is
// temp=21.5, 1=7 and 3=8, as the out-of-range number uses up position 2.
bool IsSeparator(char c)
{
    return c == ' ' || c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool ParsePlotNumber(std::string_view token, double& value, bool& outOfRange)
{
    outOfRange = false;
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        // from_chars accepts no leading plus, so the sign is taken off here and applied at the
        // end.
        token.remove_prefix(1);
    }
    // from_chars also takes "inf", "nan" and a second sign: a number here
    // starts with a digit, or a point and a digit.
    if (token.empty() || !(IsDigit(token[0]) || (token[0] == '.' && token.size() > 1 && IsDigit(token[1]))))
        return false;
    double parsed = 0;
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, parsed, std::chars_format::general);
    // Tested before the range, so 1e999x counts as text and not as a number out of range.
    if (ptr != end)
        return false;
    if (ec == std::errc::result_out_of_range || !std::isfinite(parsed)) {
        outOfRange = true;
        return false;
    }
    if (ec != std::errc())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

std::vector<PlotValue> ParsePlotLine(std::string_view line)
{
    std::vector<PlotValue> values;
    int position = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        const std::string_view token = line.substr(start, i - start);
        if (token.empty())
            continue;
        double value = 0;
        bool outOfRange = false;
        if (ParsePlotNumber(token, value, outOfRange)) {
            values.push_back({std::to_string(++position), value});
            continue;
        }
        if (outOfRange) {
            ++position;
            continue;
        }
        const size_t colon = token.find(':');
        if (colon == 0 || colon == std::string_view::npos)
            continue;
        // For t:12:30 the rest is 12:30, which is no whole number, so nothing is added.
        if (ParsePlotNumber(token.substr(colon + 1), value, outOfRange))
            values.push_back({std::string(token.substr(0, colon)), value});
    }
    return values;
}
