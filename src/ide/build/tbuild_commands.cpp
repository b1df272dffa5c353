// The build, download and connection commands of the main window and the session they leave.

#include "build/tbuild_commands.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "build/link_thread.h"
#include "build/tcompile_command.h"
#include "build/tdebug_commands.h"
#include "build/tprogress_form.h"
#include "confirm_end_debug.h"
#include "device/device_link_settings.h"
#include "device/device_protocol.h"
#include "device/module_holds_image.h"
#include "device/terminal_connection.h"
#include "linker/ctov_image.h"
#include "linker/link_program.h"
#include "linker/link_settings.h"
#include "device/tsxcomm.h"
#include "teditor_form.h"
#include "tide_prompter.h"
#include "project/tdocument_project.h"
#include "terminal/tmessage_form.h"
#include "czorv_source.h"

namespace {

// Carries out the window's build, download and connection commands and keeps the linked program
// and device session they leave. A command that starts a job ends the old session first, then
// starts a LinkThread whose routine makes the new one in JVM and reports its own errors. While the
// job runs, Linker and JVM belong to the worker: the poll timer leaves the port alone, and
// Session() and ProgramLinker() return null unless the debugger is just starting. JobFinished then
// connects the terminal and sets the held flags, and EndDebug or Shutdown takes the session down
// again.
constexpr int kPollMs = 10;

// Tells a name dialog the user cancelled, which needs no report, from a failed write, which does.
bool IsCancelledSave(const EError& e) { return e.Category() == ecIDE && e.Number() == 44; }

// A routine of a job reports its error and returns: the job's last steps must run.
void ReportAny(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EError& e) {
        e.Report();
    } catch (const std::exception& e) {
        StatusPrintf("%s", e.what());
    }
}

}  // namespace

// Hands the program's terminal text to the terminal on the window's thread.
class TBuildCommands::TerminalRelay : public TerminalLink {
public:
    explicit TerminalRelay(TBuildCommands& owner) : owner_(owner) {}
    void AppendTerminalText(const std::string& text) override
    {
        // Capturing text by reference is sound because the call blocks until the lambda has run.
        // terminal_ is read inside the lambda, on the thread that changes it.
        OnWindowThread([this, &text] {
            if (owner_.terminal_)
                owner_.terminal_->AppendTerminalText(text);
        });
    }
    void SendFileFinished() override
    {
        OnWindowThread([this] {
            if (owner_.terminal_)
                owner_.terminal_->SendFileFinished();
        });
    }

private:
    void OnWindowThread(const std::function<void()>& work)
    {
        if (QThread::currentThread() == owner_.thread())
            work();
        else
            QMetaObject::invokeMethod(&owner_, work, Qt::BlockingQueuedConnection);
    }
    TBuildCommands& owner_;
};

// The window's terminal window, found when it is needed (it is made after the commands).
class TBuildCommands::TerminalWindowSink : public TProgramTerminal {
public:
    explicit TerminalWindowSink(TEditorForm& form) : form_(form) {}
    void AppendTerminalText(const std::string& text) override
    {
        // The form is looked up at each call, and text that comes while there is none is dropped.
        if (form_.MessageForm)
            form_.MessageForm->Append(text);
    }
    void SendFileFinished() override
    {
        if (form_.MessageForm)
            form_.MessageForm->SendFileFinished();
    }
    void ClearTerminal() override
    {
        if (form_.MessageForm)
            form_.MessageForm->Clear();
    }
    void ShowTerminal() override
    {
        if (form_.MessageForm) {
            form_.MessageForm->show();
            form_.MessageForm->raise();
        }
    }
    void HideTerminal() override
    {
        if (form_.MessageForm)
            form_.MessageForm->hide();
    }
    void ProgramRestarting() override
    {
        if (form_.MessageForm)
            form_.MessageForm->ProgramRestarting();
    }
    void SetConnection(TerminalConnection* connection) override
    {
        if (form_.MessageForm)
            form_.MessageForm->SetConnection(connection);
    }

private:
    TEditorForm& form_;
};

TBuildCommands::TBuildCommands(TEditorForm& form, TCompileCommand& compile)
    : QObject(&form), form_(form), compile_(compile), relay_(std::make_unique<TerminalRelay>(*this)),
      windowSink_(std::make_unique<TerminalWindowSink>(form))
{
    terminal_ = windowSink_.get();
    // The serial component raises its receive event from the window's loop.
    pollTimer_ = new QTimer(this);
    connect(pollTimer_, &QTimer::timeout, this, [this] {
        CommPort* port = form_.DebugPort();
        // A running job has the port to itself; polling here would compete with the worker for the
        // module's answers.
        if (!port || JobRunning())
            return;
        // When the window has changed to another port, the handler moves there before the first
        // poll, so no bytes are polled without it.
        if (attachedTo_ != port)
            AttachReceiveHandler();
        port->PollEvents();
    });
    pollTimer_->start(kPollMs);
}

TBuildCommands::~TBuildCommands() { Shutdown(); }

TProgressForm& TBuildCommands::Progress()
{
    // Made when a job first shows it, not with the window.
    if (!progress_) {
        progress_ = new TProgressForm(&form_);
        progress_->OnCancel = [this] {
            // Cancelling is a request: the job goes on until its next CheckTerminated, which
            // throws IDE 45. The pointer is null when the job's thread is already gone.
            if (WorkerThread)
                WorkerThread->requestInterruption();
        };
    }
    return *progress_;
}

void TBuildCommands::SetTerminal(TProgramTerminal* terminal)
{
    // The old terminal must drop its connection before terminal_ changes, or it would keep a
    // pointer to an object that is about to be destroyed.
    DisconnectTerminal();
    terminal_ = terminal ? terminal : windowSink_.get();
    // A session already held is connected to the new terminal at once; during a job this is left
    // to JobFinished.
    if (JVM && !JobRunning()) {
        connection_ = std::make_unique<CSXCommTerminalConnection>(JVM->Link());
        terminal_->SetConnection(connection_.get());
    }
}

void TBuildCommands::DisconnectTerminal()
{
    // The terminal lets go first, then the connection is destroyed; the other order would leave it
    // a dangling pointer for a moment.
    if (terminal_)
        terminal_->SetConnection(nullptr);
    connection_.reset();
}

void TBuildCommands::Shutdown()
{
    // Lets the job stop at its next check instead of running its whole course while the window
    // closes.
    if (WorkerThread)
        WorkerThread->requestInterruption();
    WaitForJob();
    // Threads that ended but whose deferred deletion has not come yet.
    for (LinkThread* t : findChildren<LinkThread*>(Qt::FindDirectChildrenOnly)) {
        t->wait();
        // The destructor calls back into WorkerThreadEnded, so it has to run while this object is
        // whole. Left to QObject's own child cleanup, it would reach members already destroyed.
        delete t;
    }
    // Stopped before the handler is detached, because a later tick would find attachedTo_
    // differing from the port and attach it again.
    pollTimer_->stop();
    DetachReceiveHandler();
    FreeDeviceLink();
    Linker.reset();
    linkHeld_ = linkerHeld_ = false;
}

bool TBuildCommands::DeviceRunning() const
{
    return !JobRunning() && JVM && JVM->Link().IsRunning();
}

bool TBuildCommands::ProgramEnded() const
{
    return !JobRunning() && JVM && JVM->Link().ProgramEnded;
}

ProgramSession* TBuildCommands::Session() const
{
    // While StartDebuggerSync runs, the job still counts as running but its worker is blocked, so
    // debuggerStarting_ opens the session to the window's thread.
    return JobRunning() && !debuggerStarting_ ? nullptr : JVM.get();
}

const CTOVLinker* TBuildCommands::ProgramLinker() const
{
    return (JobRunning() && !debuggerStarting_) || !Linker ? nullptr : Linker->linker.get();
}

bool TBuildCommands::JobRunning() const { return WorkerThread && !WorkerThread->isFinished(); }

void TBuildCommands::WaitForJob()
{
    // A QPointer, since the thread's deferred deletion may happen inside the loop below.
    QPointer<LinkThread> job = WorkerThread;
    if (!job)
        return;
    // A plain wait() would deadlock here: the worker's blocking calls need this thread to serve
    // events until the job ends.
    QEventLoop loop;
    // Connected before isFinished() is tested. A thread that finishes between the test and exec()
    // has its quit queued, and the loop picks it up on starting.
    connect(job, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (!job->isFinished())
        loop.exec();
    // The finished signal comes slightly before the thread has really ended, so the rest is waited
    // for.
    if (job)
        job->wait();
}

void TBuildCommands::StartJob(int job, bool startDebugger, bool skipDownload)
{
    auto* thread = new LinkThread(*this);
    // Set before the start: a thread not yet started is not finished either, so JobRunning() is
    // true from here on.
    WorkerThread = thread;
    thread->StartJob(job, startDebugger, skipDownload);
}

void TBuildCommands::WorkerThreadEnded(LinkThread* thread)
{
    // An ended thread may be deleted after the next job has taken its place in WorkerThread; the
    // comparison keeps the newer pointer.
    if (WorkerThread == thread)
        WorkerThread = nullptr;
}

// --- commands ---------------------------------------------------------------

void TBuildCommands::LinkClick()
{
    CZORVSource* page = form_.ActiveEditor();
    if (!page)
        return;
    // The linker of a running job is the job's until it ends.
    WaitForJob();
    Linker.reset();
    linkerHeld_ = false;
    form_.ClearMessages();
    form_.SaveDocument(*page);
    // A true result stops the command before linking, with Linker left empty.
    if (compile_.CompileSourceFile(*page))
        return;
    // Links on the window's thread, without a job or a device. If this throws, the two flags below
    // keep their values and the program still counts as changed.
    Linker = LinkCurrent(page->FileName(), ::BuildClassPath(form_.ProjectSource()));
    linkerHeld_ = true;
    form_.AnyModified = false;
    form_.ChangedSinceBuild = false;
}

void TBuildCommands::ProgramExecute() { BuildCommand(false); }

void TBuildCommands::DebugExecute() { BuildCommand(true); }

void TBuildCommands::ResumeDebugExecute() { BuildCommand(true, true); }

void TBuildCommands::BuildCommand(bool startDebugger, bool skipDownload)
{
    if (!form_.ActiveEditor())
        return;
    form_.ClearMessages();
    if (CZORVSource* main = form_.ProjectSource())
        form_.OpenOrActivate(QString::fromStdString(main->FileName()));
    // Fetched again, because opening the project's main source may have made another page the
    // active one.
    CZORVSource* page = form_.ActiveEditor();
    if (!page)
        return;
    if (!skipDownload)
        form_.SaveDocument(*page);
    // Compiling comes before EndDebug, so a compile that stops here leaves the session already
    // held as it was.
    if (compile_.CompileSourceFile(*page))
        return;
    WaitForJob();
    EndDebug();
    ClearTerminal();
    form_.ChangedSinceBuild = false;
    StartJob(LinkThread::kBuildAndDownload, startDebugger, skipDownload);
}

void TBuildCommands::DownloadClick()
{
    const QStringList picked = form_.Prompter().OpenFileNames(
        &form_, QString::fromStdString(Options.OpenDialogPath), QStringLiteral("Tovfile (*.tov)"),
        QStringLiteral("*.tov"));
    if (picked.isEmpty())
        return;
    const QString file = picked.front();
    Options.OpenDialogPath = QFileInfo(file).absolutePath().toStdString();
    DownloadFile(file);
}

void TBuildCommands::DownloadFile(const QString& file)
{
    const std::string name = file.toStdString();
    std::vector<uint8_t> image;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        // errno is saved at once, since building the message's strings may change it.
        const int code = errno;
        throw EError(ecIDE, 17, name, code, std::string(std::strerror(code)));
    }
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // ftell gives -1 on failure, which becomes an empty image here. The later resize to got cuts
    // off what a short read did not fill.
    image.resize(length > 0 ? static_cast<size_t>(length) : 0);
    const size_t got = image.empty() ? 0 : std::fread(image.data(), 1, image.size(), f);
    std::fclose(f);
    image.resize(got);
    // A file that is no program image is refused here, before the module's
    // program is overwritten (the module would only find out part way in).
    CTOVImage checked(image);

    // The download replaces the module's program and its job the device
    // link: a debug session on them ends here, or the debugger window would
    // stay bound to a link that is gone.
    EndDebug();
    // Has to follow EndDebug, which resets Linker. The job's NewDeviceLink hands this image to the
    // session.
    Linker = std::make_unique<LinkedProgram>();
    Linker->image = std::move(image);
    linkerHeld_ = true;
    ClearTerminal();
    form_.ChangedSinceBuild = false;
    StartJob(LinkThread::kFileDownload, false, false);
}

void TBuildCommands::ShowMessageExecute()
{
    if (!linkHeld_ && !JobRunning())
        VirtualProgramExecute();
    // Comes after the attach is started, because EndDebug on that path hides the terminal.
    if (terminal_)
        terminal_->ShowTerminal();
}

void TBuildCommands::VirtualProgramExecute()
{
    form_.ClearMessages();
    if (!form_.ActiveEditor())
        return;
    WaitForJob();
    EndDebug();
    ClearTerminal();
    form_.ChangedSinceBuild = false;
    StartJob(LinkThread::kAttach, false, false);
}

void TBuildCommands::ToolButton1Click()
{
    if (JobRunning() || !JVM)
        return;
    // The link reads the module's answers itself; the receive event waits meanwhile.
    DetachReceiveHandler();
    // Reattaching in a destructor covers the path where RestartProgram throws; otherwise the port
    // would stay without a handler until the next poll.
    struct Reattach {
        TBuildCommands& c;
        ~Reattach() { c.AttachReceiveHandler(); }
    } reattach{*this};
    // Told before the restart, so that the old program's text is closed off before the new run
    // prints.
    ProgramRestarting();
    JVM->RestartProgram();
}

void TBuildCommands::TestConExecute()
{
    if (!ConfirmEndDebug(form_))
        return;
    WaitForJob();
    form_.ClearMessages();
    CommPort* port = form_.DebugPort();
    if (!port)
        return;
    const int savedLevel = Options.debugComLevel;
    Options.debugComLevel = 1;
    // The held session is closed first, because the test opens the same port through a link of its
    // own.
    FreeDeviceLink();
    DetachReceiveHandler();
    bool found = false;
    {
        TSXComm comm(*port, DeviceClock::System(), DeviceLinkSettingsFrom(Options));
        try {
            comm.Open();
            found = true;
        } catch (const EError& e) {
            e.Report();
        }
        // Close runs after a failed Open too. Its error is reported here and not passed on, so the
        // saved level and the handler are still restored.
        ReportAny([&comm] { comm.Close(); });
    }
    Options.debugComLevel = savedLevel;
    AttachReceiveHandler();
    // Read after the test, so it names the port selected then: a SelectedPort() of 3 gives
    // "Corvane found on COM3."
    const QString text = found ? QStringLiteral("Corvane found on COM%1.").arg(port->SelectedPort())
                               : QStringLiteral("Corvane not found on any port.");
    form_.Prompter().Message(&form_, QStringLiteral("Information"), text, QMessageBox::Information);
}

void TBuildCommands::EndDebug()
{
    // Linker and JVM are the worker's until the job ends, so nothing below may touch them earlier.
    WaitForJob();
    form_.DebugActive = false;
    FreeDeviceLink();
    Linker.reset();
    linkerHeld_ = false;
    // Told after the link and linker are freed, so Session() and ProgramLinker() are already null
    // when the debug commands react.
    if (debug_)
        debug_->SessionEnded();
    if (terminal_)
        terminal_->HideTerminal();
    form_.setWindowTitle(QLatin1String(TEditorForm::kCaption));
    ClearBreakpoints();
}

// --- the receive handler ----------------------------------------------------

void TBuildCommands::DetachReceiveHandler()
{
    if (attachedTo_)
        attachedTo_->DetachChunkHandler();
    attachedTo_ = nullptr;
}

void TBuildCommands::AttachReceiveHandler()
{
    // Detaching first keeps the handler on one port at a time, and makes a repeated call harmless.
    DetachReceiveHandler();
    CommPort* port = form_.DebugPort();
    if (!port)
        return;
    port->AttachChunkHandler([this](const uint8_t* data, size_t size) { DebugPortReceiveData(data, size); });
    attachedTo_ = port;
}

void TBuildCommands::DebugPortReceiveData(const uint8_t* data, size_t size)
{
    // Called from the poll timer's slot, and an exception must not pass through Qt's event loop.
    ReportAny([&] {
        if (Options.debugComLevel > 0)
            StatusPrintf("Received data on serial port");
        // A byte takes five characters, as in "0x0A ", so a line is put out at the 21st byte, when
        // it reaches 105. 50 bytes give lines of 21, 21 and 8; a size that is a multiple of 21
        // ends with an empty line.
        if (Options.debugComLevel > 1) {
            std::string text;
            char hex[8];
            for (size_t i = 0; i < size; ++i) {
                std::snprintf(hex, sizeof hex, "0x%2.2X ", data[i]);
                text += hex;
                if (text.size() > 100) {
                    StatusPrintf("Data on serial port: %s", text.c_str());
                    text.clear();
                }
            }
            StatusPrintf("Data on serial port: %s", text.c_str());
        }
        // Without a session the bytes are dropped.
        if (JVM)
            JVM->Link().HandleReceivedData(data, size);
    });
}

// --- the job's routines (worker thread) -------------------------------------

void TBuildCommands::ClearBreakpoints()
{
    // With debug commands set, clearing is left to them; otherwise the form's own table is emptied
    // here.
    if (debug_) {
        debug_->ClearBreakpoints();
        return;
    }
    form_.Breakpoints.fill(TBreakpoint{});
    form_.BreakpointCount = 0;
    form_.RefreshGutterMarks();
}

void TBuildCommands::ClearTerminal()
{
    if (terminal_)
        terminal_->ClearTerminal();
}

void TBuildCommands::ProgramRestarting()
{
    if (terminal_)
        terminal_->ProgramRestarting();
}

void TBuildCommands::FreeDeviceLink()
{
    // A job's worker finds the terminal let go already (at the job's start).
    if (QThread::currentThread() == thread()) {
        DisconnectTerminal();
        linkHeld_ = false;
    }
    if (JVM)
        ReportAny([this] { JVM->Close(); });
    JVM.reset();
}

void TBuildCommands::NewDeviceLink(LinkThread* job)
{
    CommPort* port = form_.DebugPort();
    if (!port)
        throw EError(ecIDE, 54);
    // The new session is built before the assignment would destroy an old one, so callers run
    // FreeDeviceLink first; otherwise two sessions would hold the port at once.
    JVM = std::make_unique<ProgramSession>(*port, DeviceLinkSettingsFrom(Options));
    JVM->SetJob(job);
    // The relay and not terminal_, because the session produces text on the worker thread too.
    JVM->SetTerminal(relay_.get());
    // An attach has no linked program, since AttachRoutine has reset Linker by now.
    if (Linker)
        JVM->SetProgram(*Linker);
}

std::unique_ptr<LinkedProgram> TBuildCommands::LinkCurrent(const std::string& sourcePath, const std::string& classPath)
{
    namespace fs = std::filesystem;
    const fs::path source(sourcePath);
    fs::path image = source;
    image.replace_extension(".tov");
    // The source's own folder is searched before the class path. For /work/Blink.java and class
    // path /lib, the name is Blink, the search path /work;/lib and the image /work/Blink.tov.
    const std::string searchPath = source.parent_path().string() + ";" + classPath;
    const std::string name = source.stem().string();
    if (Options.debugLinker)
        DebugPrintf("Linking file: %s with path %s", name.c_str(), searchPath.c_str());
    return std::make_unique<LinkedProgram>(
        LinkAndWriteOutputs(LinkSettingsFromOptions(Options, name, searchPath), {image.string(), ""}));
}

void TBuildCommands::BuildAndDownload(LinkThread& job, bool startDebugger, bool skipDownload)
{
    try {
        job.OnWindowThread([this] { ClearBreakpoints(); });
        form_.ClearMessages();
        FreeDeviceLink();
        Linker.reset();
        CZORVSource* page = nullptr;
        std::string path, classPath;
        // Page, path and class path are read in one go on the window's thread; the worker is
        // blocked meanwhile, so capturing its locals by reference is sound.
        job.OnWindowThread([&] {
            page = form_.ActiveEditor();
            if (!page)
                return;
            // Caught inside the lambda, since it runs from the window's event loop. A save that
            // fails does not stop the build, which goes on with the file as it is on disk.
            try {
                form_.SaveDocument(*page);
            } catch (const EError& e) {
                if (!IsCancelledSave(e))
                    e.Report();
            }
            path = page->FileName();
            classPath = ::BuildClassPath(form_.ProjectSource());
        });
        // Linker and JVM are both empty here, so JobFinished records that nothing is held.
        if (!page)
            return;
        job.RefreshProgress(QStringLiteral("Linking Program"));
        // The page may be closed from here on (the window stays usable while
        // the job runs): the job goes on with the path it saved.
        if (compile_.CompileSourceFile(path))
            return;
        Linker = LinkCurrent(path, classPath);
        job.OnWindowThread([this] {
            form_.AnyModified = false;
            form_.ChangedSinceBuild = false;
        });
        job.RefreshProgress(QStringLiteral("Resetting Corvane"));
        // Made after linking, because NewDeviceLink passes the program to the session only if
        // Linker is set.
        NewDeviceLink(&job);
        JVM->Connect();
        if (!skipDownload) {
            job.RefreshProgress(QStringLiteral("Downloading Program"));
            JVM->Download(startDebugger ? DownloadMode::Debug : DownloadMode::Run);
        }
        job.RefreshProgress(QStringLiteral("Resetting Corvane"));
        if (startDebugger) {
            // False here and true for a plain run: with the debugger, the module waits at the
            // first instruction instead of running on.
            JVM->Reset(false);
            // Resume Debug takes the module's program for the one just linked;
            // a module holding none would stop at address 0, in no program.
            if (skipDownload && JVM->Link().QueryStatus().activity == kActivityNone)
                throw EError(ecIDE, 62);
            // Nor may it hold another program, or another build of this one: the debug
            // map would name wrong lines and variables.
            if (skipDownload && !ModuleHoldsImage(JVM->Link(), Linker->image))
                throw EError(ecIDE, 63);
            job.StartDebuggerSync();
        } else {
            JVM->Reset(true);
            job.OnWindowThread([this] { form_.DebugActive = false; });
        }
    } catch (const EError& e) {
        // A cancelled job ends here too, as IDE 45. Dropping both objects makes JobFinished clear
        // the held flags, so no half-made session is left to the window.
        Linker.reset();
        FreeDeviceLink();
        e.Report();
    } catch (const std::exception& e) {
        Linker.reset();
        FreeDeviceLink();
        StatusPrintf("%s", e.what());
    }
}

void TBuildCommands::AttachRoutine(LinkThread& job)
{
    try {
        job.OnWindowThread([this] { ClearBreakpoints(); });
        form_.ClearMessages();
        FreeDeviceLink();
        Linker.reset();
        bool hasTab = false;
        // Just the fact is taken out of the window's thread, not the page, which the user may
        // close at any moment.
        job.OnWindowThread([&] { hasTab = form_.ActiveEditor() != nullptr; });
        if (!hasTab)
            return;
        NewDeviceLink(&job);
        JVM->Attach();
        job.OnWindowThread([this] { form_.DebugActive = false; });
    } catch (const EError& e) {
        Linker.reset();
        FreeDeviceLink();
        e.Report();
    }
}

void TBuildCommands::FileDownload(LinkThread& job, bool debug)
{
    try {
        job.RefreshProgress(QStringLiteral("Resetting Corvane"));
        // Frees the session but leaves Linker alone, as it carries the image DownloadFile read.
        FreeDeviceLink();
        NewDeviceLink(&job);
        JVM->Connect();
        job.RefreshProgress(QStringLiteral("Downloading Tovfile"));
        JVM->Download(debug ? DownloadMode::Debug : DownloadMode::Run);
        job.RefreshProgress(QStringLiteral("Resetting Corvane"));
        JVM->Reset(true);
        job.OnWindowThread([this] { form_.DebugActive = false; });
        // The image went to the module; the linker keeps no copy of it.
        if (Linker)
            Linker->image.clear();
        JVM->SetProgram(LinkedProgram{});
    } catch (const EError& e) {
        Linker.reset();
        FreeDeviceLink();
        e.Report();
    }
}

void TBuildCommands::StartDebuggerSync()
{
    if (!debug_ || !JVM)
        return;
    // The job waits for this on the window's thread: the session is the window's meanwhile.
    debuggerStarting_ = true;
    // JobRunning() is still true, so without the flag the debugger would get null from Session()
    // and ProgramLinker().
    debug_->StartDebugger();
    debuggerStarting_ = false;
}

void TBuildCommands::JobFinished(bool attached)
{
    // The thread deletes itself soon after this, so the session must not keep a pointer to it.
    if (JVM)
        JVM->SetJob(nullptr);
    // The flags follow what the job left: a failed one has emptied JVM and Linker, and both become
    // false.
    linkHeld_ = JVM != nullptr;
    linkerHeld_ = Linker != nullptr;
    if (JVM) {
        // run() disconnected the terminal at the job's start, so a fresh connection to the new
        // link is made here.
        connection_ = std::make_unique<CSXCommTerminalConnection>(JVM->Link());
        terminal_->SetConnection(connection_.get());
    }
    AttachReceiveHandler();
    // Sent after the handler is back, so that whatever the module sends in return has a receiver.
    // The poll timer begins to read once the thread has finished.
    if (attached && JVM)
        ReportAny([this] { JVM->Link().Transmit(kComTermNone); });
}
