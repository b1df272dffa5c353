// Save-to-running through the window's Program command on the virtual module, beside the compile alone.
//
// Each run edits the example (so the save writes), triggers Program and
// waits for the program's first text in the terminal: save, compile, the
// job's compile and link, open, download, reset. The compile alone is timed
// on the same document in the same process. The first run warms the caches
// and is not counted; the medians of the rest are printed.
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
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, atoi(argv[1])) : 7;
    const QString example = argc > 2 ? argv[2] : QStringLiteral(CORVANE_SOURCE_DIR "/examples/HelloWorld.java");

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
        form.show();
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
            if (i == 0)
                continue;
            program.push_back(ms);
            compile.push_back(compileMs);
        }
        form.Services().EndDebug();
    }
    std::printf("example %s, %d runs\n", qPrintable(QFileInfo(example).fileName()), runs);
    std::printf("save-to-running-ms %.1f\ncompile-alone-ms %.1f\n", Median(program), Median(compile));
    SetSettingsStore(nullptr);
    FreeOptions();
    return 0;
}
