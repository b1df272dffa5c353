#pragma once
// AtomicFileWriter: replaces files so that a failure at any point leaves the old ones whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces one or more files together. Stage writes each file's new contents
// to a temporary file in the target's folder (every write checked, the file
// synced to the disk); Commit then renames every temporary over its target
// and syncs the folders. A failure while staging removes every temporary
// staged so far and leaves all targets as they were, so a command with
// several outputs either writes all of them or none. Only a rename itself
// can still fail in Commit (the folder changed under the writer); the files
// renamed before it are then new, the rest old, and no temporary is left.
// Paths are UTF-8. An existing file keeps its permission bits; a link is
// followed and its target replaced, the link itself stays. A target that is
// no regular file (/dev/null, a pipe) is written in place at Commit.
// Errors are EError IDE 17 with the file's shown name, the system error
// number and its text; a folder or a file the user may not write is refused
// while staging, as writing it in place would be.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();  // removes the temporaries of an uncommitted writer

    // shownName names the file in an error; empty: path itself.
    void Stage(const std::string& path, const uint8_t* data, size_t size, const std::string& shownName = "");
    void Stage(const std::string& path, const std::string& text, const std::string& shownName = "")
    {
        Stage(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), shownName);
    }
    void Commit();

private:
    struct Staged {
        std::string target;     // the file replaced (a link's target)
        std::string temporary;  // empty: written in place at Commit
        std::string shownName;
        std::vector<uint8_t> inPlace;  // the bytes of a target written in place
    };
    [[noreturn]] void Abandon(const std::string& shownName, int err);
    void RemoveTemporaries();

    std::vector<Staged> staged_;
};

// Writes size bytes as the whole new contents of path through one
// AtomicFileWriter: path keeps its old contents when this raises.
void WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size);
inline void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    WriteFileAtomically(path, bytes.data(), bytes.size());
}
