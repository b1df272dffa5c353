// A compile over a scripted runner: arguments, saving first, the outcome, errors of the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "app/eerror.h"
#include "app_test_support.h"
#include "compiler/compile_source_file.h"
#include "compiler/process_runner.h"

using namespace std::string_literals;
using testing::ElementsAre;

namespace {

// Records what the compile asked of the window, in order.
class RecordingHost : public CompileHost {
public:
    void SaveAllDocuments() override { calls.push_back("save"); }
    void SelectFirstStatusLine() override { calls.push_back("select"); }
    void ShowCompileSuccessful() override { calls.push_back("successful"); }
    // The runner writes its "run" into this same list, so one sequence shows the order across both
    // objects.
    std::vector<std::string> calls;
};

// Answers every run with a fixed output or error and records the call.
class ScriptedRunner : public ProcessRunner {
public:
    std::string Run(const std::vector<std::string>& arguments, const std::string& workingDirectory, size_t maxBytes,
                    int timeoutMs) override
    {
        // The call is recorded before anything is raised, so a test can still check it after a
        // failed run.
        this->arguments = arguments;
        this->workingDirectory = workingDirectory;
        this->maxBytes = maxBytes;
        this->timeoutMs = timeoutMs;
        if (host)
            host->calls.push_back("run");
        if (raise)
            raise();
        // The output goes back whole, without regard to maxBytes, so any cap a test sees was
        // applied by the code under test.
        return output;
    }
    std::string output;
    // Left empty for a normal run; a test sets it to throw in place of returning output.
    std::function<void()> raise;
    // Not owned, and null when a test uses the runner without a host.
    RecordingHost* host = nullptr;
    std::vector<std::string> arguments;
    std::string workingDirectory;
    size_t maxBytes = 0;
    int timeoutMs = 0;
};

class CompileSourceFileTest : public testing::Test {
protected:
    CompileSourceFileTest() { runner.host = &host; }
    // Returns true when the compile failed, so the tests expect false for success.
    bool Compile() { return CompileSourceFile(host, runner, request); }

    // Collects the status lines. It is not handed to the compile, so it has to exist before
    // Compile is called.
    RecordingSink sink;
    RecordingHost host;
    ScriptedRunner runner;
    // In order: source file, compiler, class path, working directory, compiler trace and timeout
    // in milliseconds.
    CompileRequest request{"/work/p/Foo.java", "/opt/bin/corvane-javac", "/lib;/work/extra", "/opt/bin", false, 500};
};

TEST_F(CompileSourceFileTest, SavesThenRunsTheCompilerWithItsCommandLine)
{
    Compile();
    // The class path stays a single argument, separators and all.
    EXPECT_THAT(runner.arguments, ElementsAre("/opt/bin/corvane-javac", "+E", "-depend", "-g", "/work/p/Foo.java",
                                              "-classpath", "/lib;/work/extra"));
    EXPECT_EQ(runner.workingDirectory, "/opt/bin");
    EXPECT_EQ(runner.maxBytes, 59999u);
    EXPECT_EQ(runner.timeoutMs, 500);
    // Saving must come first, or the compiler would read outdated files from disk.
    EXPECT_EQ(host.calls.front(), "save");
    EXPECT_EQ(host.calls.at(1), "run");
}

TEST_F(CompileSourceFileTest, WarningsOnlyCountAsSuccess)
{
    runner.output = "/work/p/Foo.java:3:9:3:14:\n    Warning: unused\n";
    EXPECT_FALSE(Compile());
    // The success text comes last, after the first status line has been selected.
    EXPECT_THAT(host.calls, ElementsAre("save", "run", "select", "successful"));
    ASSERT_EQ(sink.lines.size(), 1u);
    // The location line and the message line merge into one status line, with the message's own
    // indentation kept.
    EXPECT_EQ(sink.lines[0].text, "[Java Error] Foo.java(3):     Warning: unused");
    ASSERT_NE(sink.lines[0].info, nullptr);
    // The text shows only the base name, while the record keeps the full path.
    EXPECT_EQ(sink.lines[0].info->fileName, "/work/p/Foo.java");
}

TEST_F(CompileSourceFileTest, AnErrorMessageFailsWithoutSuccessText)
{
    runner.output = "/work/p/Foo.java:3:9:3:14:\n    Semantic Error: 100% wrong %s\n";
    EXPECT_TRUE(Compile());
    // The first line is still selected after an error; only the success text is left out.
    EXPECT_THAT(host.calls, ElementsAre("save", "run", "select"));
    // The message is shown as text, never used as a format.
    EXPECT_THAT(sink.Texts(), ElementsAre("[Java Error] Foo.java(3):     Semantic Error: 100% wrong %s"));
}

TEST_F(CompileSourceFileTest, ARunThatCannotStartIsReportedAsOneLineAndFails)
{
    // Stands for a process that could not be created, so there is no output to parse.
    runner.raise = [] { throw EError(ecIDE, 33, "Could not create process"); };
    EXPECT_TRUE(Compile());
    EXPECT_THAT(sink.Texts(), ElementsAre("[ Error IDE-0033] Problem invoking the external compiler: Could not create "
                                          "process"));
    ASSERT_NE(sink.lines[0].info, nullptr);
    EXPECT_EQ(sink.lines[0].info->number, 33);
    // A run that failed to start selects no line and shows no success text.
    EXPECT_THAT(host.calls, ElementsAre("save", "run"));
}

TEST_F(CompileSourceFileTest, UndecodableOutputGoesToTheCallerWithEarlierLinesKept)
{
    // The third line has no colons and so cannot be read as a location.
    runner.output = "/work/p/Foo.java:3:9:3:14:\n    Warning: kept\nno location here\n";
    try {
        Compile();
        FAIL() << "IDE 21 expected";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 21);
    }
    EXPECT_EQ(sink.lines.size(), 1u);
    // The exception leaves the compile before the selection step.
    EXPECT_THAT(host.calls, ElementsAre("save", "run"));
}

TEST_F(CompileSourceFileTest, TracesTheCompilerPathWhenAsked)
{
    request.traceCompiler = true;
    Compile();
    // The scripted output is empty, so the trace is the only line.
    EXPECT_THAT(sink.Texts(), ElementsAre("[Debug] Invoking compiler: /opt/bin/corvane-javac"));
    request.traceCompiler = false;
    sink.lines.clear();
    Compile();
    EXPECT_TRUE(sink.lines.empty());
}

TEST(RunProcessCaptureTest, KeepsTheCapAndEndsAtTheFirstZeroByte)
{
    ScriptedRunner runner;
    // Longer than the cap, so the result must be cut to 59999 bytes.
    runner.output = std::string(70000, 'o');
    EXPECT_EQ(RunProcessCapture(runner, {"c"}, "/").size(), 59999u);
    // The s suffix keeps the text after the zero byte in the string; a plain literal would end
    // there and the test would prove nothing.
    runner.output = "before\0after"s;
    EXPECT_EQ(RunProcessCapture(runner, {"c"}, "/"), "before");
}

} // namespace
