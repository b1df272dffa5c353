// corvane-javac runner and class path helpers of the `corvane` device commands.

#include "cli_program.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <filesystem>

#include "app/class_path.h"
#include "app/status.h"
#include "cli_command.h"
#include "platform/resident_compiler_client.h"
#include "platform/resident_compiler_socket.h"

namespace {

// Every status line on stderr, in order.
class StderrSink : public StatusSink {
public:
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo>) override
    {
        std::fflush(stdout);
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
};

StderrSink& Sink()
{
    static StderrSink sink;
    return sink;
}

} // namespace

std::string JoinClassPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + ";" + b;
}

std::string ClassPathFolder(const std::string& folder) { return ClassPathEntry(folder); }

std::string CliClassLibrary() { return (std::filesystem::path(CliExecutableFolder()) / "lib").string(); }

namespace {

// How long a resident compiler started by a command waits for the next request.
constexpr int kResidentIdleSeconds = 30 * 60;
// How long a command waits for the resident compiler it started to listen.
constexpr int kResidentStartWaitMs = 15000;
// The compile's own limit, as in the IDE.
constexpr int kResidentCompileMs = 120000;

void PassThrough(const char* data, size_t size) { std::fwrite(data, 1, size, stderr); }

}  // namespace

bool CompileWithJavac(const std::string& file, const std::string& classPath, std::string& error, bool startResident)
{
    std::string javac = (std::filesystem::path(CliExecutableFolder()) / "corvane-javac").string();
    if (!std::filesystem::exists(javac)) {
        error = "corvane-javac not found beside corvane (" + javac + ")";
        return false;
    }
    const std::vector<std::string> arguments = {"+E", "-depend", "-g", file, "-classpath", classPath};

    // A resident compiler of this user for this corvane-javac compiles the
    // file as the one-shot run below would; when none answers (or it fails
    // on the way) the file is compiled one-shot.
    const QString javacName = QString::fromStdString(javac);
    const QString socket = ResidentCompilerSocket(javacName);
    if (startResident)
        StartDetachedResidentCompiler(javacName, socket, kResidentIdleSeconds, kResidentStartWaitMs);
    if (!socket.isEmpty() && QFileInfo::exists(socket)) {
        const ResidentAnswer answer =
            AskResidentCompiler(socket, std::filesystem::current_path().string(), arguments, kResidentCompileMs);
        if (answer.outcome == ResidentAnswer::Outcome::Compiled) {
            PassThrough(answer.output.data(), answer.output.size());
            if (answer.exitStatus != 0) {
                error = "compile failed";
                return false;
            }
            return true;
        }
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // An argument list, no shell: the file name is never interpreted.
    QStringList qarguments;
    for (const std::string& a : arguments)
        qarguments << QString::fromStdString(a);
    process.start(javacName, qarguments);
    if (!process.waitForStarted(30000)) {
        error = "cannot start " + javac;
        return false;
    }
    process.closeWriteChannel();
    while (!process.waitForFinished(200)) {
        QByteArray out = process.readAll();
        PassThrough(out.constData(), static_cast<size_t>(out.size()));
        if (process.state() == QProcess::NotRunning)
            break;
    }
    QByteArray out = process.readAll();
    PassThrough(out.constData(), static_cast<size_t>(out.size()));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "compile failed";
        return false;
    }
    return true;
}

void UseStderrForStatus() { SetStatusSink(&Sink()); }

