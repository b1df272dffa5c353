#pragma once
// TBuildCommands: the window's Link, Program, Download, Messages, Reset and Test Connection commands and the session they leave.

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "linker/linked_program.h"
#include "device/program_session.h"
#include "device/sxcomm_links.h"

class CommPort;
class TerminalConnection;
class CZORVSource;
class LinkThread;
class QTimer;
class TCompileCommand;
class TDebugCommands;
class CTOVLinker;
class TEditorForm;
class TProgressForm;

// Where the running program's terminal goes: the terminal window, or a test's sink.
class TProgramTerminal : public TerminalLink {
public:
    virtual void ClearTerminal() = 0;
    virtual void ShowTerminal() = 0;
    virtual void HideTerminal() {}
    // The module is about to start its program again (a Reset): the text it
    // printed so far ends there.
    virtual void ProgramRestarting() {}
    // The link typed text goes to while a device link is held (nullptr: none).
    virtual void SetConnection(TerminalConnection* connection) { (void)connection; }
};

// Holds the window's linker and device link (a program session on the
// window's serial port) and at most one job on the worker thread. The
// commands run on the window's thread; the job routines on the worker, which
// hands every window access back to the window's thread.
class TBuildCommands : public QObject {
    Q_OBJECT
public:
    TBuildCommands(TEditorForm& form, TCompileCommand& compile);
    ~TBuildCommands() override;

    // Not owned; null: the window's terminal window (MessageForm), when it has one.
    // Set on the window's thread between jobs.
    void SetTerminal(TProgramTerminal* terminal);

    // --- commands (window's thread) -------------------------------------
    void LinkClick();
    void ProgramExecute();
    // Debug: as Program, but the image goes in its debug form and the module waits at the first instruction.
    void DebugExecute();
    // Resume Debug: as Debug without saving and without the download; the module keeps its program.
    void ResumeDebugExecute();
    // The debug commands that draw the session (not owned; null: none).
    void SetDebugCommands(TDebugCommands* debug) { debug_ = debug; }
    void DownloadClick();
    // Download of a chosen image file, as Download does after its dialog
    // (the IDE opening a .tov file it is given).
    void DownloadFile(const QString& file);
    void ShowMessageExecute();
    void VirtualProgramExecute();
    void ToolButton1Click();
    void TestConExecute();
    // Ends any debug session: frees the device link (closing the port) and the linker.
    void EndDebug();

    // --- state -----------------------------------------------------------
    bool HasDeviceLink() const { return linkHeld_; }
    bool HasLinker() const { return linkerHeld_; }
    // The session and the linked program the window holds; null while a job owns them.
    ProgramSession* Session() const;
    const CTOVLinker* ProgramLinker() const;
    // The device link reports the program running (false while a job runs).
    bool DeviceRunning() const;
    // The module reported that the program ended (false while a job runs).
    bool ProgramEnded() const;
    bool JobRunning() const;
    // Waits for a running job to end, serving the window's events meanwhile.
    void WaitForJob();
    // The progress window (window thread only), made at its first use.
    TProgressForm& Progress();
    QPointer<LinkThread> WorkerThread;

    // The serial receive handler: the bytes the module sent outside a command.
    void DebugPortReceiveData(const uint8_t* data, size_t size);

    // --- the job's side (LinkThread) ------------------------------------
    void BuildAndDownload(LinkThread& job, bool startDebugger, bool skipDownload);
    void AttachRoutine(LinkThread& job);
    void FileDownload(LinkThread& job, bool debug);
    void DetachReceiveHandler();
    void AttachReceiveHandler();
    // On the window's thread at the job's end: the handler back, the held objects known.
    void JobFinished(bool attached);
    // The terminal window lets go of the device link (window's thread).
    void DisconnectTerminal();
    // Tells the terminal that the module starts its program again (window's thread).
    void ProgramRestarting();
    // On the window's thread after a debug download: the breakpoints go out, the session is a debug one.
    void StartDebuggerSync();
    void WorkerThreadEnded(LinkThread* thread);
    // Waits for the job, frees the session and lets go of the port (before the window's port goes).
    void Shutdown();

private:
    class TerminalRelay;
    class TerminalWindowSink;

    // Links the document's program (the .tov beside it) with the build class path.
    std::unique_ptr<LinkedProgram> LinkCurrent(const std::string& sourcePath, const std::string& classPath);
    void StartJob(int job, bool startDebugger, bool skipDownload);
    // Program and Debug: save, compile, then the job builds, downloads and resets.
    void BuildCommand(bool startDebugger, bool skipDownload = false);
    void ClearBreakpoints();
    void FreeDeviceLink();
    // A new device link on the window's port, with the window's link settings.
    void NewDeviceLink(LinkThread* job);
    void ClearTerminal();

    TEditorForm& form_;
    TCompileCommand& compile_;
    TProgressForm* progress_ = nullptr;
    TDebugCommands* debug_ = nullptr;
    bool debuggerStarting_ = false;  // the job waits while the debugger starts on the window's thread
    QTimer* pollTimer_ = nullptr;
    TProgramTerminal* terminal_ = nullptr;
    std::unique_ptr<TerminalRelay> relay_;
    std::unique_ptr<TerminalWindowSink> windowSink_;
    std::unique_ptr<TerminalConnection> connection_;
    std::unique_ptr<LinkedProgram> Linker;
    std::unique_ptr<ProgramSession> JVM;
    // What the window's thread may read while a job owns Linker and JVM.
    bool linkHeld_ = false;
    bool linkerHeld_ = false;
    CommPort* attachedTo_ = nullptr;  // the port the receive handler hangs on
};
