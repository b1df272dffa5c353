#pragma once
// ResidentCompiler: keeps one compiler process running for the IDE and runs compiles through it.

#include <QObject>
#include <QString>
#include <atomic>

#include "compiler/process_runner.h"
#include "resident_compiler_client.h"

class QProcess;

// Start() starts corvane-javac as a server in the background; the server
// ends with this object (its input closes, then it is killed). Run() hands
// a compile of that compiler to the server and returns its output, the same
// bytes a one-shot run writes; a compile of any other program, a server not
// yet ready, and a request that does not reach it, finds it crashed or hung
// or out of time, run one-shot instead, and the last four restart the
// server. The output and errors are those of QtProcessRunner. Run may be
// called on any thread; the server process belongs to this object's thread.
class ResidentCompiler : public QObject, public ProcessRunner {
    Q_OBJECT
public:
    explicit ResidentCompiler(QString compilerPath, QObject* parent = nullptr);
    ~ResidentCompiler() override;

    // Starts the server unless it runs; needs a private socket folder
    // (nothing is started without one).
    void Start();

    std::string Run(const std::vector<std::string>& arguments, const std::string& workingDirectory, size_t maxBytes,
                    int timeoutMs) override;

    // Waits, handling events, until the server listens (or another server
    // already serves this compiler); false after timeoutMs.
    bool WaitUntilReady(int timeoutMs);
    // The server's process id (0 when none runs).
    qint64 ServerProcessId() const;
    QString SocketPath() const { return socket_; }
    // Compiles answered by the server.
    int ResidentCompiles() const { return residentCompiles_; }

    // The longest silence of a live server (tests shorten it).
    int hangMs = kResidentHangMs;

private:
    // Ends the server, whatever state it is in, and starts a new one (on this object's thread).
    void Restart();
    void ServerFinished(int exitCode);
    bool IsOwnCompiler(const std::string& program) const;

    const QString compilerPath_;
    const QString canonicalCompiler_;
    const QString socket_;
    QProcess* server_ = nullptr;
    std::atomic<bool> ready_{false};
    std::atomic<int> residentCompiles_{0};
    int restarts_ = 0;
};
