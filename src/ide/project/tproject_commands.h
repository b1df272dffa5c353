#pragma once
// TProjectCommands: the main window's project commands (Make Project, Select Project, Project Options, Global Options).

#include <QObject>
#include <functional>

class CZORVSource;
class QDialog;
class QWidget;
class TOptionsForm;
class TProjectOptionsForm;
class TProjectOptions;

// What the commands need of the main window.
struct TProjectHost {
    std::function<CZORVSource*()> ShownPage;            // the page shown, nullptr with none
    std::function<CZORVSource*()> ProjectSource;        // the active project's page
    std::function<void(CZORVSource*)> SetProjectSource;
    std::function<void()> RefreshTabImages;
    std::function<bool()> HasDeviceSession;             // a device link exists
    std::function<void()> EndDebug;                     // ends the debug session
    // "A debug session is in progress. Abort debugging?" with Yes, No and Cancel; true for Yes.
    std::function<bool(const QString& text)> AskAbortDebugging;
    std::function<int(QDialog&)> ExecDialog;            // runs a dialog modally
};

class TProjectCommands : public QObject {
    Q_OBJECT
public:
    // optionsForm gives the global options dialog (made at its first use),
    // or is empty for none.
    TProjectCommands(QWidget* owner, TProjectHost host, std::function<TOptionsForm*()> optionsForm);

    // The project dialog, made at its first use; it shares the class-path
    // editor of the options dialog.
    TProjectOptionsForm* ProjectOptionsForm();
    // The window's side of the project commands.
    TProjectHost& Host() { return host_; }
    TOptionsForm* OptionsForm() const { return optionsForm_ ? optionsForm_() : nullptr; }

    // The options of the active project, nullptr when none is active.
    TProjectOptions* ActiveProjectOptions() const;

    // Makes the shown page a project (its project file is written at once)
    // and, when no project is active, the active one. A page without a real
    // file name cannot become a project.
    void MakeProjectExecute();
    // The shown page's project becomes the active one, after the debug-session question.
    void SelectProjectExecute();
    // The project dialog on the active project; OK writes the project file of the page shown.
    void ProjectOptionsExecute();
    // The global options dialog, modally.
    void GlobalOptionsExecute();

private:
    bool DebugSessionAllows();
    int Exec(QDialog& dialog);

    QWidget* owner_;
    TProjectHost host_;
    std::function<TOptionsForm*()> optionsForm_;
    TProjectOptionsForm* projectForm_ = nullptr;
};
