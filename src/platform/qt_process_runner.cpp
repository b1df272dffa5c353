// Running a program with QProcess: start, read while it runs, time-out, outcome.

#include "qt_process_runner.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>

#include "app/eerror.h"

namespace {

// How long one wait for output or the end lasts before the buffers are drained.
constexpr int kSliceMs = 50;
constexpr int kKillWaitMs = 5000;

// Appends what is waiting to kept, as far as the cap allows; the rest is dropped.
void Drain(const QByteArray& data, std::string& kept, size_t cap)
{
    const size_t room = cap > kept.size() ? cap - kept.size() : 0;
    kept.append(data.constData(), std::min(room, static_cast<size_t>(data.size())));
}

} // namespace

std::string QtProcessRunner::Run(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                                 size_t maxBytes, int timeoutMs)
{
    if (arguments.empty() || arguments.front().empty())
        throw EError(ecIDE, 33, "Could not create process");
    QStringList rest;
    for (size_t i = 1; i < arguments.size(); ++i)
        rest << QString::fromStdString(arguments[i]);

    QProcess process;
    process.setProgram(QString::fromStdString(arguments.front()));
    process.setArguments(rest);
    if (!workingDirectory.empty())
        process.setWorkingDirectory(QString::fromStdString(workingDirectory));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        throw EError(ecIDE, 33, "Could not create process");

    // Standard output comes first; both are kept up to the whole cap so the
    // standard error can fill what the standard output leaves.
    std::string out;
    std::string err;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(kSliceMs);
        if (process.error() == QProcess::ReadError)
            throw EError(ecIDE, 34, static_cast<int>(QProcess::ReadError));
        Drain(process.readAllStandardOutput(), out, maxBytes);
        Drain(process.readAllStandardError(), err, maxBytes);
        if (ended)
            break;
        if (clock.elapsed() >= timeoutMs) {
            process.kill();
            process.waitForFinished(kKillWaitMs);
            throw EError(ecIDE, 33, "Timeout");
        }
    }
    if (process.exitStatus() == QProcess::CrashExit)
        throw EError(ecIDE, 33, "Process ended abnormally");
    Drain(QByteArray::fromStdString(err), out, maxBytes);
    return out;
}
