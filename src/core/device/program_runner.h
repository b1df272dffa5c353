#pragma once
// ProgramRunner: serves a module that runs a program, to the program's end: terminal text out, input in, exceptions noted.

#include <cstdio>
#include <functional>
#include <string>

#include "device/sxcomm_links.h"
#include "device/tsxcomm.h"

class ProgramRunner : public TerminalLink, public ApplicationLink, public DebugDisplayLink {
public:
    using Output = std::function<void(const std::string& text)>;

    // Installs itself as the link's terminal, application and debug display.
    ProgramRunner(TSXComm& comm, Output output);
    ~ProgramRunner() override;

    // The bytes that answer the program's terminal requests (none: the module hears 13).
    void SetInput(SendFileSlot* input) { comm_.SetSendFile(input); }
    // Where test mode writes "Exception: CLASS" (the caller opens and closes it).
    void SetTestOutput(std::FILE* file) { testOutput_ = file; }

    enum class Outcome { Stopped, Terminated, TimedOut };
    // Reads the module's bytes and hands them to the link until the program has
    // stopped (the link no longer running), the application was told to end
    // (test mode), or timeLimitMs passed on the link's clock (0: no limit). Errors of single messages
    // are reported as status lines and serving goes on.
    Outcome Serve(int timeLimitMs = 0);

    bool exceptionSeen = false;
    std::string exceptionClass;
    std::string exceptionFile;
    int exceptionLine = 0;

    // TerminalLink
    void AppendTerminalText(const std::string& text) override;
    void SendFileFinished() override {}
    // ApplicationLink
    void WriteTestOutput(const std::string& text) override;
    void TerminateApplication() override { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    void ExceptionReported(const std::string& className, const std::string& file, int line) override;

private:
    TSXComm& comm_;
    Output output_;
    std::FILE* testOutput_ = nullptr;
    bool terminated_ = false;
};
