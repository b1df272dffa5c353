#pragma once
// CEnablingRules: which commands are enabled and what the status bar shows, from the window's state.

#include <array>
#include <string>

#include "action_ids.h"

// What the enabling pass reads from the window, the documents and the device
// link. The window fills it; the rules never look at a widget.
struct CEnablingState {
    bool hasTab = false;           // a tab is selected
    bool activeNamed = false;      // its path is not "Untitled.java"
    bool activeHasProject = false; // it has a project file
    bool activeModified = false;
    bool activeReadOnly = false;
    bool activeInsertMode = true;
    int caretColumn = 0;  // 1-based, tabs expanded
    int caretLine = 0;    // 1-based
    bool anyModified = false;      // some open document is modified
    bool projectSourceSet = false;
    bool debugActive = false;
    bool hasDeviceLink = false;
    bool jogging = false;
    bool deviceRunning = false;    // the device link reports the program running
    bool programEnded = false;     // the module reported the program's end; only a reset goes on
};

struct CEnablingResult {
    std::array<bool, kActionCount> enabled{};
    bool anyModified = false;
    std::string caretPanel;   // panel 0
    std::string statePanel;   // panel 1
    std::string insertPanel;  // panel 2
};

class CEnablingRules {
public:
    static CEnablingResult Compute(const CEnablingState& state);
};
