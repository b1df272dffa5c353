#pragma once
// TChartPanel: what the IDE's windows ask of a chart view; the view itself lives in the chart library, loaded at first use.

#include <QWidget>

class ChartSource;

// Header only on purpose: the IDE and the chart library each get their own
// copy of this class's inline parts, so neither links the other.
class TChartPanel : public QWidget {
public:
    // Raised whenever these virtual functions change in number, order or
    // signature: a library built against another layout is refused.
    static constexpr int kInterfaceVersion = 1;

    explicit TChartPanel(QWidget* parent = nullptr) : QWidget(parent) {}
    ~TChartPanel() override = default;

    // The series to draw (not owned; nullptr: none). Its owner sets nullptr before freeing it.
    virtual void SetSource(const ChartSource* source) = 0;
    // Takes the source's points now, unless paused or nothing changed.
    virtual void Refresh() = 0;
    // Paused, the view keeps what it draws whatever the source does.
    virtual void SetPaused(bool paused) = 0;
    virtual bool Paused() const = 0;
    // Auto-scaling again, after a zoom or a pan.
    virtual void FitAll() = 0;
};

// The chart library's two entry points, looked up by these names.
extern "C" {
using ChartPanelVersionFunction = int (*)();
using MakeChartPanelFunction = TChartPanel* (*)(QWidget* parent);
}
inline constexpr const char* kChartPanelVersionSymbol = "corvane_chart_panel_version";
inline constexpr const char* kMakeChartPanelSymbol = "corvane_make_chart_panel";
