// Whole-file replacement through synced temporary files and renames.
#include "app/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/eerror.h"

namespace {

// The file a save replaces: the target of a link (so the link stays a link),
// else the path itself.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::string FolderOf(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// A new file beside target, created exclusively. A new file gets the mode
// the process's umask allows, as a directly written file would.
int CreateTemporary(const std::string& target, bool replacing, std::string& name)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = target + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rename lives in the folder's own data: until the folder is synced a
// power loss can undo it, bringing back the old contents (or, for a new file,
// no file at all) although the save was reported done. File systems that
// cannot sync a folder refuse the call; the rename then stands as the system
// keeps it, and the save is still complete.
void SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter()
{
    RemoveTemporaries();
}

void AtomicFileWriter::RemoveTemporaries()
{
    for (const Staged& s : staged_)
        if (!s.temporary.empty())
            ::unlink(s.temporary.c_str());
    staged_.clear();
}

void AtomicFileWriter::Abandon(const std::string& shownName, int err)
{
    RemoveTemporaries();
    if (err == 0)
        err = EIO;
    throw EError(ecIDE, 17, shownName, err, std::string(std::strerror(err)));
}

void AtomicFileWriter::Stage(const std::string& path, const uint8_t* data, size_t size, const std::string& shownName)
{
    Staged s;
    s.target = ResolveTarget(path);
    s.shownName = shownName.empty() ? path : shownName;
    struct stat old {};
    const bool replacing = ::stat(s.target.c_str(), &old) == 0;
    if (replacing) {
        // What writing the file in place would refuse is refused here, before
        // any file of the set has changed: a rename would replace a file the
        // user made read-only, and cannot put a file where a folder is.
        if (S_ISDIR(old.st_mode))
            Abandon(s.shownName, EISDIR);
        if (::access(s.target.c_str(), W_OK) != 0)
            Abandon(s.shownName, errno);
        if (!S_ISREG(old.st_mode)) {
            s.inPlace.assign(data, data + size);
            staged_.push_back(std::move(s));
            return;
        }
    }

    int fd = CreateTemporary(s.target, replacing, s.temporary);
    if (fd < 0)
        Abandon(s.shownName, errno);
    // From here the temporary is the writer's to remove, whatever fails.
    staged_.push_back(s);
    auto fail = [&](int err) {
        if (fd >= 0)
            ::close(fd);
        Abandon(s.shownName, err);
    };
    if (replacing) {
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            fail(errno);
        // Keep the owner where the process may (a superuser saving another
        // user's file); elsewhere the file becomes the saver's, as a copy would.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    if (!WriteAll(fd, data, size))
        fail(errno);
    // On the disk before the rename: a crash right after it leaves the new
    // contents or the old ones, never an empty or half-written file.
    if (::fsync(fd) != 0)
        fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        fail(errno);
}

void AtomicFileWriter::Commit()
{
    std::vector<std::string> folders;
    for (size_t i = 0; i < staged_.size(); ++i) {
        Staged& s = staged_[i];
        if (s.temporary.empty()) {
            const int fd = ::open(s.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0 || !WriteAll(fd, s.inPlace.data(), s.inPlace.size())) {
                const int err = errno;
                if (fd >= 0)
                    ::close(fd);
                Abandon(s.shownName, err);
            }
            ::close(fd);
            continue;
        }
        if (::rename(s.temporary.c_str(), s.target.c_str()) != 0)
            Abandon(s.shownName, errno);
        s.temporary.clear();  // it is the target now
        const std::string folder = FolderOf(s.target);
        bool known = false;
        for (const std::string& f : folders)
            known = known || f == folder;
        if (!known)
            folders.push_back(folder);
    }
    staged_.clear();
    for (const std::string& folder : folders)
        SyncFolder(folder);
}

void WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size)
{
    AtomicFileWriter writer;
    writer.Stage(path, data, size);
    writer.Commit();
}
