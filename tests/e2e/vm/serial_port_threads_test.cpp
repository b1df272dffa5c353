// The hardware serial port handed between threads as the window hands it: opened and driven by a
// build job's worker, used by the window's thread while the worker waits (the debugger's start),
// then read by the window's receive timer, and opened again by the next job. The module is the
// virtual one behind a pseudo terminal.
// Before any Qt header: Qt's keyword macros (slots, signals) clash with names of the module's code.
#include "jdk_expected.h"
#include "pty_module.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <pty.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "app/eerror.h"
#include "device/tsxcomm.h"
#include "linker/ctov_linker.h"
#include "platform/comm_port_router.h"
#include "platform/port_map.h"

namespace {

// Qt's complaints about an object used from a thread it does not belong to.
QMutex warningsMutex;
QStringList threadWarnings;

void CatchThreadWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && text.contains(QLatin1String("thread"), Qt::CaseInsensitive)) {
        QMutexLocker lock(&warningsMutex);
        threadWarnings << text;
    }
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Runs work on a new worker thread and waits for it in an event loop, as the window waits for a job.
void RunJob(const std::function<void()>& work)
{
    std::unique_ptr<QThread> job(QThread::create([&work] {
        try {
            work();
        } catch (const EError& e) {
            ADD_FAILURE() << "the job failed: " << e.Message();
        }
    }));
    QEventLoop loop;
    QObject::connect(job.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    job->start();
    loop.exec();
    job->wait();
}

// Where the port is first chosen, which makes its object: in the first job (Program, Debug,
// Download, Messages), or on the window's thread before it (Identify, Test Connection).
enum class FirstChosen { InTheJob, OnTheWindow };

class SerialPortThreads : public ::testing::TestWithParam<FirstChosen> {
protected:
    void SetUp() override
    {
        int master = -1, slave = -1;
        char name[256] = {};
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        // The module's end keeps the terminal alive; the port opens the slave by its name.
        ::close(slave);
        module = std::make_unique<PtyModule>(master);
        ASSERT_TRUE(module->Ok());
        module->PressReset();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // past the hold window: the module is idle
        previous = SetPortList(&map);
        settings.fixedPort = map.AddLocation(name);
        router = std::make_unique<CommPortRouter>(nullptr);
        comm = std::make_unique<TSXComm>(*router, DeviceClock::System(), settings);
        comm->SetTerminal(&terminal);
        {
            QMutexLocker lock(&warningsMutex);
            threadWarnings.clear();
        }
        previousHandler = qInstallMessageHandler(CatchThreadWarnings);
    }
    void TearDown() override
    {
        comm.reset();
        router.reset();
        qInstallMessageHandler(previousHandler);
        SetPortList(previous);
        module.reset();
    }
    // The window's receive timer: chunks go to the link until the program ends.
    void ServeOnThisThread(int seconds)
    {
        router->AttachChunkHandler([this](const uint8_t* d, size_t n) { comm->HandleReceivedData(d, n); });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            router->PollEvents();
            if (!comm->IsRunning())
                loop.quit();
        });
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        poll.start(10);
        loop.exec();
        router->DetachChunkHandler();
    }
    // The module answers a status query (the link throws when it does not).
    bool Answers()
    {
        try {
            comm->QueryStatus();
            return true;
        } catch (const EError& e) {
            ADD_FAILURE() << e.Message();
            return false;
        }
    }
    QStringList Warnings()
    {
        QMutexLocker lock(&warningsMutex);
        return threadWarnings;
    }

    std::unique_ptr<PtyModule> module;
    PortMap map{nullptr, [] { return std::vector<PortEntry>{}; }};
    PortList* previous = nullptr;
    DeviceLinkSettings settings;
    std::unique_ptr<CommPortRouter> router;
    std::unique_ptr<TSXComm> comm;
    Terminal terminal;
    QtMessageHandler previousHandler = nullptr;
};

TEST_P(SerialPortThreads, AJobsPortIsReadByTheWindowAndOpenedAgainByTheNextJob)
{
    if (GetParam() == FirstChosen::OnTheWindow)
        router->SelectPort(settings.fixedPort);
    CTOVLinker linker;
    linker.Link(LinkSettings{"Strings", {CLASSLIB_DIR, FIXTURES_DIR}});
    std::vector<uint8_t> image(linker.Image().begin(), linker.Image().begin() + linker.ImageSize());
    QObject window;  // stands in for the window's objects on this thread

    // Over a pseudo terminal no control line exists, so the link's line test
    // and its DTR reset cannot pass; the port, the commands and the program can.
    bool opened = false, answered = false, answeredOnWindow = false;
    RunJob([&] {
        router->SelectPort(settings.fixedPort);
        opened = router->Open();
        if (!opened)
            return;
        answered = Answers();
        // The debugger starts on the window's thread while the job waits for it.
        QMetaObject::invokeMethod(
            &window, [&] { answeredOnWindow = Answers(); }, Qt::BlockingQueuedConnection);
        comm->DownloadTovFile(image.data(), image.size(), false);
        module->PressReset();
        comm->SetRunning(true);
    });
    ASSERT_TRUE(opened) << router->ErrorText();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(answeredOnWindow);

    ServeOnThisThread(10);
    EXPECT_EQ(terminal.out, Expected("Strings"));

    // The next job closes and opens the port again; the window closes it at the end.
    bool reopened = false, answeredAgain = false;
    RunJob([&] {
        comm->Close();
        reopened = router->Open();
        answeredAgain = reopened && Answers();
    });
    EXPECT_TRUE(reopened) << router->ErrorText();
    EXPECT_TRUE(answeredAgain);
    comm->Close();
    EXPECT_TRUE(Warnings().isEmpty()) << qPrintable(Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialPortThreads, ::testing::Values(FirstChosen::InTheJob, FirstChosen::OnTheWindow),
                         [](const ::testing::TestParamInfo<FirstChosen>& info) {
                             return info.param == FirstChosen::InTheJob ? "ChosenInTheJob" : "ChosenOnTheWindow";
                         });

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
