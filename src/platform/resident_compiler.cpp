// The resident compiler: its server process, the hand-over of compiles and the one-shot fallback.

#include "resident_compiler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "app/eerror.h"
#include "qt_process_runner.h"
#include "resident_compiler_socket.h"

namespace {
// How the server says it gave way to one that already serves its compiler.
constexpr int kExitOtherServer = 3;
// How often a server that ends by itself is started again in one session.
constexpr int kMaxRestarts = 5;
constexpr int kEndWaitMs = 2000;
}  // namespace

ResidentCompiler::ResidentCompiler(QString compilerPath, QObject* parent)
    : QObject(parent), compilerPath_(std::move(compilerPath)),
      canonicalCompiler_(QFileInfo(compilerPath_).canonicalFilePath()),
      socket_(ResidentCompilerSocket(compilerPath_))
{
}

ResidentCompiler::~ResidentCompiler()
{
    if (!server_)
        return;
    server_->disconnect(this);
    // Its input ending tells a listening server to go, and it removes its
    // socket; one still starting up, or one that does not go, is ended.
    server_->closeWriteChannel();
    if (!ready_ || !server_->waitForFinished(kEndWaitMs)) {
        server_->kill();
        server_->waitForFinished(kEndWaitMs);
    }
}

void ResidentCompiler::Start()
{
    if (socket_.isEmpty() || (server_ && server_->state() != QProcess::NotRunning))
        return;
    ready_ = false;
    if (server_)
        server_->deleteLater();  // Start may run inside its finished signal
    server_ = new QProcess(this);
    server_->setProgram(compilerPath_);
    server_->setArguments({QStringLiteral("--serve"), socket_, QStringLiteral("--end-with-stdin")});
    server_->setProcessChannelMode(QProcess::SeparateChannels);
    server_->setStandardErrorFile(QProcess::nullDevice());
    QProcess* process = server_;
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process->readAllStandardOutput().contains("ready"))
            ready_ = true;
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode) {
        if (process == server_)
            ServerFinished(exitCode);
    });
    server_->start();
}

void ResidentCompiler::ServerFinished(int exitCode)
{
    if (exitCode == kExitOtherServer) {
        // Another server (of a command line) serves this compiler: use it.
        ready_ = true;
        return;
    }
    ready_ = false;
    if (restarts_ < kMaxRestarts) {
        ++restarts_;
        Start();
    }
}

void ResidentCompiler::Restart()
{
    ready_ = false;
    if (server_) {
        server_->disconnect(this);
        server_->kill();
        server_->waitForFinished(kEndWaitMs);
    }
    if (restarts_ >= kMaxRestarts)
        return;
    ++restarts_;
    Start();
}

bool ResidentCompiler::WaitUntilReady(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready_) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        // The server's output and end arrive as events; wait for them without spinning.
        QEventLoop slice;
        QTimer::singleShot(10, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return true;
}

qint64 ResidentCompiler::ServerProcessId() const
{
    return server_ && server_->state() != QProcess::NotRunning ? server_->processId() : 0;
}

bool ResidentCompiler::IsOwnCompiler(const std::string& program) const
{
    return !canonicalCompiler_.isEmpty() &&
           QFileInfo(QString::fromStdString(program)).canonicalFilePath() == canonicalCompiler_;
}

std::string ResidentCompiler::Run(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                                  size_t maxBytes, int timeoutMs)
{
    if (ready_ && !arguments.empty() && IsOwnCompiler(arguments.front())) {
        const std::string folder =
            workingDirectory.empty() ? QDir::currentPath().toStdString()
                                     : QDir(QString::fromStdString(workingDirectory)).absolutePath().toStdString();
        ResidentAnswer answer = AskResidentCompiler(
            socket_, folder, std::vector<std::string>(arguments.begin() + 1, arguments.end()), timeoutMs, hangMs);
        if (answer.outcome == ResidentAnswer::Outcome::Compiled) {
            ++residentCompiles_;
            if (answer.output.size() > maxBytes)
                answer.output.resize(maxBytes);
            return answer.output;
        }
        // Crashed, hung, gone, refusing or out of time: a new server for the
        // next compile.
        ready_ = false;
        if (QThread::currentThread() == thread())
            Restart();
        else
            QMetaObject::invokeMethod(this, [this] { Restart(); }, Qt::QueuedConnection);
        // The time limit is the compile's own: a one-shot run would get the
        // whole of it again, so a compile that used it up ends as one-shot
        // compiles end at it. Every other failure is compiled one-shot.
        if (answer.outcome == ResidentAnswer::Outcome::TimedOut)
            throw EError(ecIDE, 33, "Timeout");
    }
    QtProcessRunner oneShot;
    return oneShot.Run(arguments, workingDirectory, maxBytes, timeoutMs);
}
