#pragma once
// ProcessRunner: runs a program from an argument list and captures what it writes.

#include <cstddef>
#include <string>
#include <vector>

// The platform layer implements it over its process API; tests put in their
// own. No shell is involved: arguments[0] is the program, every further
// element one argument passed as it stands.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs the program in workingDirectory and returns its standard output
    // followed by its standard error, at most maxBytes in all (standard
    // output first). Output is read while the program runs, so a program
    // that writes a lot never blocks on a full pipe; what lies beyond
    // maxBytes is read and dropped. A program still running after timeoutMs
    // milliseconds is ended. Raises IDE 33 with "Could not create process"
    // when it cannot be started, IDE 33 with "Timeout" at the limit, IDE 33
    // with "Process ended abnormally" when it was killed by a signal or
    // crashed, and IDE 34 when its output cannot be read.
    virtual std::string Run(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                            size_t maxBytes, int timeoutMs) = 0;
};
