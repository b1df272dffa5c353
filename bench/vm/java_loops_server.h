#pragma once

#include <sys/types.h>

#include <cstdio>

// JavaLoops kept loaded on the JDK's interpreter (`java -Xint JavaLoops serve`): one loop run a request, timed.
class JavaLoopsServer {
public:
    JavaLoopsServer() = default;
    JavaLoopsServer(const JavaLoopsServer&) = delete;
    JavaLoopsServer& operator=(const JavaLoopsServer&) = delete;
    ~JavaLoopsServer();

    // Spawns the JDK (no shell; it inherits this process's CPU affinity); false when it could not be started.
    bool Start(const char* javaExe, const char* classDir);
    // Runs the loop once; its nanoseconds as the JDK timed them, or a negative value when the JDK failed.
    double Run(const char* loop, int rounds);

private:
    void Stop();

    pid_t pid_ = -1;
    FILE* requests_ = nullptr;
    FILE* replies_ = nullptr;
};
