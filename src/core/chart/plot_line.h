#pragma once
// ParsePlotLine: the values one printed line gives the plotter, each with the series it belongs to.

#include <string>
#include <string_view>
#include <vector>

struct PlotValue {
    std::string series;
    double value = 0;
};

// Splits line on blanks, tabs, commas and other control bytes. A token that
// is a whole decimal number is a value of the series named by its position
// among the line's bare numbers ("1", "2", ...); a token name:number is a
// value of the series name (split at the first colon, name not empty). Any
// other token is text and gives nothing. A number too large or too small for
// a double keeps its position but gives no value.
std::vector<PlotValue> ParsePlotLine(std::string_view line);

// The number a whole token spells: [+-] digits [. digits] [e [+-] digits]
// (".5" and "5." too); false for anything else and for a number out of a
// double's range (outOfRange then set).
bool ParsePlotNumber(std::string_view token, double& value, bool& outOfRange);
