// Java programs compiled by corvane-javac, linked, and run on the virtual module; their output must be the JDK's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "jdk_expected.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"
#include "linker/tov_layout.h"
#include "vm/vm_exception_text.h"
#include "vm/vm_interpreter.h"

namespace {

std::vector<std::string> Programs() { return ProgramNames(E2E_PROGRAMS); }

std::string ClassPath() { return std::string(CLASSLIB_DIR) + ";" + FIXTURES_DIR; }

class CaptureHost : public VmHost {
public:
    void TerminalText(const uint8_t* text, size_t size) override { out.append(text, text + size); }
    TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
    std::string out;
};

// Runs an image to its end; returns what it printed, with the unhandled-exception
// line as `corvane vm` prints it (the linker names classes and lines).
std::string RunImage(const std::vector<uint8_t>& image, const CTOVLinker& linker)
{
    CaptureHost host;
    ManualVmClock clock;
    VmInterpreter vm(host, clock);
    vm.LoadImage(image.data(), image.size());
    EXPECT_TRUE(vm.StartProgram());
    vm.SetStepLimit(50000000);
    VmStop stop;
    do {
        stop = vm.Run(1000000);
    } while (stop == VmStop::Budget);
    EXPECT_EQ(stop, VmStop::Ended) << "instructions: " << vm.InstructionCount() << " pc " << vm.Pc();
    if (vm.LastException().present)
        host.out += UnhandledExceptionText(&linker, vm.LastException().classOffset, vm.LastException().pc) + "\n";
    return host.out;
}

// Links the program and runs it to its end.
std::string RunOnVm(const std::string& program, CTOVLinker& linker, const std::string& classPath = ClassPath())
{
    linker.Link(MakeLinkSettings(program, classPath));
    return RunImage(std::vector<uint8_t>(linker.Image().begin(), linker.Image().begin() + linker.ImageSize()), linker);
}

class JdkComparison : public ::testing::TestWithParam<std::string> {};

// A large image leaves the module little memory behind it: the stack and the
// heap share what there is, so a program still runs with the room a 29 KB or
// a 31.5 KB image leaves. The program's stack is moved up in its header to
// leave that room below the statics.
TEST(MemoryBehindTheImage, TheStackAndTheHeapShareTheRoomALargeImageLeaves)
{
    for (int room : {3700, 1200}) {
        CTOVLinker linker;
        linker.Link(MakeLinkSettings("Inherit", ClassPath()));
        std::vector<uint8_t> image(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());
        const int staticsBase = 32767 - image[tov::kStaticBytesAt];
        const int stackBase = (staticsBase - room) / tov::kStackAlignment * tov::kStackAlignment;
        image[tov::kStackBaseAt] = static_cast<uint8_t>(stackBase >> 8);
        image[tov::kStackBaseAt + 1] = static_cast<uint8_t>(stackBase);
        EXPECT_EQ(RunImage(image, linker), Expected("Inherit")) << room << " bytes behind the image";
    }
}

TEST_P(JdkComparison, PrintsWhatTheJdkPrints)
{
    std::string expected = Expected(GetParam());
    ASSERT_FALSE(expected.empty()) << "no JDK output for " << GetParam();
    CTOVLinker linker;
    EXPECT_EQ(RunOnVm(GetParam(), linker), expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, JdkComparison, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The two dispatches of the interpreter run each program alike: after every
// slice of 37 instructions the same stop, registers and instruction count (a
// slice that used its budget counted exactly 37), and in the end the same
// output, exception and memory.
class DispatchComparison : public ::testing::TestWithParam<std::string> {};

TEST_P(DispatchComparison, ThreadedAndSwitchRunInStep)
{
    if (!VmInterpreter::kThreadedDispatchAvailable)
        GTEST_SKIP() << "this compiler has no threaded dispatch";
    CTOVLinker linker;
    linker.Link(MakeLinkSettings(GetParam(), ClassPath()));
    CaptureHost threadedHost, switchHost;
    ManualVmClock threadedClock, switchClock;
    VmInterpreter threaded(threadedHost, threadedClock), switched(switchHost, switchClock);
    threaded.SetDispatch(VmDispatch::Threaded);
    switched.SetDispatch(VmDispatch::Switch);
    ASSERT_EQ(threaded.Dispatch(), VmDispatch::Threaded);
    for (VmInterpreter* vm : {&threaded, &switched}) {
        vm->LoadImage(linker.Image().data(), linker.ImageSize());
        ASSERT_TRUE(vm->StartProgram());
    }
    VmStop stop = VmStop::Budget;
    for (uint64_t slices = 0; stop == VmStop::Budget; ++slices) {
        ASSERT_LT(slices, 2000000u) << "runs away";
        uint64_t before = threaded.InstructionCount();
        stop = threaded.Run(37);
        ASSERT_EQ(switched.Run(37), stop) << "slice " << slices;
        ASSERT_EQ(threaded.InstructionCount(), switched.InstructionCount()) << "slice " << slices;
        ASSERT_EQ(threaded.Pc(), switched.Pc()) << "slice " << slices;
        ASSERT_EQ(threaded.Sp(), switched.Sp()) << "slice " << slices;
        ASSERT_EQ(threaded.Fp(), switched.Fp()) << "slice " << slices;
        if (stop == VmStop::Budget) {
            ASSERT_EQ(threaded.InstructionCount(), before + 37);
        }
    }
    EXPECT_EQ(stop, VmStop::Ended);
    EXPECT_FALSE(threadedHost.out.empty());
    EXPECT_EQ(threadedHost.out, switchHost.out);
    EXPECT_EQ(threaded.LastException().present, switched.LastException().present);
    EXPECT_EQ(threaded.LastException().classOffset, switched.LastException().classOffset);
    EXPECT_EQ(threaded.LastException().pc, switched.LastException().pc);
    EXPECT_EQ(threaded.Carry(), switched.Carry());
    EXPECT_EQ(0, std::memcmp(threaded.Memory().Data(), switched.Memory().Data(), kModuleMemorySize));
}

INSTANTIATE_TEST_SUITE_P(Programs, DispatchComparison, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Runs a program to its end, typing input at its terminal requests, and
// keeps each line it prints (the pieces of a long one joined, its line feed
// left out) with the heap pointer as the line's first piece arrived.
struct HeapSampler : VmHost {
    void TerminalText(const uint8_t* text, size_t size) override
    {
        std::string t(text, text + size);
        if (t != "\n" && inLine)
            lines.back().first += t;
        else if (t != "\n")
            lines.push_back({t, vm->HeapPointer()});
        inLine = t != "\n";
    }
    TerminalPoll PollTerminalInput(bool, uint8_t& byte) override
    {
        if (typed == input.size())
            return TerminalPoll::None;
        byte = static_cast<uint8_t>(input[typed++]);
        return TerminalPoll::Byte;
    }
    void Run(const std::string& program, const std::string& classPath)
    {
        CTOVLinker linker;
        linker.Link(MakeLinkSettings(program, classPath));
        ManualVmClock clock;
        VmInterpreter interpreter(*this, clock);
        vm = &interpreter;
        interpreter.LoadImage(linker.Image().data(), linker.ImageSize());
        ASSERT_TRUE(interpreter.StartProgram());
        interpreter.SetStepLimit(50000000);
        VmStop stop;
        do {
            stop = interpreter.Run(1000000);
        } while (stop == VmStop::Budget);
        vm = nullptr;
        ASSERT_EQ(stop, VmStop::Ended);
    }
    const VmInterpreter* vm = nullptr;
    std::string input;
    size_t typed = 0;
    bool inLine = false;
    std::vector<std::pair<std::string, int>> lines;
};

// A String and its own array of n characters.
int StringBytes(int n) { return tov::kStringObjectSize + tov::kArrayHeaderSize + n; }

// The heap each number's text takes on the module, which has no garbage
// collector: for every line of NumberText the heap pointer is read as the
// line reaches the terminal (printing itself allocates nothing), so the
// difference to the line before is what making that line's text took. The
// library may make no more than the objects the expression needs, each array
// as long as its characters (a StringBuffer's array: its text and 16 more).
TEST(HeapUse, ANumbersTextTakesOnlyTheRoomItsCharactersNeed)
{
    HeapSampler host;
    ASSERT_NO_FATAL_FAILURE(host.Run("NumberText", ClassPath()));

    // A String and its own array of n characters; an object of w field words.
    auto string = StringBytes;
    auto object = [](int w) { return tov::kObjectHeaderSize + 2 * w; };
    auto buffer = [&](int n) { return object(2) + tov::kArrayHeaderSize + n + 16; };
    struct Path {
        const char* expression;
        std::function<int(int)> bytes;  // for a text of n characters
    };
    const std::vector<Path> paths = {
        {"Integer.toString(v)", string},
        {"String.valueOf(v)", string},
        {"new Integer(v).toString()", [&](int n) { return object(1) + string(n); }},
        {"Integer.toString(v, 2)", string},
        {"Integer.toString(v, 16)", string},
        {"Integer.toString(v, 36)", string},
        {"\"v=\" + v", [&](int n) { return buffer(2) + string(n); }},
        {"v + \"\"", [&](int n) { return string(n) + buffer(n) + string(n); }},
        {"Integer.toHexString(v)", string},
        {"Integer.toBinaryString(v)", string},
    };
    ASSERT_FALSE(host.lines.empty());
    ASSERT_EQ(host.lines[0].first, "start");
    size_t at = 1;
    for (int v : {0, 7, -7, 42, 999, -1000, 12345, 32767, -32768}) {
        for (size_t p = 0; p < paths.size() - (v < 0 ? 2 : 0); ++p, ++at) {
            ASSERT_LT(at, host.lines.size());
            const auto& [text, hp] = host.lines[at];
            EXPECT_EQ(host.lines[at - 1].second - hp, paths[p].bytes(static_cast<int>(text.size())))
                << paths[p].expression << " for " << v << " (\"" << text << "\")";
        }
    }
    EXPECT_EQ(at, host.lines.size());
}

// Terminal.readLine(int) in a loop: each line costs its string of exactly the
// characters kept, nothing for an empty one; the line buffer is made once and
// again only for a larger maximum. ReadLines prints each line's length (the
// heap is sampled there) and then its text.
TEST(HeapUse, ALineReadTakesOnlyItsString)
{
    auto buffer = [](int n) { return tov::kArrayHeaderSize + n; };
    struct Read {
        int max;
        std::string typed;
        std::string kept;
        int bytes;
    };
    const std::vector<Read> reads = {
        {80, "hello\n", "hello", buffer(80) + StringBytes(5)},
        {80, "\n", "", 0},
        {80, "ab\r\n", "ab", StringBytes(2)},
        {80, std::string(100, 'x') + "\n", std::string(80, 'x'), StringBytes(80)},
        {80, "\r\rq\r\n", "q", StringBytes(1)},
        {120, std::string(130, 'y') + "\n", std::string(120, 'y'), buffer(120) + StringBytes(120)},
        {10, "twelve chars\n", "twelve cha", StringBytes(10)},
        {0, "zzz\n", "", 0},
        {80, "last\n", "last", StringBytes(4)},
    };
    HeapSampler host;
    for (const Read& r : reads)
        host.input += r.typed;
    ASSERT_NO_FATAL_FAILURE(host.Run("ReadLines", std::string(CLASSLIB_DIR) + ";" + TERMINAL_FIXTURES_DIR));

    ASSERT_FALSE(host.lines.empty());
    ASSERT_EQ(host.lines[0].first, "start");
    size_t at = 1;
    for (const Read& r : reads) {
        ASSERT_LT(at, host.lines.size());
        EXPECT_EQ(host.lines[at].first, std::to_string(r.kept.size()));
        EXPECT_EQ(host.lines[at - 1].second - host.lines[at].second, r.bytes)
            << "readLine(" << r.max << ") of \"" << r.kept << "\"";
        ++at;
        if (!r.kept.empty()) {
            ASSERT_LT(at, host.lines.size());
            EXPECT_EQ(host.lines[at].first, r.kept);
            ++at;
        }
    }
    EXPECT_EQ(at, host.lines.size());
}

// Text that is not ASCII, from the source to the module's terminal: the bytes of a
// UTF-8 source arrive as they are; a source that is not UTF-8 is read one character
// a byte and arrives as UTF-8 too. The module's strings are bytes, so "café" is 5 long.
TEST(SourceText, ReachesTheTerminalAsUtf8)
{
    const std::string classPath = std::string(CLASSLIB_DIR) + ";" + TERMINAL_FIXTURES_DIR;
    CTOVLinker utf8;
    EXPECT_EQ(RunOnVm("Utf8Text", utf8, classPath),
              "\x63\x61\x66\xC3\xA9\n"
              "\xE2\x82\xAC \xF0\x9F\x98\x80\n"
              "5\n");
    CTOVLinker latin1;
    EXPECT_EQ(RunOnVm("Latin1Text", latin1, classPath), "\x63\x61\x66\xC3\xA9\n");
}

// `corvane vm` itself: output, exit statuses and the time-out.
struct CliRun {
    std::string out;
    int status = -1;
};

CliRun RunCli(const std::string& arguments, const std::string& input = "/dev/null", bool withStderr = false)
{
    CliRun r;
    std::string command =
        std::string(CORVANE_EXE) + " vm " + arguments + (withStderr ? " 2>&1" : " 2>/dev/null") + " <" + input;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class CliVm : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("corvane_vm_e2e_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Tov(const std::string& program, const std::string& classPath = ClassPath())
    {
        std::string path = (dir / (program + ".tov")).string();
        LinkAndWriteOutputs(MakeLinkSettings(program, classPath), {path, ""});
        return path;
    }
};

TEST_F(CliVm, NormalEndPrintsTheOutputAndExitsZero)
{
    CliRun r = RunCli(Tov("Recursion"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Expected("Recursion"));
}

TEST_F(CliVm, UnhandledExceptionNamesClassAndLineWithTheClassFilesAtHand)
{
    std::string tov = Tov("UncaughtFault");
    CliRun r = RunCli(tov + " --classpath " + FIXTURES_DIR);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Expected("UncaughtFault"));
    // Without the class files only the offsets can be named.
    CliRun bare = RunCli(tov + " --main NoSuchClass");
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.out.find("Exception: class at offset"), std::string::npos) << bare.out;
}

TEST_F(CliVm, StepLimitAndBadImagesHaveTheirOwnStatus)
{
    // The tool's exit codes: 5 a time or step limit, 6 a file that is no runnable image.
    EXPECT_EQ(RunCli(Tov("Recursion") + " --steps 1000").status, 5);
    std::string junk = (dir / "junk.tov").string();
    std::ofstream(junk) << "not an image";
    EXPECT_EQ(RunCli(junk).status, 6);
    EXPECT_EQ(RunCli((dir / "missing.tov").string()).status, 6);
}

TEST_F(CliVm, ACutImageIsRefusedBeforeItRunsAndListGivesTheSameReason)
{
    std::ifstream in(Tov("InitOrder"), std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(image.size(), 100u);
    const std::string cut = (dir / "cut.tov").string();
    std::ofstream(cut, std::ios::binary) << image.substr(0, image.size() - 40);
    CliRun r = RunCli(cut, "/dev/null", true);
    EXPECT_EQ(r.status, 6);  // a broken image
    EXPECT_EQ(r.out.find("initialising"), std::string::npos) << "the program ran: " << r.out;
    const size_t at = r.out.find("Not a program image: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string reason = r.out.substr(at, r.out.find('\n', at) - at);

    FILE* pipe = popen((std::string(CORVANE_EXE) + " list " + cut + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        listed.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 6);
    EXPECT_NE(listed.find(reason), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Internal error"), std::string::npos) << listed;
}

TEST_F(CliVm, TraceShowsEachInstructionWithItsPc)
{
    std::string tov = Tov("Recursion");
    std::ifstream in(tov, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(image.size(), 20u);
    unsigned mainRecord = image[4] << 8 | image[5];
    unsigned mainCode = image[mainRecord + 3] << 8 | image[mainRecord + 4];
    CliRun r = RunCli(tov + " --trace --steps 3", "/dev/null", true);
    EXPECT_EQ(r.status, 5);
    std::stringstream lines(r.out);
    std::vector<std::string> trace;
    for (std::string line; std::getline(lines, line);)
        if (line.find(": ") == 5)
            trace.push_back(line);
    ASSERT_EQ(trace.size(), 3u) << r.out;
    char first[16];
    std::snprintf(first, sizeof first, "%5u: ", mainCode);
    EXPECT_EQ(trace[0].substr(0, 7), first) << "main's first instruction";
    EXPECT_GT(trace[0].size(), 8u) << "its mnemonic";
}

TEST_F(CliVm, TerminalInputComesFromStandardInput)
{
    std::string tov = Tov("EchoLine", std::string(CLASSLIB_DIR) + ";" + TERMINAL_FIXTURES_DIR);
    std::string input = (dir / "input.txt").string();
    std::ofstream(input) << "hello\n21\n";
    CliRun r = RunCli(tov, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "got HELLO\n42\n");
    // At the end of the input the program waits for more: the time-out ends it.
    std::ofstream(input, std::ios::trunc) << "hello\n";
    CliRun cut = RunCli(tov + " --timeout 0.3", input);
    EXPECT_EQ(cut.status, 5);
    EXPECT_EQ(cut.out, "got HELLO\n");
}

TEST_F(CliVm, ReadIntSkipsBlanksAroundANumberOnALineOfAnyLength)
{
    std::string tov = Tov("ReadNumbers", std::string(CLASSLIB_DIR) + ";" + TERMINAL_FIXTURES_DIR);
    std::string input = (dir / "input.txt").string();
    // Padded lines longer than the reader's buffer; then lines that hold no
    // single number, each refused without spoiling the line after it.
    std::ofstream(input) << "      12345     \n"
                            "                    -32768\n"
                            "+7                           \r\n"
                            "1 2\n"
                            "12345678901234567\n"
                            "   \n"
                            "x\n"
                            "42\n"
                            "0\n";
    CliRun r = RunCli(tov, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "12345\n-32768\n7\nrefused\nrefused\nrefused\nrefused\n42\n");
}

TEST_F(CliVm, TimeoutEndsAProgramWaitingOnAnOpenConsole)
{
    // The program waits for a line on an input that stays open and empty, as
    // an interactive console does: only the time-out can end the run.
    std::string tov = Tov("EchoLine", std::string(CLASSLIB_DIR) + ";" + TERMINAL_FIXTURES_DIR);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string exe = CORVANE_EXE;
    std::vector<std::string> words{exe, "vm", tov, "--timeout", "0.2"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    ASSERT_EQ(spawned, 0);
    // A guard far beyond the time-out, so that a run that never ends fails the test instead of hanging it.
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 2000 && done == 0; ++i) {
        done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0)
            ::usleep(5000);
    }
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[1]);
    ASSERT_NE(done, 0) << "the run went on past its time-out";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace
