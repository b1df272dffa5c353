// The resident compiler against one-shot runs of the real corvane-javac: same output and class files,
// and a server that is killed, stopped or sent garbage is replaced while the compile still succeeds.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/eerror.h"
#include "compiler/compile_source_file.h"
#include "platform/qt_process_runner.h"
#include "platform/resident_compiler.h"
#include "platform/resident_compiler_client.h"

namespace fs = std::filesystem;

namespace {

constexpr int kReadyMs = 30000;
constexpr int kCompileMs = 60000;

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

class ResidentCompilerTest : public testing::Test {
protected:
    void SetUp() override
    {
        resident = std::make_unique<ResidentCompiler>(QStringLiteral(CORVANE_JAVAC));
        resident->Start();
        ASSERT_TRUE(resident->WaitUntilReady(kReadyMs));
    }

    // A fresh folder holding the fixture.
    std::string Folder(const char* fixture)
    {
        const std::string folder = dir.path().toStdString() + "/" + std::to_string(folders++);
        fs::create_directories(folder);
        if (fs::exists(std::string(COMPILER_TEST_DATA) + "/" + fixture))
            fs::copy_file(std::string(COMPILER_TEST_DATA) + "/" + fixture, folder + "/" + fixture);
        return folder;
    }

    // The compiler's command line as the IDE gives it.
    static std::vector<std::string> Arguments(const std::string& file)
    {
        return CompilerArguments(CORVANE_JAVAC, file, CLASSLIB_DIR);
    }

    std::string Compile(ProcessRunner& runner, const std::string& file, const std::string& folder)
    {
        return RunProcessCapture(runner, Arguments(file), folder, kCompileMs);
    }

    QTemporaryDir dir;
    int folders = 0;
    std::unique_ptr<ResidentCompiler> resident;
};

struct SameOutputCase {
    const char* name;
    const char* fixture;
    bool relative;  // the file named relative to the working folder
};
void PrintTo(const SameOutputCase& c, std::ostream* os) { *os << c.name; }

class ResidentMatchesOneShot : public ResidentCompilerTest, public testing::WithParamInterface<SameOutputCase> {};

TEST_P(ResidentMatchesOneShot, WithTheSameMessagesAndClassFiles)
{
    const SameOutputCase& c = GetParam();
    const std::string oneShotFolder = Folder(c.fixture);
    const std::string residentFolder = Folder(c.fixture);
    // The messages name the file as given or by its absolute path: one
    // folder for both runs, emptied between them, keeps them comparable.
    auto file = [&](const std::string& folder) { return c.relative ? std::string(c.fixture) : folder + "/" + c.fixture; };

    QtProcessRunner oneShot;
    const std::string expected = Compile(oneShot, file(oneShotFolder), oneShotFolder);
    const auto expectedFiles = FolderContents(oneShotFolder);
    fs::remove_all(oneShotFolder);
    fs::rename(residentFolder, oneShotFolder);

    // Not the server's first compile: nothing of an earlier one may show.
    const std::string other = Folder(std::string(c.fixture) == "Clean.java" ? "BadAssign.java" : "Clean.java");
    Compile(*resident, std::string(c.fixture) == "Clean.java" ? "BadAssign.java" : "Clean.java", other);

    const std::string output = Compile(*resident, file(oneShotFolder), oneShotFolder);
    EXPECT_EQ(resident->ResidentCompiles(), 2);
    EXPECT_EQ(output, expected);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(FolderContents(oneShotFolder), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Programs, ResidentMatchesOneShot,
                         testing::Values(SameOutputCase{"ErrorsAbsolute", "BadAssign.java", false},
                                         SameOutputCase{"ErrorsRelative", "BadAssign.java", true},
                                         SameOutputCase{"WarningOnlyAbsolute", "Clean.java", false},
                                         SameOutputCase{"WarningOnlyRelative", "Clean.java", true},
                                         SameOutputCase{"MissingRelative", "Missing.java", true}),
                         [](const testing::TestParamInfo<SameOutputCase>& info) { return info.param.name; });

TEST_F(ResidentCompilerTest, ASourceAndTheClassesItUsesAreReadAfreshForEachCompile)
{
    // Uses.java takes a constant from Limit.java: an edit of Limit must
    // reach the next compile of Uses, as it does in a one-shot run.
    const std::string folder = Folder("none");
    auto write = [&](const char* name, const std::string& text) { std::ofstream(folder + "/" + name) << text; };
    write("Limit.java", "public class Limit { public static final int MAX = 5; }\n");
    write("Uses.java", "public class Uses { static char c = Limit.MAX; public static void main() {} }\n");
    EXPECT_EQ(Compile(*resident, "Uses.java", folder), "");

    write("Limit.java", "public class Limit { public static final int MAX = -5; }\n");
    const std::string edited = Compile(*resident, "Uses.java", folder);
    EXPECT_NE(edited.find("Type mismatch"), std::string::npos) << edited;
    const auto residentFiles = FolderContents(folder);
    EXPECT_EQ(resident->ResidentCompiles(), 2);

    QtProcessRunner oneShot;
    EXPECT_EQ(Compile(oneShot, "Uses.java", folder), edited);
    EXPECT_EQ(FolderContents(folder), residentFiles);
}

TEST_F(ResidentCompilerTest, AKilledServerIsReplacedAndTheCompileStillSucceeds)
{
    const std::string folder = Folder("Clean.java");
    const qint64 first = resident->ServerProcessId();
    ASSERT_GT(first, 0);
    ::kill(static_cast<pid_t>(first), SIGKILL);

    const std::string output = Compile(*resident, folder + "/Clean.java", folder);
    EXPECT_NE(output.find("Warning:"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder + "/Clean.class"));
    EXPECT_EQ(resident->ResidentCompiles(), 0);

    ASSERT_TRUE(resident->WaitUntilReady(kReadyMs));
    EXPECT_NE(resident->ServerProcessId(), first);
    EXPECT_EQ(Compile(*resident, folder + "/Clean.java", folder), output);
    EXPECT_EQ(resident->ResidentCompiles(), 1);
}

TEST_F(ResidentCompilerTest, AStoppedServerFallsBackWithinTheTimeLimitAndIsReplaced)
{
    const std::string folder = Folder("BadAssign.java");
    QtProcessRunner oneShot;
    const std::string expected = Compile(oneShot, folder + "/BadAssign.java", folder);
    const qint64 first = resident->ServerProcessId();
    ::kill(static_cast<pid_t>(first), SIGSTOP);

    // A stopped server still accepts the connection but never answers; the
    // compile must not wait for its whole limit (it would raise "Timeout").
    resident->hangMs = 300;
    std::string output;
    try {
        output = RunProcessCapture(*resident, Arguments(folder + "/BadAssign.java"), folder, 8000);
    } catch (const EError& e) {
        FAIL() << e.Message();
    }
    EXPECT_EQ(output, expected);
    EXPECT_EQ(resident->ResidentCompiles(), 0);

    ASSERT_TRUE(resident->WaitUntilReady(kReadyMs));
    EXPECT_NE(resident->ServerProcessId(), first);
    EXPECT_NE(::kill(static_cast<pid_t>(first), 0), 0) << "the stopped server was not ended";
    EXPECT_EQ(Compile(*resident, folder + "/BadAssign.java", folder), expected);
    EXPECT_EQ(resident->ResidentCompiles(), 1);
}

TEST_F(ResidentCompilerTest, ARequestThatIsNoCompileRequestIsDroppedAndTheServerServesOn)
{
    for (const QByteArray& garbage : {QByteArray("GET / HTTP/1.0\r\n\r\n"), QByteArray("CVJ1\xff\xff\xff\xff", 8),
                                      QByteArray("CVJ1\0\0\0\1\x7f\0\0\0", 12)}) {
        QLocalSocket socket;
        socket.connectToServer(resident->SocketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(garbage);
        socket.waitForBytesWritten(2000);
        QByteArray reply;
        while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000))
            reply += socket.readAll();
        reply += socket.readAll();
        // Signs of life only: no compile ran for it.
        EXPECT_EQ(reply.count('W'), reply.size()) << garbage.toHex().toStdString();
    }
    const std::string folder = Folder("Clean.java");
    EXPECT_NE(Compile(*resident, folder + "/Clean.java", folder).find("Warning:"), std::string::npos);
    EXPECT_EQ(resident->ResidentCompiles(), 1);
}

TEST_F(ResidentCompilerTest, AnotherCompilerIsRunOneShot)
{
    // A compiler other than the resident one's never reaches the server.
    const std::string script = dir.path().toStdString() + "/other.sh";
    std::ofstream(script) << "#!/bin/sh\necho other \"$4\"\n";
    fs::permissions(script, fs::perms::owner_all);
    EXPECT_EQ(RunProcessCapture(*resident, CompilerArguments(script, "X.java", CLASSLIB_DIR), dir.path().toStdString()),
              "other X.java\n");
    EXPECT_EQ(resident->ResidentCompiles(), 0);
}

// A peer on a socket that behaves as a scripted server: after accepting it
// writes each of its pieces, pieceGapMs apart, then holds the connection
// open until the client has gone.
struct PeerCase {
    const char* name;
    std::string pieces;  // one byte a piece
    int pieceGapMs;
    ResidentAnswer::Outcome outcome;
};
void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }

class ScriptedPeerTest : public testing::TestWithParam<PeerCase> {};

TEST_P(ScriptedPeerTest, EndsTheRequestAsItDeserves)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("peer")).toStdString();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const PeerCase c = GetParam();
    std::thread peer([&] {
        const int connection = ::accept(listener, nullptr, nullptr);
        for (char piece : c.pieces) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pieceGapMs));
            if (::send(connection, &piece, 1, MSG_NOSIGNAL) != 1)
                break;
        }
        char drop[256];
        while (::recv(connection, drop, sizeof drop, 0) > 0) {
        }
        ::close(connection);
    });
    const ResidentAnswer answer =
        AskResidentCompiler(QString::fromStdString(path), "/", {"X.java"}, /*timeoutMs=*/600, /*hangMs=*/200);
    peer.join();
    ::close(listener);
    EXPECT_EQ(static_cast<int>(answer.outcome), static_cast<int>(c.outcome));
}

INSTANTIATE_TEST_SUITE_P(
    Peers, ScriptedPeerTest,
    testing::Values(
        // Alive all along but never done: the compile's own limit ends it.
        PeerCase{"AliveButNeverDone", std::string(40, 'W'), 50, ResidentAnswer::Outcome::TimedOut},
        // One sign of life, then silence: hung well before the limit.
        PeerCase{"FallsSilent", "W", 10, ResidentAnswer::Outcome::Hung},
        PeerCase{"SpeaksSomethingElse", "WQ", 10, ResidentAnswer::Outcome::Unreachable}),
    [](const testing::TestParamInfo<PeerCase>& info) { return info.param.name; });

TEST(ResidentServerTest, RefusesToServeFromAFolderOtherUsersCanEnter)
{
    QTemporaryDir open;
    QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString socket = QDir(open.path()).filePath(QStringLiteral("javac"));
    QProcess server;
    server.start(QStringLiteral(CORVANE_JAVAC), {QStringLiteral("--serve"), socket});
    ASSERT_TRUE(server.waitForFinished(30000));
    EXPECT_EQ(server.exitCode(), 2);
    EXPECT_NE(server.readAllStandardError().indexOf("other users have access"), -1);
    EXPECT_FALSE(QFile::exists(socket));
}

}  // namespace

int main(int argc, char** argv)
{
    // A runtime folder of the tests' own: no server of the user's is met or disturbed.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
