// LinkProgram and the link's output files (.tov, tov.out, tov.hex, tov.bin).

#include "linker/link_program.h"

#include <filesystem>
#include <memory>

#include "app/atomic_file_writer.h"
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

std::string InFolder(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    return (std::filesystem::path(folder) / name).string();
}

void WriteListing(const std::string& listing, const std::string& folder)
{
    AtomicFileWriter writer;
    writer.Stage(InFolder(folder, "tov.out"), listing, "tov.out");
    writer.Commit();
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
    // Every file is written to its temporary before any is replaced: a file
    // that cannot be written leaves all of them as they were, never a new
    // image beside an old listing.
    AtomicFileWriter writer;
    if (program.listed)
        writer.Stage(InFolder(paths.listingFolder, "tov.out"), program.listing, "tov.out");
    if (!paths.image.empty())
        writer.Stage(paths.image, program.image.data(), program.image.size(), paths.image);
    if (program.listed) {
        writer.Stage(InFolder(paths.listingFolder, "tov.hex"), CTOVLinker::HexText(program.image), "tov.hex");
        writer.Stage(InFolder(paths.listingFolder, "tov.bin"), program.image.data(), program.image.size(), "tov.bin");
    }
    writer.Commit();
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
