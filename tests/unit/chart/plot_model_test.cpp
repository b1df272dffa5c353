// The plotter's model: printed text in pieces into series, the bounded history, the time axis and CSV.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "chart/cplot_model.h"

namespace {

// The held samples as "#line name=value ...", samples joined by " | ".
std::string Shown(const CPlotModel& model)
{
    std::ostringstream out;
    for (const CPlotModel::Sample& s : model.Samples()) {
        if (out.tellp() > 0)
            out << " | ";
        out << '#' << s.line << ':';
        for (size_t i = 0; i < s.values.size(); ++i)
            if (!std::isnan(s.values[i]))
                out << ' ' << model.Names()[i] << '=' << s.values[i];
    }
    return out.str();
}

std::string Numbers(int from, int to, const char* separator)
{
    std::string line;
    for (int i = from; i <= to; ++i)
        line += (i > from ? separator : "") + std::to_string(i);
    return line;
}

struct LineCase {
    const char* name;
    std::vector<std::string> pieces;  // the texts as they arrive, one after the other
    std::string shown;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class PlotLines : public testing::TestWithParam<LineCase> {};

TEST_P(PlotLines, GiveTheirValues)
{
    CPlotModel model;
    for (const std::string& piece : GetParam().pieces)
        model.Receive(piece, 0);
    EXPECT_EQ(Shown(model), GetParam().shown);
}

std::string Twenty()
{
    std::string shown = "#1:";
    for (int i = 1; i <= 20; ++i)
        shown += " " + std::to_string(i) + "=" + std::to_string(i * 10);
    return shown;
}

std::string TwentyLine()
{
    std::string line;
    for (int i = 1; i <= 20; ++i)
        line += (i > 1 ? "\t" : "") + std::to_string(i * 10);
    return line + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlotLines,
    testing::Values(
        LineCase{"Blanks", {"1 2 3\n"}, "#1: 1=1 2=2 3=3"},
        LineCase{"NamedWithCommas", {"a:1,b:-2\n"}, "#1: a=1 b=-2"},
        // "t=5" is text, not a name; bare numbers count their own positions.
        LineCase{"EqualsIsText", {"t=5 x:3\n"}, "#1: x=3"},
        LineCase{"TextLineSkipped", {"temperature 21 ok\n", "ready\n", "5\n"}, "#1: 1=21 | #2: 1=5"},
        LineCase{"EmptyLinesSkipped", {"\n\n \t\n7\n"}, "#1: 1=7"},
        LineCase{"LineSplitAcrossTexts", {"4 2", "5,", "b:6\n"}, "#1: 1=4 2=25 b=6"},
        LineCase{"UnfinishedLineWaits", {"1 2"}, ""},
        LineCase{"TwentyValues", {TwentyLine()}, Twenty()},
        // Out of a double's range: no value, but the next number keeps its place.
        LineCase{"OutOfRange", {"1 1e999 3 -1e999 x:2e400\n"}, "#1: 1=1 3=3"},
        LineCase{"CrLfEndings", {"1 2\r\n3 4\r", "\n5\r\n"}, "#1: 1=1 2=2 | #2: 1=3 2=4 | #3: 1=5"},
        LineCase{"NumberForms", {"+1.5 -.5 2e3 5. 1E-2 007\n"}, "#1: 1=1.5 2=-0.5 3=2000 4=5 5=0.01 6=7"},
        LineCase{"NotNumbers", {"inf nan -inf 0x10 1e 1.2.3 --1 +-1 . - :5 a: 1:2:3\n"}, ""},
        LineCase{"NamedAndBareMixed", {"x:1 10 y:2 20\n"}, "#1: x=1 1=10 y=2 2=20"},
        LineCase{"SeriesKeepTheirColumn", {"a:1 b:2\n", "b:3\n"}, "#1: a=1 b=2 | #2: b=3"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The terminal's control codes act on the line as the terminal shows it.
INSTANTIATE_TEST_SUITE_P(
    TerminalCodes, PlotLines,
    testing::Values(
        // The cursor leaves the line, or the line or the screen goes: the text so far is a line.
        LineCase{"Home01", {"12\x01", "34\n"}, "#1: 1=12 | #2: 1=34"},
        LineCase{"Up05", {"1 2\x05" "3\n"}, "#1: 1=1 2=2 | #2: 1=3"},
        LineCase{"Down06", {"1 2\x06" "3\n"}, "#1: 1=1 2=2 | #2: 1=3"},
        LineCase{"InsertLine0E", {"a:1\x0E" "a:2\n"}, "#1: a=1 | #2: a=2"},
        LineCase{"DeleteLine0F", {"a:1\x0F" "a:2\n"}, "#1: a=1 | #2: a=2"},
        // A clear keeps what is plotted: a program that redraws its screen plots each screenful.
        LineCase{"Clear10", {"\x10t:1 h:2", "\x10t:3 h:4", "\x10"}, "#1: t=1 h=2 | #2: t=3 h=4"},
        // Edits in the line: what the terminal then shows is what is taken.
        LineCase{"CursorLeft03", {"12\x03" "3\n"}, "#1: 1=13"},
        LineCase{"CursorLeftStopsAtTheStart", {"1\x03\x03" "2\n"}, "#1: 1=2"},
        LineCase{"CursorRight04", {"1\x04" "2\n", "12\x03\x03\x04" "9\n"}, "#1: 1=1 2=2 | #2: 1=19"},
        LineCase{"Backspace08", {"12\x08" "3\n", "\x08" "5\n"}, "#1: 1=13 | #2: 1=5"},
        LineCase{"TabFromInsideTheLine09", {"12\x03\x03\t" "3\n"}, "#1: 1=12 2=3"},
        LineCase{"EndOfLine0B", {"12 \x03\x03\x03\x0B" "34\n"}, "#1: 1=1234"},
        LineCase{"Delete7F", {"123\x03\x03\x7F\n"}, "#1: 1=13"},
        // The beep and the codes the terminal ignores show nothing: the digits stay one number.
        LineCase{"BeepAndIgnored", {"1\x07" "2\x11" "3\x14" "4\n"}, "#1: 1=1234"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(PlotModel, HoldsTheLastSamplesOfItsHistory)
{
    CPlotModel model(10);
    for (int i = 1; i <= 25; ++i)
        model.Receive(std::to_string(i) + "\n", i);
    ASSERT_EQ(model.Samples().size(), 10u);
    EXPECT_EQ(model.Samples().front().line, 16u);
    EXPECT_EQ(model.Samples().front().values, std::vector<double>{16});
    EXPECT_EQ(model.Samples().back().line, 25u);

    const uint64_t before = model.Revision();
    model.SetHistory(3);  // below the least: clamped
    EXPECT_EQ(model.History(), CPlotModel::kMinHistory);
    model.SetHistory(CPlotModel::kMaxHistory + 1);
    EXPECT_EQ(model.History(), CPlotModel::kMaxHistory);
    model.SetHistory(12);
    EXPECT_EQ(model.Samples().size(), 10u);
    model.SetHistory(10);
    model.Receive("x\n", 26);  // a text line changes nothing
    EXPECT_EQ(model.Revision(), before);
    model.Receive("1\n", 27);
    EXPECT_NE(model.Revision(), before);
}

TEST(PlotModel, BoundsSeriesAndLineLength)
{
    CPlotModel model;
    model.Receive(Numbers(1, 40, " ") + "\n", 0);
    EXPECT_EQ(model.Names().size(), CPlotModel::kMaxSeries);
    model.Receive("new:1 1:2\n", 0);  // a 33rd name gives nothing; a known one still does
    EXPECT_EQ(model.Names().size(), CPlotModel::kMaxSeries);
    EXPECT_EQ(model.Samples().back().values, std::vector<double>{2});

    model.Clear();
    EXPECT_EQ(model.SeriesCount(), 0);
    // A line past the bound arrives in pieces and is dropped whole; the next one counts.
    const std::string longLine = Numbers(1, 300, " ");
    ASSERT_GT(longLine.size(), CPlotModel::kMaxLineBytes);
    model.Receive(longLine.substr(0, 700), 0);
    model.Receive(longLine.substr(700) + "\n8 9\n", 0);
    EXPECT_EQ(Shown(model), "#1: 1=8 2=9");
}

TEST(PlotModel, TimeAxisCountsFromTheFirstLineAtTheLinesEnd)
{
    CPlotModel model;
    model.Receive("hello\n", 500);
    model.Receive("1\n", 1000);
    model.Receive("2", 1200);
    model.Receive("\n", 1750);  // a line is taken when it ends
    std::vector<ChartPoint> points;
    model.SeriesPoints(0, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 2);
    EXPECT_EQ(model.XTitle(), "Line");
    model.SetXAxis(CPlotModel::XAxis::Time);
    model.SeriesPoints(0, points);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[1].x, 0.75);
    EXPECT_EQ(points[1].y, 2);
    EXPECT_EQ(model.XTitle(), "Time (s)");
    // After Clear the lines and the times start again.
    model.Clear();
    model.Receive("3\n", 9000);
    EXPECT_EQ(model.Samples().front().line, 1u);
    EXPECT_EQ(model.Samples().front().timeMs, 0);
}

TEST(PlotModel, CsvHoldsWhatIsHeldExactly)
{
    CPlotModel model(10);
    for (int i = 0; i < 12; ++i)
        model.Receive("filler:0\n", i);
    model.Clear();
    model.Receive("a:0.1 b:-32768\n", 100);
    model.Receive("b:3 q\"x:1e21\n", 350);
    EXPECT_EQ(model.CsvText(),
              "line,time_ms,a,b,\"q\"\"x\"\n"
              "1,0,0.1,-32768,\n"
              "2,250,,3,1e+21\n");
}

}  // namespace
