#pragma once
// The ids of every command of the main window, in the order of its action list.

// The first block are the actions of ActionList1; after them come the menu
// items and the tool-bar button that have click handlers of their own.
enum class ActionId : int {
    NewFile, OpenFile, SaveFile, SaveFileAs, SaveAll, CloseFile, InsertTemplate, Print, Exit,
    SaveDesktop, Undo, Cut, Copy, Paste, FindAndReplace, FindAgain, ShowCodeTemplates, OpenClass,
    CompileFile, Program, Debug, ResumeDebug, Identify, TestCon, MakeProject, SelectProject,
    ProjectOptions, GlobalOptions, ToggleBreakpoint, Run, Stop, StepInto, StepOver, Reset, JogInto,
    JogOver, ShowDebugger, ShowMessage, ExitDebugger, OpenHelp, About,
    // Menu items and the tool-bar button with their own click handlers.
    SelectAll, Link, Download, ResetButton,
    // Beyond the original commands.
    ShowPlotter,
    ShowPins,
    RunToCursor,
    Count
};

constexpr int kActionCount = static_cast<int>(ActionId::Count);

constexpr int ActionIndex(ActionId id) { return static_cast<int>(id); }
