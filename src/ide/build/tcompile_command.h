#pragma once
// TCompileCommand: the window's Compile command and the compile host of the build commands.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "compiler/compile_source_file.h"
#include "compiler/process_runner.h"

class CZORVSource;
class ResidentCompiler;
class TEditorForm;

// Compiles a document with the external compiler named by CompilerPath:
// the messages land in the window's message list with their locations, and
// a compile without errors shows "Compile Successful" in the fourth
// status-bar panel. A child of the window; the host calls may come from
// another thread and are then carried out on the window's thread.
class TCompileCommand : public QObject, public CompileHost {
    Q_OBJECT
public:
    // classPath gives the class path of a build: the active project's, else the global one.
    TCompileCommand(TEditorForm& form, std::function<std::string()> classPath,
                    std::unique_ptr<ProcessRunner> runner = nullptr);
    ~TCompileCommand() override;

    // Compile: clears the messages, saves the active document and compiles it.
    void CompileFileExecute();
    // Compiles the file of page; true when the compile failed.
    bool CompileSourceFile(CZORVSource& page);
    // The same by the source's path: the build job's way, since the user may
    // close the page while the job runs.
    bool CompileSourceFile(const std::string& sourceFile);

    // When CompilerPath names bundledCompiler (the corvane-javac beside the
    // IDE), compiles from now on go to a resident compiler started just after
    // the window has first shown, which ends with this command; another
    // compiler is run one-shot as before. Returns the resident compiler
    // (for those who wait until it listens), or nullptr when none is used.
    ResidentCompiler* UseResidentCompiler(const std::string& bundledCompiler);

    // CompileHost
    void SaveAllDocuments() override;
    void SelectFirstStatusLine() override;
    void ShowCompileSuccessful() override;

    // How long the compiler may run (tests shorten it).
    int timeoutMs = kCompilerTimeoutMs;

private:
    void OnWindowThread(const std::function<void()>& work);

    TEditorForm& form_;
    std::function<std::string()> classPath_;
    std::unique_ptr<ProcessRunner> runner_;
};
