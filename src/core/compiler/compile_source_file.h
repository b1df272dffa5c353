#pragma once
// Compiling one source file with the external compiler: command line, run, messages, outcome.

#include <string>
#include <vector>

class ProcessRunner;

// What a compile needs from the window it runs for. Implementations called
// from another thread hand the work to the window's thread and wait.
class CompileHost {
public:
    virtual ~CompileHost() = default;
    // Saves every open document; swallows its own errors (the compile then
    // goes on with the files as they are on disk).
    virtual void SaveAllDocuments() = 0;
    // Selects the first line of the status list when it holds any.
    virtual void SelectFirstStatusLine() = 0;
    // Shows "Compile Successful" in the fourth status-bar panel.
    virtual void ShowCompileSuccessful() = 0;
};

// Keeps the output below the capture buffer of 60,000 bytes with its ending zero.
inline constexpr size_t kCompilerOutputLimit = 59999;
// How long the compiler may run.
inline constexpr int kCompilerTimeoutMs = 120000;

// One compile: the file, the compiler and the class path it is given.
struct CompileRequest {
    std::string sourceFile;
    std::string compilerPath;
    std::string classPath;         // the active project's, else the global one
    std::string workingDirectory;  // the IDE's executable folder
    bool traceCompiler = false;    // debugLinker: trace the compiler path
    int timeoutMs = kCompilerTimeoutMs;
};

// The compiler's arguments: PATH +E -depend -g FILE -classpath CLASSPATH.
std::vector<std::string> CompilerArguments(const std::string& compilerPath, const std::string& sourceFile,
                                           const std::string& classPath);

// Runs the command and returns what it wrote (standard output, then
// standard error), at most kCompilerOutputLimit bytes, ending at the first
// zero byte. Raises IDE 33 or IDE 34 as ProcessRunner::Run does.
std::string RunProcessCapture(ProcessRunner& runner, const std::vector<std::string>& arguments,
                              const std::string& workingDirectory, int timeoutMs = kCompilerTimeoutMs);

// Saves all documents, runs the compiler on the request's file and adds its
// messages to the status list through the line printers. Returns true when
// the compile failed: a message held "Error:" or "Syntax:", or the compiler
// could not be run or read (then reported as one status line). IDE 21 for
// output it cannot decode goes to the caller.
bool CompileSourceFile(CompileHost& host, ProcessRunner& runner, const CompileRequest& request);
