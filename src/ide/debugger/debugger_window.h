#pragma once
// InstallDebuggerWindow: makes the debugger window beside the main window and joins it to the window's commands and editors.

class TEditorForm;
class TDataViewForm;

// Call once after the main window is made and before the settings load (the
// load places the window). The debugger window is a floating dock of the main
// window, hidden until debugging starts or Show Debug Window shows it; its tool
// bar holds the main window's debug actions, and the editors show the values
// of names under the pointer while the module is stopped.
TDataViewForm* InstallDebuggerWindow(TEditorForm& form);
