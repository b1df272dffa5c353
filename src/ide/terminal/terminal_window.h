#pragma once
// InstallTerminalWindow: makes the terminal window beside the main window and joins it to the window's commands.

class TEditorForm;
class TMessageForm;

// Call once after the main window is made and before the settings load (the
// load places the window). The terminal window is a floating dock of the main
// window, hidden until text arrives or Messages shows it; its placement is the
// one the settings store and Save Desktop writes.
TMessageForm* InstallTerminalWindow(TEditorForm& form);
