// Save-to-running through the window's Program command on the virtual module, beside the compile alone.
//
// Each run edits the example (so the save writes), triggers Program and
// waits for the program's first text in the terminal: save, compile, the
// job's compile and link, open, download, reset. The compile alone is timed
// on the same document in the same process. Compiles go to the resident
// compiler as in the IDE (started and warmed first), or with --one-shot to a
// corvane-javac run each. The first run warms the caches and is not counted;
// the medians of the rest are printed with their ratio.
//
// Measured on the shared build machine, HelloWorld on the virtual module
// with its waits that cost no time: resident 57.2 ms against the compile
// alone 13.5 ms (ratio 4.25, 15 runs); one-shot 719.1 ms against 327.7 ms
// (2.19, 7 runs). Before the virtual module's waits went: resident 730.9 ms.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/memory_settings_store.h"
#include "app/options.h"
#include "app/options_store.h"
#include "app/settings_store.h"
#include "build/tbuild_commands.h"
#include "build/tcompile_command.h"
#include "platform/resident_compiler.h"
#include "debug_port.h"
#include "teditor_form.h"
#include "services/ide_services.h"
#include "tstatus_list.h"
#include "czorv_source.h"

namespace {

class FirstText : public TProgramTerminal {
public:
    QString text;
    void AppendTerminalText(const std::string& t) override { text += QString::fromStdString(t); }
    void ClearTerminal() override { text.clear(); }
    void ShowTerminal() override {}
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of its own: the bench's resident compiler meets no other.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    std::vector<QString> positional;
    bool oneShot = false;
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--one-shot"))
            oneShot = true;
        else
            positional.push_back(QString::fromLocal8Bit(argv[i]));
    }
    const int runs = positional.size() > 0 ? std::max(2, positional[0].toInt()) : 7;
    const QString example =
        positional.size() > 1 ? positional[1] : QStringLiteral(CORVANE_SOURCE_DIR "/examples/HelloWorld.java");

    MemorySettingsStore store;
    SetSettingsStore(&store);
    OptionsEnvironment env;
    env.appDir = CORVANE_BIN_DIR;
    SetOptionsEnvironment(env);
    LoadOptions(store, env, nullptr);
    Options.CompilerPath = CORVANE_BIN_DIR "/corvane-javac";
    Options.ClassPath = CORVANE_LIB_DIR;
    Options.NumValidPorts = 1;
    Options.ValidPorts[0] = 1;  // the virtual module
    Options.DebugPort = 1;

    QTemporaryDir dir;
    const QString file = dir.filePath(QFileInfo(example).fileName());
    if (!QFile::copy(example, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(example));
        return 1;
    }
    std::vector<double> program, compile;
    {
        TEditorForm form;
        TIdeServices services = InstallIdeServices(form);
        FirstText terminal;
        services.build->SetTerminal(&terminal);
        form.SetDebugPort(MakeDebugPort());
        ResidentCompiler* resident = oneShot ? nullptr : services.compile->UseResidentCompiler(Options.CompilerPath);
        form.show();
        if (resident && !resident->WaitUntilReady(30000)) {
            std::fprintf(stderr, "the resident compiler did not start\n");
            return 1;
        }
        form.OpenOrActivate(file);
        CZORVSource* page = form.ActiveEditor();
        if (!page)
            return 1;
        for (int i = 0; i <= runs; ++i) {
            page->append(QStringLiteral("\n// edit %1\n").arg(i));
            QElapsedTimer t;
            t.start();
            form.action(ActionId::Program)->trigger();
            if (!WaitFor([&] { return !terminal.text.isEmpty(); }, 60000)) {
                std::fprintf(stderr, "no text from the program: %s\n",
                             qPrintable(form.StatusList->Lines().join('\n')));
                return 1;
            }
            const double ms = t.nsecsElapsed() / 1e6;
            services.build->WaitForJob();

            QElapsedTimer c;
            c.start();
            const bool failed = services.compile->CompileSourceFile(*page);
            const double compileMs = c.nsecsElapsed() / 1e6;
            if (failed)
                return 1;
            if (i == 0) {
                // The server's JIT warms on a few compiles, as in an IDE that has compiled before.
                for (int w = 0; resident && w < 30; ++w)
                    services.compile->CompileSourceFile(*page);
                continue;
            }
            program.push_back(ms);
            compile.push_back(compileMs);
        }
        if (resident)
            std::printf("compiles answered by the resident compiler: %d\n", resident->ResidentCompiles());
        form.Services().EndDebug();
    }
    std::printf("example %s, %d runs, %s compiler\n", qPrintable(QFileInfo(example).fileName()), runs,
                oneShot ? "one-shot" : "resident");
    std::printf("save-to-running-ms %.1f\ncompile-alone-ms %.1f\nratio save-to-running / compile %.2f\n",
                Median(program), Median(compile), Median(program) / Median(compile));
    SetSettingsStore(nullptr);
    FreeOptions();
    return 0;
}
