#pragma once
// InstallPlotterWindow: gives the main window its Plotter command; the window itself is made when first shown.

class TEditorForm;
class TPlotterForm;

// Plotter (in the Debug menu and on the terminal window's tool bar) makes the
// plotter window the first time, joins it to the text the terminal window
// receives and shows it.
void InstallPlotterWindow(TEditorForm& form);

// The plotter window, made and joined to the terminal window (when it exists) on the first call.
TPlotterForm& ShowPlotterWindow(TEditorForm& form);
