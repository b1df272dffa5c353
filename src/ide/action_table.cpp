/*
 * Holds the fixed table of the main window's commands and two ways into it, by id and by name.
 * Lookup by id is plain array indexing, so the rows must stand in the order of ActionId, which a
 * compile-time check enforces. Lookup by name compares the rows one after another and gives back
 * an id, which ActionRowOf turns into the full row. The table is constant, so neither lookup needs
 * any set-up or changes any state.
 */
#include "action_table.h"

#include <cstring>

namespace {
// The rows take their group from these constants rather than from literals, so that two rows of
// one group cannot differ by a mistyped letter, which the compiler would not notice.
constexpr const char* kFile = "File Handling";
constexpr const char* kEdit = "Editing";
constexpr const char* kSearch = "Search";
constexpr const char* kProject = "Project";
constexpr const char* kDebug = "Debugging";
constexpr const char* kHelp = "Help";

using A = ActionId;
// A new command needs an enumerator before ActionId::Count and a row at the same place here; a row
// too many does not compile. The columns after the id are all text and filled by position, so two
// swapped ones would still compile. An empty string stands where a command has no such text, as
// with the shortcut of SaveAll. Only the id and the name tell rows apart: Reset and ResetButton
// share the caption "Reset", and F8 stands at both Stop and StepOver.
constexpr CActionRow kActions[kActionCount] = {
    {A::NewFile, "NewFile", "New", "Ctrl+N", "Create a new file", kFile, "document-new", "new"},
    {A::OpenFile, "OpenFile", "Open...", "Ctrl+O", "Open an existing file", kFile, "document-open", "open"},
    {A::SaveFile, "SaveFile", "Save", "Ctrl+S", "Save the current file", kFile, "document-save", "save"},
    {A::SaveFileAs, "SaveFileAs", "Save As...", "", "Save the current file with a new name", kFile,
     "document-save-as", "save_as"},
    {A::SaveAll, "SaveAll", "SaveAll", "", "Save all open files", kFile, "document-save-all", "save_all"},
    {A::CloseFile, "CloseFile", "Close", "Ctrl+F4", "Close the current file", kFile, "document-close", "close"},
    {A::InsertTemplate, "InsertTemplate", "Insert Template", "", "Insert a code template into the file", kFile,
     "insert-text", "template"},
    {A::Print, "Print", "Print", "Ctrl+P", "Print the current file", kFile, "document-print", "print"},
    {A::Exit, "Exit", "Exit", "", "Exit this program", kFile, "application-exit", "exit"},
    {A::SaveDesktop, "SaveDesktop", "Save Desktop", "", "Save the current window layout", kFile, "", "desktop"},
    {A::Undo, "Undo", "Undo", "Ctrl+Z", "Undo the last editor action", kEdit, "edit-undo", "undo"},
    {A::Cut, "Cut", "Cu&t", "Ctrl+X", "Cut the currently selected text", kEdit, "edit-cut", "cut"},
    {A::Copy, "Copy", "&Copy", "Ctrl+C", "Copy the currently selected text", kEdit, "edit-copy", "copy"},
    {A::Paste, "Paste", "&Paste", "Ctrl+V", "Paste the text from the last cut or copy operation", kEdit,
     "edit-paste", "paste"},
    {A::FindAndReplace, "FindAndReplace", "&Find and Replace...", "Ctrl+F", "Find and/or replace text in the file",
     kSearch, "edit-find-replace", "find"},
    {A::FindAgain, "FindAgain", "Find Again", "F3", "Repeat the last find operation", kSearch, "edit-find",
     "find_again"},
    {A::ShowCodeTemplates, "ShowCodeTemplates", "Show Code Templates", "Ctrl+J",
     "Show code templates in the editor", kEdit, "", "templates"},
    {A::OpenClass, "OpenClass", "Open Class at Cursor", "", "", kFile, "", "open_class"},
    {A::CompileFile, "CompileFile", "Compile", "F9", "Compile the current file", kProject, "run-build", "compile"},
    {A::Program, "Program", "Program", "Ctrl+R", "Compile and download the current program", kProject, "",
     "program"},
    {A::Debug, "Debug", "Debug", "Ctrl+D", "Compile and download the program and start the debugger", kProject,
     "", "debug"},
    {A::ResumeDebug, "ResumeDebug", "Resume Debug", "",
     "Enter the debugger without reprogramming the Corvane Vorla", kProject, "", "resume"},
    {A::Identify, "Identify", "Identify...", "", "Identify attached devices", kProject, "", "identify"},
    {A::TestCon, "TestCon", "Test Connection", "", "Test the connection with the Corvane Vorla", kProject, "",
     "test_connection"},
    {A::MakeProject, "MakeProject", "Make Project", "", "Make the current file into a project", kProject, "",
     "make_project"},
    {A::SelectProject, "SelectProject", "Select Project", "", "Select this project and make it the active project",
     kProject, "", "select_project"},
    {A::ProjectOptions, "ProjectOptions", "Project Options...", "", "Show the project options dialog box",
     kProject, "", "project_options"},
    {A::GlobalOptions, "GlobalOptions", "Global Options...", "", "Show the global options dialog box", kProject,
     "preferences-system", "options"},
    {A::ToggleBreakpoint, "ToggleBreakpoint", "Breakpoint", "Ctrl+B",
     "Toggle whether there is a breakpoint on the current line", kDebug, "", "breakpoint"},
    {A::Run, "Run", "Run", "F9", "Run the program", kDebug, "media-playback-start", "run"},
    {A::Stop, "Stop", "Stop", "F8", "Stop a running program", kDebug, "media-playback-stop", "stop"},
    {A::StepInto, "StepInto", "Step Into", "F7", "Step a single line, and into methods", kDebug, "", "step_into"},
    {A::StepOver, "StepOver", "Step Over", "F8", "Step a single line, and over any methods", kDebug, "",
     "step_over"},
    {A::Reset, "Reset", "Reset", "Ctrl+F2", "Reset the Corvane Vorla", kDebug, "", "reset"},
    {A::JogInto, "JogInto", "Jog", "", "Continuous perform a step into", kDebug, "", "jog"},
    {A::JogOver, "JogOver", "JogOver", "", "", kDebug, "", "jog"},
    {A::ShowDebugger, "ShowDebugger", "Show Debug Window", "", "Show the debug window", kDebug, "", "debugger"},
    {A::ShowMessage, "ShowMessage", "Messages", "", "Show the message window", kDebug, "", "messages"},
    {A::ExitDebugger, "ExitDebugger", "Exit Debugger", "", "Close the debugger", kDebug, "", "exit_debugger"},
    {A::OpenHelp, "OpenHelp", "Help", "F1", "Get help for the current file", kHelp, "help-contents", "help"},
    {A::About, "About", "About...", "", "Find out about the program", kHelp, "help-about", "about"},
    {A::SelectAll, "SelectAll", "Select All", "Ctrl+A", "Select all text in the file", kEdit, "edit-select-all",
     "select_all"},
    {A::Link, "Link", "Link", "", "Link the current program", kProject, "", "link"},
    {A::Download, "Download", "Download", "", "Download a tovfile", kProject, "", "download"},
    {A::ResetButton, "ResetButton", "Reset", "", "Reset the Corvane Vorla", kDebug, "", "reset"},
    {A::ShowPlotter, "ShowPlotter", "Plotter", "", "Plot the numbers the program prints", kDebug, "", "plotter"},
    {A::ShowPins, "ShowPins", "Pins", "", "Show and drive the virtual module's pins and peripherals", kDebug, "", "debugger"},
    {A::RunToCursor, "RunToCursor", "Run to Cursor", "F4", "Run the program to the line of the cursor", kDebug, "",
     "run"},
};

// Being constexpr, it can run inside the static_assert below, so a misplaced row stops the build
// instead of giving a command another one's texts at run time.
constexpr bool RowsInIdOrder()
{
    // Leaving out the Undo row, for example, would put Cut, whose id is 11, at index 10, and the
    // comparison fails there.
    for (int i = 0; i < kActionCount; ++i)
        if (ActionIndex(kActions[i].id) != i)
            return false;
    return true;
}
// ActionRowOf depends on this and does no check of its own.
static_assert(RowsInIdOrder(), "action rows must follow the ActionId order");
}  // namespace

// The id must be a real command. ActionId::Count is 48, one past the last row at index 47, so
// passing it would read beyond the table. The reference stays valid for the whole run, as the
// table is never destroyed before the program ends.
const CActionRow& ActionRowOf(ActionId id) { return kActions[ActionIndex(id)]; }

// The name is the second column, not the caption: "SaveFileAs" is found, "Save As..." is not. Case
// counts as well, and the pointer must not be null because strcmp reads through it.
ActionId ActionIdByName(const char* name)
{
    // The first match wins, so a name used in two rows would hide the later one; the order check
    // does not look at names.
    for (const CActionRow& a : kActions)
        if (std::strcmp(a.name, name) == 0)
            return a.id;
    // Count stands for "no such command". Callers have to test for it before they hand the result
    // to ActionRowOf.
    return ActionId::Count;
}
