// Serving a running program on the console.

#include "device/program_runner.h"

#include "app/eerror.h"

ProgramRunner::ProgramRunner(TSXComm& comm, Output output) : comm_(comm), output_(std::move(output))
{
    comm_.SetTerminal(this);
    comm_.SetApplication(this);
    comm_.SetDebugDisplay(this);
}

ProgramRunner::~ProgramRunner()
{
    comm_.SetTerminal(nullptr);
    comm_.SetApplication(nullptr);
    comm_.SetDebugDisplay(nullptr);
    comm_.SetSendFile(nullptr);
}

void ProgramRunner::AppendTerminalText(const std::string& text)
{
    // A text beginning with 14 only confirms the last terminal byte.
    if (!text.empty() && static_cast<uint8_t>(text[0]) == kComTermReady) {
        comm_.ReadyForNext = true;
        return;
    }
    if (output_)
        output_(text);
}

void ProgramRunner::WriteTestOutput(const std::string& text)
{
    if (testOutput_) {
        std::fputs(text.c_str(), testOutput_);
        std::fflush(testOutput_);
    }
}

void ProgramRunner::ExceptionReported(const std::string& className, const std::string& file, int line)
{
    exceptionSeen = true;
    exceptionClass = className;
    exceptionFile = file;
    exceptionLine = line;
}

ProgramRunner::Outcome ProgramRunner::Serve(int timeLimitMs)
{
    CommPort& port = comm_.GetPort();
    DeviceClock& clock = comm_.GetClock();
    const int64_t start = clock.NowMs();
    uint8_t chunk[2048];
    for (;;) {
        if (terminated_)
            return Outcome::Terminated;
        // In test mode only a fault (an unknown bytecode) stops the program
        // without the module's end report; serving on would wait forever.
        if (!comm_.IsRunning())
            return Outcome::Stopped;
        int wait = 200;
        if (timeLimitMs > 0) {
            int64_t left = timeLimitMs - (clock.NowMs() - start);
            if (left <= 0)
                return Outcome::TimedOut;
            wait = static_cast<int>(std::min<int64_t>(left, wait));
        }
        if (!port.WaitForData(wait))
            continue;
        size_t n = 0;
        while (n < sizeof chunk && port.BytesWaiting() > 0 && port.ReadByte(chunk[n]))
            n++;
        if (n == 0)
            continue;
        try {
            comm_.HandleReceivedData(chunk, n);
        } catch (const EError& e) {
            // A message begun in an earlier chunk failed; the next ones may be fine.
            e.Report();
        }
    }
}
