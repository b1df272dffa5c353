// The search along the class path: the order of the folders, the paths tried, JVM 17.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "class_file_builder.h"
#include "app/class_path.h"
#include "classfile/cjava_class.h"
#include "classfile_test_support.h"

namespace fs = std::filesystem;

namespace {

// Checks how CJavaClass turns a list of folders into candidate paths and settles on one file to
// load. The fixture gives a test empty folders a and b under its own root, and the test then
// writes p/Q.class where it needs one. A class built with a folder list is asked for its candidate
// paths or loaded, and the field name read back, the class file path or the error text shows which
// folder decided the result. The plain test at the end feeds bytes with a made-up path and checks
// the source file name derived from it.
class ClassPathSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::path(::testing::TempDir()) / ("classfile_search_" + std::to_string(getpid()));
        // A run that ended before TearDown may have left files here; a stale Q.class would change
        // which folder wins.
        fs::remove_all(root_);
        fs::create_directories(root_ / "a");
        fs::create_directories(root_ / "b");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes p/Q.class under folder with one field whose name tells the folders apart.
    void WriteClass(const std::string& folder, const std::string& fieldName)
    {
        ClassFileBuilder b("p/Q");
        b.AddField(0, fieldName, "I");
        std::vector<uint8_t> bytes = b.Bytes();
        // Creates the folder itself too, so a name SetUp does not make, such as "x;y", works as
        // well.
        fs::create_directories(root_ / folder / "p");
        // Binary mode keeps the bytes unchanged. The stream closes when the method returns, so the
        // file is complete before a test calls Load.
        std::ofstream out(root_ / folder / "p" / "Q.class", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Dir(const std::string& folder) const { return (root_ / folder).string(); }

    fs::path root_;
};

TEST_F(ClassPathSearch, FolderWithAndWithoutTrailingSeparatorInOrder)
{
    // Neither folder holds a Q.class: the paths are built without looking at the disk. The "/"
    // already ending the second folder must not be doubled.
    CJavaClass c("p/Q", {Dir("a"), Dir("b") + "/"});
    const std::vector<std::string> expected = {Dir("a") + "/p/Q.class", Dir("b") + "/p/Q.class"};
    EXPECT_EQ(c.CandidatePaths(), expected);
}

TEST_F(ClassPathSearch, EmptyPiecesOfAStoredPathAreSkipped)
{
    // The text splits into an empty piece, the folder a and more empty pieces; only the folder may
    // yield a path.
    CJavaClass c("Q", SplitClassPath(";" + Dir("a") + ";;"));
    EXPECT_EQ(c.CandidatePaths(), std::vector<std::string>{Dir("a") + "/Q.class"});
    EXPECT_TRUE(CJavaClass("Q", SplitClassPath("")).CandidatePaths().empty());
    // This list never went through SplitClassPath, so the class has to skip the empty folder
    // itself.
    EXPECT_TRUE(CJavaClass("Q", {""}).CandidatePaths().empty());
}

TEST_F(ClassPathSearch, FirstFolderThatHoldsTheFileWins)
{
    WriteClass("a", "fromA");
    WriteClass("b", "fromB");
    StatusRecorder rec;
    CJavaClass c("p/Q", {Dir("a"), Dir("b")}, ClassLoadSettings{true});
    c.Load();
    EXPECT_EQ(c.FieldName(0), "fromA");
    EXPECT_EQ(c.ClassFilePath(), Dir("a") + "/p/Q.class");
    ASSERT_GE(rec.lines.size(), 2u);
    EXPECT_EQ(rec.lines[0], "[Debug] ClassLoader: Loading class file `p/Q'");
    EXPECT_EQ(rec.lines[1], "[Debug] ClassLoader: Trying file `" + Dir("a") + "/p/Q.class'");
    EXPECT_EQ(rec.lines[2], "[Debug] ClassLoader: class file version 45.3");
}

TEST_F(ClassPathSearch, LaterFolderIsTriedWhenTheFirstLacksTheFile)
{
    WriteClass("b", "fromB");
    StatusRecorder rec;
    CJavaClass c("p/Q", {Dir("a"), Dir("b") + "/"}, ClassLoadSettings{true});
    c.Load();
    EXPECT_TRUE(c.IsLoaded());
    EXPECT_EQ(c.FieldName(0), "fromB");
    // The source name follows the folder that held the file, again with a single separator after
    // b.
    EXPECT_EQ(c.SourceFileName(), Dir("b") + "/p/Q.java");
    ASSERT_GE(rec.lines.size(), 3u);
    EXPECT_EQ(rec.lines[1], "[Debug] ClassLoader: Trying file `" + Dir("a") + "/p/Q.class'");
    EXPECT_EQ(rec.lines[2], "[Debug] ClassLoader: Trying file `" + Dir("b") + "/p/Q.class'");
}

TEST_F(ClassPathSearch, FolderNamedLikeTheClassFileIsPassedOver)
{
    // The path exists but is a folder, so a bare check for existence would stop the search here.
    fs::create_directories(root_ / "a" / "p" / "Q.class");
    WriteClass("b", "fromB");
    CJavaClass c("p/Q", {Dir("a"), Dir("b")});
    c.Load();
    EXPECT_EQ(c.FieldName(0), "fromB");
}

TEST_F(ClassPathSearch, AFolderNamedLikeTheClassFileIsNamedWhenNothingElseIs)
{
    // The error names the path the user has to fix, not the last one tried.
    fs::create_directories(root_ / "a" / "p" / "Q.class");
    // Folder b has no Q.class at all, so neither candidate can be loaded.
    CJavaClass c("p/Q", {Dir("a"), Dir("b")});
    EXPECT_EQ(CatchEError([&] { c.Load(); }).Message(),
              "Unable to load class file: `p/Q', '" + Dir("a") + "/p/Q.class (a folder, not a file)'.");
}

TEST_F(ClassPathSearch, AQuotedFolderMayHoldTheSeparator)
{
    WriteClass("x;y", "fromXY");
    // Without the quotes the ";" inside the name would cut it into two folders, neither of which
    // exists.
    CJavaClass c("p/Q", SplitClassPath("\"" + Dir("x;y") + "\";" + Dir("a")));
    c.Load();
    EXPECT_EQ(c.ClassFilePath(), Dir("x;y") + "/p/Q.class");
    EXPECT_EQ(c.FieldName(0), "fromXY");
}

TEST_F(ClassPathSearch, NoFileNamesTheLastPathTried)
{
    CJavaClass c("p/Q", {Dir("a"), Dir("b")});
    EError e = CatchEError([&] { c.Load(); });
    EXPECT_EQ(e.Category(), ecJVM);
    EXPECT_EQ(e.Number(), 17);
    EXPECT_EQ(e.Message(), "Unable to load class file: `p/Q', '" + Dir("b") + "/p/Q.class'.");
    // A failed load must not leave the class marked as loaded.
    EXPECT_FALSE(c.IsLoaded());
    // With no folders no path is tried, so the quoted path in the message stays empty.
    EXPECT_EQ(CatchEError([] { CJavaClass("Q", {}).Load(); }).Message(), "Unable to load class file: `Q', ''.");
}

TEST_F(ClassPathSearch, FileThatIsNotAClass)
{
    fs::create_directories(root_ / "a" / "p");
    // The temporary stream is destroyed at the end of the statement, which puts the text on disk
    // before Load. It does not begin with the class file magic number, hence error 18.
    std::ofstream(root_ / "a" / "p" / "Q.class") << "not a class file";
    CJavaClass c("p/Q", {Dir("a")});
    EXPECT_EERROR(ecJVM, 18, c.Load());
    // Two bytes are only the first half of the four-byte magic number, so the file ends too early
    // and the error is 20 instead of 18.
    std::ofstream(root_ / "a" / "p" / "Q.class", std::ios::trunc) << "\xCA\xFE";
    EXPECT_EERROR(ecJVM, 20, c.Load());
}

TEST(SourceFileName, FromTheClassFilePath)
{
    // The name is cut at the first "$" after the last "/", so Outer$Inner$Deep gives Outer. An
    // empty path gives an empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/x/y/Outer$Inner.class", "/x/y/Outer.java"},
        {"/x/y/Outer$Inner$Deep.class", "/x/y/Outer.java"},  // nested twice: still Outer.java
        {"/x/y/Plain.class", "/x/y/Plain.java"},
        {"/x/my$dir/Plain.class", "/x/my$dir/Plain.java"},  // a "$" in a folder name is not an inner class
        {"", ""},
    };
    for (const auto& [path, source] : cases) {
        ClassFileBuilder b("T");
        std::vector<uint8_t> bytes = b.Bytes();
        CJavaClass c("T", {});
        // The path is only a label here: the class is read from memory and no such file has to
        // exist.
        c.LoadFromBytes(bytes.data(), bytes.size(), path);
        EXPECT_EQ(c.SourceFileName(), source) << path;
    }
}

}  // namespace
