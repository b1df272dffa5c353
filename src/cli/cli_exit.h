#pragma once
// The exit codes of the `corvane` tool and CliFailure, the error that ends a command with one of them.

#include <stdexcept>
#include <string>
#include <vector>

// One table for every command; `corvane help` prints it.
enum CliExitCode : int {
    kExitSuccess = 0,      // the command did what it was asked
    kExitProgramThrew = 1, // the program ended with an unhandled exception or a fault
    kExitUsage = 2,        // the command line is wrong
    kExitBuildFailed = 3,  // the compile or the link failed
    kExitNoModule = 4,     // no module answered on the port(s) tried
    kExitTimeOut = 5,      // the time or step limit passed
    kExitError = 6,        // any other failure: a file that cannot be read, a broken image, a device link error
};

struct CliExitRow {
    int code;
    const char* meaning;
};
const std::vector<CliExitRow>& CliExitTable();

// The exit code for an error report of the catalogue that the command did not place itself.
int CliExitCodeFor(int category, int number);
// The exit code for an error of a link that writes its outputs: an output
// that cannot be written (IDE 17) is no failed link.
int CliExitCodeForLink(int category, int number);

// Ends a command: main prints "corvane COMMAND: what()" (and the usage line
// for kExitUsage) and exits with code.
class CliFailure : public std::runtime_error {
public:
    CliFailure(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// A wrong command line: the reason, then the command's usage line.
inline CliFailure CliUsageError(const std::string& why) { return CliFailure(kExitUsage, why); }
