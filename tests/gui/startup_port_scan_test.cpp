// Every start numbers the serial devices present: by the settings' load on a
// first start, else once the first window is out.
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "app/memory_settings_store.h"
#include "ide_test_support.h"
#include "platform/port_map.h"
#include "teditor_form.h"
#include "tstartup_port_scan.h"

class StartupPortScanTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<TestPrompter> prompter;
    int enumerations = 0;

    // A machine with one serial device.
    PortMap::Enumerator OneDevice()
    {
        return [this] {
            ++enumerations;
            return std::vector<PortEntry>{PortEntry{0, "/dev/ttyUSB7", "test device"}};
        };
    }
    // One start's settings, port scan, port map and window, wired as the IDE wires them.
    struct Start {
        Start(PortMap::Enumerator devices, TestPrompter* prompter)
            : scan(std::move(devices)), ports(&store, scan.Enumerator()), form(Services(prompter))
        {
            scan.ListOnceShown(form, ports);
        }
        static TEditorFormServices Services(TestPrompter* prompter)
        {
            TEditorFormServices services;
            services.prompter = prompter;
            return services;
        }
        MemorySettingsStore store;
        const TStartupPortScan scan;
        PortMap ports;
        TEditorForm form;
    };
    // Shows the window and waits until it has announced its first paint.
    static void ShowAndWaitForFirstShown(TEditorForm& form)
    {
        QSignalSpy shown(&form, &TEditorForm::FirstShown);
        form.show();
        QVERIFY(shown.count() == 1 || shown.wait(5000));
    }

private slots:
    void init()
    {
        settings = std::make_unique<TestSettings>();
        prompter = std::make_unique<TestPrompter>();
        enumerations = 0;
    }
    void cleanup() { settings.reset(); }

    void aStartWhoseLoadListedNoPortsNumbersTheNewDeviceOnceTheWindowIsOut()
    {
        Start start(OneDevice(), prompter.get());
        QCOMPARE(enumerations, 0);
        ShowAndWaitForFirstShown(start.form);
        QCOMPARE(enumerations, 1);
        QVERIFY(start.store.Has("PortMap2"));
        QCOMPARE(std::get<std::string>(start.store.Values().at("PortMap2")), std::string("/dev/ttyUSB7"));
    }

    void aStartWhoseLoadListedThePortsListsThemOnlyOnce()
    {
        Start start(OneDevice(), prompter.get());
        start.ports.ListPorts();  // as the default port list of a first start does
        ShowAndWaitForFirstShown(start.form);
        QCOMPARE(enumerations, 1);
        QCOMPARE(std::get<std::string>(start.store.Values().at("PortMap2")), std::string("/dev/ttyUSB7"));
    }
};

QTEST_MAIN(StartupPortScanTest)
#include "startup_port_scan_test.moc"
