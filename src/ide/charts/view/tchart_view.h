#pragma once
// TChartView: draws the series of a ChartSource as lines, with auto-scaling, pause, zoom and pan with the mouse and a legend that hides a series.
// It is the chart library's view (the only code that uses Qt Charts); the IDE makes it through MakeChartPanel.

#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

#include "chart/chart_source.h"
#include "charts/tchart_panel.h"

class QChart;
class QChartView;
class QLineSeries;
class QTimer;
class QValueAxis;

// The view takes the source's points on a timer while it is shown (and on
// Refresh), only when the source's revision moved. Auto-scaling fits both
// axes to the shown series until the user zooms (the wheel) or pans
// (dragging with the left button); FitAll or a double-click fits again.
// Clicking a series' legend entry hides or shows the series. A series with
// more points than two for each pixel column of the plot is drawn thinned
// (DecimateToColumns) over the shown x range, taken again after a zoom or pan.
// Thins points in ascending x to at most two a column: of the points whose x
// falls in one of columns equal parts of [low, high], the lowest and the
// highest stay, in their order; outside the range only the nearest point on
// each side stays. Without a finite range, the points' own x range.
void DecimateToColumns(std::vector<ChartPoint>& points, int columns, double low, double high);

class TChartView : public TChartPanel {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 50;

    explicit TChartView(QWidget* parent = nullptr);
    ~TChartView() override;

    void SetSource(const ChartSource* source) override;
    void Refresh() override;
    void SetPaused(bool paused) override;
    bool Paused() const override { return paused_; }
    void FitAll() override;
    bool AutoScaling() const { return autoScale_; }
    // factor > 1 zooms in, around a point of the plot area (widget coordinates of the canvas).
    void ZoomAt(QPointF at, double factor);
    // Moves the shown ranges by a distance in pixels, as dragging the plot does.
    void PanBy(QPointF pixels);
    void SetSeriesVisible(int series, bool visible);
    bool SeriesVisible(int series) const;

    // What is drawn (thinned where it had to be), for the windows that embed the view and their tests.
    int DrawnSeriesCount() const { return static_cast<int>(series_.size()); }
    QString DrawnSeriesName(int series) const;
    QList<QPointF> DrawnPoints(int series) const;
    QChart* Chart() const { return chart_; }
    QChartView* Canvas() const { return canvas_; }
    QValueAxis* AxisX() const { return axisX_; }
    QValueAxis* AxisY() const { return axisY_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class MouseCanvas;
    void TakePoints();
    void RetakeAfterMove();
    void SyncSeries();
    void RemoveSeries();
    void Rescale();
    void ShowMarker(int series);

    const ChartSource* source_ = nullptr;
    uint64_t drawnRevision_ = 0;
    bool drawnAny_ = false;
    bool paused_ = false;
    bool decimated_ = false;
    bool autoScale_ = true;
    QChart* chart_ = nullptr;
    QChartView* canvas_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QTimer* timer_ = nullptr;
    std::vector<QLineSeries*> series_;
    // Hidden series by name: they stay hidden when the source starts again.
    QSet<QString> hidden_;
    std::vector<ChartPoint> scratch_;
};
