#include "ide_app.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "app/command_line.h"
#include "app/port_list.h"
#include "app/eerror.h"
#include "app/options_store.h"
#include "app/status.h"
#include "build/tcompile_command.h"
#include "debug_port.h"
#include "linker/link_program.h"
#include "device/test_mode.h"
#include "teditor_form.h"
#include "tfirst_paint_probe.h"
#include "tfont_config_warm_up.h"
#include "tstartup_port_scan.h"
#include "timage_format_warm_up.h"
#include "platform/app_dir.h"
#include "platform/port_map.h"
#include "platform/serial_access.h"
#include "platform/settings_store_qt.h"
#include "platform/single_instance.h"
#include "services/desktop_layout.h"
#include "services/ide_services.h"
#include "debugger/debugger_window.h"
#include "pins/pins_window.h"
#include "plotter/plotter_window.h"
#include "terminal/terminal_window.h"
#include "debugger/tdata_view_form.h"
#include "terminal/tmessage_form.h"

namespace {
std::unique_ptr<QSettingsStore> OpenSettingsStore()
{
    const QString file = qEnvironmentVariable("CORVANE_SETTINGS_FILE");
    if (!file.isEmpty())
        return std::make_unique<QSettingsStore>(file);
    return std::make_unique<QSettingsStore>();
}
}  // namespace

int RunIde(int argc, char** argv)
{
    const qint64 startMark = TFirstPaintProbe::NowMs();
    const TFontConfigWarmUp fontConfig;
    // The serial devices: the default known-port list (a first start) and the
    // numbering of new devices need them; their enumeration runs beside the
    // start of the application and the windows.
    const TStartupPortScan serialPorts(PortMap::SystemSerialPortsStartedNow());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Vorla IDE"));
    QApplication::setOrganizationName(QStringLiteral("QuenmarkInc"));

    // One IDE per user: a second start hands its command line over and ends
    // without a window. This one listens once its window is out (a second
    // start in between waits for that), except in test mode, whose run comes
    // before the window and may take long.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto listening =
        ParseCommandLine(argc, argv).testMode ? SingleInstance::Listening::Now : SingleInstance::Listening::Later;
    SingleInstance instance;
    if (instance.Start(SingleInstance::JoinCommandLine(arguments), 3000, listening) == SingleInstance::Role::HandedOff)
        return 0;
    const TImageFormatWarmUp imageFormats(&TEditorForm::BundledIconFiles);

    std::unique_ptr<QSettingsStore> store = OpenSettingsStore();
    // Nothing stored yet: the first start on this account.
    const bool firstStart = !store->Settings().contains(QStringLiteral("Version"));
    SetSettingsStore(store.get());
    OptionsEnvironment env;
    env.appDir = ApplicationDirectory();
    // The dialogs start in this folder from the first start on: it exists.
    env.projectsDir = ProjectsDirectory(env.appDir, true);
    if (const QScreen* screen = QApplication::primaryScreen()) {
        env.desktopWidth = screen->availableGeometry().width();
        env.desktopHeight = screen->availableGeometry().height();
    }
    SetOptionsEnvironment(env);
    // Stable port numbers (port 1 the virtual module) for the settings'
    // known-port list and the serial-port component.
    PortMap ports(store.get(), serialPorts.Enumerator());
    PortList* previousPorts = SetPortList(&ports);

    int result = 0;
    {
        // The windows, in their fixed order; the first is the main window.
        // A start with files skips the empty document they would replace.
        TEditorFormServices formServices;
        formServices.filesFollow = !ParseCommandLine(argc, argv).filesToOpen.empty();
        TEditorForm form(std::move(formServices));
        // Options, projects, templates, search, print and the window
        // services; before the load, which shows the editor options in the
        // options dialog.
        const TIdeServices services = InstallIdeServices(form);
        // The error window is made by the main window when first wanted. The
        // debugger and terminal windows, hidden floating docks, are made once
        // the first window is out, and placed as the settings say.
        QObject::connect(&form, &TEditorForm::FirstShown, &form, [&form] {
            if (!form.DataViewForm)
                ApplyDesktopPlacement(DesktopPlacement, nullptr, InstallDebuggerWindow(form), nullptr);
            if (!form.MessageForm)
                ApplyDesktopPlacement(DesktopPlacement, nullptr, nullptr, InstallTerminalWindow(form));
        });
        // Plotter makes its window when first used.
        InstallPlotterWindow(form);
        // Pins makes its window when first used.
        InstallPinsWindow(form);

        form.SetDebugPort(MakeDebugPort());

        SetOptionsView(&form);
        QObject::connect(&instance, &SingleInstance::CommandLineReceived, &form,
                         [&form](const QString& raw, const QString& folder) { form.HandOffReceived(raw, folder); });
        QObject::connect(&form, &TEditorForm::FirstShown, &instance, [&instance] { instance.ListenNow(); });
        // A load that took the port list from the settings listed no ports.
        serialPorts.ListOnceShown(form, ports);

        // A failure of the start-up steps is one status line; the IDE still
        // comes up with what it has.
        bool testRunEnded = false;
        form.RunCommand([&] {
            LoadOptions();
            const StartupState startup = ParseCommandLine(argc, argv);
            for (const std::string& file : startup.filesToOpen) {
                const QString path = QString::fromStdString(file);
                if (!form.OpenOwnFileType(path, [&form](const QString& source) { form.NewDocument(source); }))
                    form.NewDocument(path);
            }
            for (const EError& e : startup.errors)
                e.Report(false);
            // Said once, at the first start, before anyone looks for a port.
            if (firstStart && SerialAccessLikelyRefused())
                EError(ecIDE, 61).Report(false);
            // Test mode runs the program to its end before the window shows;
            // the IDE ends when the module ended the run, and after an error
            // it goes on with the window, the error in its message list.
            if (startup.testMode) {
                TestModeSetup setup;
                setup.testFile = startup.testFileName;
                setup.classPath = startup.testClassPath;
                setup.link = DeviceLinkSettingsFrom(Options);
                auto link = [](const std::string& mainClass, const std::string& classPath,
                               const std::string& outputName) {
                    return LinkAndWriteOutputs(LinkSettingsFromOptions(Options, mainClass, classPath), {outputName, ""});
                };
                testRunEnded = RunTestMode(setup, *form.DebugPort(), link) == 0;
            }
        });
        // None of the files opened (or the start failed before them).
        form.EnsureDocument();

        services.compile->UseResidentCompiler(JoinAppPath(env.appDir, "corvane-javac"));

        if (qEnvironmentVariableIntValue("CORVANE_IDE_QUIT_AFTER_SHOW") == 1) {
            new TFirstPaintProbe(&form, startMark, [&form](qint64 sinceStartMs, qint64 epochUs) {
                const QString grab = qEnvironmentVariable("CORVANE_IDE_GRAB");
                if (!grab.isEmpty())
                    form.grab().save(grab);
                TFirstPaintProbe::PrintAndQuit(sinceStartMs, epochUs);
            });
        }
        if (!testRunEnded) {
            form.show();
            result = QApplication::exec();
        }
        SetOptionsView(nullptr);
    }

    FreeOptions();
    SetPortList(previousPorts);
    SetSettingsStore(nullptr);
    return result;
}
