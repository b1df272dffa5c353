// The plotter window: its tool bar, the chart over the plot model, the history setting and Export.

#include "plotter/tplotter_form.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/atomic_file_writer.h"
#include "app/eerror.h"
#include "app/settings_store.h"
#include "charts/chart_library.h"
#include "charts/tchart_panel.h"
#include "tide_prompter.h"

namespace {
// The tool bar owns the action it makes here, so the button fields of the window are plain
// pointers. The hint serves as both tool tip and status tip.
QAction* MakeButton(QToolBar* bar, const char* name, const char* caption, const char* hint)
{
    QAction* a = bar->addAction(QString::fromLatin1(caption));
    a->setObjectName(QLatin1String(name));
    a->setToolTip(QString::fromLatin1(hint));
    a->setStatusTip(QString::fromLatin1(hint));
    return a;
}

// The stored history, or the default when the store has none (or no store is open).
size_t StoredHistory()
{
    if (SettingsStore* store = GetSettingsStore()) {
        try {
            const int stored = store->ReadIntSetting(TPlotterForm::kHistorySetting);
            // Zero and negative values count as not stored. The check also comes before the cast,
            // where -1 would turn into a huge size_t.
            if (stored > 0)
                return static_cast<size_t>(stored);
        } catch (const SettingsStoreError&) {
        }
    }
    return CPlotModel::kDefaultHistory;
}

void StoreHistory(size_t points)
{
    if (SettingsStore* store = GetSettingsStore()) {
        try {
            store->WriteIntSetting(TPlotterForm::kHistorySetting, static_cast<int>(points));
            store->Sync();
        } catch (const SettingsStoreError&) {
            // Not kept for the next start; the window goes on with it.
        }
    }
}
}  // namespace

// The model takes the stored history while the members are being built, so it has its size before
// the chart and HistoryBox are set up from it.
TPlotterForm::TPlotterForm(QWidget* parent, TIdePrompter* prompter) : QDockWidget(parent), model_(StoredHistory())
{
    if (!prompter) {
        // ownPrompter_ keeps the stand-by prompter alive as long as the window; prompter_ is the
        // plain pointer used in both cases, and one handed in must outlive the window.
        ownPrompter_ = std::make_unique<TIdePrompter>();
        prompter = ownPrompter_.get();
    }
    prompter_ = prompter;
    // The body already has the window as parent, so when MakeChartPanel throws, unwinding the
    // QDockWidget base deletes it too.
    auto* body = new QWidget(this);
    // First, so that a chart library that cannot be loaded leaves no half-made window behind.
    Chart = MakeChartPanel(body);
    setObjectName(QStringLiteral("PlotterForm"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Arrival times are milliseconds from this moment. The clock has to run before the first
    // Receive or EndLine, because elapsed() means nothing on a timer that was not started.
    clock_.start();

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ToolBar = new QToolBar(body);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PauseButton = MakeButton(ToolBar, "PauseButton", "Pause", "Keep the drawing as it is; lines are still taken in");
    PauseButton->setCheckable(true);
    ClearButton = MakeButton(ToolBar, "ClearButton", "Clear", "Forget every point and series");
    FitButton = MakeButton(ToolBar, "FitButton", "Fit", "Scale the axes to the points again after a zoom or pan");
    ExportButton = MakeButton(ToolBar, "ExportButton", "Export CSV...", "Write the points held to a CSV file");
    ToolBar->addSeparator();
    ToolBar->addWidget(new QLabel(QStringLiteral(" X: "), body));
    XAxisBox = new QComboBox(body);
    XAxisBox->setObjectName(QStringLiteral("XAxisBox"));
    XAxisBox->addItems({QStringLiteral("Line"), QStringLiteral("Time")});
    XAxisBox->setToolTip(QStringLiteral("Plot against the line count or the arrival time"));
    ToolBar->addWidget(XAxisBox);
    ToolBar->addWidget(new QLabel(QStringLiteral(" Points: "), body));
    HistoryBox = new QSpinBox(body);
    HistoryBox->setObjectName(QStringLiteral("HistoryBox"));
    // The range comes before the value: a spin box clamps to its current range, which starts as 0
    // to 99, so a history of 500 set first would be cut to 99.
    HistoryBox->setRange(static_cast<int>(CPlotModel::kMinHistory), static_cast<int>(CPlotModel::kMaxHistory));
    HistoryBox->setSingleStep(100);
    HistoryBox->setValue(static_cast<int>(model_.History()));
    HistoryBox->setToolTip(QStringLiteral("How many of the last lines are kept"));
    ToolBar->addWidget(HistoryBox);
    layout->addWidget(ToolBar);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setMinimumSize(320, 200);
    layout->addWidget(Chart, 1);
    setWidget(body);
    Chart->SetSource(&model_);

    // Pause goes to the chart alone. Receive knows nothing of it and keeps feeding the model, so
    // lines that arrive meanwhile are not lost to Export.
    connect(PauseButton, &QAction::toggled, Chart, &TChartPanel::SetPaused);
    connect(ClearButton, &QAction::triggered, this, &TPlotterForm::ClearClick);
    connect(FitButton, &QAction::triggered, Chart, &TChartPanel::FitAll);
    connect(ExportButton, &QAction::triggered, this, &TPlotterForm::ExportClick);
    // The index follows the order of addItems above: 0 is Line and 1 is Time, and other values
    // count as Line. The axes are fitted again because a range zoomed on line counts has no
    // meaning for times.
    connect(XAxisBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.SetXAxis(index == 1 ? CPlotModel::XAxis::Time : CPlotModel::XAxis::Line);
        Chart->FitAll();
        Chart->Refresh();
    });
    // Connected after setValue, so filling the box at the start does not run HistoryChanged and
    // write the setting back.
    connect(HistoryBox, &QSpinBox::valueChanged, this, &TPlotterForm::HistoryChanged);
}

TPlotterForm::~TPlotterForm()
{
    // The chart is a child widget and is deleted by the base class destructor, after model_ is
    // already gone. Taking the source away here keeps it from reading a dead model.
    Chart->SetSource(nullptr);
}

void TPlotterForm::Receive(std::string_view text)
{
    // The clock is read once for the whole piece of text, however many lines it holds.
    model_.Receive(text, clock_.elapsed());
}

void TPlotterForm::EndLine()
{
    model_.EndLine(clock_.elapsed());
}

void TPlotterForm::ClearClick()
{
    model_.Clear();
    // Fitting drops a zoom or pan made for the old points, so the next ones are not drawn outside
    // the view.
    Chart->FitAll();
    Chart->Refresh();
}

void TPlotterForm::HistoryChanged(int points)
{
    model_.SetHistory(static_cast<size_t>(points));
    // The value is read back from the model, so the setting holds the history in use rather than
    // the number asked for.
    StoreHistory(model_.History());
    Chart->Refresh();
}

void TPlotterForm::ExportTo(const QString& path)
{
    // The whole CSV text is built before the file is touched, and csv must live until the write
    // returns because only a pointer to its bytes is passed. An EError goes on to the caller.
    const std::string csv = model_.CsvText();
    WriteFileAtomically(path.toUtf8().toStdString(), reinterpret_cast<const uint8_t*>(csv.data()), csv.size());
}

void TPlotterForm::ExportClick()
{
    const QString path = prompter_->SaveFileName(this, exportFolder_, QStringLiteral("plot.csv"),
                                                 QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    // An empty path means the dialog was cancelled, and the remembered folder stays as it was.
    if (path.isEmpty())
        return;
    // The folder is kept before the write, so the next dialog opens there even when this export
    // fails. It lasts only as long as the window.
    exportFolder_ = QFileInfo(path).absolutePath();
    // The error is reported here because an exception must not leave a slot called by Qt's event
    // loop.
    try {
        ExportTo(path);
    } catch (const EError& e) {
        e.Report();
    }
}
