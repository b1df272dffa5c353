#pragma once
// AskResidentCompiler: hands one compile to the resident compiler over its socket and waits for the reply.

#include <QString>
#include <string>
#include <vector>

// How one request to the resident compiler went.
struct ResidentAnswer {
    enum class Outcome {
        Compiled,     // the server compiled: exitStatus and output hold the result
        Unreachable,  // no server listens, or the connection broke before the reply
        Hung,         // the server stopped answering (no sign of life within the hang limit)
        TimedOut,     // the compile ran longer than the compile's time limit
        Refused,      // the server did not compile the request (output: its reason)
    };
    Outcome outcome = Outcome::Unreachable;
    int exitStatus = 0;
    std::string output;
};

// The longest silence of a live server: it shows it lives every 200 ms.
inline constexpr int kResidentHangMs = 2000;

// Sends workingFolder and arguments (those after the program) to the server
// at socket and waits for the reply: at most hangMs for each sign of life
// and timeoutMs for the whole compile. Blocking; may be called on any thread.
ResidentAnswer AskResidentCompiler(const QString& socket, const std::string& workingFolder,
                                   const std::vector<std::string>& arguments, int timeoutMs,
                                   int hangMs = kResidentHangMs);

// True when a resident compiler listens on socket and shows within hangMs
// that it lives.
bool ResidentCompilerAnswers(const QString& socket, int hangMs = kResidentHangMs);

// Starts the compiler as a resident server of its own (not a child of this
// process: it serves later commands too, and ends after idleSeconds without
// a request) unless one answers at socket, and waits at most waitMs for it
// to answer. True when one answers.
bool StartDetachedResidentCompiler(const QString& compilerPath, const QString& socket, int idleSeconds, int waitMs);
