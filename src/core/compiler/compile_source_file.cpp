// Compiling one source file: the compiler's command line, its run and the outcome of its messages.

#include "compile_source_file.h"

#include "app/eerror.h"
#include "app/status.h"
#include "compiler_messages.h"
#include "process_runner.h"

// Runs the external compiler on one source file and turns what it prints into status lines.
// CompileSourceFile has the documents saved first, because the compiler reads the file from disk,
// then captures the output through the ProcessRunner and hands it to the parser, whose lines go
// straight to the status list.
std::vector<std::string> CompilerArguments(const std::string& compilerPath, const std::string& sourceFile,
                                           const std::string& classPath)
{
    return {compilerPath, "+E", "-depend", "-g", sourceFile, "-classpath", classPath};
}

std::string RunProcessCapture(ProcessRunner& runner, const std::vector<std::string>& arguments,
                              const std::string& workingDirectory, int timeoutMs)
{
    std::string output = runner.Run(arguments, workingDirectory, kCompilerOutputLimit, timeoutMs);
    // Holds the limit even if a runner returns more than it was asked for.
    if (output.size() > kCompilerOutputLimit)
        output.resize(kCompilerOutputLimit);
    const size_t zero = output.find('\0');
    if (zero != std::string::npos)
        output.resize(zero);
    return output;
}

bool CompileSourceFile(CompileHost& host, ProcessRunner& runner, const CompileRequest& request)
{
    host.SaveAllDocuments();
    const std::vector<std::string> arguments =
        CompilerArguments(request.compilerPath, request.sourceFile, request.classPath);
    if (request.traceCompiler)
        DebugPrintf("Invoking compiler: %s", request.compilerPath.c_str());

    std::string output;
    // Covers only the run, so an error thrown by the parse below is not turned into a status line
    // here.
    try {
        output = RunProcessCapture(runner, arguments, request.workingDirectory, request.timeoutMs);
    } catch (const EError& error) {
        error.Report(false);
        return true;
    }

    // The text goes in as an argument of "%s", so a percent sign in a compiler message is not
    // taken for a format.
    const bool failed = ParseCompilerOutput(output, [](const std::string& text, std::unique_ptr<TLinInfo> info) {
        StatusPrintfInfo(std::move(info), "%s", text.c_str());
    });
    host.SelectFirstStatusLine();
    if (!failed)
        host.ShowCompileSuccessful();
    return failed;
}
