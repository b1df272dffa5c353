// `corvane list`: prints a program image as a readable dump.
#include <cstdio>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/file_bytes.h"
#include "cli_command.h"
#include "cli_exit.h"
#include "cli_options.h"
#include "linker/tov_dump.h"
#include "linker/ctov_image.h"

namespace {

int RunList(const std::vector<std::string>& args)
{
    CliOptions options;
    options.Positional(1, 1, "image file");
    options.Parse(args);
    std::vector<uint8_t> bytes = ReadFileBytes(options.Positionals()[0]);
    std::string text;
    try {
        CTOVImage image(std::move(bytes));
        text = DumpTOVImage(image);
    } catch (const EError& e) {
        // Not a program image: a bad input file, not a failed build.
        throw CliFailure(kExitError, e.ReportText());
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitSuccess;
}

CliRegistrar reg{"list", "FILE.tov", "Prints a program image: header, classes, methods, code and strings.", RunList};

}  // namespace
