/*
 * Carries out the project commands on the main window through the functions in TProjectHost, most
 * of which are tested before use so that a host may leave them empty. The shown page and the
 * active project's page are separate: Make and Select can turn the first into the second, while
 * Project Options edits the active one. Dialogs run through Exec, so a host that supplies
 * ExecDialog takes over their modal run.
 */
#include "project/tproject_commands.h"

#include <QWidget>

#include "app/project_file.h"
#include "options/toptions_form.h"
#include "project/tdocument_project.h"
#include "project/tproject_options_form.h"
#include "czorv_source.h"

TProjectCommands::TProjectCommands(QWidget* owner, TProjectHost host, std::function<TOptionsForm*()> optionsForm)
    : QObject(owner), owner_(owner), host_(std::move(host)), optionsForm_(std::move(optionsForm))
{
}

TProjectOptionsForm* TProjectCommands::ProjectOptionsForm()
{
    // Made once and then reused, with owner_ as parent. Without an options dialog it gets nullptr
    // and makes its own class-path editor.
    if (!projectForm_) {
        TOptionsForm* options = OptionsForm();
        projectForm_ = new TProjectOptionsForm(owner_, options ? options->ChoosePath() : nullptr);
        // Sub-dialogs opened by the form take the same route as the form itself, through Exec and
        // the host.
        projectForm_->ExecDialog = [this](QDialog& d) { return Exec(d); };
    }
    return projectForm_;
}

int TProjectCommands::Exec(QDialog& dialog) { return host_.ExecDialog ? host_.ExecDialog(dialog) : dialog.exec(); }

TProjectOptions* TProjectCommands::ActiveProjectOptions() const
{
    return host_.ProjectSource ? ProjectOptionsOf(host_.ProjectSource()) : nullptr;
}

void TProjectCommands::MakeProjectExecute()
{
    CZORVSource* page = host_.ShownPage ? host_.ShownPage() : nullptr;
    if (!page)
        return;
    // A page that already has a project keeps it unchanged, and the command goes on to the step
    // that may make it active.
    if (!page->Project() && !page->IsUntitled()) {
        TProjectOptions options = NewProjectOptions();
        options.OptionsFile = ProjectFileNameFor(page->FileName());
        options.MainFile = page->FileName();
        auto project = std::make_unique<TDocumentProject>(std::move(options));
        // The move below empties the unique_ptr, so the plain pointer is taken first; the page
        // owns the object from then on.
        TDocumentProject* raw = project.get();
        page->SetProject(std::move(project));
        raw->SaveProjectFile();
    }
    // An active project is not replaced here, so this path needs no question about a running debug
    // session.
    if (page->Project() && host_.ProjectSource && !host_.ProjectSource() && host_.SetProjectSource)
        host_.SetProjectSource(page);
    if (host_.RefreshTabImages)
        host_.RefreshTabImages();
}

bool TProjectCommands::DebugSessionAllows()
{
    if (!host_.HasDeviceSession || !host_.HasDeviceSession())
        return true;
    // With a session running, a host that cannot ask counts as a "no", and the session goes on.
    if (!host_.AskAbortDebugging || !host_.AskAbortDebugging("A debug session is in progress. Abort debugging?"))
        return false;
    if (host_.EndDebug)
        host_.EndDebug();
    return true;
}

void TProjectCommands::SelectProjectExecute()
{
    CZORVSource* page = host_.ShownPage ? host_.ShownPage() : nullptr;
    // The order matters: DebugSessionAllows may ask the user and end the session, so it runs only
    // once the page is known to have a project.
    if (page && page->Project() && DebugSessionAllows() && host_.SetProjectSource)
        host_.SetProjectSource(page);
    if (host_.RefreshTabImages)
        host_.RefreshTabImages();
}

void TProjectCommands::ProjectOptionsExecute()
{
    CZORVSource* active = host_.ProjectSource ? host_.ProjectSource() : nullptr;
    TProjectOptions* options = ProjectOptionsOf(active);
    if (!options)
        return;
    TProjectOptionsForm* projectForm = ProjectOptionsForm();
    // The form outlives this call but only borrows the options. They are taken away again after
    // the run, so it keeps no pointer into a page that may be closed later.
    projectForm->SetProjectOptions(options);
    const int result = Exec(*projectForm);
    projectForm->SetProjectOptions(nullptr);
    // On OK the form has already written its values into the active project's options, so only the
    // file remains to be written; on Cancel they are untouched.
    if (result != QDialog::Accepted)
        return;
    // OK writes the project file of the page shown. When another page than
    // the active project's is shown, the edited options reach their file
    // when their own page is saved or closed.
    if (CZORVSource* shown = host_.ShownPage ? host_.ShownPage() : nullptr)
        SaveProjectForPage(*shown);
}

void TProjectCommands::GlobalOptionsExecute()
{
    if (TOptionsForm* options = OptionsForm())
        Exec(*options);
}
