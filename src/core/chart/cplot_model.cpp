// The plotter's data: joining received text into lines, the bounded history, the chart's view of it and CSV.

#include "chart/cplot_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "chart/plot_line.h"

namespace {
// Turns a stream of terminal text into numeric samples and serves them to a chart or as CSV.
// Receive edits pending_ at col_ until a line ends; TakeLine then parses it, maps names to indexes
// through SeriesIndex and appends a sample, dropping the oldest beyond history_. The unfinished
// line and its cursor persist between calls, so a line may arrive in pieces. Changes to the
// samples or the axis raise revision_. NaN marks a series that has no value in a sample.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// to_chars writes the shortest text that reads back as the same double and ignores the locale, so
// no decimal comma can split a CSV field. The longest such text fits in 32 bytes.
void AppendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc())
        out.append(buffer, end);
}

// A CSV field: quoted when it holds a quote, a comma or a line end.
void AppendField(std::string& out, const std::string& text)
{
    if (text.find_first_of("\",\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}
}  // namespace

CPlotModel::CPlotModel(size_t history) : history_(std::clamp(history, kMinHistory, kMaxHistory)) {}

void CPlotModel::Receive(std::string_view text, int64_t nowMs)
{
    for (char c : text) {
        switch (static_cast<uint8_t>(c)) {
        case 0x0A:
        case 0x0D:
        // The cursor leaves the line (home, up, down), the line moves or goes
        // (insert, delete), or the screen is cleared: what was printed on it
        // is a line of its own, never joined to the text after the code.
        case 0x01:
        case 0x05:
        case 0x06:
        case 0x0E:
        case 0x0F:
        case 0x10:
            TakeLine(nowMs);
            break;
        // The terminal edits the line in place: so does the line taken here.
        case 0x03:
            if (col_ > 0)
                --col_;
            break;
        case 0x04:
            // The cursor may pass the end of pending_; the gap is filled with blanks once a
            // character is stored there.
            col_ = std::min(col_ + 1, kMaxLineBytes);
            break;
        case 0x08:
            if (col_ > 0) {
                --col_;
                if (col_ < pending_.size())
                    pending_.erase(col_, 1);
            }
            break;
        case 0x09:
            // Tab moves to the next multiple of 8: column 3 goes to 8 and column 8 to 16.
            col_ = std::min((col_ / 8 + 1) * 8, kMaxLineBytes);
            break;
        case 0x0B: {
            const size_t last = pending_.find_last_not_of(' ');
            col_ = last == std::string::npos ? 0 : last + 1;
            break;
        }
        case 0x7F:
            if (col_ < pending_.size())
                pending_.erase(col_, 1);
            break;
        // The beep and the codes the terminal ignores leave the line as it is.
        case 0x07:
        case 0x11:
        case 0x14:
            break;
        default:
            // The excess is discarded, but the flag stays set until the line ends, so a number cut
            // off at the limit can't be taken as a value.
            if (col_ >= kMaxLineBytes) {
                pendingTooLong_ = true;
                break;
            }
            if (pending_.size() < col_)
                pending_.resize(col_, ' ');
            if (col_ < pending_.size())
                pending_[col_] = c;
            else
                pending_ += c;
            ++col_;
            break;
        }
    }
}

void CPlotModel::TakeLine(int64_t nowMs)
{
    const bool tooLong = pendingTooLong_;
    pendingTooLong_ = false;
    col_ = 0;
    // After a carriage return and line feed pair, the line feed finds pending_ empty and adds no
    // sample.
    if (pending_.empty())
        return;
    const std::vector<PlotValue> values = tooLong ? std::vector<PlotValue>{} : ParsePlotLine(pending_);
    pending_.clear();
    col_ = 0;
    Sample sample;
    for (const PlotValue& v : values) {
        const int index = SeriesIndex(v.series);
        if (index < 0)
            continue;
        // The vector reaches just to the highest index this line has used; positions skipped on
        // the way hold NaN.
        if (sample.values.size() <= static_cast<size_t>(index))
            sample.values.resize(static_cast<size_t>(index) + 1, kNone);
        // A name repeated in one line keeps its last value.
        sample.values[static_cast<size_t>(index)] = v.value;
    }
    // A line without values, or with nothing but names refused by the series limit, neither gets a
    // line number nor moves the revision.
    if (sample.values.empty())
        return;
    if (lines_ == 0)
        startMs_ = nowMs;
    sample.line = ++lines_;
    sample.timeMs = nowMs - startMs_;
    samples_.push_back(std::move(sample));
    while (samples_.size() > history_)
        samples_.pop_front();
    ++revision_;
}

// An index is the order of first appearance and holds until Clear; -1 means the series limit is
// reached.
int CPlotModel::SeriesIndex(const std::string& name)
{
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end())
        return static_cast<int>(found - names_.begin());
    if (names_.size() >= kMaxSeries)
        return -1;
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

void CPlotModel::Clear()
{
    samples_.clear();
    names_.clear();
    pending_.clear();
    pendingTooLong_ = false;
    col_ = 0;
    lines_ = 0;
    startMs_ = 0;
    // The revision goes up instead of back to 0, so a chart that drew the earlier data sees a
    // difference.
    ++revision_;
}

void CPlotModel::SetHistory(size_t samples)
{
    history_ = std::clamp(samples, kMinHistory, kMaxHistory);
    if (samples_.size() <= history_)
        return;
    // The surplus goes from the front, where the oldest samples are: 100 held with a new limit of
    // 40 loses the first 60.
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() - history_));
    ++revision_;
}

void CPlotModel::SetXAxis(XAxis axis)
{
    if (axis == axis_)
        return;
    axis_ = axis;
    ++revision_;
}

double CPlotModel::XOf(const Sample& sample) const
{
    if (axis_ == XAxis::Line)
        return static_cast<double>(sample.line);
    return static_cast<double>(sample.timeMs) / 1000.0;
}

std::string CPlotModel::SeriesName(int series) const
{
    return series >= 0 && series < SeriesCount() ? names_[static_cast<size_t>(series)] : std::string();
}

// Samples are kept in arrival order, so x ascends as long as the nowMs values passed in don't go
// back.
void CPlotModel::SeriesPoints(int series, std::vector<ChartPoint>& out) const
{
    out.clear();
    if (series < 0)
        return;
    const size_t index = static_cast<size_t>(series);
    out.reserve(samples_.size());
    for (const Sample& s : samples_)
        if (index < s.values.size() && !std::isnan(s.values[index]))
            out.push_back({XOf(s), s.values[index]});
}

std::string CPlotModel::XTitle() const { return axis_ == XAxis::Line ? "Line" : "Time (s)"; }

std::string CPlotModel::CsvText() const
{
    std::string out = "line,time_ms";
    for (const std::string& name : names_) {
        out += ',';
        AppendField(out, name);
    }
    out += '\n';
    for (const Sample& s : samples_) {
        out += std::to_string(s.line);
        out += ',';
        out += std::to_string(s.timeMs);
        for (size_t i = 0; i < names_.size(); ++i) {
            out += ',';
            // A sample can be shorter than names_ when a series was named after it or came later
            // in the order; its field stays empty but keeps its comma.
            if (i < s.values.size() && !std::isnan(s.values[i]))
                AppendNumber(out, s.values[i]);
        }
        out += '\n';
    }
    return out;
}
