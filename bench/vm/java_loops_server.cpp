/*
 * Keeps a child JDK process behind two pipes, one for requests and one for replies. Start spawns
 * it, each Run writes one line and blocks until one line comes back, and Stop closes the pipes and
 * reaps the child.
 */
#include "java_loops_server.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

JavaLoopsServer::~JavaLoopsServer()
{
    Stop();
}

bool JavaLoopsServer::Start(const char* javaExe, const char* classDir)
{
    int in[2], out[2];
    if (pipe(in) != 0)
        return false;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    const char* argv[] = {javaExe, "-Xint", "-cp", classDir, "JavaLoops", "serve", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int rc = posix_spawn(&pid_, javaExe, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies of these ends. If the parent kept out[1] open, reading replies
    // would never reach end of file after the child died.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        pid_ = -1;
        close(in[1]);
        close(out[0]);
        return false;
    }
    requests_ = fdopen(in[1], "w");
    if (!requests_)
        close(in[1]);
    replies_ = fdopen(out[0], "r");
    if (!replies_)
        close(out[0]);
    return requests_ && replies_;
}

double JavaLoopsServer::Run(const char* loop, int rounds)
{
    if (!requests_ || !replies_)
        return -1;
    char line[64];
    // Without the flush the request could sit in the stdio buffer while fgets waits for its
    // answer.
    if (std::fprintf(requests_, "%s %d\n", loop, rounds) < 0 || std::fflush(requests_) != 0 ||
        !std::fgets(line, sizeof line, replies_))
        return -1;
    char* end = nullptr;
    double nanoseconds = std::strtod(line, &end);
    // The whole line must be a number: "1250.5" passes, an empty line or "1250 ns" gives -1.
    return end != line && (*end == '\n' || *end == '\0') ? nanoseconds : -1;
}

// Closing its input ends the JDK's loop and so the process.
void JavaLoopsServer::Stop()
{
    if (requests_)
        std::fclose(requests_);
    if (replies_)
        std::fclose(replies_);
    requests_ = replies_ = nullptr;
    if (pid_ > 0)
        waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
