#pragma once
// The Identify command: the port scan window, opened modally from the main window.

#include <functional>

class TEditorForm;
class TIdentifyForm;

// Gives the Identify command its handler. The Identify window (its scan
// drives the main window's serial-port component with the settings of the
// moment) is made on the main window when first wanted; the returned getter
// makes it then, or gives the one made.
std::function<TIdentifyForm*()> InstallIdentifyCommand(TEditorForm& form);

// After ConfirmEndDebug allows it, shows the window modally.
void IdentifyExecute(TEditorForm& form, TIdentifyForm& window);
