// `corvane list`: prints a program image as a readable dump.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "cli_command.h"
#include "linker/tov_dump.h"
#include "linker/tov_image.h"

namespace {

int RunList(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: corvane list FILE.tov\n");
        return 2;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        EError(ecIDE, 2, args[0]).Report();
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        CTOVImage image(std::move(bytes));
        const std::string text = DumpTOVImage(image);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } catch (const EError& e) {
        e.Report();
        return 1;
    }
    return 0;
}

CliRegistrar reg{"list", "FILE.tov", "Prints a program image: header, classes, methods, code and strings.", RunList};

}  // namespace
