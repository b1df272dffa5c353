#pragma once
// InstallIdeServices: joins the options, project, template, search, print and window-service commands to the main window.

#include <functional>
#include <string>

class TBuildCommands;
class TCompileCommand;
class TDebugCommands;
class TEditorForm;
class TFileDropHandler;
class TIdentifyForm;
class TOptionsForm;
class TProjectCommands;
class TSearchController;
class TTemplateList;

// The objects the main window's commands run on; all are children of the window.
struct TIdeServices {
    // The options dialog, made at its first use (not on the path of the first window).
    std::function<TOptionsForm*()> optionsForm;
    TProjectCommands* projects = nullptr;
    // The code-template list, made at its first use.
    std::function<TTemplateList*()> templates;
    TSearchController* search = nullptr;
    TFileDropHandler* drops = nullptr;
    TCompileCommand* compile = nullptr;
    TBuildCommands* build = nullptr;
    TDebugCommands* debug = nullptr;
    // The Identify window, made at its first use.
    std::function<TIdentifyForm*()> identify;
    TEditorForm* form = nullptr;

    // The class path of the build commands: the active project's, else the global one.
    std::string BuildClassPath() const;
};

// Call once after the window is made and before the settings load (the load
// shows the editor options in the options dialog). Gives the window's
// commands their handlers: Insert Template, Print, Save Desktop, Find and
// Replace, Find Again, Show Code Templates, Open Class at Cursor, the four
// project and options commands, Compile, Link, Program, Download, Messages,
// the tool-bar Reset, Test Connection, Identify, Help and About, Resume Debug
// and the debug commands (breakpoints, Run, Run to Cursor, Stop, the steps,
// Jog, Reset, Exit Debugger); makes the page projects load
// with their documents, and files dropped on the window open.
TIdeServices InstallIdeServices(TEditorForm& form);
