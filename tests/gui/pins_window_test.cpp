// The Pins window on the virtual module: made on first use, Blink's LED drawn, a click on a pin's button seen by the program.
// The virtual module names a member "slots", which Qt's headers make a keyword.
#include "vm/pin_panel_model.h"
#include "vm/virtual_port.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "charts/chart_library.h"
#include "debug_port.h"
#include "ide_test_support.h"
#include "linker/ctov_linker.h"
#include "pins/pins_window.h"
#include "pins/tpins_form.h"
#include "platform/comm_port_router.h"
#include "teditor_form.h"

namespace {

// Each test drives the Pins window of a fresh editor form and checks its rows or its model. init
// builds settings, form, port and window command, and cleanup tears them down. A test that needs a
// running program calls start, which links an example and loads it into the virtual module that
// the port router selects as port 1. The window's labels then follow the module while the event
// loop runs, so those tests wait with QTRY macros, while the others call Poll directly.
class PinsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> settings;
    TestPrompter prompter;
    std::unique_ptr<TEditorForm> main;

    CommPortRouter& router() { return *dynamic_cast<CommPortRouter*>(main->DebugPort()); }
    // Valid only after ShowPins has been triggered: until then findChild returns null and this
    // would dereference it.
    TPinsForm& pins() { return *main->findChild<TPinsForm*>(); }
    QString level(int pin) { return pins().Rows[pin].level->text(); }

    // Puts a program on the virtual module behind the window's port and starts it.
    VirtualPort& start(const std::string& program)
    {
        CTOVLinker linker;
        linker.Link(LinkSettings{program, {CORVANE_LIB_DIR, CORVANE_EXAMPLES_DIR}});
        // Only the first ImageSize() bytes of the linker's buffer are copied, so the module gets
        // the program without the rest of the buffer.
        std::vector<uint8_t> image(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());
        // Port 1 is the virtual module; it is selected first so that Open and the DTR changes
        // below act on the module that holds the image.
        router().SelectPort(1);
        auto& port = *dynamic_cast<VirtualPort*>(router().VirtualBackend());
        port.WithModule([&](ModuleFirmware& fw) {
            fw.SetHoldWindowMicros(0);
            fw.Vm().LoadImage(image.data(), image.size());
        });
        port.Open();
        port.SetDTR(true);
        port.SetDTR(false);
        return port;
    }

private slots:
    // This program is not beside the chart library.
    void initTestCase() { SetChartLibraryFolder(CORVANE_BIN_DIR); }
    void init()
    {
        settings = std::make_unique<TestSettings>();
        TEditorFormServices services;
        services.prompter = &prompter;
        main = std::make_unique<TEditorForm>(services);
        main->SetDebugPort(MakeDebugPort());
        InstallPinsWindow(*main);
    }
    // The form goes before the settings, the reverse of init, so the settings still exist while it
    // is being destroyed.
    void cleanup() { main.reset(); settings.reset(); }

    void madeOnFirstUseAndSaysWhenTheModuleIsRealHardware()
    {
        QVERIFY(!main->findChild<TPinsForm*>());
        QAction* command = main->action(ActionId::ShowPins);
        QVERIFY(main->DebugMenu->actions().contains(command));
        command->trigger();
        QVERIFY(main->findChild<TPinsForm*>());
        QCOMPARE(pins().windowTitle(), QString("Pins"));
        QVERIFY(pins().isVisible());
        QVERIFY(pins().Panel->isEnabled());
        router().SelectPort(5);  // a serial device's number
        pins().Poll();
        QVERIFY2(pins().Notice->text().contains("real hardware"), qPrintable(pins().Notice->text()));
        QVERIFY(!pins().Panel->isEnabled());
        router().SelectPort(1);
        pins().Poll();
        QVERIFY(pins().Panel->isEnabled());
        QVERIFY(!pins().Notice->text().contains("real hardware"));
        command->trigger();
        // The second trigger must reuse the existing window, so the count stays at one.
        QCOMPARE(main->findChildren<TPinsForm*>().size(), 1);
    }

    void blinkChangesThePinsDrawnLevel()
    {
        start("Blink");
        main->action(ActionId::ShowPins)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(level(0), QString("HIGH"), 5000);
        QCOMPARE(pins().Rows[0].direction->text(), QString("output"));
        QTRY_COMPARE_WITH_TIMEOUT(level(0), QString("low"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(level(0), QString("HIGH"), 5000);
        // Seeing HIGH, low and HIGH again means two pulses have begun. The check is for at least 2
        // because Blink keeps running while the test waits.
        QTRY_VERIFY_WITH_TIMEOUT(pins().Rows[0].pulses->text().toInt() >= 2, 5000);
    }

    void clickingAPinsButtonIsSeenByTheProgramThatReadsIt()
    {
        start("Button");
        main->action(ActionId::ShowPins)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(pins().Rows[0].direction->text(), QString("output"), 5000);
        QCOMPARE(level(0), QString("low"));
        QCOMPARE(pins().Rows[3].direction->text(), QString("input"));
        QPushButton* button = pins().Rows[3].button;
        // Press and release are sent separately so that the button stays down until the program
        // has read pin 3 and answered on pin 0.
        QTest::mousePress(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(level(3), QString("HIGH"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(level(0), QString("HIGH"), 5000);  // the program lit its LED
        QTest::mouseRelease(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(level(0), QString("low"), 5000);
        QCOMPARE(pins().Rows[0].pulses->text(), QString("1"));
    }

    // A row drives its pin as its controls show: the rate box changes a running
    // train, the switch and the train turn each other off, and letting go of
    // the button leaves the switch's level.
    void aRowDrivesWhatItsControlsShow()
    {
        main->action(ActionId::ShowPins)->trigger();
        TPinsForm::PinRow& row = pins().Rows[3];
        // This reference stays bound to the model's state, so each comparison below reads the
        // values of that moment without fetching the pin again.
        const PinPanelPin& pin = pins().Model()->State().pins[3];
        row.pulse->click();
        pins().Poll();
        QCOMPARE(pin.pulsePeriod, uint64_t(100000));
        row.rate->setValue(100);
        pins().Poll();
        // The period is 1,000,000 divided by the rate: 100 gives 10000, and the 100000 before it
        // matches a rate of 10.
        QCOMPARE(pin.pulsePeriod, uint64_t(10000));

        row.toggle->click();
        pins().Poll();
        QVERIFY(!row.pulse->isChecked());
        QCOMPARE(pin.pulsePeriod, uint64_t(0));
        QCOMPARE(level(3), QString("HIGH"));
        QTest::mousePress(row.button, Qt::LeftButton);
        QTest::mouseRelease(row.button, Qt::LeftButton);
        pins().Poll();
        QCOMPARE(level(3), QString("HIGH"));

        row.pulse->click();
        // Checked before Poll, so the click itself must turn the switch off.
        QVERIFY(!row.toggle->isChecked());
        QCOMPARE(row.toggle->text(), QString("Off"));
        pins().Poll();
        // The rate box still holds 100, so the train comes back at 10000 and not at its first
        // period.
        QCOMPARE(pin.pulsePeriod, uint64_t(10000));
        row.pulse->click();
        pins().Poll();
        QCOMPARE(pin.pulsePeriod, uint64_t(0));
        // With switch, train and button all off, the panel must release the pin, not hold it low.
        QVERIFY(!pin.drivenByPanel);
    }
};

}  // namespace

QTEST_MAIN(PinsWindowTest)
#include "pins_window_test.moc"
