// `corvane test`: the unattended test mode (link a class, run it, record its exception in ZORV.out).

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/eerror.h"
#include "app/options.h"
#include "cli_command.h"
#include "cli_device.h"
#include "cli_exit.h"
#include "cli_options.h"
#include "cli_program.h"
#include "linker/link_program.h"
#include "device/test_mode.h"
#include "linker/main_argument.h"
#include "source_program.h"

namespace {

int RunTest(const std::vector<std::string>& args)
{
    CliOptions options;
    options.Value("--classpath", {"-classpath"}).Value("--timeout").Flag("--resident-compiler");
    AddDeviceOptions(options, false);
    options.Positional(1, 1, "class");
    options.Parse(args);
    const CliDeviceArgs deviceArgs = DeviceArgsFrom(options);

    TestModeSetup setup;
    const std::string given = options.Positionals()[0];
    setup.classPath = options.Get("--classpath");
    if (options.Has("--timeout"))
        setup.timeLimitMs = static_cast<int>(ParseDurationMs("--timeout", options.Get("--timeout")));

    // A source file is compiled first, as `corvane run` does; its class is then
    // found beside it. The image goes beside the class, as `corvane link` puts it.
    namespace fs = std::filesystem;
    MainArgument target = ParseMainArgument(given, fs::current_path().string());
    std::string outputName = given;
    if (fs::path(given).extension() == ".java") {
        if (!fs::is_regular_file(given))
            throw CliFailure(kExitError, given + " is no source file");
        // A source in a package folder: its class is found from its package's root.
        const SourceProgram main = ProgramOfSource(given);
        target.folder = main.root;
        target.className = main.className;
        setup.classPath = JoinClassPath(JoinClassPath(ClassPathFolder(target.folder), setup.classPath), ClassPathFolder(CliClassLibrary()));
        std::string error;
        if (!CompileWithJavac(fs::absolute(given).string(), setup.classPath, error, options.Has("--resident-compiler")))
            throw CliFailure(kExitBuildFailed, error);
    } else {
        // A compiled class is found as `corvane link` finds it: beside it
        // (or in the current folder for a class name), then along the class
        // path, then in the class library.
        setup.classPath = LinkSearchPath(target.folder, setup.classPath, CliClassLibrary());
    }
    setup.testFile = target.className;
    outputName = target.imagePath;

    CliDevice device;
    std::string error;
    if (!device.ApplyOptions(deviceArgs, error))
        throw CliFailure(kExitNoModule, error);
    setup.link = device.LinkSettings();
    setup.terminal = [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    int linkFailure = kExitSuccess;
    auto link = [&](const std::string& mainClass, const std::string& classPath, const std::string&) {
        try {
            return LinkAndWriteOutputs(MakeLinkSettings(mainClass, classPath), {outputName, ""});
        } catch (const EError& e) {
            linkFailure = CliExitCodeForLink(e.Category(), e.Number());
            throw;
        } catch (...) {
            linkFailure = kExitBuildFailed;
            throw;
        }
    };
    SessionOutcome outcome;
    switch (RunTestMode(setup, device.Port(), link, &outcome)) {
    case 0:
        return kExitSuccess;
    case 2:
        throw CliFailure(kExitTimeOut, "the program did not end within " + options.Get("--timeout") + " s");
    default:
        break;
    }
    // The failure has been reported as an error line; its key tells which kind it was.
    if (linkFailure != kExitSuccess)
        return linkFailure;
    if (outcome.error) {
        // The report does not say where the module was looked for; the test
        // output file (IDE 2) fails before any port is tried.
        const bool outputFile = outcome.error->Category() == ecIDE && outcome.error->Number() == 2;
        if (outcome.stage == SessionOutcome::Stage::Connect && !outputFile)
            std::fprintf(stderr, "corvane test: %s\n", device.PortsTried().c_str());
        return CliExitCodeFor(outcome.error->Category(), outcome.error->Number());
    }
    return kExitProgramThrew;
}

CliRegistrar reg{"test", "CLASS|FILE.java [--classpath DIRS] [--port N|virtual|PATH] [--debug-com LEVEL] [--timeout SECONDS] [--resident-compiler]",
                 "Test mode: links CLASS (a .java file is compiled first), runs it and writes its unhandled "
                 "exception to ZORV.out; the image goes beside the class as NAME.tov. A source is compiled as "
                 "`corvane run` compiles it, --resident-compiler included",
                 RunTest};

} // namespace
