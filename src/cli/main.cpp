// The `corvane` command-line tool: dispatches `corvane <command> ...` to the registered commands.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "cli_command.h"
#include "cli_exit.h"
#include "cli_status_sink.h"
#include "platform/version_text.h"

void CliSetArgv0(const char* argv0);

namespace {

void PrintUsageLine(FILE* out, const CliCommand& c)
{
    std::fprintf(out, "Usage: corvane %s %s\n", c.name.c_str(), c.usage.c_str());
}

// Writes one "corvane COMMAND: text" line to stderr. Line breaks at the end of the text are cut
// because the format adds its own.
void PrintError(const std::string& command, const std::string& text)
{
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // Pushes out what was already printed, so it comes before the error when both streams share a
    // terminal or file.
    std::fflush(stdout);
    std::fprintf(stderr, "corvane %s: %s\n", command.c_str(), line.c_str());
}

// Returns success whichever stream it writes to; main drops that value and returns kExitUsage when
// no command was given.
int PrintHelp(FILE* out)
{
    std::fprintf(out, "Usage: corvane <command> [arguments]\n       corvane --version\n\nCommands:\n");
    for (const CliCommand* c : CliRegistry::All())
        std::fprintf(out, "  %-10s %s\n  %-10s   %s\n", c->name.c_str(), c->usage.c_str(), "", c->summary.c_str());
    std::fprintf(out, "\nEvery command takes --help. Exit codes:\n");
    for (const CliExitRow& row : CliExitTable())
        std::fprintf(out, "  %d  %s\n", row.code, row.meaning);
    return kExitSuccess;
}

int RunHelp(const std::vector<std::string>& args)
{
    if (args.empty())
        return PrintHelp(stdout);
    if (args.size() > 1)
        throw CliUsageError("unexpected argument '" + args[1] + "'");
    const CliCommand* c = CliRegistry::Find(args[0]);
    if (!c)
        throw CliUsageError("unknown command '" + args[0] + "'");
    PrintUsageLine(stdout, *c);
    std::printf("%s\n", c->summary.c_str());
    return kExitSuccess;
}

// A namespace-scope object, so its constructor runs in static initialization, ahead of the lookup
// in main.
CliRegistrar reg{"help", "[COMMAND]", "Shows this text, or one command's usage", RunHelp};

}  // namespace

int main(int argc, char** argv)
{
    CliSetArgv0(argc > 0 ? argv[0] : nullptr);

    // Installed before the command's name is known; the sink named for the command replaces it
    // below. Both are locals of main, so they outlive the command's run.
    CliStatusSink helpSink("help");
    SetStatusSink(&helpSink);
    if (argc < 2) {
        PrintHelp(stderr);
        return kExitUsage;
    }
    std::string name = argv[1];
    // argc is at least 2 here, so the range is valid; it is empty when only the command was given.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (name == "--version" || name == "version") {
        std::printf("corvane %s\n", GetVersionText().c_str());
        return kExitSuccess;
    }
    // Renamed before the sink and the lookup, so "corvane --help vm" runs help with the one
    // argument "vm".
    if (name == "--help" || name == "-h")
        name = "help";
    CliStatusSink sink(name);
    SetStatusSink(&sink);
    const CliCommand* command = CliRegistry::Find(name);
    if (!command) {
        PrintError(name, "unknown command (try 'corvane help')");
        return kExitUsage;
    }
    // "corvane CMD --help" shows that command's usage, whatever else is given.
    for (const std::string& a : args) {
        // What follows "--" belongs to the command: "corvane vm -- --help" runs vm with both
        // arguments.
        if (a == "--")
            break;
        if (a == "--help" || a == "-h") {
            PrintUsageLine(stdout, *command);
            std::printf("%s\n", command->summary.c_str());
            return kExitSuccess;
        }
    }
    // The order of the handlers matters: bad_alloc derives from std::exception and would be
    // reported as an internal error if that handler came first.
    try {
        return command->run(args);
    } catch (const CliFailure& f) {
        PrintError(name, f.what());
        if (f.Code() == kExitUsage)
            PrintUsageLine(stderr, *command);
        return f.Code();
    } catch (const EError& e) {
        PrintError(name, e.ReportText());
        return CliExitCodeFor(e.Category(), e.Number());
    } catch (const std::bad_alloc&) {
        PrintError(name, "out of memory");
        return kExitError;
    } catch (const std::exception& e) {
        PrintError(name, std::string("internal error: ") + e.what());
        return kExitError;
    } catch (...) {
        PrintError(name, "internal error");
        return kExitError;
    }
}
