#pragma once
// The unattended test mode: link a class, download it, run it, and record the module's exception in "ZORV.out".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/comm_port.h"
#include "device/program_runner.h"
#include "device/sxcomm_links.h"

// A linked program as the link needs it: the image bytes and the debug queries.
struct LinkedProgram {
    std::vector<uint8_t> image;
    std::shared_ptr<const DeviceDebugMap> debugMap;
};

// Links mainClass with classPath and writes the output files under outputName; raises EError on failure.
using ProgramLinker =
    std::function<LinkedProgram(const std::string& mainClass, const std::string& classPath, const std::string& outputName)>;

struct TestModeSetup {
    std::string testFile;   // the class to link, also the output name
    std::string classPath;  // ";"-separated
    std::string outputPath = "ZORV.out";
    int timeLimitMs = 0;    // 0: until the module reports
    ProgramRunner::Output terminal;  // the program's terminal text (may be empty)
    DeviceClock* clock = nullptr;    // the link's clock (null: the process clock)
};

// Sets TestRun, links, opens the output file ("w+"), connects with Open (the DebugPort
// setting or the known ports), downloads in run mode, resets, runs, and serves the
// module until it reports an exception (written as "Exception: CLASS") or a stop.
// Every error is reported as a status line. Returns 0 when the module ended the run,
// 1 after an error (also when the program stopped on an unknown bytecode without
// the module's end report), 2 when the time limit passed.
int RunTestMode(const TestModeSetup& setup, CommPort& port, const ProgramLinker& link);
