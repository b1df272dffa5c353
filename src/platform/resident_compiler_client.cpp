// One request to the resident compiler over a local socket.

#include "resident_compiler_client.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include "compiler/resident_protocol.h"
#include "local_socket.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

// Carries a compile over a connection of its own: it sends the encoded request, then feeds the
// bytes that come back to a reply reader until that names an outcome or a limit runs out. The
// answer starts as Unreachable, so an early return that sets no outcome reports that. A shorter
// exchange on the same socket only probes for a live server. Starting a detached server uses this
// probe first to avoid a second launch, then repeatedly to learn when the new one serves.
ResidentAnswer AskResidentCompiler(const QString& socket, const std::string& workingFolder,
                                   const std::vector<std::string>& arguments, int timeoutMs, int hangMs)
{
    using Outcome = ResidentAnswer::Outcome;
    ResidentAnswer answer;
    if (socket.isEmpty())
        return answer;
    LocalSocket connection;
    // A listening socket accepts at once, even when its server does not run.
    if (!connection.Connect(socket, hangMs))
        return answer;

    QElapsedTimer clock;
    clock.start();
    if (!connection.WriteAll(EncodeResidentRequest(workingFolder, arguments), std::min(timeoutMs, hangMs)))
        return answer;  // Unreachable: the server went away (or takes no request)

    ResidentReplyReader reply;
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            answer.outcome = Outcome::TimedOut;
            return answer;
        }
        std::string data;
        // Each read waits for the smaller of the two limits. With timeoutMs 60000 and hangMs 2000,
        // a silence at the start ends after 2000 ms as Hung; after 59500 ms only 500 ms are left,
        // and the same silence ends as TimedOut.
        switch (connection.ReadSome(data, static_cast<int>(std::min<qint64>(left, hangMs)))) {
        case LocalSocket::Read::Data:
            break;
        case LocalSocket::Read::TimedOut:
            answer.outcome = clock.elapsed() >= timeoutMs ? Outcome::TimedOut : Outcome::Hung;
            return answer;
        case LocalSocket::Read::Ended:
        case LocalSocket::Read::Failed:
            return answer;  // Unreachable: the server went away mid-request
        }
        // A reply may arrive split over several reads, so the reader lives outside the loop and
        // keeps what it has.
        switch (reply.Feed(data.data(), data.size())) {
        case ResidentReplyReader::State::Waiting:
            continue;
        case ResidentReplyReader::State::Compiled:
            answer.outcome = Outcome::Compiled;
            answer.exitStatus = reply.exitStatus();
            answer.output = reply.text();
            return answer;
        case ResidentReplyReader::State::Refused:
            answer.outcome = Outcome::Refused;
            answer.output = reply.text();
            return answer;
        case ResidentReplyReader::State::Malformed:
            return answer;  // Unreachable: whatever answered is no resident compiler
        }
    }
}

bool ResidentCompilerAnswers(const QString& socket, int hangMs)
{
    if (socket.isEmpty())
        return false;
    LocalSocket connection;
    if (!connection.Connect(socket, hangMs))
        return false;
    // A live server greets every connection with a sign of life.
    std::string first;
    return connection.ReadSome(first, hangMs) == LocalSocket::Read::Data && !first.empty() && first[0] == 'W';
}

bool StartDetachedResidentCompiler(const QString& compilerPath, const QString& socket, int idleSeconds, int waitMs)
{
    if (socket.isEmpty())
        return false;
    if (ResidentCompilerAnswers(socket))
        return true;
    QProcess server;
    server.setProgram(compilerPath);
    server.setArguments(
        {QStringLiteral("--serve"), socket, QStringLiteral("--idle-exit"), QString::number(idleSeconds)});
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    // The process id lets the wait below end early on Unix: signal 0 sends nothing and only tells
    // whether the process can be signalled. One last probe then decides, as another server may
    // hold the socket.
    qint64 pid = 0;
    if (!server.startDetached(&pid))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        if (QFileInfo::exists(socket) && ResidentCompilerAnswers(socket))
            return true;
#ifdef Q_OS_UNIX
        // The launcher becomes the server's JVM: its end is the server's.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0)
            return ResidentCompilerAnswers(socket);
#endif
        QThread::msleep(20);
    }
    // The launched process is not ended here, so it may still begin to serve after this false.
    return false;
}
