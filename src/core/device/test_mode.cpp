// The unattended test mode over the link.

#include "device/test_mode.h"

#include <cstdio>

#include "app/eerror.h"
#include "app/options.h"
#include "device/tsxcomm.h"

int RunTestMode(const TestModeSetup& setup, CommPort& port, const ProgramLinker& link)
{
    Options.TestRun = true;
    std::FILE* output = nullptr;
    int result = 1;
    try {
        LinkedProgram program = link(setup.testFile, setup.classPath, setup.testFile);
        output = std::fopen(setup.outputPath.c_str(), "w+");
        if (!output)
            throw EError(ecIDE, 2, setup.outputPath);
        TSXComm comm(port, setup.clock ? *setup.clock : DeviceClock::System());
        comm.SetDebugMap(program.debugMap.get());
        ProgramRunner runner(comm, setup.terminal);
        runner.SetTestOutput(output);
        comm.Open();
        comm.DownloadTovFile(program.image.data(), program.image.size(), false);
        comm.Reset(true);
        // The first idle moment starts the program. A short program may have
        // ended before the module answers; its report already ended the run.
        try {
            comm.Run();
        } catch (const EError&) {
            if (!runner.Terminated())
                throw;
        }
        ProgramRunner::Outcome outcome = runner.Serve(setup.timeLimitMs);
        result = outcome == ProgramRunner::Outcome::Terminated ? 0
                 : outcome == ProgramRunner::Outcome::TimedOut ? 2
                                                               : 1;
        comm.Close();
    } catch (const EError& e) {
        e.Report();
        result = 1;
    }
    if (output)
        std::fclose(output);
    return result;
}
