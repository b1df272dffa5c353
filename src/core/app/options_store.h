#pragma once
// Defaults, load, save and release of the settings record over a SettingsStore.

#include <string>

#include "options.h"
#include "window_placement.h"

class OptionsView;
class PortList;
class SettingsStore;

// What the defaults depend on outside the record.
struct OptionsEnvironment {
    // The executable's folder with native separators (a trailing separator is ignored).
    std::string appDir;
    // The folder of the user's projects, which the dialogs start in and the
    // class path names; empty: "Projects" in appDir.
    std::string projectsDir;
    int desktopWidth = 1024;
    int desktopHeight = 768;
};

// The placement the defaults and the load last gave the windows.
extern TDesktopPlacement DesktopPlacement;

// The separator of the platform's paths.
#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

// appDir without trailing separators, joined with a relative part by the native separator.
std::string JoinAppPath(const std::string& appDir, const std::string& relative);

// Defaults into Options, RecentFiles, DesktopPlacement and the view (view may be null).
// Raises SYS 30 when memory runs out.
void SetDefaultOptions(const OptionsEnvironment& env, OptionsView* view);
// Defaults, then the stored values; never reports a read failure (see options_store.cpp).
void LoadOptions(SettingsStore& store, const OptionsEnvironment& env, OptionsView* view);
// Writes the record and the recent files; nothing before the load has run.
void SaveOptions(SettingsStore& store);
// True when the store holds a record that the load reads (one saved by this program).
bool StoreHoldsOptions(SettingsStore& store);
// Releases the owned texts of the record and the recent files.
void FreeOptions();
// Reads the editor font values again (each missing one keeps the record's
// value) and gives the view the resulting font.
void RereadEditorFont(SettingsStore& store, OptionsView* view);

// The same over the process-wide store (GetSettingsStore), view and environment
// set below; without a store the load gives the defaults and the save does nothing.
void SetOptionsEnvironment(const OptionsEnvironment& env);
const OptionsEnvironment& GetOptionsEnvironment();
void SetOptionsView(OptionsView* view);
OptionsView* GetOptionsView();
void SetDefaultOptions();
void LoadOptions();
void SaveOptions();
void RereadEditorFont();
