#pragma once
// The Identify command: the port scan window, opened modally from the main window.

#include <functional>

class TEditorForm;
class TIdentifyForm;

// Gives the Identify command its handler. The Identify window (its scan
// drives the main window's serial-port component with the settings of the
// moment) is made on the main window when first wanted; the returned getter
// makes it then, or gives the one made.
// finishJob waits for a running build job: the scan opens and closes the
// ports the job may be using.
std::function<TIdentifyForm*()> InstallIdentifyCommand(TEditorForm& form, std::function<void()> finishJob);

// After ConfirmEndDebug allows it and the running job has ended, shows the window modally.
void IdentifyExecute(TEditorForm& form, TIdentifyForm& window, const std::function<void()>& finishJob);
