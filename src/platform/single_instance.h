#pragma once
// SingleInstance: one running IDE per user; a second start hands its command line to the first.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class LocalServer;

// The first start of the IDE owns a per-user local socket name and listens on
// it; a later start finds the name taken, sends its whole command line over
// the socket and ends. The command line travels as one text, the program path
// first and arguments that hold blanks in double quotes, so the receiver can
// split it exactly as the words were typed. The sender's working folder
// travels ahead of it, separated by a zero character.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { First, HandedOff, Failed };
    // When the first instance starts to take command lines.
    enum class Listening { Now, Later };

    // name: the socket name; DefaultName() unless a test wants its own.
    explicit SingleInstance(QString name = DefaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Per-user name: a socket in the user's runtime folder where there is
    // one, else a name made from the home folder. CORVANE_INSTANCE_NAME in
    // the environment replaces it (tests run beside a user's IDE without
    // meeting it).
    static QString DefaultName();

    // The command line as one text: each argument that is empty or holds a
    // blank or control character is put in double quotes.
    static QString JoinCommandLine(const QStringList& arguments);

    // Becomes the first instance (listening), or hands rawCommandLine to the
    // running one. Failed: neither worked (the caller starts as the first one).
    // With Listening::Later the first instance holds on to the name and
    // listens only at ListenNow() (once its window is out); a start in
    // between waits for that, up to its time-out, and then hands over.
    Role Start(const QString& rawCommandLine, int timeoutMs = 3000, Listening when = Listening::Now);
    // Listens after Start(..., Listening::Later); true when listening.
    bool ListenNow();

    bool IsListening() const;
    const QString& Name() const { return name_; }

signals:
    // Emitted on the listening side for each command line handed over, with
    // the working folder of the start that sent it (relative file names on
    // that command line are relative to it, not to this process's folder).
    void CommandLineReceived(const QString& rawCommandLine, const QString& workingFolder);

private:
    bool SendTo(const QString& rawCommandLine, int timeoutMs);
    bool Listen();
    void ReleaseLock();
    // Reads one handed-over command line from a connection until its end.
    void Receive(int descriptor);

    QString name_;
    std::unique_ptr<LocalServer> server_;
    // The per-name lock, held from the check until listening.
    int lockFd_ = -1;
    QString lockPath_;
};
