// The worker thread of the build and download jobs.

#include "build/link_thread.h"

#include <QProgressBar>

#include "app/eerror.h"
#include "build/tbuild_commands.h"
#include "build/tprogress_form.h"

// Runs one job on its own thread for the owner. StartJob stores the parameters before the thread
// starts, and run() first takes the receive handler and the terminal off the session, then calls
// the owner's routine chosen by Job, and ends with JobFinished, which puts them back. Window work
// passes through OnWindowThread, which holds the worker until the window's thread has done it. The
// finished thread deletes itself.
LinkThread::LinkThread(TBuildCommands& owner) : QThread(&owner), owner_(owner)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

LinkThread::~LinkThread() { owner_.WorkerThreadEnded(this); }

void LinkThread::StartJob(int job, bool startDebugger, bool skipDownload)
{
    Job = job;
    StartDebugger = startDebugger;
    SkipDownload = skipDownload;
    start();
}

void LinkThread::CheckTerminated()
{
    if (isInterruptionRequested())
        throw EError(ecIDE, 45);
}

void LinkThread::OnWindowThread(const std::function<void()>& work)
{
    // The direct call matters: a blocking queued call to the thread it is made from would
    // deadlock.
    if (QThread::currentThread() == owner_.thread())
        work();
    else
        QMetaObject::invokeMethod(&owner_, work, Qt::BlockingQueuedConnection);
}

void LinkThread::SetProgressMax(int maximum)
{
    OnWindowThread([this, maximum] { owner_.Progress().ProgressBar->setMaximum(maximum); });
}

void LinkThread::SetProgress(int position)
{
    // Kept on the worker's side, so it can be read without asking the window.
    ProgressValue = position;
    OnWindowThread([this, position] {
        owner_.Progress().ProgressBar->setValue(position);
        owner_.Progress().repaint();
    });
}

void LinkThread::RefreshProgress(const QString& stepText)
{
    OnWindowThread([this, stepText] {
        owner_.Progress().SetStepText(stepText);
        owner_.Progress().repaint();
    });
}

void LinkThread::StartDebuggerSync()
{
    OnWindowThread([this] { owner_.StartDebuggerSync(); });
}

void LinkThread::run()
{
    OnWindowThread([this] {
        owner_.DetachReceiveHandler();
        owner_.DisconnectTerminal();
        owner_.Progress().ProgressBar->setValue(0);
    });
    const bool showProgress = Job != kAttach;
    if (showProgress)
        OnWindowThread([this] { owner_.Progress().ShowCentred(); });
    switch (Job) {
    case kBuildAndDownload:
        owner_.BuildAndDownload(*this, StartDebugger, SkipDownload);
        break;
    case kAttach:
        owner_.AttachRoutine(*this);
        break;
    case kFileDownload:
        owner_.FileDownload(*this, StartDebugger);
        break;
    default:
        break;
    }
    if (showProgress)
        OnWindowThread([this] { owner_.Progress().hide(); });
    // The routines catch their own EError, so a failed or cancelled job still gets here and the
    // port gets its handler back.
    OnWindowThread([this] { owner_.JobFinished(Job == kAttach); });
}
