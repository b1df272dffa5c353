#pragma once
// QtProcessRunner: the process runner over QProcess, reading the child's output while it runs.

#include "compiler/process_runner.h"

// The program is started from its argument list, without a shell, with a
// closed standard input. Its standard output and standard error are read in
// short slices while it runs and kept up to the cap; the surplus is read
// and dropped so the child never blocks on a full pipe. At the time-out the
// child is killed before IDE 33 "Timeout" is raised.
class QtProcessRunner : public ProcessRunner {
public:
    std::string Run(const std::vector<std::string>& arguments, const std::string& workingDirectory, size_t maxBytes,
                    int timeoutMs) override;
};
