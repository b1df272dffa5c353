// The chart library is loaded neither by the start nor by the first paint, but by the first chart
// window; when it cannot be loaded, opening a chart reports IDE 64.
#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/status.h"
#include "charts/chart_library.h"
#include "ide_test_support.h"
#include "pins/pins_window.h"
#include "pins/tpins_form.h"
#include "plotter/plotter_window.h"
#include "plotter/tplotter_form.h"
#include "teditor_form.h"

namespace {

struct LineSink : StatusSink {
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override { lines << QString::fromStdString(text); }
    QStringList lines;
};

// Whether a file whose name holds the text is mapped into this process.
bool Mapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

}  // namespace

class ChartLibraryTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestSettings> settings;
    TestPrompter prompter;
    std::unique_ptr<TEditorForm> main;
    LineSink sink;
    StatusSink* previousSink = nullptr;

private slots:
    void init()
    {
        settings = std::make_unique<TestSettings>();
        TEditorFormServices services;
        services.prompter = &prompter;
        main = std::make_unique<TEditorForm>(services);
        InstallPlotterWindow(*main);
        InstallPinsWindow(*main);
        previousSink = SetStatusSink(&sink);
        sink.lines.clear();
    }
    void cleanup()
    {
        SetStatusSink(previousSink);
        main.reset();
        settings.reset();
    }

    // The real program, from exec to its first painted window and its end:
    // the dynamic linker's trace names the libraries it loads.
    void theProgramStartsAndPaintsWithoutTheChartLibrary()
    {
        QProcess ide;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANE_INSTANCE_NAME", QString("corvane-chart-library-%1").arg(QCoreApplication::applicationPid()));
        env.insert("CORVANE_SETTINGS_FILE", dir.filePath("settings.ini"));
        env.insert("CORVANE_IDE_QUIT_AFTER_SHOW", "1");
        env.insert("LD_DEBUG", "libs");
        ide.setProcessEnvironment(env);
        ide.setWorkingDirectory(dir.path());
        ide.start(CORVANE_IDE_EXE, {QStringLiteral(CORVANE_SOURCE_DIR "/examples/HelloWorld.java")});
        QVERIFY(ide.waitForStarted(10000));
        QVERIFY(ide.waitForFinished(60000));
        QCOMPARE(ide.exitCode(), 0);
        QVERIFY(ide.readAllStandardOutput().contains("first-paint"));
        const QByteArray trace = ide.readAllStandardError();
        QVERIFY2(trace.contains("libQt6Widgets"), "no trace of the libraries loaded");
        QVERIFY(!trace.contains("libQt6Charts"));
        QVERIFY(!trace.contains("corvane_charts"));
        QVERIFY(!trace.contains("libQt6OpenGL"));
    }

    // Before any chart loads in this program (the functions run in this order).
    void aLibraryThatCannotBeLoadedIsReportedWhenAChartOpens()
    {
        QTemporaryDir empty;
        SetChartLibraryFolder(empty.path());
        main->action(ActionId::ShowPlotter)->trigger();
        // The plotter is nothing without its chart: no window.
        QVERIFY(!main->findChild<TPlotterForm*>());
        QCOMPARE(sink.lines.size(), 1);
        QVERIFY2(sink.lines[0].contains("IDE-0064") && sink.lines[0].contains(empty.path()),
                 qPrintable(sink.lines[0]));
        // The Pins window works without its strip chart.
        main->action(ActionId::ShowPins)->trigger();
        TPinsForm* pins = main->findChild<TPinsForm*>();
        QVERIFY(pins && pins->isVisible());
        QVERIFY(!pins->Chart);
        QCOMPARE(sink.lines.size(), 2);
        QVERIFY(sink.lines[1].contains("IDE-0064"));
        QVERIFY(!ChartLibraryLoaded());
        QVERIFY(!Mapped("libQt6Charts"));
    }

    void theFirstChartWindowLoadsTheLibrary()
    {
        SetChartLibraryFolder(CORVANE_BIN_DIR);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QVERIFY(!Mapped("corvane_charts"));
        QVERIFY(!Mapped("libQt6Charts"));
        main->action(ActionId::ShowPlotter)->trigger();
        TPlotterForm* plotter = main->findChild<TPlotterForm*>();
        QVERIFY(plotter && plotter->Chart);
        QVERIFY(sink.lines.isEmpty());
        QVERIFY(ChartLibraryLoaded());
        QVERIFY(Mapped("corvane_charts"));
        QVERIFY(Mapped("libQt6Charts"));
        main->action(ActionId::ShowPins)->trigger();
        QVERIFY(main->findChild<TPinsForm*>()->Chart);
    }
};

QTEST_MAIN(ChartLibraryTest)
#include "chart_library_test.moc"
