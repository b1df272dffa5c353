// The command list of the `corvane` tool.
#include "cli_command.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Function-local so that registrars in other files find it constructed.
std::map<std::string, CliCommand>& Commands()
{
    static std::map<std::string, CliCommand> commands;
    return commands;
}

// Fallback for CliExecutableFolder, so CliSetArgv0 must run before that is needed.
std::string g_argv0;

}  // namespace

void CliRegistry::Add(CliCommand command)
{
    std::string name = command.name;
    // A second command with the same name replaces the first.
    Commands()[name] = std::move(command);
}

const CliCommand* CliRegistry::Find(const std::string& name)
{
    auto it = Commands().find(name);
    // Points into the map, whose entries do not move when others are added.
    return it == Commands().end() ? nullptr : &it->second;
}

std::vector<const CliCommand*> CliRegistry::All()
{
    std::vector<const CliCommand*> all;
    // The map iterates in key order, which gives the sorting by name.
    for (const auto& [name, command] : Commands())
        all.push_back(&command);
    return all;
}

void CliSetArgv0(const char* argv0) { g_argv0 = argv0 ? argv0 : ""; }

std::string CliExecutableFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // A relative argv0 is resolved against the current directory at the time of this call.
    if (ec || self.empty())
        self = fs::absolute(fs::path(g_argv0), ec);
    return self.parent_path().string();
}
