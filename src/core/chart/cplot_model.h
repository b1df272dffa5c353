#pragma once
// CPlotModel: the plotter's data: the numbers in the lines a program prints, as series over a bounded history.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_source.h"

class CPlotModel : public ChartSource {
public:
    enum class XAxis { Line, Time };
    static constexpr size_t kDefaultHistory = 2000;
    static constexpr size_t kMinHistory = 10;
    static constexpr size_t kMaxHistory = 50000;
    // Further names (a program printing a new name on every line) give nothing:
    // the memory held stays within history × series.
    static constexpr size_t kMaxSeries = 32;
    // A longer line is no plot line: it is dropped whole at its end.
    static constexpr size_t kMaxLineBytes = 1024;

    // One line that gave values: its number among those lines since the last
    // Clear (from 1), when it ended (ms after the first of them), and a value per series (NaN: none in
    // that line; series named after the line was taken have none).
    struct Sample {
        uint64_t line = 0;
        int64_t timeMs = 0;
        std::vector<double> values;
    };

    explicit CPlotModel(size_t history = kDefaultHistory);

    // Text as the terminal receives it, in pieces of any size; a line ends
    // at a line feed or a carriage return and is taken when it ends, at nowMs.
    // The terminal's control codes act on the line as on the terminal's
    // screen: the codes that take the cursor off the line, move or delete the
    // line or clear the screen end it; cursor left and right, backspace, tab,
    // end of line and delete edit it where the cursor stands; the beep and
    // the codes the terminal ignores are dropped. (The terminal's wrap at 200
    // columns is no line end here: a program's line is one line.)
    void Receive(std::string_view text, int64_t nowMs);
    // Ends a line left without its line end (the terminal was cleared, as at a
    // program's start): it is taken now, never joined to the text that follows.
    void EndLine(int64_t nowMs) { TakeLine(nowMs); }
    // Forgets the samples, the series and the unfinished line.
    void Clear();

    // The most samples held (clamped to kMinHistory..kMaxHistory); the oldest go first.
    void SetHistory(size_t samples);
    size_t History() const { return history_; }
    void SetXAxis(XAxis axis);
    XAxis Axis() const { return axis_; }

    const std::deque<Sample>& Samples() const { return samples_; }
    const std::vector<std::string>& Names() const { return names_; }
    // The x of a sample on the current axis: its line number, or its time in seconds.
    double XOf(const Sample& sample) const;

    // What is held as CSV: a header "line,time_ms,<series names>", then a row
    // per sample; values in their shortest exact form, a missing one empty.
    std::string CsvText() const;

    // ChartSource
    uint64_t Revision() const override { return revision_; }
    int SeriesCount() const override { return static_cast<int>(names_.size()); }
    std::string SeriesName(int series) const override;
    void SeriesPoints(int series, std::vector<ChartPoint>& out) const override;
    std::string XTitle() const override;

private:
    void TakeLine(int64_t nowMs);
    int SeriesIndex(const std::string& name);

    size_t history_;
    XAxis axis_ = XAxis::Line;
    std::deque<Sample> samples_;
    std::vector<std::string> names_;
    std::string pending_;
    size_t col_ = 0;  // where the terminal's cursor stands in pending_
    bool pendingTooLong_ = false;
    uint64_t lines_ = 0;
    int64_t startMs_ = 0;
    uint64_t revision_ = 0;
};
