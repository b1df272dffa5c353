#pragma once
// ChartSource: named series of (x, y) points that a chart draws, with a revision that moves whenever they change.

#include <cstdint>
#include <string>
#include <vector>

struct ChartPoint {
    double x = 0;
    double y = 0;
};

class ChartSource {
public:
    virtual ~ChartSource() = default;
    // Changes whenever a series, a point or a title changes; a chart redraws
    // only when it differs from the one it last drew.
    virtual uint64_t Revision() const = 0;
    // Series keep their index until the count falls (the source was emptied).
    virtual int SeriesCount() const = 0;
    virtual std::string SeriesName(int series) const = 0;
    // Replaces out with the points of one series in ascending x.
    virtual void SeriesPoints(int series, std::vector<ChartPoint>& out) const = 0;
    virtual std::string XTitle() const { return {}; }
    virtual std::string YTitle() const { return {}; }
};
