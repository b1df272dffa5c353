// The `corvane` command-line tool: dispatches `corvane <command> ...` to the registered commands.
#include <cstdio>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "cli_command.h"
#include "cli_status_sink.h"

void CliSetArgv0(const char* argv0);

namespace {

int PrintHelp(FILE* out)
{
    std::fprintf(out, "Usage: corvane <command> [arguments]\n\nCommands:\n");
    for (const CliCommand* c : CliRegistry::All())
        std::fprintf(out, "  %-10s %s\n  %-10s   %s\n", c->name.c_str(), c->usage.c_str(), "", c->summary.c_str());
    std::fprintf(out, "  %-10s %s\n", "help", "[COMMAND]  Shows this text or one command's usage");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    CliSetArgv0(argc > 0 ? argv[0] : nullptr);
    CliStatusSink sink;
    SetStatusSink(&sink);

    if (argc < 2) {
        PrintHelp(stderr);
        return 2;
    }
    std::string name = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (name == "help" || name == "--help" || name == "-h") {
        if (!args.empty()) {
            if (const CliCommand* c = CliRegistry::Find(args[0])) {
                std::printf("Usage: corvane %s %s\n%s\n", c->name.c_str(), c->usage.c_str(), c->summary.c_str());
                return 0;
            }
            std::fprintf(stderr, "corvane: unknown command '%s'\n", args[0].c_str());
            return 2;
        }
        return PrintHelp(stdout);
    }
    const CliCommand* command = CliRegistry::Find(name);
    if (!command) {
        std::fprintf(stderr, "corvane: unknown command '%s' (try 'corvane help')\n", name.c_str());
        return 2;
    }
    try {
        return command->run(args);
    } catch (const EError& e) {
        e.Report();
        return 1;
    }
}
