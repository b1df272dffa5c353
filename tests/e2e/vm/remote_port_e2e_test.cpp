// The device link over a remote serial port: to the virtual module behind the RFC 2217 server, and through ser2net.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "jdk_expected.h"
#include "app/eerror.h"
#include "device/program_session.h"
#include "device/tsxcomm.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"
#include "platform/comm_port_router.h"
#include "platform/port_map.h"
#include "platform/rfc2217_listener.h"
#include "platform/rfc2217_port.h"
#include "pty_module.h"
#include "vm/virtual_port.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> LinkedImage(const std::string& program)
{
    CTOVLinker linker;
    linker.Link(LinkSettings{program, {CLASSLIB_DIR, FIXTURES_DIR}});
    return std::vector<uint8_t>(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());
}

// The virtual module served on a loopback port the system picks.
struct Served {
    VirtualPort module;
    Rfc2217Listener listener{module, "test"};
    std::thread thread;
    Served()
    {
        // As corvane vm --listen serves it: the far link keeps its own real time.
        VirtualLine line = module.Line();
        line.realTime = true;
        module.SetLine(line);
        std::string error;
        EXPECT_TRUE(listener.Listen("", 0, error)) << error;
        thread = std::thread([this] { listener.Run(); });
    }
    ~Served()
    {
        listener.Stop();
        thread.join();
    }
};

// A port list of remote locations only, in force while it lives.
struct RemoteLocations {
    PortMap map{nullptr, [] { return std::vector<PortEntry>{}; }};
    PortList* previous = SetPortList(&map);
    ~RemoteLocations() { SetPortList(previous); }
    // The port number of the server at 127.0.0.1:tcpPort.
    int Loopback(int tcpPort) { return map.AddLocation("rfc2217://127.0.0.1:" + std::to_string(tcpPort)); }
};

// The link to a numbered remote port, as the IDE and the command line make it.
struct Link {
    RemoteLocations locations;
    Rfc2217Port port;
    std::unique_ptr<TSXComm> comm;
    Terminal terminal;

    explicit Link(const std::string& location)
    {
        DeviceLinkSettings settings;
        settings.fixedPort = locations.map.AddLocation(location);
        comm = std::make_unique<TSXComm>(port, DeviceClock::System(), settings);
        comm->SetTerminal(&terminal);
    }
    ~Link() { comm.reset(); }
    // Hands the module's bytes to the link until the program stops.
    void Serve(int seconds = 20)
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (comm->IsRunning() && Clock::now() < end) {
            if (!port.WaitForData(20))
                continue;
            std::vector<uint8_t> chunk;
            uint8_t b;
            while (port.BytesWaiting() > 0 && port.ReadByte(b))
                chunk.push_back(b);
            comm->HandleReceivedData(chunk.data(), chunk.size());
        }
    }
};

// A TCP connection to 127.0.0.1:port; -1 when refused.
int Dial(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket listening on 127.0.0.1 at a port the system picks (port), with
// the given queue length.
int ListenOnLoopback(int backlog, int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, backlog);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Whether the peer closes fd within ms.
bool ClosedWithin(int fd, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buffer[256];
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0)
                return true;
        }
    }
    return false;
}

TEST(RemotePortE2E, LinkProbesDownloadsAndRunsAndASecondClientIsRefused)
{
    Served served;
    Link link("rfc2217://" + served.listener.Address());
    // The full probe: the cable loop seen on DSR over the network, the held reset, the status query.
    link.comm->Open();
    EXPECT_EQ(link.comm->DeviceType, "Corvane");

    // While the link holds the module, another client is turned away at once.
    int other = Dial(served.listener.TcpPort());
    ASSERT_GE(other, 0);
    EXPECT_TRUE(ClosedWithin(other, 2000));
    ::close(other);

    std::vector<uint8_t> image = LinkedImage("Strings");
    link.comm->DownloadTovFile(image.data(), image.size(), false);
    // A held reset holds over the network too: the module keeps its window
    // open, in real time, until the hold byte comes back from the far link.
    link.comm->Reset(false);
    EXPECT_EQ(link.comm->QueryStatus().activity, kActivityHeld);
    link.comm->Reset(true);
    link.comm->SetRunning(true);
    link.Serve();
    EXPECT_EQ(link.terminal.out, Expected("Strings"));
}

TEST(RemotePortE2E, RefusedHostIsNamedInTheError)
{
    int unused;
    {
        Served served;
        unused = served.listener.TcpPort();
    }
    Link link("rfc2217://127.0.0.1:" + std::to_string(unused));
    try {
        link.comm->Open();
        FAIL() << "connected to a closed port";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 6);
        EXPECT_NE(e.ReportText().find("127.0.0.1:" + std::to_string(unused)), std::string::npos) << e.ReportText();
        EXPECT_NE(e.ReportText().find("refused"), std::string::npos) << e.ReportText();
    }
}

// A host that takes no connection: a listening socket whose queue is full
// drops every further connection request unanswered, as an address that
// nothing answers at does.
class SilentHost {
public:
    SilentHost()
    {
        listenFd_ = ListenOnLoopback(0, port_);
        queued_ = Dial(port_);  // fills the queue; never accepted
    }
    ~SilentHost()
    {
        ::close(queued_);
        ::close(listenFd_);
    }
    int Port() const { return port_; }

private:
    int listenFd_ = -1, queued_ = -1, port_ = 0;
};

TEST(RemotePortE2E, APortSearchGivesUpOnASilentHostSoonerThanAnExplicitOpen)
{
    SilentHost host;
    RemoteLocations locations;
    CommPortRouter router(nullptr);
    router.SelectPort(locations.Loopback(host.Port()));
    // The automatic choice and Identify try it with the search's open, a
    // connection to a named port waits its full time.
    EXPECT_FALSE(router.OpenForSearch());
    EXPECT_NE(router.ErrorText().find("no answer from the host within 1.5 s"), std::string::npos) << router.ErrorText();
    EXPECT_FALSE(router.Open());
    EXPECT_NE(router.ErrorText().find("no answer from the host within 5 s"), std::string::npos) << router.ErrorText();
}

// A server that takes the connection and then says nothing: the system
// completes the handshake for a listening socket that never accepts.
class MuteServer {
public:
    MuteServer()
    {
        listenFd_ = ListenOnLoopback(4, port_);
    }
    ~MuteServer() { ::close(listenFd_); }
    int Port() const { return port_; }

private:
    int listenFd_ = -1, port_ = 0;
};

TEST(RemotePortE2E, APortSearchGivesUpOnAServerThatNeverNegotiatesSoonerThanAnExplicitOpen)
{
    MuteServer server;
    RemoteLocations locations;
    CommPortRouter router(nullptr);
    router.SelectPort(locations.Loopback(server.Port()));
    const auto start = Clock::now();
    EXPECT_FALSE(router.OpenForSearch());
    // The whole open is bounded, not only the connection: well short of the explicit open's 5 s.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4000));
    EXPECT_NE(router.ErrorText().find("did not take the line settings (28800 baud, 8N1, no flow control) within 2.5 s"),
              std::string::npos)
        << router.ErrorText();
    EXPECT_FALSE(router.Open());
    EXPECT_NE(router.ErrorText().find("within 5 s"), std::string::npos) << router.ErrorText();
}

// A peer between the link and the server that hangs up after passing on limit bytes
// from the link, or when told to (HangUp).
class HangingUpPeer {
public:
    HangingUpPeer(int serverPort, size_t limit) : serverPort_(serverPort), limit_(limit)
    {
        listenFd_ = ListenOnLoopback(4, port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~HangingUpPeer()
    {
        stop_ = true;
        thread_.join();
        ::close(listenFd_);
    }
    int Port() const { return port_; }
    // Ends the connection that is open now.
    void HangUp() { hangUp_ = true; }

private:
    void Run()
    {
        while (!stop_) {
            pollfd l{listenFd_, POLLIN, 0};
            if (::poll(&l, 1, 50) <= 0)
                continue;
            int client = ::accept(listenFd_, nullptr, nullptr);
            int server = Dial(serverPort_);
            size_t passed = 0;
            while (!stop_ && server >= 0) {
                if (hangUp_.exchange(false)) {
                    hungUpAt = Clock::now();
                    break;
                }
                pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
                if (::poll(p, 2, 50) <= 0)
                    continue;
                char buffer[512];
                if (p[0].revents) {
                    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    ::send(server, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
                    passed += static_cast<size_t>(n);
                    if (passed >= limit_)
                        break;
                }
                if (p[1].revents) {
                    ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    ::send(client, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
                }
            }
            ::close(client);
            if (server >= 0)
                ::close(server);
        }
    }

public:
    std::atomic<Clock::time_point> hungUpAt{Clock::time_point()};

private:
    int serverPort_;
    size_t limit_;
    std::atomic<bool> hangUp_{false};
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(RemotePortE2E, PeerThatClosesMidDownloadEndsInAReadErrorAndTheNextConnectionWorks)
{
    Served served;
    std::vector<uint8_t> image = LinkedImage("Strings");
    {
        // Each connection passes on 1000 bytes of the link's: all of the probe's, part of the download.
        HangingUpPeer peer(served.listener.TcpPort(), 1000);
        Link link("rfc2217://127.0.0.1:" + std::to_string(peer.Port()));
        try {
            link.comm->Open();
        } catch (const EError& e) {
            FAIL() << e.ReportText();
        }
        const auto start = Clock::now();
        try {
            link.comm->DownloadTovFile(image.data(), image.size(), false);
            FAIL() << "the download went through a closed connection";
        } catch (const EError& e) {
            EXPECT_TRUE(e.Number() == 8 || e.Number() == 22) << e.ReportText();
        }
        // Within the block acknowledgement's time-out of 2 s (and no hang).
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
    }
    Link again("rfc2217://" + served.listener.Address());
    again.comm->Open();
    again.comm->DownloadTovFile(image.data(), image.size(), false);
    again.comm->Reset(true);
    again.comm->SetRunning(true);
    again.Serve();
    EXPECT_EQ(again.terminal.out, Expected("Strings"));
}

TEST(RemotePortE2E, PeerThatClosesWhileTheProgramRunsEndsTheRunAtOnce)
{
    Served served;
    // The run's connection is cut at the first turn of serving the running program,
    // which then waits for input; a time-based cut could land in the download on a busy machine.
    HangingUpPeer peer(served.listener.TcpPort(), SIZE_MAX);
    RemoteLocations locations;
    DeviceLinkSettings settings;
    settings.fixedPort = locations.Loopback(peer.Port());
    Rfc2217Port port;
    {
        ProgramSession session(port, settings);
        Terminal terminal;
        session.SetTerminal(&terminal);
        session.SetProgram(LinkProgram(LinkSettings{"EchoLine", {CLASSLIB_DIR, TERMINAL_FIXTURES_DIR}}));
        bool cut = false;
        session.SetLimitCheck([&] {
            if (!cut) {
                cut = true;
                peer.HangUp();
            }
            return false;
        });
        SessionOutcome outcome = session.RunProgram(15000, false);
        const auto ended = Clock::now();
        EXPECT_EQ(outcome.kind, SessionOutcome::Kind::LinkLost);
        EXPECT_EQ(outcome.stage, SessionOutcome::Stage::Run);
        ASSERT_TRUE(outcome.error);
        // A read error, or a write error when the link was answering the program's input request.
        EXPECT_TRUE(outcome.error->Number() == 8 || outcome.error->Number() == 7) << outcome.error->ReportText();
        ASSERT_NE(peer.hungUpAt.load(), Clock::time_point());
        EXPECT_LT(ended - peer.hungUpAt.load(), std::chrono::seconds(2));
    }
}

// --- Debian's ser2net on a pseudo-terminal pair made by socat ---

bool OnPath(const std::string& name, std::string& path)
{
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/bin", "/usr/local/sbin"}) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) {
            path = p.string();
            return true;
        }
    }
    return false;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 20; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A loopback TCP port that was free a moment ago.
int FreePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST(RemotePortE2E, Ser2netServesThePseudoTerminalOfTheModule)
{
    std::string ser2net, socat;
    if (!OnPath("ser2net", ser2net) || !OnPath("socat", socat))
        GTEST_SKIP() << "ser2net or socat is not installed (scripts/install-deps.sh installs both)";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("corvane-ser2net-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string dev = (dir / "dev").string(), far = (dir / "far").string();
    pid_t socatPid = Spawn({socat, "pty,raw,echo=0,link=" + dev, "pty,raw,echo=0,link=" + far},
                           (dir / "socat.log").string());
    for (int i = 0; i < 100 && !(std::filesystem::exists(dev) && std::filesystem::exists(far)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(far)) << "socat made no pseudo terminals";

    // ser2net 4 reads YAML: a Telnet accepter with the COM-PORT-OPTION on a loopback port.
    const int tcpPort = FreePort();
    {
        std::ofstream yaml(dir / "ser2net.yaml");
        yaml << "connection: &module\n"
             << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << tcpPort << "\n"
             << "  connector: serialdev," << dev << ",28800n81,local\n"
             << "  options:\n"
             << "    kickolduser: false\n";
    }
    pid_t ser2netPid = Spawn({ser2net, "-d", "-c", (dir / "ser2net.yaml").string(), "-P", (dir / "pid").string()},
                             (dir / "ser2net.log").string());
    struct Cleanup {
        pid_t a, b;
        std::filesystem::path dir;
        ~Cleanup()
        {
            Stop(a);
            Stop(b);
            std::filesystem::remove_all(dir);
        }
    } cleanup{ser2netPid, socatPid, dir};
    for (int i = 0; i < 100; ++i) {
        int fd = Dial(tcpPort);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    PtyModule module(far);
    ASSERT_TRUE(module.Ok());
    module.PressReset();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // past the hold window: the module is idle

    Link link("rfc2217://127.0.0.1:" + std::to_string(tcpPort));
    // ser2net takes the module's line: 28800 baud, 8N1, no flow control.
    ASSERT_TRUE(link.port.OpenLocation("rfc2217://127.0.0.1:" + std::to_string(tcpPort))) << link.port.ErrorText();
    // Over a pseudo terminal no control line exists, so the link's line test and
    // its DTR reset cannot pass; the byte layer, the commands and the program can.
    link.comm->QueryStatus();
    // The image holds bytes 7D, 7E and FF: escapes and the doubled IAC both ways, through every echo.
    std::vector<uint8_t> image = LinkedImage("Strings");
    size_t iacs = 0;
    for (uint8_t b : image)
        iacs += b == 0xFF;
    EXPECT_GT(iacs, 0u);
    link.comm->DownloadTovFile(image.data(), image.size(), false);
    module.PressReset();
    link.comm->SetRunning(true);
    link.Serve();
    EXPECT_EQ(link.terminal.out, Expected("Strings"));
}

} // namespace
