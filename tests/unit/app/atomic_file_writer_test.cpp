// Whole-file saves: what a save leaves on the disk, and that a failed one leaves the old file whole.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/atomic_file_writer.h"
#include "app/eerror.h"
#include "app/project_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Saves files in a temporary folder of its own and then inspects the disk: contents, permission
// bits, file kinds and the names left in the folder. Comparing the full list from Names shows that
// no helper file stays behind, after a success or a failure. The failures are real ones: a missing
// folder, a directory in the way, a read-only file, or a size limit that SaveUnderSizeLimit sets
// in a forked child while the parent checks the result. Single files go through
// WriteFileAtomically, sets through Stage and a final Commit, projects through SaveProjectFile.
class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // folder's name is known only after the call.
        std::string pattern = ::testing::TempDir() + "atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // Leaves out only "." and "..", so a leftover file with a hidden name would still be listed.
    // The names are sorted because readdir promises no order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Follows links, as stat does, and keeps the set-id and sticky bits along with the nine
    // permission bits.
    static mode_t Mode(const std::string& path)
    {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    std::string dir;
};

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Runs save in a child whose files may grow to at most limit bytes (as on a
// full disk, writes past it fail with EFBIG); returns the IDE error number it
// raised, 0 when it raised none, -1 for anything else.
int SaveUnderSizeLimit(rlim_t limit, const std::function<void()>& save)
{
    // The size limit holds for a whole process, so a child takes it on and the test program itself
    // can go on writing freely.
    const pid_t child = ::fork();
    if (child == 0) {
        // Crossing the limit raises SIGXFSZ, which ends a process by default. Once it is ignored,
        // the write fails with an error code and the save can raise its own error.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        // Only the soft limit is lowered; the hard limit goes back as it was read.
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The exit status carries the result to the parent and has eight bits: 17 fits, and 255 is
        // set aside for whatever is not an IDE error. Leaving through _exit skips the exit
        // handlers and stream flushes inherited from the test program.
        int code = 0;
        try {
            save();
        } catch (const EError& e) {
            code = e.Category() == ecIDE ? e.Number() : 255;
        } catch (...) {
            code = 255;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to read, so it counts as -1 just like 255.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(AtomicFileWriterTest, NewFileHasTheBytesAndTheModeTheUmaskAllows)
{
    // A new file asks for 0666, and the mask 027 takes away group write and all rights of others:
    // 0640. The mask belongs to the whole process, so it is put back right after the save.
    const mode_t mask = ::umask(027);
    WriteFileAtomically(Path("new.txt"), B(std::string("a\0b\r\n", 5)));
    ::umask(mask);
    EXPECT_EQ(Read(Path("new.txt")), std::string("a\0b\r\n", 5));
    EXPECT_EQ(Mode(Path("new.txt")), 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
}

TEST_F(AtomicFileWriterTest, ReplacingKeepsThePermissionsAndFollowsALink)
{
    Write(Path("target.txt"), "old contents, longer than the new");
    // An unusual mode on purpose: under the common mask 022 a newly made file would get 0644, so
    // 0604 afterwards must come from the old file.
    ASSERT_EQ(::chmod(Path("target.txt").c_str(), 0604), 0);
    ASSERT_EQ(::symlink("target.txt", Path("link.txt").c_str()), 0);
    WriteFileAtomically(Path("link.txt"), B("new"));
    EXPECT_EQ(Read(Path("target.txt")), "new");
    EXPECT_EQ(Mode(Path("target.txt")), 0604u);
    struct stat st {};
    // lstat looks at the link itself, so the next check fails if the save put a regular file in
    // the link's place.
    ASSERT_EQ(::lstat(Path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.txt", "target.txt"}));
}

TEST_F(AtomicFileWriterTest, FailedSaveRaisesIde17AndLeavesTheOldFile)
{
    Write(Path("keep.txt"), "the old file");
    // Past the limit the write fails part-way, as on a full disk.
    EXPECT_EQ(SaveUnderSizeLimit(4096, [&] { WriteFileAtomically(Path("keep.txt"), Bytes(10000, 'x')); }), 17);
    // The child tried 10000 bytes with room for 4096, yet neither a cut file nor a second name may
    // be left.
    EXPECT_EQ(Read(Path("keep.txt")), "the old file");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.txt"});

    try {
        WriteFileAtomically(Path("no-folder/keep.txt"), B("x"));
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 17);
        EXPECT_NE(e.Message().find("no-folder/keep.txt"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("(2, No such file or directory)"), std::string::npos) << e.Message();
    }
}

TEST_F(AtomicFileWriterTest, ASetOfFilesIsReplacedWholeOrNotAtAll)
{
    Write(Path("a.txt"), "old a");
    Write(Path("b.txt"), "old b");
    // The first file is the same in each call; the caller picks the name and size of the second.
    // The third argument of Stage is the name that error messages show instead of the path. The
    // writer is local, so it is gone once the call returns or throws.
    auto stageBoth = [&](const std::string& second, size_t size) {
        AtomicFileWriter writer;
        writer.Stage(Path("a.txt"), "new a");
        writer.Stage(Path(second), std::string(size, 'b'), "shown b");
        writer.Commit();
    };
    // The second file fails part way, after the first one was written whole.
    EXPECT_EQ(SaveUnderSizeLimit(4096, [&] { stageBoth("b.txt", 10000); }), 17);
    // "new a" is far below the limit, so finding the old text shows that the first file was held
    // back until the second could be written too.
    EXPECT_EQ(Read(Path("a.txt")), "old a");
    EXPECT_EQ(Read(Path("b.txt")), "old b");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));

    // A folder where the second file goes: refused by its shown name before anything changes.
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
    try {
        stageBoth("folder", 3);
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 17);
        EXPECT_NE(e.Message().find("`shown b' (21, Is a directory)"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Read(Path("a.txt")), "old a");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "folder"}));

    // With a size that fits and no folder in the way, the same two steps replace both files.
    stageBoth("b.txt", 3);
    EXPECT_EQ(Read(Path("a.txt")), "new a");
    EXPECT_EQ(Read(Path("b.txt")), "bbb");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "folder"}));
}

TEST_F(AtomicFileWriterTest, AFileThatIsNoRegularOneIsWrittenInPlace)
{
    // A pipe (as /dev/null, a device) is written in place: a rename would replace the pipe itself.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    // On Linux, opening a pipe for reading and writing does not wait for a partner and gives the
    // save a reader to write to. O_NONBLOCK keeps the read below from hanging if nothing arrived.
    const int reader = ::open(Path("pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteFileAtomically(Path("pipe"), B("through"));
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    ::close(reader);
    EXPECT_EQ(std::string(got), "through");
    struct stat st {};
    ASSERT_EQ(::lstat(Path("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

TEST_F(AtomicFileWriterTest, ReadOnlyFileIsRefusedAsWritingItInPlaceWould)
{
    // Permission bits do not stop the superuser, so the refusal expected below would not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any file";
    Write(Path("locked.txt"), "kept");
    ASSERT_EQ(::chmod(Path("locked.txt").c_str(), 0444), 0);
    try {
        // A rename needs write permission on the folder only, so the read-only bit is respected
        // only if the save looks at the file itself.
        WriteFileAtomically(Path("locked.txt"), B("new"));
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_NE(e.Message().find("(13, Permission denied)"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Read(Path("locked.txt")), "kept");
}

TEST_F(AtomicFileWriterTest, ProjectFileSavedWholeOrNotAtAll)
{
    TProjectOptions options;
    options.MainFile = Path("Blink.java");
    options.OptionsFile = Path("Blink.cpf");
    options.Classpath = "/lib";
    SaveProjectFile(options);
    const std::string saved = Read(options.OptionsFile);
    TProjectOptions read;
    ReadProjectFile(B(saved), read);
    EXPECT_EQ(read, options);

    // A class path that does not fit: the save fails and the old project stays readable.
    TProjectOptions bigger = options;
    // 8000 characters of class path alone exceed the 4096 bytes allowed, so the write must fail.
    bigger.Classpath = std::string(8000, 'p');
    EXPECT_EQ(SaveUnderSizeLimit(4096, [&] { SaveProjectFile(bigger); }), 17);
    EXPECT_EQ(Read(options.OptionsFile), saved);
    // Blink.java is only named in the options and never created, so the project file stands alone.
    EXPECT_EQ(Names(), std::vector<std::string>{"Blink.cpf"});
}

}  // namespace
