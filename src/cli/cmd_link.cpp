// `corvane link`: links a program the way the IDE does and writes its image.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/status.h"
#include "cli_command.h"
#include "cli_exit.h"
#include "cli_options.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"
#include "linker/main_argument.h"

namespace {

// "1 class", "2 classes".
std::string Count(int n, const char* one, const char* many)
{
    // Only 1 takes the singular, so zero gives "0 classes".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Turns a linker error into a CliFailure whose exit code depends on the error's category and
// number; a finished link ends with the summary line.
int RunLink(const std::vector<std::string>& args)
{
    CliOptions options;
    options.Value("--classpath", {"-classpath"}).Value("--output", {"-o"}).Flag("--listing").Flag("--trace");
    // Exactly one positional is required, which is what makes the [0] below valid.
    options.Positional(1, 1, "main class");
    options.Parse(args);
    const std::string main = options.Positionals()[0];
    const std::string classPath = options.Get("--classpath");
    std::string output = options.Get("--output");
    const bool listing = options.Has("--listing"), trace = options.Has("--trace");

    const std::string cwd = std::filesystem::current_path().string();
    const MainArgument target = ParseMainArgument(main, cwd);
    // The search path is built from the target's own folder, the --classpath folders and the lib
    // folder beside the executable.
    const std::string searchPath =
        LinkSearchPath(target.folder, classPath, (std::filesystem::path(CliExecutableFolder()) / "lib").string());
    // An empty --output counts as none given, and the image path derived from the main argument is
    // used.
    if (output.empty())
        output = target.imagePath;

    LinkSettings settings = MakeLinkSettings(target.className, searchPath);
    settings.listing = listing;
    settings.traceLinker = trace;
    if (trace)
        DebugPrintf("Linking file: %s with path %s", target.className.c_str(), searchPath.c_str());
    // Declared outside the try because the summary reads the linker afterwards.
    LinkedProgram program;
    try {
        // Linking and writing share this try, so an EError from either gets its exit code in the
        // same way.
        program = LinkAndWriteOutputs(settings, {output, cwd});
    } catch (const EError& e) {
        throw CliFailure(CliExitCodeForLink(e.Category(), e.Number()), e.ReportText());
    }
    // A reference into program, which must stay alive until the summary is built.
    const CTOVLinker& linker = *program.linker;
    // Each static field takes one 2-byte slot: the byte count is the header's (and tov.out's).
    const std::string summary = Count(linker.ImageSize(), "byte", "bytes") + ", " +
                                Count(linker.ClassCount(), "class", "classes") + ", " +
                                Count(linker.StringCount(), "string", "strings") + ", " +
                                Count(linker.StaticFieldCount(), "static field", "static fields") + " (" +
                                Count(linker.StaticBytes(), "static byte", "static bytes") + ")";
    // Reads for example "Linked Blink: 412 bytes, 1 class, 0 strings, 2 static fields (4 static
    // bytes) -> Blink.tov".
    StatusPrintf("Linked %s: %s -> %s", target.className.c_str(), summary.c_str(), output.c_str());
    return kExitSuccess;
}

CliRegistrar reg{"link", "MAIN [--classpath \"DIRS\"] [--output FILE] [--listing] [--trace]",
                 "Links MAIN (a class name or its .java/.class file) into a .tov image; --listing also writes "
                 "tov.out, tov.hex and tov.bin in the current folder, --trace prints the linker's trace.",
                 RunLink};

}  // namespace
