#pragma once
// CliRegistry: the commands of the `corvane` tool, each registered by a static CliRegistrar in its own file.

#include <functional>
#include <string>
#include <vector>

// One command: `corvane <name> args...`. Run returns the process exit code.
struct CliCommand {
    std::string name;
    std::string usage;    // argument synopsis shown by `corvane help`
    std::string summary;  // one line
    std::function<int(const std::vector<std::string>& args)> run;
};

// The process-wide list of commands, filled before main runs.
class CliRegistry {
public:
    static void Add(CliCommand command);
    // nullptr when no command has that name.
    static const CliCommand* Find(const std::string& name);
    // Sorted by name.
    static std::vector<const CliCommand*> All();
};

// Put one at namespace scope in a command file:
//   static CliRegistrar reg{"link", "MAIN --classpath DIRS", "Links a program", RunLink};
struct CliRegistrar {
    CliRegistrar(std::string name, std::string usage, std::string summary,
                 std::function<int(const std::vector<std::string>&)> run)
    {
        CliRegistry::Add({std::move(name), std::move(usage), std::move(summary), std::move(run)});
    }
};

// The folder of the running executable (the class library lies in its "lib" subfolder).
std::string CliExecutableFolder();
