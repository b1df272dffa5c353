// One request to the resident compiler over a local socket.

#include "resident_compiler_client.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include "compiler/resident_protocol.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

ResidentAnswer AskResidentCompiler(const QString& socket, const std::string& workingFolder,
                                   const std::vector<std::string>& arguments, int timeoutMs, int hangMs)
{
    using Outcome = ResidentAnswer::Outcome;
    ResidentAnswer answer;
    if (socket.isEmpty())
        return answer;
    QLocalSocket connection;
    connection.connectToServer(socket);
    // A listening socket accepts at once, even when its server does not run.
    if (!connection.waitForConnected(hangMs))
        return answer;

    const std::string request = EncodeResidentRequest(workingFolder, arguments);
    connection.write(request.data(), static_cast<qint64>(request.size()));

    QElapsedTimer clock;
    clock.start();
    ResidentReplyReader reply;
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            answer.outcome = Outcome::TimedOut;
            return answer;
        }
        if (connection.bytesAvailable() == 0 &&
            !connection.waitForReadyRead(static_cast<int>(std::min<qint64>(left, hangMs))) &&
            connection.bytesAvailable() == 0) {
            if (connection.state() != QLocalSocket::ConnectedState)
                return answer;  // Unreachable: the server went away mid-request
            answer.outcome = clock.elapsed() >= timeoutMs ? Outcome::TimedOut : Outcome::Hung;
            return answer;
        }
        const QByteArray data = connection.readAll();
        switch (reply.Feed(data.constData(), static_cast<size_t>(data.size()))) {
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
    QLocalSocket connection;
    connection.connectToServer(socket);
    if (!connection.waitForConnected(hangMs))
        return false;
    // A live server greets every connection with a sign of life.
    if (connection.bytesAvailable() == 0 && !connection.waitForReadyRead(hangMs))
        return false;
    char first = 0;
    return connection.read(&first, 1) == 1 && first == 'W';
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
    return false;
}
