#pragma once
// ProgramSession: one linked program on one module: connect, download, run, serve to an outcome, close.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "device/comm_port.h"
#include "device/device_link_settings.h"
#include "linker/linked_program.h"
#include "device/sxcomm_links.h"
#include "device/tsxcomm.h"

// How a program's run ended.
struct SessionOutcome {
    enum class Kind {
        Running,    // nothing has ended it yet
        Ended,      // the module reported the program's end (or its stop)
        Threw,      // the module reported an unhandled exception, placed in the source
        TimedOut,   // the time limit passed first
        Silent,     // the module went quiet and, asked, no longer runs the program (IDE 22)
        LinkLost,   // the line to the module failed
        Cancelled,  // the user cancelled the job (IDE 45)
        NoModule,   // no module answered on the port or the known ports
        Error,      // any other failure, error holds it
    };
    Kind kind = Kind::Running;
    std::string exceptionClass;  // Threw: the class, the source file and line
    std::string exceptionFile;
    int exceptionLine = 0;
    std::optional<EError> error;  // Silent, LinkLost, Cancelled, NoModule, Error
    // Where the failure came: finding the module, sending the image, starting it, or while it ran.
    enum class Stage { Connect, Download, Start, Run };
    Stage stage = Stage::Connect;
    bool reported = false;  // the link has printed the error's report line already

    // The outcome a failure leads to.
    static SessionOutcome FromError(const EError& e);
};

// The image form a download sends: run it after the reset, or hold it for the debugger.
enum class DownloadMode { Run, Debug };

class ProgramSession : private TerminalLink, private ApplicationLink, private DebugDisplayLink {
public:
    // Without word from the module for this long while it runs, the session asks it
    // whether it still runs the program.
    static constexpr int kDefaultSilenceMs = 5000;

    ProgramSession(CommPort& port, const DeviceLinkSettings& settings, DeviceClock& clock = DeviceClock::System());
    ~ProgramSession() override;
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Where the session reports; each may be null.
    void SetTerminal(TerminalLink* terminal) { terminal_ = terminal; }
    void SetJob(JobLink* job) { comm_.SetJob(job); }
    void SetDebugDisplay(DebugDisplayLink* display) { display_ = display; }
    // The bytes that answer the program's terminal requests (none: the module hears 13).
    void SetInput(SendFileSlot* input) { comm_.SetSendFile(input); }
    // Where a test run writes "Exception: CLASS" (the caller opens and closes it).
    void SetTestOutput(std::FILE* file) { testOutput_ = file; }
    void SetSilenceMs(int ms) { silenceMs_ = ms; }
    // Asked on every turn of Serve: true ends the run as timed out (a caller's
    // own limit, such as a program left waiting on input that has ended).
    void SetLimitCheck(std::function<bool()> reached) { limitReached_ = std::move(reached); }

    void SetProgram(LinkedProgram program);
    const LinkedProgram& Program() const { return program_; }
    TSXComm& Link() { return comm_; }

    // Finds the module (the fixed port or the known ports), probes and resets it; the port stays open.
    void Connect();
    // Reaches a module that already runs a program, without resetting it.
    void Attach();
    // Sends the program's image in the given form.
    void Download(DownloadMode mode);
    // Resets the module: it runs the program (run) or holds it at its first instruction.
    void Reset(bool run);
    // Opens the port afresh and resets the module so that the program runs again from
    // its start; a debug display is told that the program no longer waits where it showed.
    void RestartProgram();
    // The Run command. A short program may have ended before the module acknowledged
    // it; its end report has then ended the run, and the missing acknowledgement is no error.
    void Run();
    // Serves the running module (terminal requests, text, reports) until the run has an
    // outcome or timeLimitMs passed (0: no limit). Errors end the run as its outcome;
    // the caller reports those the link has not reported.
    SessionOutcome Serve(int timeLimitMs = 0);
    void Close();

    // The road of a run: connect, download for running, reset (with sendRun also the Run
    // command), serve to the outcome, close. Every failure becomes the outcome.
    SessionOutcome RunProgram(int timeLimitMs, bool sendRun);

    const SessionOutcome& Outcome() const { return outcome_; }

    // Debug state: the breakpoint addresses to send, and whether the image went in its debug form.
    std::vector<int> breakpoints;
    bool debugging = false;
    // Sends the breakpoint list, with extra as one more address when it is above 0.
    void SendBreakpoints(int extra = 0);

private:
    // TerminalLink
    void AppendTerminalText(const std::string& text) override;
    void SendFileFinished() override;
    // ApplicationLink
    void WriteTestOutput(const std::string& text) override;
    void TerminateApplication() override;
    void ExceptionReported(const std::string& className, const std::string& file, int line) override;
    void DispatchFailed(const EError& error) override;
    // DebugDisplayLink
    void StopJog() override;
    void RefreshDebugDisplay() override;
    void ProgramRestarted() override;

    // Forgets the last run's outcome: a new run begins.
    void BeginRun();
    // Sets the outcome unless the run already has one.
    void End(SessionOutcome outcome);
    void EndWith(const EError& e, SessionOutcome::Stage stage, bool reported);
    // Asks the module whether it still runs a program; false when it plainly does not.
    bool ModuleStillRuns();

    TSXComm comm_;
    LinkedProgram program_;
    TerminalLink* terminal_ = nullptr;
    DebugDisplayLink* display_ = nullptr;
    std::FILE* testOutput_ = nullptr;
    int silenceMs_ = kDefaultSilenceMs;
    std::function<bool()> limitReached_;
    bool ended_ = false;           // the module reported the end (test run)
    SessionOutcome thrown_;        // the last exception report, kept until the end
    SessionOutcome outcome_;
};
