// The chart widget: a Qt Charts line chart over a ChartSource, with the mouse's zoom and pan and the legend's toggles.

#include "charts/view/tchart_view.h"

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A range that shows [low, high]: a margin of 5 %, or ±1 around a single value.
std::pair<double, double> Padded(double low, double high)
{
    const double span = high - low;
    if (span == 0)
        return {low - 1, high + 1};
    // Two finite ends can still be too far apart for a double: -1e308 and 1e308 give an infinite
    // span.
    if (!std::isfinite(span))
        return {low, high};  // the margin itself would overflow
    // For 0 to 10 this gives -0.5 to 10.5.
    return {low - span * 0.05, high + span * 0.05};
}
}  // namespace

// Thins the points in place to at most two per column plus one neighbour on each side, so 100
// columns leave no more than 202 points. The points must be in ascending x order: both the range
// scan and the grouping into columns walk them once from front to back.
void DecimateToColumns(std::vector<ChartPoint>& points, int columns, double low, double high)
{
    if (points.empty() || columns <= 0)
        return;
    // An infinite bound means that no range was chosen, so the points' own first and last x serve
    // instead.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = points.front().x;
        high = points.back().x;
    }
    const double span = high - low;
    // With all points at one x there are no columns to divide into, and the division by span below
    // would fail; the points stay as they are. The negated test also catches NaN.
    if (!(span > 0))
        return;
    std::vector<ChartPoint> out;
    out.reserve(static_cast<size_t>(columns) * 2 + 2);
    size_t i = 0;
    const size_t n = points.size();
    // Outside the range only the nearest point on each side: the line still runs off the edge.
    while (i < n && points[i].x < low)
        ++i;
    if (i > 0)
        out.push_back(points[i - 1]);
    while (i < n && points[i].x <= high) {
        // A point exactly at high would land one column too far: for 0 to 10 in 100 columns, x =
        // 10 gives 100, which is cut to 99.
        const long column = std::min<long>(columns - 1, static_cast<long>((points[i].x - low) / span * columns));
        size_t lowest = i, highest = i;
        for (++i; i < n && points[i].x <= high &&
                  std::min<long>(columns - 1, static_cast<long>((points[i].x - low) / span * columns)) == column;
             ++i) {
            if (points[i].y < points[lowest].y)
                lowest = i;
            if (points[i].y > points[highest].y)
                highest = i;
        }
        // The two extremes go out in their original order, so x never runs backwards. A column
        // whose points share one y, or that holds a single point, yields just one.
        out.push_back(points[std::min(lowest, highest)]);
        if (lowest != highest)
            out.push_back(points[std::max(lowest, highest)]);
    }
    // The nearest point beyond high, the counterpart of the one kept before low.
    if (i < n)
        out.push_back(points[i]);
    points.swap(out);
}

// The chart's canvas: the wheel zooms around the cursor, a left drag pans, a double-click fits.
class TChartView::MouseCanvas : public QChartView {
public:
    MouseCanvas(QChart* chart, TChartView* owner) : QChartView(chart, owner), owner_(owner)
    {
        setRenderHint(QPainter::Antialiasing, false);
        setRubberBand(QChartView::NoRubberBand);
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // One notch of a usual wheel is 120 units, so it zooms by 1.25 and two notches by about
        // 1.56. A notch back gives 0.8, which undoes one forward.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0)
            owner_->ZoomAt(event->position(), std::pow(1.25, steps));
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Drags start only inside the plot area. Other presses go on to the base class, which the
        // legend needs for its clicks.
        if (event->button() == Qt::LeftButton && chart()->plotArea().contains(event->position())) {
            dragging_ = true;
            last_ = event->position();
            event->accept();
            return;
        }
        QChartView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (dragging_) {
            // PanBy expects the step since the last event, not the distance from the press, hence
            // the update of last_ right after.
            owner_->PanBy(event->position() - last_);
            last_ = event->position();
            event->accept();
            return;
        }
        QChartView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (dragging_ && event->button() == Qt::LeftButton) {
            dragging_ = false;
            event->accept();
            return;
        }
        QChartView::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        owner_->FitAll();
        event->accept();
    }

private:
    TChartView* owner_;
    bool dragging_ = false;
    QPointF last_;
};

// Builds the chart with empty axes and leaves the timer stopped until the view is shown. The
// canvas takes over the chart, and the chart its axes, so the raw pointers kept here need no
// delete.
TChartView::TChartView(QWidget* parent) : TChartPanel(parent)
{
    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignTop);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    axisX_ = new QValueAxis;
    axisY_ = new QValueAxis;
    // A starting range with a width keeps zoom and pan working before there are any points, since
    // both scale the current span.
    axisX_->setRange(0, 1);
    axisY_->setRange(0, 1);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    canvas_ = new MouseCanvas(chart_, this);
    canvas_->setObjectName(QStringLiteral("ChartCanvas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &TChartView::Refresh);
}

TChartView::~TChartView() = default;

// Clearing drawnAny_ makes the next Refresh take the points even if the new source happens to have
// the same revision number as the old one. The old series go at once, even while paused; a paused
// view then stays empty until it resumes. Zoom state and hidden names carry over to the new
// source.
void TChartView::SetSource(const ChartSource* source)
{
    source_ = source;
    drawnAny_ = false;
    RemoveSeries();
    Refresh();
}

// The timer runs only while the view is visible. The direct Refresh catches up on what changed
// while it was hidden, without waiting for the first tick.
void TChartView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_->start();
    Refresh();
}

void TChartView::hideEvent(QHideEvent* event)
{
    timer_->stop();
    QWidget::hideEvent(event);
}

void TChartView::Refresh()
{
    if (paused_ || !source_)
        return;
    if (drawnAny_ && source_->Revision() == drawnRevision_)
        return;
    TakePoints();
}

// Copies every series from the source into the chart, thinned where needed. Callers check source_
// first, as it is used here unguarded. SyncSeries has to run before the loop so that series_
// matches the source's series index for index.
void TChartView::TakePoints()
{
    drawnRevision_ = source_->Revision();
    drawnAny_ = true;
    SyncSeries();
    // Past two points a pixel column a line draws nothing more: each column
    // keeps its lowest and highest point, so the shape and the extremes stay.
    const int columns = std::max(100, static_cast<int>(chart_->plotArea().width()));
    // The infinities tell DecimateToColumns to use each series' full extent; after a zoom or pan
    // the visible x range takes their place.
    double low = -std::numeric_limits<double>::infinity(), high = -low;
    if (!autoScale_) {
        low = axisX_->min();
        high = axisX_->max();
    }
    decimated_ = false;
    QList<QPointF> points;
    for (size_t i = 0; i < series_.size(); ++i) {
        source_->SeriesPoints(static_cast<int>(i), scratch_);
        // At a plot width of 600 pixels, series of up to 1200 points are drawn whole. One thinned
        // series is enough to set decimated_, which makes later moves fetch all the points again.
        if (scratch_.size() > static_cast<size_t>(2 * columns)) {
            decimated_ = true;
            DecimateToColumns(scratch_, columns, low, high);
        }
        points.clear();
        points.reserve(static_cast<qsizetype>(scratch_.size()));
        for (const ChartPoint& p : scratch_)
            points.append(QPointF(p.x, p.y));
        series_[i]->replace(points);
    }
    axisX_->setTitleText(QString::fromUtf8(source_->XTitle()));
    axisY_->setTitleText(QString::fromUtf8(source_->YTitle()));
    if (autoScale_)
        Rescale();
}

void TChartView::RetakeAfterMove()
{
    // Thinned points were chosen for the old ranges: the new ones get their own.
    if (decimated_ && !paused_ && source_)
        TakePoints();
}

// removeSeries hands ownership back to the caller, so each series must be deleted here.
void TChartView::RemoveSeries()
{
    for (QLineSeries* s : series_) {
        chart_->removeSeries(s);
        delete s;
    }
    series_.clear();
}

// Brings the drawn series in line with the source by comparing names in order. With A and B drawn,
// a source offering A, B, C only gains C, while one offering A, C or just A has everything dropped
// and rebuilt.
void TChartView::SyncSeries()
{
    const int count = source_->SeriesCount();
    bool renamed = count < DrawnSeriesCount();
    for (int i = 0; i < std::min(count, DrawnSeriesCount()) && !renamed; ++i)
        renamed = series_[static_cast<size_t>(i)]->name() != QString::fromUtf8(source_->SeriesName(i));
    if (renamed) {
        // The source started again: its series are new ones.
        for (QLineSeries* s : series_)
            chart_->removeSeries(s), delete s;
        series_.clear();
    }
    for (int i = DrawnSeriesCount(); i < count; ++i) {
        auto* s = new QLineSeries;
        s->setName(QString::fromUtf8(source_->SeriesName(i)));
        chart_->addSeries(s);
        s->attachAxis(axisX_);
        s->attachAxis(axisY_);
        series_.push_back(s);
        const QList<QLegendMarker*> markers = chart_->legend()->markers(s);
        // The captured index stays right because series are only appended or removed all together,
        // never singly.
        for (QLegendMarker* marker : markers)
            connect(marker, &QLegendMarker::clicked, this, [this, i] { SetSeriesVisible(i, !SeriesVisible(i)); });
        // Hidden series are remembered by name, so one comes back hidden after a rebuild. This
        // must precede ShowMarker, which reads the visibility.
        s->setVisible(!hidden_.contains(s->name()));
        ShowMarker(i);
    }
}

void TChartView::ShowMarker(int series)
{
    QLineSeries* s = series_[static_cast<size_t>(series)];
    // A hidden series keeps its legend entry, dimmed, to be clicked again.
    for (QLegendMarker* marker : chart_->legend()->markers(s)) {
        // Hiding a series makes Qt hide its legend marker too, so it has to be shown again each
        // time.
        marker->setVisible(true);
        QColor label = chart_->legend()->labelColor();
        QBrush brush = marker->brush();
        QColor fill = brush.color();
        const qreal alpha = s->isVisible() ? 1.0 : 0.3;
        label.setAlphaF(alpha);
        fill.setAlphaF(alpha);
        brush.setColor(fill);
        marker->setLabelBrush(QBrush(label));
        marker->setBrush(brush);
    }
}

// Fits both axes to the points held by the visible series, not to the source. Hidden series do not
// count, so hiding a tall one lets the others fill the height.
void TChartView::Rescale()
{
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
    double minY = minX, maxY = -minX;
    for (QLineSeries* s : series_) {
        if (!s->isVisible())
            continue;
        for (const QPointF& p : s->points()) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (minX > maxX)
        return;  // nothing shown: the ranges stay
    // X gets no margin. A single x of 5 is shown as 5 to 6, since a range needs some width.
    axisX_->setRange(minX, maxX > minX ? maxX : minX + 1);
    const auto [low, high] = Padded(minY, maxY);
    axisY_->setRange(low, high);
}

// Pausing leaves the timer running; Refresh simply returns early. Resuming catches up at once.
void TChartView::SetPaused(bool paused)
{
    paused_ = paused;
    if (!paused)
        Refresh();
}

void TChartView::FitAll()
{
    // Set before TakePoints, which reads it to take the full extent and to finish with Rescale.
    // Thinned points may cover just the zoomed range, so they are fetched anew; while paused, the
    // fit uses the points already held.
    autoScale_ = true;
    if (decimated_ && !paused_ && source_)
        TakePoints();
    else
        Rescale();
}

// Zooms both axes by factor, above 1 inwards and below 1 outwards, and ends auto-scaling. On an
// axis of 0 to 10 with the cursor a quarter along, a factor of 1.25 shrinks the span to 8 and
// gives 0.5 to 8.5, so 2.5 stays a quarter along.
void TChartView::ZoomAt(QPointF at, double factor)
{
    if (factor <= 0)
        return;
    autoScale_ = false;
    const QRectF area = chart_->plotArea();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The value under the point stays under it.
    const double fx = std::clamp((at.x() - area.left()) / area.width(), 0.0, 1.0);
    // Pixel rows count downwards and values upwards, so the fraction is measured from the bottom.
    // A cursor outside the plot area zooms around the nearest edge.
    const double fy = std::clamp((area.bottom() - at.y()) / area.height(), 0.0, 1.0);
    auto zoom = [factor](QValueAxis* axis, double f) {
        const double span = axis->max() - axis->min();
        const double centre = axis->min() + span * f;
        const double newSpan = span / factor;
        axis->setRange(centre - newSpan * f, centre + newSpan * (1 - f));
    };
    zoom(axisX_, fx);
    zoom(axisY_, fy);
    RetakeAfterMove();
}

void TChartView::PanBy(QPointF pixels)
{
    autoScale_ = false;
    const QRectF area = chart_->plotArea();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The range moves against the drag so that the curve follows the mouse: 50 pixels right on a
    // 500-pixel plot of 0 to 10 gives -1 to 9. Y has the opposite sign because pixel rows count
    // downwards.
    const double dx = -pixels.x() / area.width() * (axisX_->max() - axisX_->min());
    const double dy = pixels.y() / area.height() * (axisY_->max() - axisY_->min());
    axisX_->setRange(axisX_->min() + dx, axisX_->max() + dx);
    axisY_->setRange(axisY_->min() + dy, axisY_->max() + dy);
    RetakeAfterMove();
}

// Also the target of the legend clicks. An index outside the drawn series is ignored. The ranges
// adapt only while auto-scaling, so a zoomed view stays where it is.
void TChartView::SetSeriesVisible(int series, bool visible)
{
    if (series < 0 || series >= DrawnSeriesCount())
        return;
    QLineSeries* s = series_[static_cast<size_t>(series)];
    s->setVisible(visible);
    if (visible)
        hidden_.remove(s->name());
    else
        hidden_.insert(s->name());
    ShowMarker(series);
    if (autoScale_)
        Rescale();
}

bool TChartView::SeriesVisible(int series) const
{
    return series >= 0 && series < DrawnSeriesCount() && series_[static_cast<size_t>(series)]->isVisible();
}

QString TChartView::DrawnSeriesName(int series) const
{
    return series >= 0 && series < DrawnSeriesCount() ? series_[static_cast<size_t>(series)]->name() : QString();
}

// These are the points after thinning, so there may be fewer than the source holds.
QList<QPointF> TChartView::DrawnPoints(int series) const
{
    return series >= 0 && series < DrawnSeriesCount() ? series_[static_cast<size_t>(series)]->points()
                                                       : QList<QPointF>();
}
