// The exit code table of the `corvane` tool.
#include "cli_exit.h"

#include "app/error_catalogue.h"

// Holds the printable exit code table and maps catalogue errors, given as category and number, to
// those codes.
const std::vector<CliExitRow>& CliExitTable()
{
    static const std::vector<CliExitRow> table{
        {kExitSuccess, "success"},
        {kExitProgramThrew, "the program threw an unhandled exception (or stopped on a fault)"},
        {kExitUsage, "wrong command line"},
        {kExitBuildFailed, "the compile or the link failed"},
        {kExitNoModule, "no module answered"},
        {kExitTimeOut, "the time limit (--timeout) or step limit (--steps) passed"},
        {kExitError, "any other failure (a file that cannot be read, a broken image, a device link error)"},
    };
    return table;
}

// Compile and link categories count as a failed build whatever the number; IDE errors are sorted
// by number, and what is not listed falls through to kExitError.
int CliExitCodeFor(int category, int number)
{
    if (category == ecJVM || category == ecLNK)
        return kExitBuildFailed;
    if (category == ecIDE) {
        switch (number) {
        case 43: case 46: case 47: case 52: case 54: case 55: case 56:
            return kExitNoModule;  // the port search and the probe
        case 19: case 24: case 27: case 31: case 32: case 40: case 41:
            return kExitBuildFailed;  // limits and lookups of the link
        default:
            break;
        }
    }
    return kExitError;
}

// The default is the reverse of CliExitCodeFor: an unlisted IDE number such as 99 gives
// kExitBuildFailed here but kExitError there.
int CliExitCodeForLink(int category, int number)
{
    return category == ecIDE && number == 17 ? kExitError : kExitBuildFailed;
}
