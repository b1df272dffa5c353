// Whole-file replacement through a synced temporary file and a rename.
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

[[noreturn]] void Fail(const std::string& path, int err)
{
    if (err == 0)
        err = EIO;
    throw EError(ecIDE, 17, path, err, std::string(std::strerror(err)));
}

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

}  // namespace

void WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size)
{
    const std::string target = ResolveTarget(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;

    std::string temporary;
    int fd = CreateTemporary(target, replacing, temporary);
    if (fd < 0)
        Fail(path, errno);
    auto abandon = [&](int err) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        Fail(path, err);
    };
    if (replacing) {
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            abandon(errno);
        // Keep the owner where the process may (a superuser saving another
        // user's file); elsewhere the file becomes the saver's, as a copy would.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    if (!WriteAll(fd, data, size))
        abandon(errno);
    // On the disk before the rename: a crash right after it leaves the new
    // contents or the old ones, never an empty or half-written file.
    if (::fsync(fd) != 0)
        abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        abandon(errno);

    // The rename lives in the folder's own data: until the folder is synced
    // a power loss can undo it, bringing back the old contents (or, for a new
    // file, no file at all) although the save was reported done. File systems
    // that cannot sync a folder refuse the call; the rename then stands as
    // the system keeps it, and the save is still complete.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}
