// The command-line parse: -t FILE, -classpath PATH, -d, and files to open.

#include "command_line.h"

// Turns the argument list into a StartupState in one pass from left to right. A missing option
// argument is recorded as an error in the result, not thrown, and ends the pass with the earlier
// results kept. The argc/argv overload only builds the list and hands it over.
StartupState ParseCommandLine(const std::vector<std::string>& arguments)
{
    StartupState state;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "-d") {
            state.developer = true;
        } else if (arg == "-t") {
            state.testMode = true;
            if (i + 1 >= arguments.size()) {
                state.errors.emplace_back(ecIDE, 37);
                break;
            }
            // Stepping i consumes the argument unseen, so in `-t -d` the file name is "-d" and
            // developer stays false.
            state.testFileName = arguments[++i];
        } else if (arg == "-classpath") {
            if (i + 1 >= arguments.size()) {
                state.errors.emplace_back(ecIDE, 38);
                break;
            }
            state.testClassPath = arguments[++i];
        } else {
            state.filesToOpen.push_back(arg);
        }
    }
    return state;
}

StartupState ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    return ParseCommandLine(arguments);
}
