// The Identify command and window on the virtual module behind the window's serial-port component.
// The module's headers come before any Qt header: Qt's keyword macros clash with names in them.
#include "vm/module_firmware.h"
#include "vm/virtual_port.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>

#include "../unit/device/forwarding_port.h"
#include "app/options.h"
#include "debug_port.h"
#include "teditor_form.h"
#include "identify/cidentify_controller.h"
#include "identify/tidentify_form.h"
#include "ide_test_support.h"
#include "platform/comm_port_router.h"
#include "services/ide_services.h"

// Lets the button type travel through QVariant, which the test data table needs for its "answer"
// column. It has to stand at global scope, before that use.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Time for the link's waits: real time, plus every wait the quick port cut
// short and every fixed delay of the probe, which pass at once.
class QuickClock : public DeviceClock {
public:
    // Real and skipped time add up, so code that compares two readings sees a shortened wait at
    // its full length.
    int64_t NowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + skipped;
    }
    // Returns at once, yet the clock moves on by ms as if the delay had been waited out.
    void Delay(int ms) override { skipped += ms; }
    int64_t skipped = 0;
};

// The window's port with its long waits cut short: a wait that sees no byte
// within kRealWaitMs counts on the clock as the whole wait. The virtual
// module answers well within that, so only the silence of an unpowered
// module (the reset's 10 s) is shortened.
class QuickWaitPort : public ForwardingPort {
public:
    static constexpr int kRealWaitMs = 200;
    // The port owns inner but only refers to the clock, so the clock must outlive it.
    QuickWaitPort(std::unique_ptr<CommPort> inner, QuickClock& clock) : ForwardingPort(std::move(inner)), clock_(clock) {}

    // A wait of 10000 ms with no data takes 200 ms and adds 9800 to the clock. A wait of 50 ms
    // runs in full and adds 0.
    bool WaitForData(int timeoutMs) override
    {
        const int real = std::min(timeoutMs, kRealWaitMs);
        if (Inner().WaitForData(real))
            return true;
        // The real part is left out because the steady clock has already counted it. Adding the
        // whole timeout would count those milliseconds twice.
        clock_.skipped += timeoutMs - real;
        return false;
    }

private:
    QuickClock& clock_;
};

QString Row(const QTableWidget& list, int row)
{
    QStringList cells;
    for (int c = 0; c < list.columnCount(); ++c)
        cells << (list.item(row, c) ? list.item(row, c)->text() : QString("<none>"));
    return cells.join('|');
}

// How the window names port 1 (COM2 names nothing in these tests).
const QString kVirtualModule = QString::fromUtf8("COM1 \u2014 virtual module");

// Built from the firmware's own revision, so the expected text follows a change there. A revision
// of 3 would give "$53".
QString ReadyVersion() { return QString::asprintf("$%2.2X", 0x50 | ModuleFirmware::kRevision); }

// Records what the controller tells its view.
struct RecordingView : CIdentifyView {
    // Start, rows and end share one list, so a comparison checks their order as well as their
    // content.
    QStringList events;
    void ScanStarted() override { events << "started"; }
    void RowFound(const CIdentifyRowText& r) override
    {
        // Six fields in the column order of the window's table, so the texts look like those of
        // Row().
        events << QString::fromStdString(r.port + "|" + r.deviceType + "|" + r.version + "|" +
                                         r.loopback + "|" + r.echo + "|" + r.gotStatus);
    }
    void ScanEnded() override { events << "ended"; }
};

}  // namespace

// The tests run against a chain of ports: the window's port is a QuickWaitPort around the port
// from MakeDebugPort, a router with the virtual module as one of its backends. The port and the
// identify controller share one clock, so the time that the port skips also counts in the
// controller's timeouts.
class IdentifyTest : public QObject {
    Q_OBJECT
    TestSettings settings;
    // The prompter and the clock are declared before the window because the window and its port
    // keep pointers to them.
    TestPrompter prompter;
    QuickClock clock;
    std::unique_ptr<TEditorForm> form;
    // Not owned here: the window is made by the services and found among the main window's
    // children.
    TIdentifyForm* identify = nullptr;
    // The main window asks for this through a callback, so a test may change it after the window
    // is built.
    TEditorFormServices::Session session;
    int endDebugCalls = 0;

    // Walks from the window's port to the module behind it. The casts hold only while the port
    // that init installed is in place; another port type would need another path.
    VirtualPort& Module()
    {
        auto* router = dynamic_cast<CommPortRouter*>(&static_cast<QuickWaitPort*>(form->DebugPort())->Inner());
        return *dynamic_cast<VirtualPort*>(router->VirtualBackend());
    }
    void SetPowered(bool on)
    {
        // Takes the whole line state, changes one field and writes it back, so the other settings
        // of the line stay as they are.
        VirtualLine line = Module().Line();
        line.powered = on;
        Module().SetLine(line);
    }
    bool WaitForScan(int rows)
    {
        // Both conditions are needed: the last row is added while the label still says that a scan
        // is running, and an idle label alone says nothing about the rows. The wait gives up after
        // 20 seconds.
        return QTest::qWaitFor([&] {
            return identify->PortList->rowCount() == rows &&
                   identify->StatusLabel->text() == CIdentifyController::kStatusIdle;
        }, 20000);
    }

private slots:
    void init()
    {
        // COM1 is the virtual module; COM2 names no device here.
        Options.NumValidPorts = 2;
        // Clears the whole array first, so no port number from an earlier test remains behind the
        // two set here.
        Options.ValidPorts = {};
        Options.ValidPorts[0] = 1;
        Options.ValidPorts[1] = 2;
        Options.DebugPort = 0;
        // The session, the counter and the prompter's answers outlive a single test. A row that
        // never asks its question leaves its answer in the queue, where the next row would take
        // it.
        session = {};
        endDebugCalls = 0;
        prompter.questions.clear();
        prompter.questionAnswers.clear();
        prompter.onDialog = nullptr;
        TEditorFormServices s;
        s.prompter = &prompter;
        s.SessionState = [this] { return session; };
        // Ending the session also clears its state, so the window sees no device link when it asks
        // again.
        s.EndDebug = [this] {
            ++endDebugCalls;
            session = {};
        };
        form = std::make_unique<TEditorForm>(s);
        const TIdeServices services = InstallIdeServices(*form);
        // Made at its first use, not with the window.
        QVERIFY(!form->findChild<TIdentifyForm*>());
        // This first call makes the window, and the repeated call below must return the same one.
        identify = services.identify();
        QVERIFY(identify);
        QCOMPARE(services.identify(), identify);
        // The clock and the quick port go in before any scan. With a different clock the
        // controller would not see the time that the port skips.
        identify->Controller().SetClock(clock);
        form->SetDebugPort(std::make_unique<QuickWaitPort>(MakeDebugPort(), clock));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        // Cleared first, since the window it points to goes away with the main window.
        identify = nullptr;
        form.reset();
    }

    void identifyShowsTheModalWindowAndListsEveryKnownPort()
    {
        form->ActionList1Update();
        QAction* command = form->action(ActionId::Identify);
        QVERIFY(command->isEnabled());
        QCOMPARE(command->statusTip(), QString("Identify attached devices"));

        bool modal = false, emptyBeforeTimer = false, timerArmed = false;
        bool scanned = false;
        // The callback runs the dialog for real, where the prompter alone would just return
        // Accepted. The timer fires inside exec(), when the dialog is already modal. Results are
        // only stored in there: a failing QVERIFY would leave the lambda before accept(), and
        // exec() would not return.
        prompter.onDialog = [&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                modal = QApplication::activeModalWidget() == &dialog;
                // Read before WaitForScan lets the event loop run, so the list is still empty and
                // the timer that starts the first scan is still armed.
                emptyBeforeTimer = identify->PortList->rowCount() == 0;
                timerArmed = identify->RefreshTimer->isActive();
                scanned = WaitForScan(2);
                dialog.accept();
            });
            dialog.exec();
        };
        // Comes back after the dialog has closed, so the flags below are final.
        command->trigger();

        QVERIFY(modal);
        QVERIFY(emptyBeforeTimer);
        QVERIFY(timerArmed);
        QVERIFY(scanned);
        QVERIFY(!identify->RefreshTimer->isActive());
        QCOMPARE(identify->windowTitle(), QString("Identify"));
        QCOMPARE(identify->StatusLabel->text(), QString("Port Status:"));
        QVERIFY(identify->StatusLabel->font().bold());
        QVERIFY(identify->CloseButton->isDefault());
        QCOMPARE(identify->RefreshButton->text(), QString("Refresh"));
        QCOMPARE(identify->CloseButton->text(), QString("Close"));
        QVERIFY(identify->PortList->showGrid());
        QStringList headers;
        for (int c = 0; c < identify->PortList->columnCount(); ++c)
            headers << identify->PortList->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"Port", "Device Type", "Version", "Loopback", "Echo", "Got Status"}));
        QCOMPARE(identify->PortList->columnWidth(TIdentifyForm::ColDeviceType), 120);
        QCOMPARE(identify->PortList->columnWidth(TIdentifyForm::ColGotStatus), 75);
        QCOMPARE(Row(*identify->PortList, 0), kVirtualModule + "|Corvane|" + ReadyVersion() + "|Yes|Yes|Yes");
        // COM2 names no device, yet it gets a row: the type and version cells hold empty text and
        // the three answers are No.
        QCOMPARE(Row(*identify->PortList, 1), QString("COM2|||No|No|No"));
        // The scan leaves no port open behind it.
        QVERIFY(!form->DebugPort()->IsOpen());
        // Centred on the main window.
        const QPoint off = identify->frameGeometry().center() - form->frameGeometry().center();
        // Centres of rectangles are rounded to whole pixels, so a small difference is allowed: an
        // offset of 1,1 passes and 2,1 fails.
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));
    }

    void refreshScansAgainAndAnUnpoweredModuleShowsTheLoopbackOnly()
    {
        identify->show();
        QVERIFY(WaitForScan(2));
        QCOMPARE(Row(*identify->PortList, 0), kVirtualModule + "|Corvane|" + ReadyVersion() + "|Yes|Yes|Yes");

        // Without power the loopback still answers, but there is no echo and no status, so type
        // and version stay empty.
        SetPowered(false);
        QTest::mouseClick(identify->RefreshButton, Qt::LeftButton);
        QVERIFY(WaitForScan(2));
        QCOMPARE(Row(*identify->PortList, 0), kVirtualModule + "|||Yes|No|No");

        SetPowered(true);
        QTest::mouseClick(identify->RefreshButton, Qt::LeftButton);
        QVERIFY(WaitForScan(2));
        QCOMPARE(Row(*identify->PortList, 0), kVirtualModule + "|Corvane|" + ReadyVersion() + "|Yes|Yes|Yes");
        identify->accept();
    }

    void theListIsEmptiedAndTheLabelSaysScanningWhileTheScanRuns()
    {
        VirtualPort module;
        QStringList seen;
        // The controller has to exist before the form that takes it over, so the name callback
        // reaches the form through this pointer. It is set before the first scan.
        TIdentifyForm* window = nullptr;
        auto controller = std::make_unique<CIdentifyController>(
            [&]() -> CommPort* { return &module; }, [] { return DeviceLinkSettingsFrom(Options); },
            [&](int n) {
                seen << QString("%1 %2 rows=%3").arg(n).arg(window->StatusLabel->text()).arg(
                    window->PortList->rowCount());
                return std::string("port ") + std::to_string(n);
            });
        controller->SetClock(clock);
        TIdentifyForm own(std::move(controller), form.get());
        window = &own;
        // A duplicate port is not merged: it is scanned twice and gives two rows.
        Options.ValidPorts[1] = 1;  // the same port twice
        // The scan has finished when the call returns. Each one records rows=0 and then rows=1;
        // the second starting at 0 again proves that the old rows were removed first.
        own.RefreshButtonClick();
        own.RefreshButtonClick();
        QCOMPARE(seen, (QStringList{"1 Port Status:   Scanning... rows=0", "1 Port Status:   Scanning... rows=1",
                                    "1 Port Status:   Scanning... rows=0", "1 Port Status:   Scanning... rows=1"}));
        QCOMPARE(own.PortList->rowCount(), 2);
        QCOMPARE(own.StatusLabel->text(), QString("Port Status:"));
        QCOMPARE(own.PortList->item(1, TIdentifyForm::ColPort)->text(), QString("port 1"));
    }

    void theControllerReadsTheKnownPortsAtEachScan()
    {
        VirtualPort module;
        DeviceLinkSettings linkSettings;
        CommPort* port = nullptr;
        // Both callbacks read the locals by reference, so a change to port or linkSettings takes
        // effect at the next Refresh without a new controller.
        CIdentifyController controller([&] { return port; }, [&] { return linkSettings; },
                                       [](int) { return std::string("there"); });
        controller.SetClock(clock);

        RecordingView view;
        controller.Refresh(view);  // no serial-port component: nothing to probe
        QCOMPARE(view.events, (QStringList{"started", "ended"}));

        port = &module;
        linkSettings.knownPorts = {1};
        view.events.clear();
        controller.Refresh(view);
        QCOMPARE(view.events, (QStringList{"started", "there|Corvane|" + ReadyVersion() + "|Yes|Yes|Yes",
                                           "ended"}));

        // The port is still there, but with no known port numbers the scan reports its start and
        // its end and no row.
        linkSettings.knownPorts = {};
        view.events.clear();
        controller.Refresh(view);
        QCOMPARE(view.events, (QStringList{"started", "ended"}));
    }

    void aDebugSessionIsEndedOnlyWhenTheUserAgrees_data()
    {
        QTest::addColumn<bool>("deviceLink");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("shown");
        // The answer is queued here too but must stay unused: without a device link no question is
        // asked and the window opens at once.
        QTest::newRow("no device link") << false << QMessageBox::Cancel << false << false << true;
        QTest::newRow("session, Yes") << true << QMessageBox::Yes << true << true << true;
        QTest::newRow("session, No") << true << QMessageBox::No << true << false << false;
        QTest::newRow("session, Cancel") << true << QMessageBox::Cancel << true << false << false;
    }
    void aDebugSessionIsEndedOnlyWhenTheUserAgrees()
    {
        QFETCH(bool, deviceLink);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(bool, ended);
        QFETCH(bool, shown);
        session.hasDeviceLink = deviceLink;
        prompter.questionAnswers.push_back(answer);
        bool dialogShown = false;
        // The dialog is compared by address and not run, so the trigger returns without a scan.
        prompter.onDialog = [&](QDialog& d) { dialogShown = &d == identify; };
        form->action(ActionId::Identify)->trigger();
        QCOMPARE(prompter.questions.size(), asked ? 1 : 0);
        // Guards the index, since the list is empty in the row that asks nothing.
        if (asked)
            QCOMPARE(prompter.questions[0], QString("Information: A debug session is in progress. Abort debugging?"));
        QCOMPARE(endDebugCalls, ended ? 1 : 0);
        QCOMPARE(dialogShown, shown);
    }
};

QTEST_MAIN(IdentifyTest)
#include "identify_test.moc"
