// The Qt process runner with scripts that misbehave, and a compile by the real corvane-javac.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/types.h>

#include "app/eerror.h"
#include "app_test_support.h"
#include "compiler/compile_source_file.h"
#include "platform/qt_process_runner.h"

using testing::ElementsAre;
using testing::StartsWith;

namespace {

// Drives the process runner through RunProcessCapture with small shell scripts that flood their
// pipes, hang, crash or cannot start, and then through whole compiles by the real compiler. Every
// test gets its own temporary folder, which holds the scripts and doubles as the working directory
// of each run. The outcome of a run is split in two: the raised message comes back from RunError,
// while the captured text is left in output. RealCompilerTest builds on the same folder and
// runner, acts as the compile's host itself and checks the lines that reach the sink.
class QtProcessRunnerTest : public testing::Test {
protected:
    // Writes an executable shell script into the test's folder.
    std::string Script(const char* name, const std::string& body)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body + "\n").c_str());
        // Closed before the script is run, because Linux refuses to execute a file that is still
        // open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path.toStdString();
    }
    std::string Folder() const { return dir.path().toStdString(); }

    // The error a run raises: "IDE 33: Timeout" style, or "" when it returns.
    std::string RunError(const std::vector<std::string>& arguments, int timeoutMs = 10000)
    {
        try {
            // When the run throws, this assignment never happens and output keeps its earlier
            // value, so tests look at output only after an empty error text.
            output = RunProcessCapture(runner, arguments, Folder(), timeoutMs);
        } catch (const EError& e) {
            return e.Message();
        }
        return "";
    }

    QTemporaryDir dir;
    QtProcessRunner runner;
    std::string output;
};

TEST_F(QtProcessRunnerTest, StandardOutputComesBeforeStandardError)
{
    // The script writes to standard error first and pauses, so the expected order cannot come from
    // timing. The arguments hold a blank, a dollar sign and a semicolon: they arrive unchanged
    // only if no shell parses the command line.
    const std::string script = Script("both.sh", "echo err >&2\nsleep 0.1\necho out \"$1\" \"$2\"\necho $(pwd)");
    EXPECT_EQ(RunError({script, "a b", "$HOME;x"}), "");
    EXPECT_EQ(output, "out a b $HOME;x\n" + Folder() + "\nerr\n");
}

TEST_F(QtProcessRunnerTest, OutputBeyondThePipeBuffersIsReadWhileRunningAndCapped)
{
    // 2 MB on standard output would block a reader that waits for the end.
    const std::string script = Script("flood.sh", "head -c 2000000 /dev/zero | tr '\\0' o\necho tail >&2");
    EXPECT_EQ(RunError({script}, 20000), "");
    // The captured text stops at 59999 characters, and standard output alone uses them up, so
    // nothing of "tail" appears.
    EXPECT_EQ(output, std::string(59999, 'o'));
}

TEST_F(QtProcessRunnerTest, StandardErrorFillsWhatStandardOutputLeaves)
{
    // 59990 characters leave room for 9 under the cap of 59999, hence the expected "012345678" out
    // of the 13 written to standard error.
    const std::string script = Script("split.sh", "head -c 59990 /dev/zero | tr '\\0' o\necho 0123456789ABC >&2");
    EXPECT_EQ(RunError({script}), "");
    EXPECT_EQ(output, std::string(59990, 'o') + "012345678");
}

TEST_F(QtProcessRunnerTest, ACompilerThatNeverEndsTimesOutAndIsEnded)
{
    const std::string pidFile = Folder() + "/pid";
    // The exec makes sleep take over the shell's process, so the id written to the file is that of
    // the process which has to be ended.
    const std::string script = Script("forever.sh", "echo $$ > '" + pidFile + "'\nexec sleep 600");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunError({script}, 300), "Problem invoking the external compiler: Timeout");
    // Far above the 300 ms limit to allow for slow machines, yet far below the 600 seconds the
    // script would sleep.
    EXPECT_LT(clock.elapsed(), 10000);
    std::ifstream in(pidFile);
    pid_t pid = 0;
    in >> pid;
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that
    // nobody has waited for would still count as existing, so this also demands that it was
    // reaped.
    EXPECT_NE(::kill(pid, 0), 0) << "the child still runs";
}

TEST_F(QtProcessRunnerTest, ACompilerKilledBySignalIsAProblemNotASuccess)
{
    const std::string script = Script("crash.sh", "kill -KILL $$");
    EXPECT_EQ(RunError({script}), "Problem invoking the external compiler: Process ended abnormally");
}

TEST_F(QtProcessRunnerTest, AFileThatCannotBeRunCannotBeStarted)
{
    const std::string notExecutable = Folder() + "/plain.txt";
    // The temporary stream closes at the end of the statement, leaving a complete file without
    // execute permission.
    std::ofstream(notExecutable) << "text";
    EXPECT_EQ(RunError({notExecutable}), "Problem invoking the external compiler: Could not create process");
}

// What a compile by the real corvane-javac shows.
class RealCompilerTest : public QtProcessRunnerTest, public CompileHost {
protected:
    void SaveAllDocuments() override {}
    void SelectFirstStatusLine() override {}
    void ShowCompileSuccessful() override { successful = true; }

    // Hands back the result of CompileSourceFile, which is true when the compile failed and false
    // when it succeeded; the tests below read it that way round.
    bool Compile(const char* fixture, const std::string& compiler = CORVANE_JAVAC)
    {
        source = Folder() + "/" + fixture;
        std::filesystem::copy_file(std::string(COMPILER_TEST_DATA) + "/" + fixture, source);
        CompileRequest request{source, compiler, CLASSLIB_DIR, Folder()};
        return CompileSourceFile(*this, runner, request);
    }

    RecordingSink sink;
    std::string source;
    // Set only by ShowCompileSuccessful, so it stays false when a compile fails.
    bool successful = false;
};

TEST_F(RealCompilerTest, AnErrorIsListedWithItsLocationAndFailsTheCompile)
{
    EXPECT_TRUE(Compile("BadAssign.java"));
    EXPECT_FALSE(successful);
    ASSERT_GE(sink.lines.size(), 1u);
    const RecordingSink::Line& error = sink.lines[0];
    EXPECT_THAT(error.text, StartsWith("[Java Error] BadAssign.java(3):     Semantic Error: "));
    ASSERT_NE(error.info, nullptr);
    EXPECT_EQ(error.info->fileName, source);
    // "text" in `int count = "text";`
    EXPECT_EQ((std::vector<int>{error.info->line, error.info->column, error.info->endLine, error.info->endColumn}),
              (std::vector<int>{3, 21, 3, 26}));
    // A failed compile must leave no class file behind.
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/BadAssign.class"));
}

TEST_F(RealCompilerTest, AWarningIsListedAndTheCompileSucceeds)
{
    EXPECT_FALSE(Compile("Clean.java"));
    EXPECT_TRUE(successful);
    EXPECT_THAT(sink.Texts(), ElementsAre(StartsWith("[Java Error] Clean.java(3):     Warning: ")));
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/Clean.class"));
}

TEST_F(RealCompilerTest, AWrongCompilerPathIsReportedAndFailsTheCompile)
{
    // The runner's exception does not escape from the compile: it ends up as a numbered line in
    // the sink, and the result is the failing one.
    EXPECT_TRUE(Compile("Clean.java", Folder() + "/missing/corvane-javac"));
    EXPECT_FALSE(successful);
    EXPECT_THAT(sink.Texts(),
                ElementsAre("[ Error IDE-0033] Problem invoking the external compiler: Could not create process"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
