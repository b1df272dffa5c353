#pragma once
// The Identify command: the port scan window, opened modally from the main window.

class TEditorForm;
class TIdentifyForm;

// Creates the Identify window on the main window (its scan drives the
// window's serial-port component with the settings of the moment) and gives
// the Identify command its handler.
TIdentifyForm* InstallIdentifyCommand(TEditorForm& form);

// After ConfirmEndDebug allows it, shows the window modally.
void IdentifyExecute(TEditorForm& form, TIdentifyForm& window);
