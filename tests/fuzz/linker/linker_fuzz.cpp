// Fuzz entry of the linker: the bytes are placed on the class path as the main
// class and linked against a small java.lang; every outcome is an image or a
// catalogue error, never a crash or an access outside a buffer.
//
// Input: one flag byte (bit 0: tov.out listing, bit 1: developer native table,
// bit 2: linker trace), then the bytes of the class file. With bit 3 set the
// bytes are a program image instead, read and dumped as `corvane list` does.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "linker/ctov_linker.h"
#include "linker/tov_dump.h"
#include "linker/ctov_image.h"

namespace {

std::filesystem::path WorkFolderPath()
{
    return std::filesystem::temp_directory_path() / ("corvane_linker_fuzz_" + std::to_string(::getpid()));
}

const std::filesystem::path& WorkFolder()
{
    static const std::filesystem::path dir = [] {
        auto d = WorkFolderPath();
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(WorkFolderPath(), ec);
        });
        return d;
    }();
    return dir;
}

// Drops the status lines (reports of nested load errors).
class NullSink : public StatusSink {
public:
    void AppendStatusLine(const std::string&, std::unique_ptr<TLinInfo>) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static NullSink sink;
    SetStatusSink(&sink);
    const uint8_t flags = data[0];
    if (flags & 8) {
        try {
            CTOVImage image(std::vector<uint8_t>(data + 1, data + size));
            (void)DumpTOVImage(image);
        } catch (const EError&) {
        }
        return 0;
    }
    {
        std::ofstream out(WorkFolder() / "Fuzz.class", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    LinkSettings settings{"Fuzz", {WorkFolder().string(), LINKER_FUZZ_LIB}};
    settings.listing = (flags & 1) != 0;
    settings.lmNatives = (flags & 2) != 0;
    settings.traceLinker = (flags & 4) != 0;
    CTOVLinker linker;
    try {
        linker.Link(settings);
    } catch (const EError&) {
        return 0;
    }
    // A linked image passes the image checks and reads back (a refusal is a disagreement
    // between the writer and the checks), and the debug queries answer or fail with
    // catalogue errors.
    {
        CTOVImage image(linker.Image());
        (void)DumpTOVImage(image);
    }
    for (int pc = 0; pc < linker.ImageSize(); pc += 7) {
        try {
            (void)linker.SourcePositionOfPc(pc);
        } catch (const EError&) {
        }
        try {
            (void)linker.MethodOfRecordOffset(pc);
        } catch (const EError&) {
        }
    }
    return 0;
}
