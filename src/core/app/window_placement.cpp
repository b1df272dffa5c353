// Window placement values: defaults and "Save Desktop".

#include "window_placement.h"

#include "settings_store.h"

// Maps three window placements to twelve stored integers, computes a default layout from the
// desktop's size and writes a layout to the settings store. These names and Value share one index
// order: entry 6, DebugWidth, goes with debug.width, so a change to one needs the same change in
// the other.
const std::array<const char*, 12> kPlacementValueNames = {
    "MainLeft",    "MainTop",    "MainWidth",    "MainHeight",
    "DebugLeft",   "DebugTop",   "DebugWidth",   "DebugHeight",
    "MessageLeft", "MessageTop", "MessageWidth", "MessageHeight",
};

int& TDesktopPlacement::Value(int index)
{
    TWindowPlacement& w = index < 4 ? main : index < 8 ? debug : message;
    switch (index % 4) {
    case 0: return w.left;
    case 1: return w.top;
    case 2: return w.width;
    default: return w.height;
    }
}

// A 1280 by 1024 desktop gives a main window of 904 by 974 and side windows that start at 905.
TDesktopPlacement DefaultDesktopPlacement(int desktopWidth, int desktopHeight)
{
    TDesktopPlacement p;
    p.main = {1, 1, desktopWidth - 376, desktopHeight - 50};
    // The side windows' left edges follow the main window's width.
    p.debug = {p.main.width + 1, 1, 373, 337};
    p.message = {p.main.width + 1, 345, 373, 277};
    return p;
}

bool SaveDesktopPlacement(SettingsStore& store, const TDesktopPlacement& placement)
{
    // Value hands out non-const references, so the const placement is read through a copy.
    TDesktopPlacement copy = placement;
    try {
        for (int i = 0; i < 12; ++i)
            store.WriteIntSetting(kPlacementValueNames[i], copy.Value(i));
        // Inside the try, so a SettingsStoreError from Sync is reported like one from a write.
        store.Sync();
    } catch (const SettingsStoreError& e) {
        ReportSettingsSave(&e);
        return false;
    }
    ReportSettingsSave(nullptr);
    return true;
}
