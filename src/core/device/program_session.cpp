// One linked program on one module: the operations, the serving loop and the outcome.

#include "device/program_session.h"

#include <algorithm>

SessionOutcome SessionOutcome::FromError(const EError& e)
{
    SessionOutcome o;
    o.error = e;
    o.kind = Kind::Error;
    if (e.Category() != ecIDE)
        return o;
    switch (e.Number()) {
    case 45:
        o.kind = Kind::Cancelled;
        break;
    case 46:
    case 54:
        o.kind = Kind::NoModule;
        break;
    case 7:
    case 8:
    case 22:
    case 59:
        o.kind = Kind::LinkLost;
        break;
    default:
        break;
    }
    return o;
}

ProgramSession::ProgramSession(CommPort& port, const DeviceLinkSettings& settings, DeviceClock& clock)
    : comm_(port, clock, settings)
{
    comm_.SetTerminal(this);
    comm_.SetApplication(this);
    comm_.SetDebugDisplay(this);
}

ProgramSession::~ProgramSession()
{
    comm_.SetTerminal(nullptr);
    comm_.SetApplication(nullptr);
    comm_.SetDebugDisplay(nullptr);
    comm_.SetSendFile(nullptr);
}

void ProgramSession::SetProgram(LinkedProgram program)
{
    program_ = std::move(program);
    comm_.SetDebugMap(program_.debugMap.get());
}

void ProgramSession::BeginRun()
{
    outcome_ = SessionOutcome();
    thrown_ = SessionOutcome();
    ended_ = false;
}

void ProgramSession::End(SessionOutcome outcome)
{
    if (outcome_.kind == SessionOutcome::Kind::Running)
        outcome_ = std::move(outcome);
}

void ProgramSession::EndWith(const EError& e, SessionOutcome::Stage stage, bool reported)
{
    SessionOutcome o = SessionOutcome::FromError(e);
    o.stage = stage;
    o.reported = reported;
    End(std::move(o));
}

void ProgramSession::Connect()
{
    BeginRun();
    comm_.Open();
}

void ProgramSession::Attach()
{
    BeginRun();
    comm_.Attach();
}

void ProgramSession::Download(DownloadMode mode)
{
    // The link marks the image's first byte with the form; the program keeps its own copy.
    std::vector<uint8_t> image = program_.image;
    debugging = mode == DownloadMode::Debug;
    comm_.DownloadTovFile(image.data(), image.size(), debugging);
}

void ProgramSession::Reset(bool run)
{
    BeginRun();
    comm_.Reset(run);
    comm_.SetRunning(run);
}

void ProgramSession::RestartProgram()
{
    Close();
    Connect();
    Reset(true);
    comm_.NotifyProgramRestarted();
}

void ProgramSession::Run()
{
    BeginRun();
    try {
        comm_.Run();
    } catch (const EError&) {
        if (!ended_)
            throw;
    }
}

void ProgramSession::SendBreakpoints(int extra)
{
    comm_.DownloadBreakpoints(breakpoints.data(), static_cast<int>(breakpoints.size()), extra);
}

void ProgramSession::Close() { comm_.Close(); }

bool ProgramSession::ModuleStillRuns()
{
    try {
        return ActivityIsRunning(comm_.QueryStatus().activity);
    } catch (const EError& e) {
        // A reply garbled by the module's own traffic shows a module at work; one that
        // does not come tells nothing (a module may not answer while it runs): serve on.
        if (e.Category() == ecIDE && (e.Number() == 9 || e.Number() == 10 || e.Number() == 22))
            return true;
        throw;
    }
}

SessionOutcome ProgramSession::Serve(int timeLimitMs)
{
    CommPort& port = comm_.GetPort();
    DeviceClock& clock = comm_.GetClock();
    const int64_t start = clock.NowMs();
    int64_t lastHeard = start;
    uint8_t chunk[2048];
    while (outcome_.kind == SessionOutcome::Kind::Running) {
        // A test run ends at the module's report; otherwise the end report (or an
        // unknown bytecode) has stopped the link's running state.
        if (ended_ || !comm_.IsRunning()) {
            SessionOutcome end;
            end.kind = SessionOutcome::Kind::Ended;
            End(thrown_.kind == SessionOutcome::Kind::Threw ? thrown_ : end);
            break;
        }
        int wait = 200;
        if (timeLimitMs > 0) {
            int64_t left = timeLimitMs - (clock.NowMs() - start);
            if (left <= 0) {
                SessionOutcome timedOut;
                timedOut.kind = SessionOutcome::Kind::TimedOut;
                End(timedOut);
                break;
            }
            wait = static_cast<int>(std::min<int64_t>(left, wait));
        }
        if (limitReached_ && limitReached_()) {
            SessionOutcome timedOut;
            timedOut.kind = SessionOutcome::Kind::TimedOut;
            End(timedOut);
            break;
        }
        try {
            if (!comm_.WaitForModule(wait)) {
                if (silenceMs_ > 0 && clock.NowMs() - lastHeard >= silenceMs_) {
                    if (!ModuleStillRuns()) {
                        // The end report will not come (lost on the line, or dropped
                        // with a chunk whose report could not be handled).
                        EndWith(EError(ecIDE, 22), SessionOutcome::Stage::Run, false);
                        outcome_.kind = SessionOutcome::Kind::Silent;
                        break;
                    }
                    lastHeard = clock.NowMs();
                }
                continue;
            }
            size_t n = 0;
            bool readFailed = false;
            while (n < sizeof chunk && port.BytesWaiting() > 0) {
                if (!port.ReadByte(chunk[n])) {
                    readFailed = true;
                    break;
                }
                n++;
            }
            if (n == 0) {
                // A byte is said to wait but cannot be read (a broken connection):
                // the read fails, instead of the wait coming round again at once.
                if (readFailed)
                    throw EError(ecIDE, 8, port.LastErrorCode());
                continue;
            }
            lastHeard = clock.NowMs();
            comm_.HandleReceivedData(chunk, n);
        } catch (const EError& e) {
            EndWith(e, SessionOutcome::Stage::Run, false);
        }
    }
    return outcome_;
}

SessionOutcome ProgramSession::RunProgram(int timeLimitMs, bool sendRun)
{
    SessionOutcome::Stage stage = SessionOutcome::Stage::Connect;
    try {
        Connect();
        stage = SessionOutcome::Stage::Download;
        Download(DownloadMode::Run);
        stage = SessionOutcome::Stage::Start;
        Reset(true);
        if (sendRun)
            Run();
        Serve(timeLimitMs);
    } catch (const EError& e) {
        EndWith(e, stage, false);
    }
    Close();
    return outcome_;
}

void ProgramSession::AppendTerminalText(const std::string& text)
{
    // A text beginning with 14 only confirms the last terminal byte.
    if (!text.empty() && static_cast<uint8_t>(text[0]) == kComTermReady) {
        comm_.ReadyForNext = true;
        return;
    }
    if (terminal_)
        terminal_->AppendTerminalText(text);
}

void ProgramSession::SendFileFinished()
{
    if (terminal_)
        terminal_->SendFileFinished();
}

void ProgramSession::WriteTestOutput(const std::string& text)
{
    if (testOutput_) {
        std::fputs(text.c_str(), testOutput_);
        std::fflush(testOutput_);
    }
}

void ProgramSession::TerminateApplication() { ended_ = true; }

void ProgramSession::ExceptionReported(const std::string& className, const std::string& file, int line)
{
    thrown_.kind = SessionOutcome::Kind::Threw;
    thrown_.exceptionClass = className;
    thrown_.exceptionFile = file;
    thrown_.exceptionLine = line;
}

void ProgramSession::DispatchFailed(const EError& error) { EndWith(error, SessionOutcome::Stage::Run, true); }

void ProgramSession::StopJog()
{
    if (display_)
        display_->StopJog();
}

void ProgramSession::RefreshDebugDisplay()
{
    if (display_)
        display_->RefreshDebugDisplay();
}

void ProgramSession::ProgramRestarted()
{
    if (display_)
        display_->ProgramRestarted();
}
