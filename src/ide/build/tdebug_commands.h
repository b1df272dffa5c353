#pragma once
// TDebugCommands: the window's debug commands; forwards to the core debug controller and draws its marks and captions.

#include <QObject>
#include <functional>
#include <string>

#include "device/cdebug_controller.h"
#include "device/sxcomm_links.h"

class CZORVSource;
class DebugViewLink;
class TBuildCommands;
class TEditorForm;

// Run, Stop, the steps, jog, Reset, breakpoints, Run to Cursor and Exit Debugger.
// The logic is the controller's; this class asks the rebuild question, moves the
// marks, sets the caption and hands the debugger window its refresh.
class TDebugCommands : public QObject, public DebugDisplayLink {
    Q_OBJECT
public:
    TDebugCommands(TEditorForm& form, TBuildCommands& build);
    ~TDebugCommands() override;

    CDebugController& Controller() { return controller_; }
    // The debugger window: bound at the debugger's start, refreshed at each stop,
    // hidden at the session's end; show brings it up (Show Debug Window, the start).
    // Without one given here the window's own debugger dock (DataViewForm) serves,
    // once it is made; without either the debugger runs without a window.
    void SetDebuggerWindow(DebugViewLink* view, std::function<void()> show);

    // --- action handlers -------------------------------------------------
    void RunButtonClick();
    void StopExecute();
    void StepButtonClick();
    void StepOverExecute();
    void JogIntoExecute();
    void JogTimerTimer();
    void ResetExecute();
    void ToggleBreakpointExecute();
    void EditorGutterClick(int line);
    void ShowDebuggerExecute();
    void ExitDebuggerExecute();
    void RunToCursorExecute();

    // --- operations --------------------------------------------------------
    // Reads where the module stopped and shows it: the execution mark, the debugger window.
    void UpdateDebug();
    void ToggleBreakpointAt(int line);
    void ClearBreakpoints();
    void ShowExecLineAt(const std::string& file, int line);
    void ClearExecLine();
    void StopJog() override;
    // The debugger start after a debug download (on the window's thread).
    void StartDebugger();
    // The session ended: jog stops, the debugger window goes.
    void SessionEnded();
    // A document of the linked program was edited: the breakpoints and the
    // execution mark no longer fit it, and the next run asks to rebuild.
    void EditorMemodummyKeyDown(CZORVSource& document);
    // Save As gave the document another file: unless that is a source of the linked
    // program too, its breakpoints and the execution mark go, as when it closes.
    void DocumentRenamed(CZORVSource& document);
    // The rebuild question; false when the command must end.
    bool RebuildCheck();

    // DebugDisplayLink: the module reported a stop.
    void RefreshDebugDisplay() override;
    // DebugDisplayLink: the terminal window's Reset runs the program from its start.
    void ProgramRestarted() override;

private:
    // Points the controller at the program and the session the window holds now.
    bool Bind();
    void ApplyMarks(const std::vector<CMarkChange>& marks);
    // Copies the slots to the window's breakpoint marks and repaints the gutters.
    void DrawBreakpoints();
    std::string ActivePath() const;
    DebugViewLink* View() const;
    void ShowView();
    void SetCaption(const char* suffix);
    // The status bar's last panel names a stop in code whose source is not at hand
    // (empty: takes that text away again, leaving any other text of the panel).
    void ShowNoSourcePlace(const QString& text);

    TEditorForm& form_;
    TBuildCommands& build_;
    CDebugController controller_;
    DebugViewLink* view_ = nullptr;
    std::function<void()> showView_;
    bool stepping_ = false;  // a command talks to the module (the jog timer waits)
    QString noSourceText_;   // what ShowNoSourcePlace put in the status bar
};
