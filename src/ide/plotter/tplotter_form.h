#pragma once
// TPlotterForm: the "Plotter" dock window: draws the numbers in the lines the program prints, live.

#include <QDockWidget>
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <string_view>

#include "chart/cplot_model.h"

class QAction;
class QComboBox;
class QSpinBox;
class QToolBar;
class TChartPanel;
class TIdePrompter;

class TPlotterForm : public QDockWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Plotter";
    // The settings value that holds the history (points kept per series).
    static constexpr const char* kHistorySetting = "PlotterHistory";

    // prompter: the file dialog and message boxes (nullptr: the ordinary ones).
    // The chart comes from the chart library: IDE 64 (EError) when it cannot be loaded.
    explicit TPlotterForm(QWidget* parent = nullptr, TIdePrompter* prompter = nullptr);
    ~TPlotterForm() override;

    // Text as the terminal received it, on the window's thread.
    void Receive(std::string_view text);
    // The terminal was cleared: a line printed without its line end ends here.
    void EndLine();
    const CPlotModel& Model() const { return model_; }
    // Writes what is held as CSV; IDE 17 when the file cannot be written.
    void ExportTo(const QString& path);

    // --- parts of the window -------------------------------------------
    QToolBar* ToolBar = nullptr;
    QAction* PauseButton = nullptr;
    QAction* ClearButton = nullptr;
    QAction* FitButton = nullptr;
    QAction* ExportButton = nullptr;
    QComboBox* XAxisBox = nullptr;
    QSpinBox* HistoryBox = nullptr;
    TChartPanel* Chart = nullptr;

private:
    void ExportClick();
    void HistoryChanged(int points);
    void ClearClick();

    std::unique_ptr<TIdePrompter> ownPrompter_;
    TIdePrompter* prompter_ = nullptr;
    CPlotModel model_;
    QElapsedTimer clock_;
    QString exportFolder_;
};
