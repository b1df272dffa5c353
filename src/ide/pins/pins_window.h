#pragma once
// InstallPinsWindow: gives the main window its Pins command; the window itself is made when first shown.

class TEditorForm;
class TPinsForm;

// Pins (in the Debug menu) makes the pins window the first time, over the
// virtual module behind the main window's port, and shows it.
void InstallPinsWindow(TEditorForm& form);

// The pins window, made on the first call.
TPinsForm& ShowPinsWindow(TEditorForm& form);
