/*
 * Connects the main window's actions and hooks to the objects that carry them out.
 * InstallIdeServices makes the command objects in order of need: the compile command goes into the
 * build commands, and those go into the debug commands. The options dialog and the template list
 * are made at first use, through state shared between the lambdas that need them. Handlers look up
 * the active page when they run, so they follow the user from page to page.
 */
#include "services/ide_services.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <optional>
#include <QFontDialog>
#include <QStringList>
#include <QToolBar>

#include "app/eerror.h"
#include "app/options.h"
#include "app/settings_store.h"
#include "build/tbuild_commands.h"
#include "build/tcompile_command.h"
#include "build/tdebug_commands.h"
#include "teditor_form.h"
#include "tide_prompter.h"
#include "identify/identify_command.h"
#include "options/toptions_form.h"
#include "print/tzorv_printer.h"
#include "project/tdocument_project.h"
#include "project/tproject_commands.h"
#include "search/tsearch_controller.h"
#include "services/desktop_layout.h"
#include "services/help.h"
#include "services/thelp_window.h"
#include "services/open_class.h"
#include "services/tfile_drop_handler.h"
#include "services/tsplash_form.h"
#include "templates/ttemplate_list.h"
#include "debugger/tdata_view_form.h"
#include "terminal/tmessage_form.h"
#include "czorv_source.h"
#include "tzorv_tab_control.h"

namespace {

// Without a settings store nothing is saved. The debugger and terminal windows may be null here,
// while the main window is always there.
void SaveDesktop(TEditorForm& form)
{
    // A window that is not installed keeps the values the settings gave it.
    if (SettingsStore* store = GetSettingsStore())
        SaveDesktopExecute(*store, &form, form.DataViewForm, form.MessageForm);
}

}  // namespace

std::string TIdeServices::BuildClassPath() const
{
    // The leading :: picks the free function; inside this method the plain name would find the
    // member, which takes no argument. Without a form the function gets a null project source.
    return ::BuildClassPath(form ? form->ProjectSource() : nullptr);
}

// The handlers outlive this call, so they capture f or pointers copied out of s, never s itself,
// which is a local and would leave them with a dangling reference.
TIdeServices InstallIdeServices(TEditorForm& form)
{
    using A = ActionId;
    TIdeServices s;
    s.form = &form;
    TEditorForm* f = &form;

    // Options dialog.
    TOptionsFormHooks hooks;
    hooks.SaveDesktop = [f] { SaveDesktop(*f); };
    // Cancelling the font dialog leaves ok false and the editor font as it was.
    hooks.FontAndColor = [f] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, f->EditorFont, f, "Font");
        if (ok)
            f->EditorFont = font;
    };
    // pointSize() is -1 for a font whose size was set in pixels; the caller's size then stays as
    // it came in. The third argument is left unchanged too.
    hooks.EditorFont = [f](std::string& name, int& size, uint32_t&) {
        name = f->EditorFont.family().toStdString();
        if (f->EditorFont.pointSize() > 0)
            size = f->EditorFont.pointSize();
    };
    hooks.ExecDialog = [f](QDialog& d) { return f->Prompter().ExecDialog(d); };
    // The dialog is made when it is first wanted; until then it keeps the
    // editor options last shown to it, and shows them when it is made.
    struct LazyOptionsForm {
        // Once set, this pointer makes ShowEditorOptionsHook pass options straight to the dialog
        // instead of storing them.
        TOptionsForm* form = nullptr;
        std::optional<tOptions> shown;
    };
    // Shared ownership, because both the s.optionsForm function and ShowEditorOptionsHook use this
    // state after the installation has returned.
    auto lazy = std::make_shared<LazyOptionsForm>();
    s.optionsForm = [f, hooks, lazy]() -> TOptionsForm* {
        if (!lazy->form) {
            lazy->form = new TOptionsForm(f, hooks);
            // The stored options win over the global Options. If the hook ran with A and then B
            // before the first use, the dialog opens with B; if it never ran, it opens with
            // Options as they are now.
            lazy->form->ShowEditorOptions(lazy->shown ? *lazy->shown : Options);
            lazy->shown.reset();
        }
        return lazy->form;
    };
    form.ShowEditorOptionsHook = [lazy](const tOptions& o) {
        if (lazy->form)
            lazy->form->ShowEditorOptions(o);
        else
            lazy->shown = o;
    };

    // Projects.
    form.Services().LoadProject = [](const std::string& cpf, const std::string& mainFile)
        -> std::unique_ptr<CDocumentProject> { return LoadProject(cpf, mainFile); };
    TProjectHost host;
    host.ShownPage = [f] { return f->ActiveEditor(); };
    host.ProjectSource = [f] { return f->ProjectSource(); };
    host.SetProjectSource = [f](CZORVSource* page) { f->SetProjectSource(page); };
    host.RefreshTabImages = [f] { f->EditorTab->UpdateImages(); };
    // SessionState may still be empty at this point and is filled further down. It is looked up
    // through f at each call, so the later function is found, and it is tested first because
    // calling an empty std::function throws.
    host.HasDeviceSession = [f] {
        return f->Services().SessionState && f->Services().SessionState().hasDeviceLink;
    };
    // Only Yes aborts the session; No and Cancel both come back as false.
    host.AskAbortDebugging = [f](const QString& text) {
        return f->Prompter().Question(f, "Information", text,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Yes;
    };
    host.ExecDialog = [f](QDialog& d) { return f->Prompter().ExecDialog(d); };
    s.projects = new TProjectCommands(f, host, s.optionsForm);
    TProjectCommands* projects = s.projects;
    form.SetActionHandler(A::MakeProject, [projects] { projects->MakeProjectExecute(); });
    form.SetActionHandler(A::SelectProject, [projects] { projects->SelectProjectExecute(); });
    form.SetActionHandler(A::ProjectOptions, [projects] { projects->ProjectOptionsExecute(); });
    form.SetActionHandler(A::GlobalOptions, [projects] { projects->GlobalOptionsExecute(); });

    // Code templates: the list over the window, made when first shown.
    auto templateList = std::make_shared<QPointer<TTemplateList>>();
    // The QPointer turns null when the list is deleted, so the next call makes a new one. It sits
    // in a shared_ptr because this function is copied into the action handler below: with a plain
    // QPointer each copy would make its own list.
    s.templates = [f, templateList]() -> TTemplateList* {
        if (!*templateList) {
            auto* list = new TTemplateList(f, [f]() -> QsciScintilla* { return &f->ActiveDocument(); });
            if (f->ToolBar5)
                list->HideOnClicksOf(f->ToolBar5);
            f->TemplateList = list;
            *templateList = list;
        }
        return *templateList;
    };
    // The list is made even with no page open; the flag tells it whether there is one.
    form.SetActionHandler(A::ShowCodeTemplates, [f, templates = s.templates] {
        templates()->ShowCodeTemplatesExecute(f->ActiveEditor() != nullptr);
    });
    form.SetActionHandler(A::InsertTemplate, [f] { InsertTemplateExecute(f->ActiveEditor()); });

    // Find and replace.
    s.search = new TSearchController(
        f, [f]() -> QsciScintilla* { return &f->ActiveDocument(); }, [f] { return f->ActiveEditor() != nullptr; });
    // The two accessors given above differ on purpose: ActiveDocument returns a reference and so
    // cannot stand for "no page", while ActiveEditor gives null, which makes it the test for an
    // open page.
    TSearchController* search = s.search;
    form.SetActionHandler(A::FindAndReplace, [search] { search->FindAndReplaceExecute(); });
    form.SetActionHandler(A::FindAgain, [search] { search->FindAgainExecute(); });

    // Print.
    form.SetActionHandler(A::Print, [f] {
        // With no page open, Print does nothing.
        if (CZORVSource* page = f->ActiveEditor())
            PrintExecute(f, page, QString::fromStdString(page->ShortName()));
    });

    // Build commands: Compile.
    s.compile = new TCompileCommand(form, [f] { return ::BuildClassPath(f->ProjectSource()); });
    TCompileCommand* compile = s.compile;
    form.SetActionHandler(A::CompileFile, [compile] { compile->CompileFileExecute(); });

    // Link, Program, Download, Messages, Reset, Test Connection and the session they leave.
    s.build = new TBuildCommands(form, *compile);
    TBuildCommands* build = s.build;
    // Captures the build object itself, so the hook does not depend on the returned struct being
    // kept.
    form.ShutdownHook = [build] { build->Shutdown(); };
    // A window given its own session services (tests) keeps them.
    if (!form.Services().SessionState)
        form.Services().SessionState = [build] {
            // The state is put together anew at each call, so callers see the session as it is at
            // that moment and should not keep the result for later.
            TEditorFormServices::Session state;
            state.hasDeviceLink = build->HasDeviceLink();
            state.deviceRunning = build->DeviceRunning();
            state.programEnded = build->ProgramEnded();
            return state;
        };
    // As with SessionState, an EndDebug that was supplied beforehand is kept.
    if (!form.Services().EndDebug)
        form.Services().EndDebug = [build] { build->EndDebug(); };
    form.SetActionHandler(A::Link, [build] { build->LinkClick(); });
    form.SetActionHandler(A::Program, [build] { build->ProgramExecute(); });
    form.SetActionHandler(A::Debug, [build] { build->DebugExecute(); });
    form.SetActionHandler(A::Download, [build] { build->DownloadClick(); });
    form.Services().DownloadImage = [build](const QString& file) { build->DownloadFile(file); };
    form.SetActionHandler(A::ShowMessage, [build] { build->ShowMessageExecute(); });
    form.SetActionHandler(A::ResetButton, [build] { build->ToolButton1Click(); });
    form.SetActionHandler(A::TestCon, [build] { build->TestConExecute(); });
    form.SetActionHandler(A::ResumeDebug, [build] { build->ResumeDebugExecute(); });

    // Debug control: the commands of a debug session, the gutter clicks and the edits.
    s.debug = new TDebugCommands(form, *build);
    TDebugCommands* debug = s.debug;
    // The two objects need each other: the debug commands take the build commands in their
    // constructor, so the link back can be set only now.
    build->SetDebugCommands(debug);
    form.SetActionHandler(A::ToggleBreakpoint, [debug] { debug->ToggleBreakpointExecute(); });
    form.SetActionHandler(A::Run, [debug] { debug->RunButtonClick(); });
    form.SetActionHandler(A::RunToCursor, [debug] { debug->RunToCursorExecute(); });
    form.SetActionHandler(A::Stop, [debug] { debug->StopExecute(); });
    form.SetActionHandler(A::StepInto, [debug] { debug->StepButtonClick(); });
    form.SetActionHandler(A::StepOver, [debug] { debug->StepOverExecute(); });
    form.SetActionHandler(A::JogInto, [debug] { debug->JogIntoExecute(); });
    form.SetActionHandler(A::Reset, [debug] { debug->ResetExecute(); });
    form.SetActionHandler(A::ExitDebugger, [debug] { debug->ExitDebuggerExecute(); });
    // Joins one page's signals to the debug commands. Passing debug as the context object lets Qt
    // drop the connections when either the page or debug is deleted. Gutter clicks go through the
    // window's RunCommand as a command does, while edits go straight to debug.
    auto follow = [f, debug](CZORVSource& document) {
        QObject::connect(&document, &CZORVSource::GutterClicked, debug,
                         [f, debug](int line) { f->RunCommand([&] { debug->EditorGutterClick(line); }); });
        QObject::connect(&document, &CZORVSource::TextEdited, debug,
                         [debug, page = &document] { debug->EditorMemodummyKeyDown(*page); });
    };
    form.DocumentCreatedHook = follow;
    // The hook serves pages created from now on; this loop connects those that were already open.
    // Running the installation twice would connect these pages twice, and each click would then be
    // handled twice.
    for (int i = 0; i < form.DocumentCount(); ++i)
        follow(*form.Document(i));
    // The debug controller is told to drop the page while its address still means something, so
    // that it does not hold on to a page that is going away.
    form.DocumentClosingHook = [debug](CZORVSource& document) {
        debug->Controller().ForgetDocument(&document);
    };
    form.DocumentRenamedHook = [debug](CZORVSource& document) { debug->DocumentRenamed(document); };

    // Window services.
    form.SetActionHandler(A::SaveDesktop, [f] { SaveDesktop(*f); });
    form.SetActionHandler(A::OpenHelp, [f] {
        // The empty launcher selects the desktop's own opener; the lambda after it runs only when
        // that opener fails.
        OpenHelpExecute(QCoreApplication::applicationDirPath(), {}, [f](const QString& file) {
            // The window is looked up by object name among the main window's children, so an
            // existing one with that name is used again instead of a second being made.
            auto* window = f->findChild<THelpWindow*>(QStringLiteral("HelpWindow"));
            if (!window)
                window = new THelpWindow(f);
            window->ShowPage(file);
        });
    });
    form.SetActionHandler(A::About, [f] { AboutExecute(f); });
    form.SetActionHandler(A::OpenClass, [f] {
        CZORVSource* page = f->ActiveEditor();
        if (!page)
            return;
        TOpenClassContext ctx;
        for (int i = 0; i < f->DocumentCount(); ++i)
            ctx.openFileNames << QString::fromStdString(f->Document(i)->FileName());
        // The file names are copied into the lambda, so a tab number keeps its meaning even if the
        // pages change meanwhile: with the names a and b, tab 1 opens or activates b by its path.
        ctx.Activate = [f, names = ctx.openFileNames](int tab) { f->OpenOrActivate(names[tab]); };
        ctx.OpenOrActivate = [f](const QString& path) { f->OpenOrActivate(path); };
        ctx.classPath = QString::fromStdString(Options.ClassPath);
        OpenClassAtCursor(*page, ctx);
    });
    // The first function receives a dropped path; the second brings the window forward and gives
    // the keyboard focus to the active page, if there is one.
    s.drops = new TFileDropHandler(
        f, [f](const QString& path) { f->OpenOrActivate(path); },
        [f] {
            f->BringToFront();
            if (CZORVSource* page = f->ActiveEditor())
                page->setFocus();
        });

    // Identify: the port scan window.
    s.identify = InstallIdentifyCommand(form, [build] { build->WaitForJob(); });
    // The returned functions share their state with the installed handlers, so s.templates() gives
    // the same list that Show Code Templates uses.
    return s;
}
