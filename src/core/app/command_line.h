#pragma once
// The command-line parse shared by the IDE and the command-line tool.

#include <string>
#include <vector>

#include "eerror.h"

// What the command line asks for at start-up.
struct StartupState {
    bool testMode = false;          // -t given (stays set even when its file name is missing)
    std::string testFileName;       // argument after -t
    std::string testClassPath;      // argument after -classpath
    bool developer = false;         // -d: accepted, changes nothing
    std::vector<std::string> filesToOpen;  // every other argument, in the order given
    // IDE 37 or IDE 38 when an option lacks its argument; the parse stops
    // there. The caller reports each with Report().
    std::vector<EError> errors;
};

// Parses the arguments that follow the program name. Options are compared
// exactly; an unknown "-x" is a file name like any other argument.
StartupState ParseCommandLine(const std::vector<std::string>& arguments);
// The same over main()'s arguments (argv[0], the program, is skipped).
StartupState ParseCommandLine(int argc, const char* const* argv);
