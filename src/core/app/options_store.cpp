// Defaults, load, save and release of the settings record.
//
// The load never reports anything: a value that cannot be read ends the load
// (or only the loop it is in), so a first start or a store from another
// layout silently gives the defaults. The save writes in a fixed order and
// stops at the first failing write in the same way; unlike the load it tells
// the user (once, see ReportSettingsSave), since what was set would
// otherwise be lost at the next start without a word.

#include "options_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "eerror.h"
#include "options_view.h"
#include "port_list.h"
#include "settings_store.h"

TDesktopPlacement DesktopPlacement;

namespace {

constexpr int kMaxValidPorts = 20;
constexpr int kStoreVersion = 1;

OptionsEnvironment g_env;
OptionsView* g_view = nullptr;

// Format a value name such as "ValidPort%d" or "Recent%d" for one index.
std::string IndexedName(const char* prefix, int index)
{
    char name[48];
    std::snprintf(name, sizeof name, "%s%d", prefix, index);
    return name;
}

std::string StripTrailingSeparators(std::string dir)
{
    while (!dir.empty() && (dir.back() == '/' || dir.back() == kNativeSeparator))
        dir.pop_back();
    return dir;
}

uint32_t ReadColor(SettingsStore& store, const char* name)
{
    return static_cast<uint32_t>(store.ReadIntSetting(name));
}

// The record's editor values into the options dialog, the editor font and the highlighter.
void ShowEditorOptions(OptionsView* view)
{
    if (!view)
        return;
    view->ShowEditorOptions(Options);
    view->ApplyEditorFont(Options.JavaCodeFontName, Options.JavaCodeFontSize, Options.JavaCodeFontColor);
    view->ApplyHighlighter(Options.CommentColor, Options.CommentStyle == 1, Options.JavaDocColor,
                           Options.JavaDocStyle == 1, Options.NumberColor, Options.StringColor);
}

// How much of the known-port list the load took from the store.
struct StoredPortsRead {
    bool count = false;  // NumValidPorts was read
    int entries = 0;     // ValidPort0 up to this one (exclusive) were read
};

// The known-port list of the defaults: the ports present now, at most
// kMaxValidPorts, the rest of the array 0.
void DefaultPortList(int& count, std::array<int, 20>& ports)
{
    std::vector<std::string> names;
    ListSerialPorts(names);
    count = names.size() < kMaxValidPorts ? static_cast<int>(names.size()) : kMaxValidPorts;
    ports.fill(0);
    for (int i = 0; i < count; ++i)
        ports[i] = std::atoi(names[i].c_str() + 3);
    // The automatic search tries the known ports in list order; the virtual
    // module goes last so that a connected module is found first and the
    // virtual one answers only when no hardware does.
    std::stable_partition(ports.begin(), ports.begin() + count, [](int port) { return port != kVirtualPortNumber; });
}

// Step by step through the stored values; throws SettingsStoreError where
// the load has to end. ports tells how far the known-port list got.
void ReadStoredOptions(SettingsStore& store, OptionsView* view, StoredPortsRead& ports)
{
    if (store.ReadIntSetting("Version") != kStoreVersion)
        return;

    Options.NumberColor = ReadColor(store, "NumberColor");
    Options.StringColor = ReadColor(store, "StringColor");
    Options.JavaDocColor = ReadColor(store, "JavaDocColor");
    Options.CommentColor = ReadColor(store, "CommentColor");
    Options.JavaDocStyle = store.ReadIntSetting("JavaDocStyle");
    Options.CommentStyle = store.ReadIntSetting("CommentStyle");
    Options.JavaCodeFontName = store.ReadStringSetting("JavaCodeFontName");
    Options.JavaCodeFontSize = store.ReadIntSetting("JavaCodeFontSize");
    Options.JavaCodeFontColor = ReadColor(store, "JavaCodeFontColor");
    Options.SmartTabs = store.ReadIntSetting("SmartTabs");
    Options.SmartDelete = store.ReadIntSetting("SmartDelete");
    Options.AutoIndent = store.ReadIntSetting("AutoIndent");
    Options.TabWidth = store.ReadIntSetting("TabWidth");
    Options.TabIndent = store.ReadIntSetting("TabIndent");
    ShowEditorOptions(view);

    Options.ClassPath = store.ReadStringSetting("ClassPath");
    Options.CompilerPath = store.ReadStringSetting("CompilerPath");

    Options.DebugPort = store.ReadIntSetting("DebugPort");
    int numPorts = store.ReadIntSetting("NumValidPorts");
    if (numPorts > kMaxValidPorts)
        numPorts = kMaxValidPorts;
    if (numPorts < 0)
        numPorts = 0;
    Options.NumValidPorts = numPorts;
    ports.count = true;
    if (view)
        view->DisconnectSerialPort();

    try {
        for (; ports.entries < Options.NumValidPorts; ++ports.entries)
            Options.ValidPorts[ports.entries] = store.ReadIntSetting(IndexedName("ValidPort", ports.entries));
    } catch (const SettingsStoreError&) {
        // The entries from the failing one on keep their defaults.
    }

    Options.OpenDialogPath = store.ReadStringSetting("OpenDialogPath");
    Options.SaveDialogPath = store.ReadStringSetting("SaveDialogPath");

    try {
        for (int slot = 0; slot < kRecentFileSlots; ++slot)
            RecentFiles[slot] = store.ReadStringSetting(IndexedName("Recent", slot));
    } catch (const SettingsStoreError&) {
    }

    int read = 0;
    try {
        for (; read < 12; ++read)
            DesktopPlacement.Value(read) = store.ReadIntSetting(kPlacementValueNames[read]);
    } catch (const SettingsStoreError&) {
        if (read > 0 && view)
            view->ApplyPlacement(DesktopPlacement);
        throw;
    }
    if (view)
        view->ApplyPlacement(DesktopPlacement);
}

} // namespace

std::string JoinAppPath(const std::string& appDir, const std::string& relative)
{
    return StripTrailingSeparators(appDir) + kNativeSeparator + relative;
}

namespace {

// The defaults; the known-port list (which lists the machine's ports) only
// with listPorts, else it is left empty.
void SetDefaults(const OptionsEnvironment& env, OptionsView* view, bool listPorts)
{
    try {
        const std::string projects =
            env.projectsDir.empty() ? JoinAppPath(env.appDir, "Projects") : StripTrailingSeparators(env.projectsDir);
        Options.OpenDialogPath = projects;
        Options.SaveDialogPath = projects;
        Options.ClassPath = JoinAppPath(env.appDir, "lib") + ";" + projects;
        Options.CompilerPath = JoinAppPath(env.appDir, "corvane-javac");
    } catch (const std::bad_alloc&) {
        throw EError(ecSYS, 30);
    }
    Options.DebugPort = 0;
    Options.NumValidPorts = 0;
    Options.ValidPorts.fill(0);
    if (listPorts)
        DefaultPortList(Options.NumValidPorts, Options.ValidPorts);

    Options.SingleStep = false;
    Options.debugComLevel = 0;
    Options.debugLinker = false;
    Options.debugLineTranslate = false;
    Options.debugStepping = false;
    Options.debugClassLoader = false;
    Options.debugDataView = false;
    Options.debugTOVFile = false;
    Options.debugIgnoreEchoes = false;
    Options.debugZeroStackOffset = false;
    Options.debugLMNative = false;
    Options.debugJVM2 = false;
    Options.TestRun = false;

    for (std::string& slot : RecentFiles)
        slot.clear();

    const tOptions fresh;
    Options.NumberColor = fresh.NumberColor;
    Options.StringColor = fresh.StringColor;
    Options.JavaDocColor = fresh.JavaDocColor;
    Options.CommentColor = fresh.CommentColor;
    Options.JavaDocStyle = fresh.JavaDocStyle;
    Options.CommentStyle = fresh.CommentStyle;
    Options.JavaCodeFontName = fresh.JavaCodeFontName;
    Options.JavaCodeFontSize = fresh.JavaCodeFontSize;
    Options.JavaCodeFontColor = fresh.JavaCodeFontColor;
    Options.SmartTabs = fresh.SmartTabs;
    Options.SmartDelete = fresh.SmartDelete;
    Options.AutoIndent = fresh.AutoIndent;
    Options.TabWidth = fresh.TabWidth;
    Options.TabIndent = fresh.TabIndent;

    DesktopPlacement = DefaultDesktopPlacement(env.desktopWidth, env.desktopHeight);
    ShowEditorOptions(view);
    if (view)
        view->ApplyPlacement(DesktopPlacement);
}

} // namespace

void SetDefaultOptions(const OptionsEnvironment& env, OptionsView* view) { SetDefaults(env, view, true); }

void LoadOptions(SettingsStore& store, const OptionsEnvironment& env, OptionsView* view)
{
    // The default port list needs the machine's ports listed, which can take
    // a while; a store that holds the whole list replaces it, so it is worked
    // out only for what the store leaves open (the first start).
    SetDefaults(env, view, false);
    Options.Loaded = true;
    StoredPortsRead ports;
    try {
        ReadStoredOptions(store, view, ports);
    } catch (const SettingsStoreError&) {
        // What was read stays; the rest keeps its default.
    }
    if (!ports.count || ports.entries < Options.NumValidPorts) {
        int count = 0;
        std::array<int, 20> defaults{};
        DefaultPortList(count, defaults);
        if (!ports.count)
            Options.NumValidPorts = count;
        std::copy(defaults.begin() + ports.entries, defaults.end(), Options.ValidPorts.begin() + ports.entries);
    }
}

bool StoreHoldsOptions(SettingsStore& store)
{
    try {
        return store.ReadIntSetting("Version") == kStoreVersion;
    } catch (const SettingsStoreError&) {
        return false;
    }
}

void SaveOptions(SettingsStore& store)
{
    if (!Options.Loaded)
        return;
    // The first failure, which the user is told of once the save has ended.
    std::optional<SettingsStoreError> failure;
    try {
        store.WriteIntSetting("NumberColor", static_cast<int>(Options.NumberColor));
        store.WriteIntSetting("StringColor", static_cast<int>(Options.StringColor));
        store.WriteIntSetting("JavaDocColor", static_cast<int>(Options.JavaDocColor));
        store.WriteIntSetting("CommentColor", static_cast<int>(Options.CommentColor));
        store.WriteIntSetting("JavaDocStyle", Options.JavaDocStyle);
        store.WriteIntSetting("CommentStyle", Options.CommentStyle);
        store.WriteStringSetting("JavaCodeFontName", Options.JavaCodeFontName);
        store.WriteIntSetting("JavaCodeFontSize", Options.JavaCodeFontSize);
        store.WriteIntSetting("JavaCodeFontColor", static_cast<int>(Options.JavaCodeFontColor));
        store.WriteIntSetting("SmartTabs", Options.SmartTabs);
        store.WriteIntSetting("SmartDelete", Options.SmartDelete);
        store.WriteIntSetting("AutoIndent", Options.AutoIndent);
        store.WriteIntSetting("TabWidth", Options.TabWidth);
        store.WriteIntSetting("TabIndent", Options.TabIndent);
        store.WriteIntSetting("Version", kStoreVersion);
        store.WriteStringSetting("ClassPath", Options.ClassPath);
        store.WriteStringSetting("CompilerPath", Options.CompilerPath);
        store.WriteIntSetting("DebugPort", Options.DebugPort);
        store.WriteIntSetting("NumValidPorts", Options.NumValidPorts);
        try {
            for (int i = 0; i < Options.NumValidPorts && i < kMaxValidPorts; ++i)
                store.WriteIntSetting(IndexedName("ValidPort", i), Options.ValidPorts[i]);
        } catch (const SettingsStoreError& e) {
            failure = e;
        }
        store.WriteStringSetting("OpenDialogPath", Options.OpenDialogPath);
        store.WriteStringSetting("SaveDialogPath", Options.SaveDialogPath);
        // Empty slots are not written (nor deleted).
        for (int slot = 0; slot < kRecentFileSlots; ++slot) {
            if (!RecentFiles[slot].empty())
                store.WriteStringSetting(IndexedName("Recent", slot), RecentFiles[slot]);
        }
    } catch (const SettingsStoreError& e) {
        if (!failure)
            failure = e;
    }
    // What was written before a failure still goes to the store, in one go.
    try {
        store.Sync();
    } catch (const SettingsStoreError& e) {
        if (!failure)
            failure = e;
    }
    ReportSettingsSave(failure ? &*failure : nullptr);
}

void FreeOptions()
{
    Options.ClassPath = std::string();
    Options.CompilerPath = std::string();
    for (std::string& slot : RecentFiles)
        slot = std::string();
}

void RereadEditorFont(SettingsStore& store, OptionsView* view)
{
    try {
        // A missing text reads as empty: an empty name is a missing one here.
        std::string name = store.ReadStringSetting("JavaCodeFontName");
        if (!name.empty())
            Options.JavaCodeFontName = name;
    } catch (const SettingsStoreError&) {
    }
    try {
        Options.JavaCodeFontSize = store.ReadIntSetting("JavaCodeFontSize");
    } catch (const SettingsStoreError&) {
    }
    try {
        Options.JavaCodeFontColor = ReadColor(store, "JavaCodeFontColor");
    } catch (const SettingsStoreError&) {
    }
    if (view)
        view->ApplyEditorFont(Options.JavaCodeFontName, Options.JavaCodeFontSize, Options.JavaCodeFontColor);
}

void SetOptionsEnvironment(const OptionsEnvironment& env) { g_env = env; }
const OptionsEnvironment& GetOptionsEnvironment() { return g_env; }
void SetOptionsView(OptionsView* view) { g_view = view; }
OptionsView* GetOptionsView() { return g_view; }

void SetDefaultOptions() { SetDefaultOptions(g_env, g_view); }

void LoadOptions()
{
    if (SettingsStore* store = GetSettingsStore()) {
        LoadOptions(*store, g_env, g_view);
    } else {
        SetDefaultOptions(g_env, g_view);
        Options.Loaded = true;
    }
}

void SaveOptions()
{
    if (SettingsStore* store = GetSettingsStore())
        SaveOptions(*store);
}

void RereadEditorFont()
{
    if (SettingsStore* store = GetSettingsStore())
        RereadEditorFont(*store, g_view);
}
