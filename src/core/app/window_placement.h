#pragma once
// Placement of the three top-level windows as stored values (main, debugger, terminal).

#include <array>

class SettingsStore;

// One window's left, top, width and height.
struct TWindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TWindowPlacement&) const = default;
};

// The placement of the main window, the debugger window and the terminal window.
struct TDesktopPlacement {
    TWindowPlacement main;
    TWindowPlacement debug;
    TWindowPlacement message;
    bool operator==(const TDesktopPlacement&) const = default;

    // The twelve values in stored order: main, debug, message; left, top, width, height.
    int& Value(int index);
};

// The twelve value names in the order they are read and written.
extern const std::array<const char*, 12> kPlacementValueNames;

// The default placement for a desktop of the given size: the main window
// fills the left part, the debugger and terminal windows stand to its right.
TDesktopPlacement DefaultDesktopPlacement(int desktopWidth, int desktopHeight);

// "Save Desktop": writes the twelve values in order; a failing write ends it.
// Returns false when a write failed (reported as ReportSettingsSave says).
bool SaveDesktopPlacement(SettingsStore& store, const TDesktopPlacement& placement);
