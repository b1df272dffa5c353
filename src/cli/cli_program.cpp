// corvane-javac runner and class path helpers of the `corvane` device commands.

#include "cli_program.h"

#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <filesystem>

#include "app/class_path.h"
#include "app/status.h"
#include "cli_command.h"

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

bool CompileWithJavac(const std::string& file, const std::string& classPath, std::string& error)
{
    std::string javac = (std::filesystem::path(CliExecutableFolder()) / "corvane-javac").string();
    if (!std::filesystem::exists(javac)) {
        error = "corvane-javac not found beside corvane (" + javac + ")";
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // An argument list, no shell: the file name is never interpreted.
    process.start(QString::fromStdString(javac),
                  QStringList{"+E", "-depend", "-g", QString::fromStdString(file), "-classpath",
                              QString::fromStdString(classPath)});
    if (!process.waitForStarted(30000)) {
        error = "cannot start " + javac;
        return false;
    }
    process.closeWriteChannel();
    while (!process.waitForFinished(200)) {
        QByteArray out = process.readAll();
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stderr);
        if (process.state() == QProcess::NotRunning)
            break;
    }
    QByteArray out = process.readAll();
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stderr);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "compile failed";
        return false;
    }
    return true;
}

void UseStderrForStatus() { SetStatusSink(&Sink()); }

