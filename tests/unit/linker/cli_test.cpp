// The `corvane link` and `corvane list` commands, run as the user runs them.
#include <cstdio>

#include "linker/main_argument.h"
#include "linker_test_support.h"

using namespace linker_test;

namespace {

#ifdef CORVANE_EXE
// Built only where CORVANE_EXE names the tool's path; the MainArgument test between the two
// guarded blocks needs no tool and is built either way.
class Cli : public LinkerTest {
protected:
    // Runs the tool in the temporary folder; returns the exit code, output in out.
    int Run(const std::string& args, std::string& out)
    {
        // The cd makes relative names such as Shapes.tov land in the test's temporary folder. The
        // shell sees args unchanged, so a caller must quote any part holding a semicolon, as the
        // classpaths below do. Error output is merged into out.
        const std::string command = "cd '" + Temp() + "' && '" CORVANE_EXE "' " + args + " 2>&1";
        out.clear();
        FILE* p = ::popen(command.c_str(), "r");
        if (!p)
            return -1;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        const int status = ::pclose(p);
        // pclose returns a wait status, not the exit code, so it has to be unpacked. A run ended
        // by a signal gives -1, like a failed popen, which matches none of the codes the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

#endif

TEST(MainArgument, NamesAndPaths)
{
    MainArgument bare = ParseMainArgument("pkg.Main", "/work");
    EXPECT_EQ(bare.className, "pkg/Main");
    EXPECT_EQ(bare.folder, "/work");
    EXPECT_EQ(bare.imagePath, "/work/Main.tov");
    MainArgument file = ParseMainArgument("src/Hello.java", "/work");
    EXPECT_EQ(file.className, "Hello");
    EXPECT_EQ(file.folder, "/work/src");
    EXPECT_EQ(file.imagePath, "/work/src/Hello.tov");
    EXPECT_EQ(ParseMainArgument("/abs/Hello.class", "/work").folder, "/abs");
    // The library folder goes last, and only if the path does not hold it yet: "/lib/" with its
    // trailing slash already counts as "/lib". An empty classpath adds no empty entry.
    EXPECT_EQ(LinkSearchPath("/a", "/b;/lib/", "/lib"), "/a;/b;/lib/");
    EXPECT_EQ(LinkSearchPath("/a", "", "/lib"), "/a;/lib");
}

#ifdef CORVANE_EXE
TEST_F(Cli, LinkWritesTheSameImageAsTheLibraryAndListsIt)
{
    std::string out;
    const std::string source = FixtureDir("linker") + "/Shapes.class";
    ASSERT_EQ(Run("link '" + source + "' --classpath '' --output Shapes.tov --listing", out), 0) << out;
    EXPECT_NE(out.find("Linked Shapes"), std::string::npos) << out;
    auto linker = Link("Shapes", FixturePath("linker"));
    EXPECT_EQ(ReadFile(dir_ / "Shapes.tov"), std::string(linker->Image().begin(), linker->Image().end()));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "tov.out"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "tov.hex"));

    ASSERT_EQ(Run("list Shapes.tov", out), 0) << out;
    // The expected offset comes from the linker run in this process, so the check follows the
    // fixture when its layout changes.
    EXPECT_NE(out.find("main method           @" + std::to_string(ClassNamed(*linker, "Shapes")->MethodRecordOffset("main", "()V"))),
              std::string::npos) << out;
    EXPECT_NE(out.find("j_invokestatic method @"), std::string::npos);
    EXPECT_NE(out.find("\"shape\""), std::string::npos);
}

TEST_F(Cli, LinkErrorsReadAsStatusLines)
{
    std::string out;
    const auto copy = dir_ / "classes";
    std::filesystem::create_directories(copy);
    // Copying this one class keeps the rest of linker_errors off the search path.
    std::filesystem::copy_file(FixtureDir("linker_errors") + "/MissingUser.class", copy / "MissingUser.class");
    EXPECT_EQ(Run("link MissingUser --classpath 'classes;" + FixtureDir("linker") + "' --output x.tov", out), 3);
    const size_t first = out.find("[ Error JVM-0017] Unable to load class file: `Gone'");
    const size_t second = out.find("[ Error LNK-0003] Unable to load class `Gone'.");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.tov"));
    // The failed link left no x.tov, so list meets a missing file and exits with 6; link without a
    // class exits with 2.
    EXPECT_EQ(Run("list x.tov", out), 6);
    EXPECT_EQ(Run("link", out), 2);
}

TEST_F(Cli, TraceLines)
{
    std::string out;
    ASSERT_EQ(Run("link Bytes --classpath '" + FixtureDir("linker") + "' --output b.tov --trace", out), 0) << out;
    // Each search starts at the beginning of out, so the order of the lines is not checked.
    // Entries stop before the parts that vary, such as the path and main's offset.
    for (const char* line : {"[Debug] Linking file: Bytes with path ", "[Debug] Linker: loading class Bytes.",
                             "[Debug] Linker: linking pass", "[Debug] Linker: resolving class Bytes.",
                             "[Debug] Linker: checking exceptions for Bytes.", "[Debug] Linker: Computing offsets.",
                             "[Debug] Offset of main is ", "[Debug] Linker: output pass."})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

#endif

}  // namespace
