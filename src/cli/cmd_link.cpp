// `corvane link`: links a program the way the IDE does and writes its image.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "cli_command.h"
#include "linker/ctov_linker.h"
#include "linker/main_argument.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "Usage: corvane link MAIN [--classpath \"DIRS\"] [--output FILE] [--listing] [--trace]\n");
    return 2;
}

int RunLink(const std::vector<std::string>& args)
{
    std::string main, classPath, output;
    bool listing = false, trace = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--classpath" || a == "-classpath" || a == "--output" || a == "-o") && i + 1 < args.size()) {
            (a == "--output" || a == "-o" ? output : classPath) = args[++i];
        } else if (a == "--listing") {
            listing = true;
        } else if (a == "--trace") {
            trace = true;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (main.empty()) {
            main = a;
        } else {
            return Usage();
        }
    }
    if (main.empty())
        return Usage();

    const std::string cwd = std::filesystem::current_path().string();
    const MainArgument target = ParseMainArgument(main, cwd);
    const std::string searchPath =
        LinkSearchPath(target.folder, classPath, (std::filesystem::path(CliExecutableFolder()) / "lib").string());
    if (output.empty())
        output = target.imagePath;

    Options.debugTOVFile = listing;
    Options.debugLinker = trace;
    if (trace)
        DebugPrintf("Linking file: %s with path %s", target.className.c_str(), searchPath.c_str());
    CTOVLinker linker;
    try {
        linker.Link(target.className, searchPath, output, cwd);
    } catch (const EError& e) {
        e.Report();
        return 1;
    }
    StatusPrintf("Linked %s: %d bytes, %d classes, %d strings, %d static fields -> %s", target.className.c_str(),
                 linker.ImageSize(), linker.ClassCount(), linker.StringCount(), linker.StaticFieldCount(),
                 output.c_str());
    return 0;
}

CliRegistrar reg{"link", "MAIN [--classpath \"DIRS\"] [--output FILE] [--listing] [--trace]",
                 "Links MAIN (a class name or its .java/.class file) into a .tov image; --listing also writes "
                 "tov.out, tov.hex and tov.bin in the current folder, --trace prints the linker's trace.",
                 RunLink};

}  // namespace
