#pragma once
// PinHistoryChart: the pins' recent levels as a strip chart: one stepped trace per pin, stacked, over the last seconds.

#include <cstdint>

#include "chart/chart_source.h"

class PinPanelModel;

// Pin n's trace runs between n (low) and n + 0.8 (high); x is in seconds
// before now (-5 to 0). Its revision moves with every Touch (a poll).
class PinHistoryChart : public ChartSource {
public:
    explicit PinHistoryChart(const PinPanelModel& model) : model_(model) {}
    void Touch() { ++revision_; }

    uint64_t Revision() const override { return revision_; }
    int SeriesCount() const override;
    std::string SeriesName(int series) const override;
    void SeriesPoints(int series, std::vector<ChartPoint>& out) const override;
    std::string XTitle() const override { return "seconds"; }
    std::string YTitle() const override { return "pin"; }

private:
    const PinPanelModel& model_;
    uint64_t revision_ = 1;
};
