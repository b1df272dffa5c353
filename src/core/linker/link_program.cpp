// LinkProgram and the link's output files (.tov, tov.out, tov.hex, tov.bin).

#include "linker/link_program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/eerror.h"
#include "linker/ctov_linker.h"
#include "linker/linker_debug_map.h"

namespace {

// Owns the linker behind its debug map.
class OwningDebugMap : public LinkerDebugMap {
public:
    explicit OwningDebugMap(std::shared_ptr<const CTOVLinker> linker) : LinkerDebugMap(*linker), linker_(std::move(linker))
    {
    }

private:
    std::shared_ptr<const CTOVLinker> linker_;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string InFolder(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    return (std::filesystem::path(folder) / name).string();
}

[[noreturn]] void RaiseWriteError(const std::string& shownName, int err)
{
    throw EError(ecIDE, 17, shownName, err, std::strerror(err));
}

// Writes the whole file; IDE 17 with the name shown and the system's error.
void WriteFile(const std::string& path, const char* mode, const void* data, size_t size, const std::string& shownName)
{
    FilePtr f(std::fopen(path.c_str(), mode));
    if (!f)
        RaiseWriteError(shownName, errno);
    if (size > 0 && std::fwrite(data, 1, size, f.get()) != size)
        RaiseWriteError(shownName, errno);
    if (std::fclose(f.release()) != 0)
        RaiseWriteError(shownName, errno);
}

void WriteListing(const std::string& listing, const std::string& folder)
{
    WriteFile(InFolder(folder, "tov.out"), "w", listing.data(), listing.size(), "tov.out");
}

} // namespace

namespace {

LinkedProgram ProgramOf(const std::shared_ptr<const CTOVLinker>& linker)
{
    LinkedProgram program;
    program.image.assign(linker->Image().begin(), linker->Image().begin() + linker->ImageSize());
    program.listing = linker->Listing();
    program.listed = linker->Settings().listing;
    program.linker = linker;
    program.debugMap = std::make_shared<OwningDebugMap>(linker);
    return program;
}

} // namespace

LinkedProgram LinkProgram(const LinkSettings& settings)
{
    auto linker = std::make_shared<CTOVLinker>();
    linker->Link(settings);
    return ProgramOf(linker);
}

void WriteLinkOutputs(const LinkedProgram& program, const LinkOutputPaths& paths)
{
    if (program.listed)
        WriteListing(program.listing, paths.listingFolder);
    if (!paths.image.empty())
        WriteFile(paths.image, "wb", program.image.data(), program.image.size(), paths.image);
    if (program.listed) {
        const std::string hex = CTOVLinker::HexText(program.image);
        WriteFile(InFolder(paths.listingFolder, "tov.hex"), "w", hex.data(), hex.size(), "tov.hex");
        WriteFile(InFolder(paths.listingFolder, "tov.bin"), "wb", program.image.data(), program.image.size(),
                  "tov.bin");
    }
}

LinkedProgram LinkAndWriteOutputs(const LinkSettings& settings, const LinkOutputPaths& paths)
{
    auto linker = std::make_shared<CTOVLinker>();
    try {
        linker->Link(settings);
    } catch (const EError&) {
        // Only the output pass leaves a listing behind; the link's error is the one reported.
        if (settings.listing && !linker->Listing().empty()) {
            try {
                WriteListing(linker->Listing(), paths.listingFolder);
            } catch (const EError&) {
            }
        }
        throw;
    }
    LinkedProgram program = ProgramOf(linker);
    WriteLinkOutputs(program, paths);
    return program;
}
