// The window's debug commands over the core debug controller.

#include "build/tdebug_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "build/tbuild_commands.h"
#include "czorv_source.h"
#include "debugger/debug_view_link.h"
#include "debugger/tdata_view_form.h"
#include "device/program_session.h"
#include "teditor_form.h"
#include "tide_prompter.h"

namespace {

const void* Handle(const CZORVSource* document) { return static_cast<const void*>(document); }

CZORVSource* DocumentOf(const void* handle) { return static_cast<CZORVSource*>(const_cast<void*>(handle)); }

// Marks the command as talking to the module while it runs (a stop report handled
// inside a command's wait leaves the command's mark as it found it).
struct Busy {
    explicit Busy(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Busy() { flag_ = was_; }
    bool& flag_;
    bool was_;
};

}  // namespace

TDebugCommands::TDebugCommands(TEditorForm& form, TBuildCommands& build)
    : QObject(&form), form_(form), build_(build)
{
    connect(form_.JogTimer, &QTimer::timeout, this, &TDebugCommands::JogTimerTimer);
}

TDebugCommands::~TDebugCommands() = default;

bool TDebugCommands::Bind()
{
    controller_.settings = DebugSettingsFrom(Options);
    controller_.SetLinker(build_.ProgramLinker());
    controller_.SetSession(build_.Session());
    return controller_.Session() != nullptr;
}

std::string TDebugCommands::ActivePath() const
{
    const CZORVSource* active = form_.ActiveEditor();
    return active ? active->FileName() : std::string();
}

void TDebugCommands::SetCaption(const char* suffix)
{
    form_.setWindowTitle(QLatin1String(TEditorForm::kCaption) + QLatin1String(suffix));
}

// --- the rebuild check -------------------------------------------------------

bool TDebugCommands::RebuildCheck()
{
    if (!form_.ChangedSinceBuild)
        return true;
    form_.ChangedSinceBuild = false;
    const QMessageBox::StandardButton answer =
        form_.Prompter().Question(&form_, QStringLiteral("Information"), QStringLiteral("Souce has been modified. Rebuild?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Help);
    switch (answer) {
    case QMessageBox::Yes:
        // A new build replaces the session; this command has nothing left to drive.
        form_.AnyModified = false;
        build_.DebugExecute();
        return false;
    case QMessageBox::No:
        form_.AnyModified = false;
        return true;
    case QMessageBox::Help:
        form_.action(ActionId::OpenHelp)->trigger();
        return false;
    default:
        return false;
    }
}

void TDebugCommands::EditorMemodummyKeyDown(CZORVSource& document)
{
    // Only an edit of the program's own sources puts it out of step with the module.
    Bind();
    if (!controller_.IsProgramSource(document.FileName()))
        return;
    form_.ChangedSinceBuild = true;
    if (controller_.BreakpointCount() > 0)
        ClearBreakpoints();
    ClearExecLine();
}

void TDebugCommands::DocumentRenamed(CZORVSource& document)
{
    // The program's stops and breakpoints belong to the file it was built from, which
    // the tab no longer shows; left in place, a breakpoint would still stop the program
    // but could not be taken away there, and the stops would show in the old file.
    Bind();
    if (controller_.IsProgramSource(document.FileName()))
        return;
    if (form_.ExecEditor == &document)
        ClearExecLine();
    for (int i = 0; i < controller_.BreakpointCount(); ++i) {
        const CBreakpointSlot& slot = controller_.Breakpoints()[i];
        if (slot.Document == Handle(&document))
            document.MarkLine(slot.SourceLine, "BreakPoint", false);
    }
    controller_.ForgetDocument(Handle(&document));
    DrawBreakpoints();
}

// --- run control ---------------------------------------------------------------

void TDebugCommands::RunButtonClick()
{
    form_.ClearMessages();
    if (!RebuildCheck() || !Bind())
        return;
    Busy busy(stepping_);
    controller_.Run();
    ClearExecLine();
    SetCaption(" [Running]");
}

void TDebugCommands::StopExecute()
{
    if (form_.Jogging) {
        StopJog();
        return;
    }
    if (!Bind())
        return;
    Busy busy(stepping_);
    controller_.Stop();
    UpdateDebug();
    if (!controller_.ProgramEnded())
        SetCaption(" [Stopped]");
}

void TDebugCommands::StepButtonClick()
{
    if (!RebuildCheck() || !Bind())
        return;
    Busy busy(stepping_);
    controller_.StepInto(ActivePath());
    UpdateDebug();
}

void TDebugCommands::StepOverExecute()
{
    if (!RebuildCheck() || !Bind())
        return;
    Busy busy(stepping_);
    if (controller_.StepOver(ActivePath(), Handle(form_.ActiveEditor()))) {
        // The module runs the call; its stop report shows where it ended.
        SetCaption(" [Running]");
        return;
    }
    UpdateDebug();
}

void TDebugCommands::RunToCursorExecute()
{
    form_.ClearMessages();
    CZORVSource* active = form_.ActiveEditor();
    if (!active || !RebuildCheck() || !Bind())
        return;
    Busy busy(stepping_);
    controller_.RunToLine(Handle(active), active->FileName(), active->CaretLine());
    ClearExecLine();
    SetCaption(" [Running]");
}

void TDebugCommands::JogIntoExecute()
{
    if (!Bind())
        return;
    form_.Jogging = true;
    form_.JogTimer->start();
}

void TDebugCommands::JogTimerTimer()
{
    if (stepping_)
        return;  // the last step (or its question) is still going on
    if (!Bind() || build_.ProgramEnded()) {
        StopJog();
        return;
    }
    // A failed step is reported; the next tick tries again.
    form_.RunCommand([this] { StepButtonClick(); });
}

void TDebugCommands::StopJog()
{
    form_.Jogging = false;
    if (form_.JogTimer)
        form_.JogTimer->stop();
}

void TDebugCommands::ResetExecute()
{
    StopExecute();
    if (!Bind())
        return;
    Busy busy(stepping_);
    build_.ProgramRestarting();
    controller_.Reset();
    UpdateDebug();
    SetCaption(" [Stopped]");
}

void TDebugCommands::ProgramRestarted()
{
    if (!form_.DebugActive || !Bind())
        return;
    controller_.ProgramRestarted();
    // It runs from its start, as after Run: no line shows where it is.
    ClearExecLine();
    SetCaption(" [Running]");
}

void TDebugCommands::SetDebuggerWindow(DebugViewLink* view, std::function<void()> show)
{
    view_ = view;
    showView_ = std::move(show);
    form_.SetActionHandler(ActionId::ShowDebugger, [this] { ShowDebuggerExecute(); });
}

DebugViewLink* TDebugCommands::View() const
{
    if (view_)
        return view_;
    return form_.DataViewForm;
}

void TDebugCommands::ShowView()
{
    if (view_) {
        if (showView_)
            showView_();
    } else if (form_.DataViewForm) {
        form_.DataViewForm->show();
        form_.DataViewForm->raise();
    }
}

void TDebugCommands::ShowDebuggerExecute() { ShowView(); }

void TDebugCommands::ExitDebuggerExecute() { build_.EndDebug(); }

// --- the display ---------------------------------------------------------------

void TDebugCommands::UpdateDebug()
{
    if (!Bind())
        return;
    // An ended program waits on no line: the mark goes, and the caption says so.
    if (controller_.ProgramEnded()) {
        ClearExecLine();
        SetCaption(" [Ended]");
        return;
    }
    const CStopPlace place = controller_.UpdateDebug();
    ShowExecLineAt(place.file, place.line);
    if (DebugViewLink* view = View())
        view->Refresh(place.methodPosition);
}

void TDebugCommands::RefreshDebugDisplay()
{
    try {
        // A Step Over that ran a call, or a run that met a breakpoint taken away since,
        // may go on from this stop: only the last stop shows.
        if (Bind()) {
            Busy busy(stepping_);
            if (controller_.ContinueAfterStop())
                return;
        }
        UpdateDebug();
        if (form_.windowTitle().endsWith(QLatin1String(" [Running]")))
            SetCaption(" [Stopped]");
    } catch (const EError& e) {
        e.Report();
        // A step that failed on the way (IDE 26 above all) leaves the module stopped
        // where it got to; the mark stays where the step began.
        if (!build_.DeviceRunning() && form_.windowTitle().endsWith(QLatin1String(" [Running]")))
            SetCaption(" [Stopped]");
    }
}

void TDebugCommands::ShowExecLineAt(const std::string& file, int line)
{
    ClearExecLine();
    // A file that is neither open nor on disk (a class of the library without its
    // source) gets no mark, rather than the mark on that line of another document;
    // the status bar says where the module waits instead.
    const auto noSource = [&] {
        if (controller_.settings.traceLineTranslate)
            DebugPrintf("Counldn't find file '%s'", file.c_str());
        ShowNoSourcePlace(QStringLiteral("Stopped in %1 line %2, no source")
                              .arg(QFileInfo(QString::fromStdString(file)).fileName())
                              .arg(line));
    };
    if (form_.Documents().Find(file) < 0 && !QFileInfo::exists(QString::fromStdString(file))) {
        noSource();
        return;
    }
    try {
        form_.OpenOrActivate(QString::fromStdString(file));
    } catch (const EError&) {
        noSource();
        return;
    }
    CZORVSource* document = form_.ActiveEditor();
    if (!document || form_.Documents().Find(file) != form_.TabOf(document)) {
        noSource();
        return;
    }
    form_.ShowExecLine(document, line);
}

void TDebugCommands::ShowNoSourcePlace(const QString& text)
{
    if (text.isEmpty()) {
        // Another command's text in the panel (a compile's) stays.
        if (!noSourceText_.isEmpty() && form_.StatusPanelText(3) == noSourceText_)
            form_.SetStatusPanelText(3, QString());
        noSourceText_.clear();
        return;
    }
    noSourceText_ = text;
    form_.SetStatusPanelText(3, text);
}

void TDebugCommands::ClearExecLine()
{
    // The status bar's word on a stop without source stands in for the mark.
    ShowNoSourcePlace({});
    CZORVSource* document = form_.ExecEditor;
    if (!document)
        return;
    form_.ClearExecLineMark(document);
    // The execution mark covered a breakpoint's colour on that line.
    for (int i = 0; i < controller_.BreakpointCount(); ++i) {
        const CBreakpointSlot& slot = controller_.Breakpoints()[i];
        if (slot.Document == Handle(document) && slot.SourceLine == document->ExecLine)
            document->MarkLine(slot.SourceLine, "BreakPoint", true);
    }
    form_.ExecEditor = nullptr;
}

// --- breakpoints ---------------------------------------------------------------

void TDebugCommands::ToggleBreakpointExecute()
{
    if (CZORVSource* active = form_.ActiveEditor())
        ToggleBreakpointAt(active->CaretLine());
}

void TDebugCommands::EditorGutterClick(int line) { ToggleBreakpointAt(line); }

void TDebugCommands::ToggleBreakpointAt(int line)
{
    Bind();
    CZORVSource* active = form_.ActiveEditor();
    if (!controller_.Linker() || !active)
        return;
    ApplyMarks(controller_.ToggleBreakpointAt(Handle(active), active->FileName(), line));
    // A running program's module holds the list it was last sent: the change goes out now,
    // so that a breakpoint set meanwhile stops the program the next time it is reached.
    // Within another command's wait (stepping_) the command sends the list itself.
    if (!form_.DebugActive || stepping_ || !controller_.Session())
        return;
    bool stoppedMeanwhile = false;
    {
        Busy busy(stepping_);
        stoppedMeanwhile = controller_.SendBreakpointsWhileRunning();
    }
    // The module stopped by itself before it heard the change: that stop shows as any does.
    if (stoppedMeanwhile)
        RefreshDebugDisplay();
}

void TDebugCommands::ClearBreakpoints()
{
    ApplyMarks(controller_.ClearBreakpoints());
    ClearExecLine();
}

void TDebugCommands::ApplyMarks(const std::vector<CMarkChange>& marks)
{
    for (const CMarkChange& mark : marks) {
        CZORVSource* document = DocumentOf(mark.Document);
        // A slot may name a document that has closed since.
        if (form_.TabOf(document) >= 0)
            document->MarkLine(mark.line, "BreakPoint", mark.on);
    }
    DrawBreakpoints();
}

void TDebugCommands::DrawBreakpoints()
{
    form_.Breakpoints.fill(TBreakpoint{});
    for (int i = 0; i < controller_.BreakpointCount(); ++i) {
        const CBreakpointSlot& slot = controller_.Breakpoints()[i];
        form_.Breakpoints[i] = {slot.ImageAddress, slot.SourceLine, DocumentOf(slot.Document)};
    }
    form_.BreakpointCount = controller_.BreakpointCount();
    form_.RefreshGutterMarks();
}

// --- the session's start and end -------------------------------------------------

void TDebugCommands::StartDebugger()
{
    try {
        if (!Bind())
            return;
        controller_.Session()->SetDebugDisplay(this);
        controller_.BreakpointsDirty = true;
        controller_.DownloadBreakpointList();
        if (DebugViewLink* view = View()) {
            ProgramSession& session = *controller_.Session();
            view->Start(session.Link(), session.Program());
            ShowView();
        }
        form_.DebugActive = true;
        UpdateDebug();
    } catch (const EError& e) {
        form_.DebugActive = false;
        if (DebugViewLink* view = View())
            view->Hide();
        e.Report();
    }
}

void TDebugCommands::SessionEnded()
{
    StopJog();
    if (DebugViewLink* view = View())
        view->Hide();
    controller_.SetSession(nullptr);
    controller_.SetLinker(nullptr);
}
