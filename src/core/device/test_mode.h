#pragma once
// The unattended test mode: link a class, run it in a program session, and record the module's exception in "ZORV.out".

#include <functional>
#include <string>

#include "device/comm_port.h"
#include "device/device_clock.h"
#include "device/device_link_settings.h"
#include "device/program_session.h"
#include "linker/linked_program.h"

// Links mainClass with classPath and writes the output files under outputName; raises EError on failure.
using ProgramLinker =
    std::function<LinkedProgram(const std::string& mainClass, const std::string& classPath, const std::string& outputName)>;

struct TestModeSetup {
    std::string testFile;   // the class to link, also the output name
    std::string classPath;  // ";"-separated
    std::string outputPath = "ZORV.out";
    int timeLimitMs = 0;    // 0: until the module reports
    DeviceLinkSettings link;  // the port and traces (test mode is switched on here)
    std::function<void(const std::string& text)> terminal;  // the program's terminal text (may be empty)
    DeviceClock* clock = nullptr;    // the link's clock (null: the process clock)
};

// Sets TestRun, links, opens the output file ("w+") and runs the program in a session:
// connect (the fixed port or the known ports), download for running, reset, Run, serve
// until the module reports an exception (written as "Exception: CLASS") or the end.
// Every error is reported as a status line. Returns 0 when the module ended the run,
// 1 after an error (an unknown bytecode or an exception that cannot be placed included),
// 2 when the time limit passed. With outcome given, it receives how the run ended
// (a link or output-file error as an Error outcome).
int RunTestMode(const TestModeSetup& setup, CommPort& port, const ProgramLinker& link,
                SessionOutcome* outcome = nullptr);
