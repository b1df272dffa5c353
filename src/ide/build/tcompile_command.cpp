// The Compile command: save, clear, compile, and the window's side of a compile.

#include "build/tcompile_command.h"

#include <QFileInfo>
#include <QListWidget>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include "app/eerror.h"
#include "app/options.h"
#include "teditor_form.h"
#include "platform/app_dir.h"
#include "platform/qt_process_runner.h"
#include "platform/resident_compiler.h"
#include "tstatus_list.h"
#include "czorv_source.h"

namespace {
constexpr const char* kCompileSuccessful = "Compile Successful";
// How long after the window first shows the resident compiler is started.
constexpr int kResidentStartDelayMs = 250;
}

TCompileCommand::TCompileCommand(TEditorForm& form, std::function<std::string()> classPath,
                                 std::unique_ptr<ProcessRunner> runner)
    : QObject(&form), form_(form), classPath_(std::move(classPath)),
      runner_(runner ? std::move(runner) : std::make_unique<QtProcessRunner>())
{
}

TCompileCommand::~TCompileCommand() = default;

void TCompileCommand::CompileFileExecute()
{
    CZORVSource* page = form_.ActiveEditor();
    if (!page)
        return;
    form_.ClearMessages();
    try {
        form_.SaveDocument(*page);
    } catch (const EError& e) {
        // The Save command's rule: a cancelled name dialog is the user's
        // choice, a failed write is reported; the compile goes on.
        if (!(e.Category() == ecIDE && e.Number() == 44))
            e.Report(false);
    }
    // A document that still has no name is not on disk: the compiler would
    // be given a file that does not exist.
    if (page->IsUntitled())
        throw EError(ecIDE, 44);
    CompileSourceFile(*page);
}

bool TCompileCommand::CompileSourceFile(CZORVSource& page) { return CompileSourceFile(page.FileName()); }

bool TCompileCommand::CompileSourceFile(const std::string& sourceFile)
{
    // The success text of an earlier compile must not stand beside this
    // compile's errors.
    OnWindowThread([this] {
        if (form_.StatusPanelText(3) == QLatin1String(kCompileSuccessful))
            form_.SetStatusPanelText(3, QString());
    });
    CompileRequest request;
    request.sourceFile = sourceFile;
    request.compilerPath = Options.CompilerPath;
    request.classPath = classPath_ ? classPath_() : Options.ClassPath;
    request.workingDirectory = ApplicationDirectory();
    request.traceCompiler = Options.debugLinker;
    request.timeoutMs = timeoutMs;
    return ::CompileSourceFile(*this, *runner_, request);
}

ResidentCompiler* TCompileCommand::UseResidentCompiler(const std::string& bundledCompiler)
{
    const QString bundled = QFileInfo(QString::fromStdString(bundledCompiler)).canonicalFilePath();
    if (bundled.isEmpty() || QFileInfo(QString::fromStdString(Options.CompilerPath)).canonicalFilePath() != bundled)
        return nullptr;
    auto resident = std::make_unique<ResidentCompiler>(bundled);
    ResidentCompiler* server = resident.get();
    // Started a moment after the window first shows, so that neither the
    // first paint nor the start's own work waits for a JVM coming up.
    connect(&form_, &TEditorForm::FirstShown, server,
            [server] { QTimer::singleShot(kResidentStartDelayMs, server, [server] { server->Start(); }); });
    runner_ = std::move(resident);
    return server;
}

void TCompileCommand::SaveAllDocuments()
{
    OnWindowThread([this] {
        // Like Save All: the first document that cannot be saved ends the
        // saving; a failed write is reported, a cancelled dialog is not.
        try {
            for (int i = 0; i < form_.DocumentCount(); ++i)
                form_.SaveDocument(*form_.Document(i));
        } catch (const EError& e) {
            if (!(e.Category() == ecIDE && e.Number() == 44))
                e.Report(false);
        }
    });
}

void TCompileCommand::SelectFirstStatusLine()
{
    OnWindowThread([this] {
        if (form_.StatusList->count() > 0)
            form_.StatusList->setCurrentRow(0);
    });
}

void TCompileCommand::ShowCompileSuccessful()
{
    OnWindowThread([this] {
        form_.EditorStatus->clearMessage();
        form_.SetStatusPanelText(3, QLatin1String(kCompileSuccessful));
    });
}

void TCompileCommand::OnWindowThread(const std::function<void()>& work)
{
    if (QThread::currentThread() == form_.thread())
        work();
    else
        QMetaObject::invokeMethod(&form_, work, Qt::BlockingQueuedConnection);
}
