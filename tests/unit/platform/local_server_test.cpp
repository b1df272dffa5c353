// The local socket server behind the single-instance hand-off: a socket only its user may reach, names it must not take.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/local_server.h"
#include "platform/local_socket.h"

namespace {

class LocalServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    QString Path(const char* name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(LocalServerTest, ListensOnASocketOnlyItsUserMayReachAndRemovesItWhenClosed)
{
    LocalServer server;
    ASSERT_TRUE(server.Listen(Path("ide")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("ide")).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0077, 0u) << std::oct << info.st_mode;
    // Nothing of the making is left beside the name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"ide"});

    int accepted = -1;
    QObject::connect(&server, &LocalServer::Connected, [&](int fd) { accepted = fd; });
    LocalSocket client;
    ASSERT_TRUE(client.Connect(Path("ide"), 1000));
    ASSERT_TRUE(client.WriteAll(std::string("folder\0line", 11), 1000));
    client.Close();
    QElapsedTimer clock;
    clock.start();
    while (accepted < 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_GE(accepted, 0);
    LocalSocket peer(accepted);
    std::string got;
    while (peer.ReadSome(got, 1000) == LocalSocket::Read::Data) {
    }
    EXPECT_EQ(got, std::string("folder\0line", 11));

    server.Close();
    EXPECT_FALSE(QFile::exists(Path("ide")));
    EXPECT_FALSE(LocalSocket().Connect(Path("ide"), 100));
}

TEST_F(LocalServerTest, ANameAlreadyThereIsKeptAndASuccessorsSocketOutlivesTheFirst)
{
    // A file left on the name (or a live server's socket) is never replaced.
    {
        QFile left(Path("taken"));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("left");
    }
    LocalServer server;
    EXPECT_FALSE(server.Listen(Path("taken")));
    QFile left(Path("taken"));
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), QByteArray("left"));

    // The first server's name was taken over by another: closing the first
    // leaves the other's socket in place.
    LocalServer first;
    ASSERT_TRUE(first.Listen(Path("ide")));
    ASSERT_TRUE(LocalServer::Remove(Path("ide")));
    LocalServer second;
    ASSERT_TRUE(second.Listen(Path("ide")));
    first.Close();
    EXPECT_TRUE(LocalSocket().Connect(Path("ide"), 1000));
}

TEST_F(LocalServerTest, AClientMeetsNothingOrSilenceWithinItsTime)
{
    LocalSocket client;
    EXPECT_FALSE(client.Connect(Path("nobody"), 100));
    EXPECT_FALSE(client.Connect(QString(200, QLatin1Char('x')), 100));  // longer than a socket name can be

    LocalServer server;
    ASSERT_TRUE(server.Listen(Path("quiet")));
    ASSERT_TRUE(client.Connect(Path("quiet"), 1000));
    std::string got;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client.ReadSome(got, 100), LocalSocket::Read::TimedOut);
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_TRUE(got.empty());
}

}  // namespace
