#pragma once
// LocalServer: listens on a Unix-domain socket that only this user may connect to and hands out each connection.

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// Plain POSIX with a socket notifier on the owner's event loop. The socket
// file is made with no rights for anyone but the owner before it gets its
// name, so no other user can ever connect to it.
class LocalServer : public QObject {
    Q_OBJECT
public:
    explicit LocalServer(QObject* parent = nullptr);
    ~LocalServer() override;

    // Listens on name (a name without a folder lives in the temporary
    // folder). False when something already has the name (a live server or
    // a file left behind) or the socket cannot be made.
    bool Listen(const QString& name);
    bool IsListening() const { return fd_ >= 0; }
    // Stops listening and removes the socket file, if it is still this one.
    void Close();
    // Removes whatever has the name (a socket left by a process that ended).
    static bool Remove(const QString& name);

signals:
    // A connection came in; the receiver owns the descriptor (close it, or
    // hand it to a LocalSocket).
    void Connected(int descriptor);

private:
    void AcceptAll();

    int fd_ = -1;
    QString path_;
    unsigned long inode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};
