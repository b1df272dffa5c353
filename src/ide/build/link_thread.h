#pragma once
// LinkThread: the worker thread that runs one build, attach or download job over the program session.

#include <QThread>
#include <functional>

#include "device/sxcomm_links.h"

class TBuildCommands;

// Runs one job on its own thread and frees itself at its end. The steps that
// touch windows are handed to the window's thread, and the worker waits for
// each; the window's thread never waits on the worker without serving those.
class LinkThread : public QThread, public JobLink {
    Q_OBJECT
public:
    enum JobKind { kBuildAndDownload = 0, kAttach = 1, kFileDownload = 2 };

    explicit LinkThread(TBuildCommands& owner);
    // Clears the owner's WorkerThread.
    ~LinkThread() override;

    int Job = kBuildAndDownload;
    bool StartDebugger = false;
    bool SkipDownload = false;
    int ProgressValue = 0;

    // Stores the job and starts the thread.
    void StartJob(int job, bool startDebugger, bool skipDownload);

    // JobLink: raises IDE 45 "Action terminated by user." once cancelling was asked for.
    void CheckTerminated() override;
    void SetProgressMax(int maximum) override;
    void SetProgress(int position) override;
    // Shows the step text in the progress window and repaints it.
    void RefreshProgress(const QString& stepText);
    // Starts the debugger on the window's thread.
    void StartDebuggerSync();

    // Runs work on the window's thread and waits for it (at once when already there).
    void OnWindowThread(const std::function<void()>& work);

protected:
    // Execute: detach the receive handler, run the job's routine, attach it again.
    void run() override;

private:
    TBuildCommands& owner_;
};
