// The pins' strip chart as chart series.
#include "pins/pin_history_chart.h"

#include <algorithm>

#include "vm/pin_panel_model.h"

namespace {
constexpr double kHigh = 0.8;
}

int PinHistoryChart::SeriesCount() const { return VmPeripherals::kPinCount; }

std::string PinHistoryChart::SeriesName(int series) const { return "P" + std::to_string(series); }

void PinHistoryChart::SeriesPoints(int series, std::vector<ChartPoint>& out) const
{
    out.clear();
    if (series < 0 || series >= VmPeripherals::kPinCount)
        return;
    const PinPanelState& state = model_.State();
    const PinPanelPin& pin = state.pins[series];
    const double now = static_cast<double>(state.now);
    const double window = static_cast<double>(PinPanelModel::kHistoryMicros);
    // Ages clamp to the window: a sample 7 s old lands at -5.0, one 2 s old at -2.0, and none
    // passes 0.
    auto x = [&](double micros) { return std::min(std::max(micros - now, -window), 0.0) / 1e6; };
    // A high at 0.8 leaves a gap under the next trace: pin 3 peaks at 3.8, pin 4 rests at 4.0.
    auto y = [&](bool level) { return series + (level ? kHigh : 0.0); };
    // With no samples the trace is flat at the pin's present level.
    bool level = pin.history.empty() ? pin.level : pin.history.front().level;
    out.push_back({-window / 1e6, y(level)});
    for (const PinSample& s : pin.history) {
        double at = x(static_cast<double>(s.micros));
        if (s.level != level) {
            // Two points at one x draw a vertical edge; samples that repeat the level add nothing.
            out.push_back({at, y(level)});
            out.push_back({at, y(s.level)});
            level = s.level;
        }
    }
    out.push_back({0.0, y(level)});
}
