// The plotter window: a program's series on the virtual module, Export, pause, the chart's controls and its history.
// The virtual module names a member "slots", which Qt's headers make a keyword.
#include "vm/virtual_port.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QValueAxis>
#include <Qsci/qsciscintilla.h>
#include <chrono>
#include <cmath>

#include "app/status.h"
#include "charts/chart_library.h"
#include "charts/view/tchart_view.h"
#include "device/terminal_connection.h"
#include "device/tsxcomm.h"
#include "ide_test_support.h"
#include "virtual_module_window.h"
#include "linker/ctov_linker.h"
#include "plotter/plotter_window.h"
#include "plotter/tplotter_form.h"
#include "teditor_form.h"
#include "terminal/terminal_window.h"
#include "terminal/tmessage_form.h"

namespace {

struct LineSink : StatusSink {
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// The CSV as rows of fields (quoted fields with doubled quotes).
QList<QStringList> ReadCsv(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields{QString()};
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.last() += QLatin1Char('"'), ++i;
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields << QString();
            else
                fields.last() += QLatin1Char(c);
        }
        rows << fields;
    }
    return rows;
}

}  // namespace

class PlotterTest : public QObject {
    Q_OBJECT
    TestPrompter prompter;
    QTemporaryDir dir;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<TEditorForm> main;
    TMessageForm* terminal = nullptr;
    LineSink sink;
    StatusSink* previousSink = nullptr;

    TPlotterForm& plotter() { return *main->findChild<TPlotterForm*>(QStringLiteral("PlotterForm")); }
    // Text as the link hands it to the terminal, drawn when the event loop runs.
    void feed(const std::string& text)
    {
        terminal->Append(text);
        QCoreApplication::processEvents();
    }
    QString terminalLine(int row) const { return terminal->Message->text(row - 1).trimmed(); }

private slots:
    // This program is not beside the chart library; it links the library to look inside the chart.
    void initTestCase() { SetChartLibraryFolder(CORVANE_BIN_DIR); }
    void init()
    {
        settings = std::make_unique<TestSettings>();
        TEditorFormServices services;
        services.prompter = &prompter;
        main = std::make_unique<TEditorForm>(services);
        terminal = InstallTerminalWindow(*main);
        InstallPlotterWindow(*main);
        previousSink = SetStatusSink(&sink);
        sink.lines.clear();
    }
    void cleanup()
    {
        SetStatusSink(previousSink);
        main.reset();
        settings.reset();
    }

    // Plotter is made on its first use only, from the Debug menu or the terminal's tool bar.
    void madeOnFirstUseFromTheMenuOrTheTerminal()
    {
        QVERIFY(!main->findChild<TPlotterForm*>());
        QAction* command = main->action(ActionId::ShowPlotter);
        QVERIFY(main->DebugMenu->actions().contains(command));
        QVERIFY(terminal->ToolBar->actions().contains(command));
        QVERIFY(command->isEnabled());
        command->trigger();
        QVERIFY(main->findChild<TPlotterForm*>());
        QCOMPARE(plotter().windowTitle(), QString("Plotter"));
        QVERIFY(plotter().isVisible());
        plotter().hide();
        command->trigger();
        QCOMPARE(main->findChildren<TPlotterForm*>().size(), 1);
        QVERIFY(plotter().isVisible());
    }

    // The example prints 256 lines of sine, count and square over a real link
    // from the virtual module; each reaches the plotter, and Export writes
    // what is held as a CSV that reads back equal.
    void exampleSeriesReachThePlotterAndExport()
    {
        main->action(ActionId::ShowPlotter)->trigger();
        CTOVLinker linker;
        linker.Link(LinkSettings{"Waves", {CORVANE_LIB_DIR, CORVANE_EXAMPLES_DIR}});
        std::vector<uint8_t> image(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());
        VirtualPort port;
        TSXComm comm(port);
        CSXCommTerminalConnection connection(comm);
        terminal->SetConnection(&connection);
        comm.SetTerminal(terminal);
        port.SelectPort(1);
        comm.Probe(true);
        QVERIFY(port.Open());
        comm.DownloadTovFile(image.data(), image.size(), false);
        comm.Reset(true);
        comm.SetRunning(true);
        ServeWhileRunning(comm, port, 40);
        comm.SetTerminal(nullptr);
        terminal->SetConnection(nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!comm.IsRunning());

        const CPlotModel& model = plotter().Model();
        QCOMPARE(model.Names(), (std::vector<std::string>{"sine", "count", "square"}));
        QCOMPARE(model.Samples().size(), size_t(256));
        for (int i = 0; i < 256; ++i) {
            const CPlotModel::Sample& s = model.Samples()[static_cast<size_t>(i)];
            const double sine = std::round(1000 * std::sin(2 * M_PI * ((i / 2) % 32) / 32));
            const double square = (i / 8) % 2 == 0 ? 500 : -500;
            QCOMPARE(s.line, uint64_t(i + 1));
            QCOMPARE(s.values, (std::vector<double>{sine, double(i), square}));
        }
        TChartView* chart = qobject_cast<TChartView*>(plotter().Chart);
        chart->Refresh();
        QCOMPARE(chart->DrawnSeriesCount(), 3);
        QCOMPARE(chart->DrawnSeriesName(1), QString("count"));
        const QList<QPointF> counts = chart->DrawnPoints(1);
        QCOMPARE(counts.size(), 256);
        QCOMPARE(counts.first(), QPointF(1, 0));
        QCOMPARE(counts.last(), QPointF(256, 255));
        // Auto-scaling shows every point.
        QCOMPARE(chart->AxisX()->min(), 1.0);
        QCOMPARE(chart->AxisX()->max(), 256.0);
        QVERIFY(chart->AxisY()->min() < -1000 && chart->AxisY()->max() > 1000);

        const QString path = dir.filePath("waves.csv");
        prompter.saveAnswers = {path};
        plotter().ExportButton->trigger();
        const QList<QStringList> rows = ReadCsv(path);
        QCOMPARE(rows.size(), 257);
        QCOMPARE(rows[0], (QStringList{"line", "time_ms", "sine", "count", "square"}));
        for (size_t i = 0; i < model.Samples().size(); ++i) {
            const CPlotModel::Sample& s = model.Samples()[i];
            const QStringList& row = rows[static_cast<qsizetype>(i) + 1];
            QCOMPARE(row.size(), 5);
            QCOMPARE(row[0].toULongLong(), s.line);
            QCOMPARE(row[1].toLongLong(), s.timeMs);
            for (int k = 0; k < 3; ++k)
                QCOMPARE(row[k + 2].toDouble(), s.values[static_cast<size_t>(k)]);
        }
        // The lines came 20 ms apart.
        QVERIFY(model.Samples().back().timeMs >= 255 * 20);
        QVERIFY(sink.lines.empty());
    }

    void exportFailureIsReportedAndLeavesNothing()
    {
        main->action(ActionId::ShowPlotter)->trigger();
        feed("1 2\n");
        const QString path = dir.filePath("missing/plot.csv");
        prompter.saveAnswers = {path};
        plotter().ExportButton->trigger();
        QCOMPARE(sink.lines.size(), size_t(1));
        QVERIFY2(QString::fromStdString(sink.lines[0]).startsWith("[ Error IDE-0017]"), sink.lines[0].c_str());
        QVERIFY(!QFile::exists(path));
        prompter.saveAnswers = {QString()};  // cancelled: nothing written, nothing said
        plotter().ExportButton->trigger();
        QCOMPARE(sink.lines.size(), size_t(1));
    }

    // A program's last line printed without its line end, then the next
    // program (the terminal is cleared at its start): the two programs'
    // numbers are never joined into one.
    void aLineWithoutItsEndIsNotJoinedToTheNextProgramsText()
    {
        main->action(ActionId::ShowPlotter)->trigger();
        feed("1 10\n2 2");
        terminal->Clear();
        feed("3 30\n");
        const auto& samples = plotter().Model().Samples();
        QCOMPARE(samples.size(), size_t(3));
        QCOMPARE(samples[1].values, (std::vector<double>{2, 2}));
        QCOMPARE(samples[2].values, (std::vector<double>{3, 30}));
    }

    // The terminal's Reset starts the program again: the same holds as for a new program.
    void aLineWithoutItsEndIsNotJoinedToTheTextAfterAReset()
    {
        struct ResetCounter : TerminalConnection {
            void QueueTerminalByte(uint8_t) override {}
            void ConfirmTerminalByte() override {}
            void SendNoTerminalByte() override {}
            void SetSendFile(SendFileSlot*) override {}
            void ResetModule() override { ++resets; }
            void ClosePort() override {}
            int resets = 0;
        } link;
        terminal->SetConnection(&link);
        main->action(ActionId::ShowPlotter)->trigger();
        feed("1 10\n");
        terminal->Append("2 2");  // not drawn yet when Reset is pressed
        terminal->ResetButton->trigger();
        feed("3 30\n");
        terminal->SetConnection(nullptr);
        QCOMPARE(link.resets, 1);
        const auto& samples = plotter().Model().Samples();
        QCOMPARE(samples.size(), size_t(3));
        QCOMPARE(samples[1].values, (std::vector<double>{2, 2}));
        QCOMPARE(samples[2].values, (std::vector<double>{3, 30}));
    }

    // Paused, the chart keeps its points while the terminal shows the new
    // text and the plotter still takes it in; going on draws it all.
    void pauseKeepsTheDrawingWhileTheTerminalGoesOn()
    {
        main->action(ActionId::ShowPlotter)->trigger();
        TChartView* chart = qobject_cast<TChartView*>(plotter().Chart);
        feed("1 10\n2 20\n");
        chart->Refresh();
        QCOMPARE(chart->DrawnPoints(0).size(), 2);
        plotter().PauseButton->trigger();
        feed("3 30\nnot a number\n4 40\n");
        QTest::qWait(3 * TChartView::kRefreshMs);
        chart->Refresh();
        QCOMPARE(chart->DrawnPoints(0), (QList<QPointF>{{1, 1}, {2, 2}}));
        QCOMPARE(chart->DrawnPoints(1), (QList<QPointF>{{1, 10}, {2, 20}}));
        QCOMPARE(terminalLine(3), QString("3 30"));
        QCOMPARE(terminalLine(5), QString("4 40"));
        QCOMPARE(plotter().Model().Samples().size(), size_t(4));
        plotter().PauseButton->trigger();
        QCOMPARE(chart->DrawnPoints(1), (QList<QPointF>{{1, 10}, {2, 20}, {3, 30}, {4, 40}}));
        // The timer draws on its own while the window is shown.
        feed("5 50\n");
        QTRY_COMPARE(chart->DrawnPoints(1).size(), 5);
    }

    // Zoom and pan leave auto-scaling until Fit; the legend hides a series;
    // the x axis follows the choice; the history trims and is kept.
    void chartControls()
    {
        main->action(ActionId::ShowPlotter)->trigger();
        TPlotterForm& p = plotter();
        TChartView* chart = qobject_cast<TChartView*>(p.Chart);
        p.resize(640, 400);
        feed("a:0 b:100\na:10 b:-100\n");
        chart->Refresh();
        QCOMPARE(chart->AxisX()->min(), 1.0);
        QCOMPARE(chart->AxisX()->max(), 2.0);
        QCOMPARE(chart->AxisY()->min(), -110.0);
        QCOMPARE(chart->AxisY()->max(), 110.0);

        // The wheel zooms in around the cursor; the axes no longer follow new points.
        QChartView* canvas = chart->Canvas();
        const QPoint centre = chart->Chart()->plotArea().center().toPoint();
        QWheelEvent wheel(centre, canvas->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas->viewport(), &wheel);
        QVERIFY(!chart->AutoScaling());
        const double span = chart->AxisY()->max() - chart->AxisY()->min();
        QVERIFY2(std::abs(span - 220 / 1.25) < 1e-6, qPrintable(QString::number(span)));
        feed("a:5 b:1000\n");
        chart->Refresh();
        QCOMPARE(chart->DrawnPoints(1).size(), 3);
        QVERIFY(chart->AxisY()->max() < 1000);
        // Dragging pans: a drag downwards shows higher values.
        const double top = chart->AxisY()->max();
        QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseMove(canvas->viewport(), centre + QPoint(0, 40));
        QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, centre + QPoint(0, 40));
        QVERIFY(chart->AxisY()->max() > top);
        p.FitButton->trigger();
        QVERIFY(chart->AutoScaling());
        QCOMPARE(chart->AxisY()->max(), 1000 + 1100 * 0.05);

        // A click on b's legend entry hides it and the axes fit a alone; a second shows it.
        QLegendMarker* marker = chart->Chart()->legend()->markers().at(1);
        emit marker->clicked();
        QVERIFY(!chart->SeriesVisible(1));
        QVERIFY(marker->isVisible());
        QCOMPARE(chart->AxisY()->max(), 10 + 10 * 0.05);
        emit marker->clicked();
        QVERIFY(chart->SeriesVisible(1));

        // Against the time: x in seconds since the first line.
        p.XAxisBox->setCurrentIndex(1);
        QCOMPARE(chart->AxisX()->titleText(), QString("Time (s)"));
        QCOMPARE(chart->DrawnPoints(0).first().x(), 0.0);
        p.XAxisBox->setCurrentIndex(0);

        // The history: the last N lines, N kept in the settings for the next plotter.
        for (int i = 0; i < 30; ++i)
            feed(std::to_string(i) + "\n");
        p.HistoryBox->setValue(10);
        chart->Refresh();
        QCOMPARE(p.Model().Samples().size(), size_t(10));
        QCOMPARE(chart->DrawnPoints(2).size(), 10);
        QCOMPARE(chart->DrawnPoints(2).last(), QPointF(33, 29));
        QCOMPARE(settings->store.ReadIntSetting(TPlotterForm::kHistorySetting), 10);
        TPlotterForm second;
        QCOMPARE(second.Model().History(), size_t(10));
        QCOMPARE(second.HistoryBox->value(), 10);

        p.ClearButton->trigger();
        QCOMPARE(chart->DrawnSeriesCount(), 0);
    }

    // Past two points a pixel column the chart draws the lowest and highest
    // of each column; zoomed in, the shown range is taken again in full.
    void manyPointsAreDrawnThinnedKeepingTheirExtremes()
    {
        main->action(ActionId::ShowPlotter)->trigger();
        TPlotterForm& p = plotter();
        p.resize(640, 400);
        TChartView* chart = qobject_cast<TChartView*>(p.Chart);
        p.HistoryBox->setValue(20000);
        std::string text;
        for (int i = 1; i <= 10000; ++i)
            text += std::to_string(i == 7777 ? 30000 : i % 100) + "\n";
        feed(text);
        chart->Refresh();
        // Columns of the plot when the points were taken; the labels' widths move it a little.
        const int columns = chart->Canvas()->width();
        QList<QPointF> drawn = chart->DrawnPoints(0);
        QVERIFY2(drawn.size() <= 2 * columns + 2 && drawn.size() >= columns / 2,
                 qPrintable(QString("%1 points, %2 columns").arg(drawn.size()).arg(columns)));
        QVERIFY(drawn.contains(QPointF(7777, 30000)));
        QCOMPARE(drawn.first(), QPointF(1, 1));
        QCOMPARE(drawn.last(), QPointF(10000, 0));
        QCOMPARE(chart->AxisY()->max(), 30000 + 30000 * 0.05);

        chart->ZoomAt(chart->Chart()->plotArea().center(), 50);
        const double low = chart->AxisX()->min(), high = chart->AxisX()->max();
        drawn = chart->DrawnPoints(0);
        qsizetype inside = 0;
        for (const QPointF& point : drawn)
            inside += point.x() >= low && point.x() <= high;
        QCOMPARE(inside, static_cast<qsizetype>(std::floor(high) - std::ceil(low) + 1));
        QCOMPARE(drawn.size(), inside + 2);  // and the nearest point beyond each edge
    }
};

QTEST_MAIN(PlotterTest)
#include "plotter_test.moc"
