// Settings record: defaults, load from stores lacking values, save order and the Loaded guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/memory_settings_store.h"
#include "app/options.h"
#include "app/options_store.h"
#include "app/options_view.h"
#include "app/port_list.h"
#include "app/window_placement.h"
#include "app_test_support.h"

namespace {

// A machine with the ports given.
class FakePorts : public PortList {
public:
    // The object installs itself as the process-wide port list and its destructor puts the
    // previous one back. It therefore has to be a local that outlives the SetDefaultOptions or
    // LoadOptions call under test.
    explicit FakePorts(std::vector<int> numbers) : numbers_(std::move(numbers)) { previous_ = SetPortList(this); }
    ~FakePorts() override { SetPortList(previous_); }
    std::vector<PortEntry> ListPorts() override
    {
        // Counting the scans lets a test tell whether a load asked for the machine's ports at all.
        ++listings;
        std::vector<PortEntry> ports;
        for (int n : numbers_)
            ports.push_back(PortEntry{n, "port" + std::to_string(n), ""});
        return ports;
    }
    std::string PortLocation(int number) override { return "port" + std::to_string(number); }

    int listings = 0;

private:
    std::vector<int> numbers_;
    PortList* previous_ = nullptr;
};

// Records what the settings push into the windows.
class RecordingView : public OptionsView {
public:
    // The fields stand in the order of ApplyHighlighter's parameters, which fills the struct by
    // position. Moving a field here without changing the brace list there would silently mix up
    // the colors.
    struct Highlighter {
        uint32_t commentColor = 0;
        bool commentItalic = false;
        uint32_t docColor = 0;
        bool docItalic = false;
        uint32_t numberColor = 0, stringColor = 0;
    };
    // A copy is kept for each call, so a test can count the pushes and compare the defaults with
    // the loaded values afterwards.
    void ShowEditorOptions(const tOptions& o) override { shown.push_back(o); }
    void ApplyHighlighter(uint32_t cc, bool ci, uint32_t dc, bool di, uint32_t nc, uint32_t sc) override
    {
        highlighter = {cc, ci, dc, di, nc, sc};
        ++highlighterCalls;
    }
    void ApplyEditorFont(const std::string& name, int size, uint32_t color) override
    {
        fontName = name, fontSize = size, fontColor = color;
    }
    void ApplyPlacement(const TDesktopPlacement& p) override { placement = p; }
    void DisconnectSerialPort() override { ++disconnects; }

    std::vector<tOptions> shown;
    Highlighter highlighter;
    int highlighterCalls = 0;
    std::string fontName;
    int fontSize = 0;
    uint32_t fontColor = 0;
    TDesktopPlacement placement;
    int disconnects = 0;
};

#ifdef _WIN32
const std::string kDir = "X:\\Tools\\Ide";
#else
const std::string kDir = "/opt/tools/ide";
#endif
// Builds an expected path below kDir with the platform's separator, so the same expectations hold
// on both platforms.
std::string P(const std::string& relative) { return kDir + kNativeSeparator + relative; }

class OptionsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options and RecentFiles are process-wide, so values left by another test would otherwise
        // show up as loaded or default ones.
        Options = tOptions{};
        for (auto& slot : RecentFiles)
            slot.clear();
        env.appDir = kDir;
        // The default window rectangles expected below depend on this desktop size. With 1600 by
        // 1000 the main window is 1224 by 950.
        env.desktopWidth = 1600;
        env.desktopHeight = 1000;
    }
    void TearDown() override
    {
        // FreeOptions releases the paths and recent files; the assignment then resets the
        // remaining fields, among them Loaded, which decides whether a save may write.
        FreeOptions();
        Options = tOptions{};
    }

    // A complete store as a save writes it, with values unlike the defaults.
    void FillStore()
    {
        // Values are stored by type, integer or text, and a read of the wrong type fails. Texts
        // are therefore wrapped in std::string, and a test can provoke a failure by storing the
        // other type.
        store.Set("Version", 1);
        store.Set("NumberColor", 0x111111);
        store.Set("StringColor", 0x222222);
        store.Set("JavaDocColor", 0x333333);
        store.Set("CommentColor", 0x444444);
        store.Set("JavaDocStyle", 0);
        store.Set("CommentStyle", 1);
        store.Set("JavaCodeFontName", std::string("Mono"));
        store.Set("JavaCodeFontSize", 13);
        store.Set("JavaCodeFontColor", 0x00FF00);
        store.Set("SmartTabs", 0);
        store.Set("SmartDelete", 1);
        store.Set("AutoIndent", 0);
        store.Set("TabWidth", 2);
        store.Set("TabIndent", 0);
        store.Set("ClassPath", std::string("/cp/a;/cp/b"));
        store.Set("CompilerPath", std::string("/usr/bin/jikes"));
        store.Set("DebugPort", 3);
        store.Set("NumValidPorts", 5);
        // Twenty entries are stored although the count says five, so a test can raise the count
        // without adding entries. Entry i holds 10 + i, which makes ValidPort19 equal to 29.
        for (int i = 0; i < 20; ++i)
            store.Set("ValidPort" + std::to_string(i), 10 + i);
        store.Set("OpenDialogPath", std::string("/open"));
        store.Set("SaveDialogPath", std::string("/save"));
        store.Set("Recent0", std::string("/r/A.java"));
        store.Set("Recent1", std::string("/r/B.java"));
        const char* names[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight", "DebugLeft", "DebugTop",
                               "DebugWidth", "DebugHeight", "MessageLeft", "MessageTop", "MessageWidth",
                               "MessageHeight"};
        // The twelve values run from 100 to 111 in save order, so two swapped fields would show.
        for (int i = 0; i < 12; ++i)
            store.Set(names[i], 100 + i);
    }

    OptionsEnvironment env;
    MemorySettingsStore store;
    RecordingView view;
};

TEST_F(OptionsStoreTest, DefaultsFollowTheTable)
{
    FakePorts ports({1, 3});
    // These fields are set away from their defaults first; otherwise the checks below would pass
    // even if SetDefaultOptions left them alone.
    Options.debugLinker = true;
    Options.TestRun = true;
    Options.SingleStep = true;
    Options.debugComLevel = 3;
    Options.NumberColor = 1;
    RecentFiles[7] = "old";
    SetDefaultOptions(env, &view);

    EXPECT_EQ(Options.OpenDialogPath, P("Projects"));
    EXPECT_EQ(Options.SaveDialogPath, P("Projects"));
    EXPECT_EQ(Options.ClassPath, P("lib") + ";" + P("Projects"));
    EXPECT_EQ(Options.CompilerPath, P("corvane-javac"));
    EXPECT_EQ(Options.DebugPort, 0);
    // Port 1, the virtual module, is tried last.
    EXPECT_EQ(Options.NumValidPorts, 2);
    EXPECT_EQ(Options.ValidPorts[0], 3);
    EXPECT_EQ(Options.ValidPorts[1], 1);
    EXPECT_EQ(Options.ValidPorts[2], 0);
    EXPECT_FALSE(Options.SingleStep);
    EXPECT_EQ(Options.debugComLevel, 0);
    EXPECT_FALSE(Options.debugLinker);
    EXPECT_FALSE(Options.TestRun);
    EXPECT_EQ(RecentFiles[7], "");
    // Setting the defaults does not count as a load, so a save is still refused at this point.
    EXPECT_FALSE(Options.Loaded);

    EXPECT_EQ(Options.NumberColor, 0x800000u);
    EXPECT_EQ(Options.StringColor, 0x000080u);
    EXPECT_EQ(Options.JavaDocColor, 0x008080u);
    EXPECT_EQ(Options.CommentColor, 0x808080u);
    EXPECT_EQ(Options.JavaDocStyle, 1);
    EXPECT_EQ(Options.CommentStyle, 1);
    EXPECT_EQ(Options.JavaCodeFontName, "Courier New");
    EXPECT_EQ(Options.JavaCodeFontSize, 10);
    EXPECT_EQ(Options.JavaCodeFontColor, 0x80000008u);
    EXPECT_EQ(Options.SmartTabs, 1);
    EXPECT_EQ(Options.SmartDelete, 1);
    EXPECT_EQ(Options.AutoIndent, 1);
    EXPECT_EQ(Options.TabWidth, 6);
    EXPECT_EQ(Options.TabIndent, 1);

    // The view gets the defaults in one ShowEditorOptions call, and the font, highlighter and
    // placement through calls of their own.
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].NumberColor, 0x800000u);
    EXPECT_EQ(view.shown[0].TabWidth, 6);
    EXPECT_EQ(view.fontName, "Courier New");
    EXPECT_EQ(view.fontSize, 10);
    EXPECT_EQ(view.fontColor, 0x80000008u);
    EXPECT_EQ(view.highlighter.commentColor, 0x808080u);
    EXPECT_TRUE(view.highlighter.commentItalic);
    EXPECT_EQ(view.highlighter.docColor, 0x008080u);
    EXPECT_TRUE(view.highlighter.docItalic);
    EXPECT_EQ(view.highlighter.numberColor, 0x800000u);
    EXPECT_EQ(view.highlighter.stringColor, 0x000080u);

    // The main window starts at 1 and is 1224 wide, so the debug window begins at 1225 and the
    // message window stands below it in the same column. The view and the global DesktopPlacement
    // must receive the same rectangles.
    const TDesktopPlacement expected{{1, 1, 1224, 950}, {1225, 1, 373, 337}, {1225, 345, 373, 277}};
    EXPECT_EQ(view.placement, expected);
    EXPECT_EQ(DesktopPlacement, expected);
}

TEST_F(OptionsStoreTest, DefaultPathsStandOnTheExecutablesFolderWithoutTrailingSeparator)
{
    struct Case {
        std::string dir;
        std::string classPath;
    };
    const std::string s(1, kNativeSeparator);
    // A root folder already ends in its separator, so "/" must give "/lib" and not "//lib". For
    // other folders a trailing separator makes no difference to the result.
    const std::vector<Case> cases = {
#ifdef _WIN32
        {"X:\\", "X:\\lib;X:\\Projects"},
        {"X:\\Tools\\Ide\\", "X:\\Tools\\Ide\\lib;X:\\Tools\\Ide\\Projects"},
#else
        {"/", "/lib;/Projects"},
        {"/opt/ide/", "/opt/ide/lib;/opt/ide/Projects"},
        {"/opt/my ide", "/opt/my ide/lib;/opt/my ide/Projects"},
#endif
    };
    for (const Case& c : cases) {
        env.appDir = c.dir;
        SetDefaultOptions(env, nullptr);
        EXPECT_EQ(Options.ClassPath, c.classPath) << c.dir;
        // The part after the semicolon is the projects folder, which is also where the open dialog
        // starts.
        EXPECT_EQ(Options.OpenDialogPath, c.classPath.substr(c.classPath.find(';') + 1)) << c.dir;
    }
}

#ifndef _WIN32
TEST_F(OptionsStoreTest, AProjectsFolderElsewhereIsWhereTheDialogsStartAndTheClassPathLooks)
{
    env.appDir = "/opt/ide";
    // Only the projects part moves when projectsDir is set; lib stays below appDir. The separator
    // at the end is dropped here as well.
    env.projectsDir = "/home/u/.local/share/QuenmarkInc/CorvaneVorla/Projects/";
    SetDefaultOptions(env, nullptr);
    EXPECT_EQ(Options.ClassPath, "/opt/ide/lib;/home/u/.local/share/QuenmarkInc/CorvaneVorla/Projects");
    EXPECT_EQ(Options.OpenDialogPath, "/home/u/.local/share/QuenmarkInc/CorvaneVorla/Projects");
    EXPECT_EQ(Options.SaveDialogPath, Options.OpenDialogPath);
}
#endif

TEST_F(OptionsStoreTest, MoreThanTwentyPortsListTwenty)
{
    std::vector<int> many;
    // Ports 2 to 20 fill the first nineteen places and port 1 keeps the last one, so 21 to 25 are
    // left out. Cutting the list before moving port 1 to the end would give a different result.
    for (int i = 1; i <= 25; ++i)
        many.push_back(i);
    FakePorts ports(many);
    SetDefaultOptions(env, nullptr);
    EXPECT_EQ(Options.NumValidPorts, 20);
    EXPECT_EQ(Options.ValidPorts[0], 2);
    EXPECT_EQ(Options.ValidPorts[18], 20);
    EXPECT_EQ(Options.ValidPorts[19], 1);
}

TEST_F(OptionsStoreTest, FullStoreLoadsEveryValueAndShowsIt)
{
    FakePorts ports({1});
    FillStore();
    // A load sets the defaults first and then writes the stored values over them, so a value that
    // cannot be read already has a usable content.
    LoadOptions(store, env, &view);
    EXPECT_TRUE(Options.Loaded);
    EXPECT_EQ(Options.NumberColor, 0x111111u);
    EXPECT_EQ(Options.JavaDocStyle, 0);
    EXPECT_EQ(Options.JavaCodeFontName, "Mono");
    EXPECT_EQ(Options.TabWidth, 2);
    EXPECT_EQ(Options.ClassPath, "/cp/a;/cp/b");
    EXPECT_EQ(Options.CompilerPath, "/usr/bin/jikes");
    EXPECT_EQ(Options.DebugPort, 3);
    EXPECT_EQ(Options.NumValidPorts, 5);
    EXPECT_EQ(Options.ValidPorts[4], 14);
    EXPECT_EQ(Options.OpenDialogPath, "/open");
    EXPECT_EQ(Options.SaveDialogPath, "/save");
    EXPECT_EQ(RecentFiles[0], "/r/A.java");
    EXPECT_EQ(RecentFiles[1], "/r/B.java");
    // Recent2 is not in the store; its slot stays empty and the load goes on.
    EXPECT_EQ(RecentFiles[2], "");

    ASSERT_EQ(view.shown.size(), 2u);  // the defaults, then the loaded values
    EXPECT_EQ(view.shown[1].NumberColor, 0x111111u);
    EXPECT_EQ(view.fontName, "Mono");
    EXPECT_EQ(view.fontSize, 13);
    EXPECT_FALSE(view.highlighter.docItalic);
    EXPECT_TRUE(view.highlighter.commentItalic);
    EXPECT_EQ(view.highlighter.commentColor, 0x444444u);
    EXPECT_EQ(view.highlighter.stringColor, 0x222222u);
    // The serial port is disconnected once for a load that reads through. A load that breaks off
    // early does not do it.
    EXPECT_EQ(view.disconnects, 1);
    const TDesktopPlacement expected{{100, 101, 102, 103}, {104, 105, 106, 107}, {108, 109, 110, 111}};
    EXPECT_EQ(view.placement, expected);
}

TEST_F(OptionsStoreTest, LoadReadsTheValuesInTheirFixedOrder)
{
    FillStore();
    // The count decides how many ValidPort names are asked for: with 2, the log holds ValidPort0
    // and ValidPort1, although twenty are stored.
    store.Set("NumValidPorts", 2);
    LoadOptions(store, env, &view);
    std::vector<std::string> order = {
        "Version", "NumberColor", "StringColor", "JavaDocColor", "CommentColor", "JavaDocStyle", "CommentStyle",
        "JavaCodeFontName", "JavaCodeFontSize", "JavaCodeFontColor", "SmartTabs", "SmartDelete", "AutoIndent",
        "TabWidth", "TabIndent", "ClassPath", "CompilerPath", "DebugPort", "NumValidPorts", "ValidPort0",
        "ValidPort1", "OpenDialogPath", "SaveDialogPath"};
    // Twenty names are expected although FillStore stores just two of them: the log records what
    // was asked for, found or not, and a missing recent entry does not end the loop.
    for (int i = 0; i < 20; ++i)
        order.push_back("Recent" + std::to_string(i));
    order.insert(order.end(), kPlacementValueNames.begin(), kPlacementValueNames.end());
    EXPECT_EQ(store.ReadLog(), order);

    // Version 2: nothing after it is read.
    store.ClearReadLog();
    store.Set("Version", 2);
    LoadOptions(store, env, &view);
    EXPECT_EQ(store.ReadLog(), std::vector<std::string>{"Version"});
}

TEST_F(OptionsStoreTest, VersionOtherThanOneOrMissingReadsNothing)
{
    for (int version : {0, 2}) {
        FillStore();
        store.Set("Version", version);
        LoadOptions(store, env, &view);
        // Loaded is set even when the version is refused. It means that a load has been attempted,
        // not that stored values were taken.
        EXPECT_TRUE(Options.Loaded);
        EXPECT_EQ(Options.NumberColor, 0x800000u);
        EXPECT_EQ(Options.ClassPath, P("lib") + ";" + P("Projects"));
        EXPECT_EQ(RecentFiles[0], "");
    }
    store.Remove("Version");
    LoadOptions(store, env, &view);
    EXPECT_EQ(Options.JavaCodeFontName, "Courier New");
    store.Set("Version", std::string("1"));  // a text is not an integer
    LoadOptions(store, env, &view);
    EXPECT_EQ(Options.JavaCodeFontName, "Courier New");
}

TEST_F(OptionsStoreTest, VersionTwoStoreIsRewrittenWholeByTheFirstSave)
{
    FillStore();
    store.Set("Version", 2);
    // The refused load leaves the defaults in the record with Loaded set, so the save goes ahead
    // and replaces the stored values, the version included.
    LoadOptions(store, env, nullptr);
    SaveOptions(store);
    EXPECT_EQ(std::get<int>(store.Values().at("Version")), 1);
    EXPECT_EQ(std::get<std::string>(store.Values().at("ClassPath")), P("lib") + ";" + P("Projects"));
    EXPECT_EQ(std::get<int>(store.Values().at("NumberColor")), 0x800000);
}

TEST_F(OptionsStoreTest, NumValidPortsAboveTwentyIsTakenAsTwenty)
{
    FillStore();
    // The count is cut to the size of the array before the entries are read, so the last one read
    // is ValidPort19 and the load continues with the dialog paths.
    store.Set("NumValidPorts", 25);
    LoadOptions(store, env, &view);
    EXPECT_EQ(Options.NumValidPorts, 20);
    EXPECT_EQ(Options.ValidPorts[19], 29);
    EXPECT_EQ(Options.OpenDialogPath, "/open");
}

TEST_F(OptionsStoreTest, MissingValidPortEndsOnlyThePortLoop)
{
    FakePorts ports({1, 2, 3, 4, 5, 6});  // defaults 2, 3, 4, 5, 6, 1
    FillStore();
    // Entries 0 to 2 come from the store as 10, 11 and 12. Reading stops at 3, so places 3 and 4
    // keep the default ports 5 and 6, while the count remains the stored 5.
    store.Remove("ValidPort3");
    LoadOptions(store, env, &view);
    EXPECT_EQ(Options.NumValidPorts, 5);
    EXPECT_EQ(Options.ValidPorts[0], 10);
    EXPECT_EQ(Options.ValidPorts[2], 12);
    // The entries from the missing one on keep their defaults.
    EXPECT_EQ(Options.ValidPorts[3], 5);
    EXPECT_EQ(Options.ValidPorts[4], 6);
    EXPECT_EQ(Options.OpenDialogPath, "/open");
    EXPECT_EQ(RecentFiles[1], "/r/B.java");
    EXPECT_EQ(view.placement.message.height, 111);
}

// Listing the machine's ports takes a while, so the load lists them only for
// the part of the known-port list that the store leaves to the defaults; what
// it loads is the same either way.
TEST_F(OptionsStoreTest, TheLoadListsThePortsOnlyWhereTheStoreLeavesTheListToTheDefaults)
{
    struct Case {
        const char* name;
        std::function<void(MemorySettingsStore&)> change;
        int listings;
        std::vector<int> ports;  // the known-port list loaded
    };
    // With ports 1, 3 and 4 the default list is 3, 4, 1. In the last case entry 0 is read as 10,
    // the gap at entry 1 leaves the defaults 4 and 1 in their places, and zeros fill up to the
    // stored count of 5. A stored count of 0 is a complete answer and needs no listing.
    const std::vector<Case> cases = {
        {"a whole list", [](MemorySettingsStore&) {}, 0, {10, 11, 12, 13, 14}},
        {"an empty list", [](MemorySettingsStore& s) { s.Set("NumValidPorts", 0); }, 0, {}},
        {"no entries stored", [](MemorySettingsStore& s) { s = MemorySettingsStore(); }, 1, {3, 4, 1}},
        {"another layout", [](MemorySettingsStore& s) { s.Set("Version", 2); }, 1, {3, 4, 1}},
        {"a failing read before the list", [](MemorySettingsStore& s) { s.Remove("TabWidth"); }, 1, {3, 4, 1}},
        {"no count", [](MemorySettingsStore& s) { s.Remove("NumValidPorts"); }, 1, {3, 4, 1}},
        {"a missing entry", [](MemorySettingsStore& s) { s.Remove("ValidPort1"); }, 1, {10, 4, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        FakePorts ports({1, 3, 4});
        store = MemorySettingsStore();
        FillStore();
        c.change(store);
        LoadOptions(store, env, nullptr);
        EXPECT_EQ(ports.listings, c.listings) << c.name;
        // Only the places within the count are compared, since the array always has its full size.
        const std::vector<int> loaded(Options.ValidPorts.begin(), Options.ValidPorts.begin() + Options.NumValidPorts);
        EXPECT_EQ(loaded, c.ports) << c.name;
    }
}

TEST_F(OptionsStoreTest, MissingMainHeightKeepsTheRestOfThePlacementDefault)
{
    FillStore();
    store.Remove("MainHeight");
    LoadOptions(store, env, &view);
    // Left, top and width are read as 100, 101 and 102. The missing height ends the reading, so
    // the main window keeps the default 950 and the other two windows keep their default
    // rectangles. The recent files were read before and are not affected.
    const TDesktopPlacement expected{{100, 101, 102, 950}, {1225, 1, 373, 337}, {1225, 345, 373, 277}};
    EXPECT_EQ(view.placement, expected);
    EXPECT_EQ(RecentFiles[0], "/r/A.java");
}

TEST_F(OptionsStoreTest, AReadFailureEndsTheLoadWhereItHappens)
{
    FakePorts ports({1, 3});
    FillStore();
    store.Remove("TabWidth");
    LoadOptions(store, env, &view);
    EXPECT_EQ(Options.AutoIndent, 0);  // read before the failure
    EXPECT_EQ(Options.TabWidth, 6);    // the failure and everything after: defaults
    EXPECT_EQ(Options.TabIndent, 1);
    EXPECT_EQ(Options.ClassPath, P("lib") + ";" + P("Projects"));
    EXPECT_EQ(Options.NumValidPorts, 2);
    EXPECT_EQ(RecentFiles[0], "");
    // The view was shown the defaults and nothing after the failure, so the AutoIndent value that
    // was read is in the record but was never pushed to the windows.
    EXPECT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.disconnects, 0);

    FillStore();
    // A text where an integer is expected counts as a failed read, just like a missing value:
    // CompilerPath, read before it, is kept and the rest stays at the defaults.
    store.Set("DebugPort", std::string("three"));
    LoadOptions(store, env, &view);
    EXPECT_EQ(Options.CompilerPath, "/usr/bin/jikes");
    EXPECT_EQ(Options.DebugPort, 0);
    EXPECT_EQ(Options.OpenDialogPath, P("Projects"));

    FillStore();
    // A failure this late still ends the whole load, so the recent files behind it are not read.
    store.FailReadOf("SaveDialogPath");
    LoadOptions(store, env, &view);
    EXPECT_EQ(Options.OpenDialogPath, "/open");
    EXPECT_EQ(Options.SaveDialogPath, P("Projects"));
    EXPECT_EQ(RecentFiles[0], "");
}

TEST_F(OptionsStoreTest, RecentSlotsKeepTheirPositionsAndAFailingReadEndsOnlyThatLoop)
{
    FillStore();
    // An empty text is a valid value for a slot. It must not end the loop or move Recent5 forward.
    store.Set("Recent4", std::string(""));
    store.Set("Recent5", std::string("/r/F.java"));
    LoadOptions(store, env, &view);
    EXPECT_EQ(RecentFiles[4], "");
    EXPECT_EQ(RecentFiles[5], "/r/F.java");

    // Slot 0 is read before the failure; slots 1 to 19 were emptied by the defaults and stay so.
    // The placement is still read afterwards, unlike after a failure in the values before the
    // recent files.
    store.FailReadOf("Recent1");
    LoadOptions(store, env, &view);
    EXPECT_EQ(RecentFiles[0], "/r/A.java");
    EXPECT_EQ(RecentFiles[1], "");
    EXPECT_EQ(RecentFiles[5], "");
    EXPECT_EQ(view.placement.main.left, 100);
}

TEST_F(OptionsStoreTest, SaveBeforeTheLoadWritesNothing)
{
    // The record is filled but Loaded is still false. Without that guard, a program ending before
    // its load would replace the user's settings with defaults.
    SetDefaultOptions(env, nullptr);
    RecentFiles[0] = "/r/A.java";
    SaveOptions(store);
    EXPECT_TRUE(store.WriteLog().empty());
    EXPECT_TRUE(store.Values().empty());
}

TEST_F(OptionsStoreTest, SaveWritesInOrderWithoutPlacementAndOnlyFilledRecentSlots)
{
    FakePorts ports({1, 3});
    // The store is empty, so this load changes nothing beyond the defaults, but it sets Loaded and
    // thereby allows the save.
    LoadOptions(store, env, nullptr);
    RecentFiles[0] = "/r/A.java";
    RecentFiles[1] = "/r/B.java";
    RecentFiles[2] = "/r/C.java";
    SaveOptions(store);
    // Version comes after TabIndent here, although a load reads it first. No placement names
    // appear, because SaveDesktopPlacement writes those separately, and empty recent slots are not
    // written.
    const std::vector<std::string> order = {
        "NumberColor", "StringColor", "JavaDocColor", "CommentColor", "JavaDocStyle", "CommentStyle",
        "JavaCodeFontName", "JavaCodeFontSize", "JavaCodeFontColor", "SmartTabs", "SmartDelete", "AutoIndent",
        "TabWidth", "TabIndent", "Version", "ClassPath", "CompilerPath", "DebugPort", "NumValidPorts",
        "ValidPort0", "ValidPort1", "OpenDialogPath", "SaveDialogPath", "Recent0", "Recent1", "Recent2"};
    EXPECT_EQ(store.WriteLog(), order);
    // The value has its top bit set and does not fit a positive int. It is stored as the negative
    // number with the same bits, and the load further down must turn it back into 0x80000008.
    EXPECT_EQ(std::get<int>(store.Values().at("JavaCodeFontColor")), static_cast<int>(0x80000008u));
    EXPECT_EQ(std::get<int>(store.Values().at("ValidPort0")), 3);
    EXPECT_EQ(std::get<int>(store.Values().at("ValidPort1")), 1);

    // What was saved loads back into the same record.
    const tOptions saved = Options;
    const auto savedRecent = RecentFiles;
    // The record is emptied so that the comparisons below can only succeed with values read from
    // the store.
    Options = tOptions{};
    LoadOptions(store, env, nullptr);
    EXPECT_EQ(Options.ClassPath, saved.ClassPath);
    EXPECT_EQ(Options.JavaCodeFontColor, saved.JavaCodeFontColor);
    EXPECT_EQ(Options.ValidPorts, saved.ValidPorts);
    EXPECT_EQ(RecentFiles, savedRecent);
}

TEST_F(OptionsStoreTest, SaveLeavesStaleRecentValuesAndNeverDeletes)
{
    FillStore();
    store.Set("Recent5", std::string("/r/F.java"));
    LoadOptions(store, env, nullptr);
    // Emptied slots are skipped by the save, not written as empty texts, so Recent1 and Recent5
    // keep their stored values while Recent0 is replaced.
    for (auto& slot : RecentFiles)
        slot.clear();
    RecentFiles[0] = "/r/Z.java";
    SaveOptions(store);
    EXPECT_EQ(std::get<std::string>(store.Values().at("Recent0")), "/r/Z.java");
    EXPECT_EQ(std::get<std::string>(store.Values().at("Recent1")), "/r/B.java");
    EXPECT_EQ(std::get<std::string>(store.Values().at("Recent5")), "/r/F.java");
    EXPECT_EQ(std::get<int>(store.Values().at("MainLeft")), 100);
}

TEST_F(OptionsStoreTest, AFailingWriteEndsTheSaveOrOnlyItsLoop)
{
    LoadOptions(store, env, nullptr);
    Options.NumValidPorts = 3;
    RecentFiles[0] = "/r/A.java";
    RecentFiles[1] = "/r/B.java";

    // Version is a plain value, so its failure ends the save. The log holds successful writes,
    // which makes TabIndent the last one.
    store.FailWriteOf("Version");
    SaveOptions(store);
    EXPECT_EQ(store.WriteLog().back(), "TabIndent");

    MemorySettingsStore portStore;
    // Failures inside a loop end just that loop: ValidPort2 is not tried, but the dialog paths and
    // both recent files are still written.
    portStore.FailWriteOf("ValidPort1");
    SaveOptions(portStore);
    const auto& log = portStore.WriteLog();
    // Gives the end of the log for a name that was not written.
    auto at = [&](const std::string& n) { return std::find(log.begin(), log.end(), n); };
    EXPECT_NE(at("ValidPort0"), log.end());
    EXPECT_EQ(at("ValidPort2"), log.end());
    EXPECT_NE(at("OpenDialogPath"), log.end());
    EXPECT_EQ(log.back(), "Recent1");

    MemorySettingsStore recentStore;
    // The recent files are the last thing a save writes, so with Recent0 failing the log ends at
    // SaveDialogPath.
    recentStore.FailWriteOf("Recent0");
    SaveOptions(recentStore);
    EXPECT_EQ(recentStore.WriteLog().back(), "SaveDialogPath");

    MemorySettingsStore none;
    none.FailAllWrites(true);
    // A store that refuses everything must not let an exception out of the save.
    EXPECT_NO_THROW(SaveOptions(none));
    EXPECT_TRUE(none.Values().empty());
}

// A store that cannot be written: the user is told once, by the error
// catalogue, until a save gets through again; the record stays as it was.
TEST_F(OptionsStoreTest, AFailedSaveIsReportedOnceUntilASaveSucceeds)
{
    RecordingSink sink;
    LoadOptions(store, env, nullptr);
    SaveOptions(store);  // a save that gets through: any earlier failure is done with
    ASSERT_TRUE(sink.lines.empty());
    Options.ClassPath = "/mine/lib";
    RecentFiles[0] = "/r/A.java";
    const tOptions before = Options;

    // The failures cover different exits: a sync that fails, a plain value, both loops, and the
    // separate placement save. Each has to lead to the same single report.
    struct Case {
        const char* name;
        std::function<void(MemorySettingsStore&)> fail;
    } cases[] = {
        {"sync", [](MemorySettingsStore& s) { s.FailSync(true); }},
        {"a value", [](MemorySettingsStore& s) { s.FailWriteOf("ClassPath"); }},
        {"a valid port", [](MemorySettingsStore& s) { s.FailWriteOf("ValidPort0"); }},
        {"a recent file", [](MemorySettingsStore& s) { s.FailWriteOf("Recent0"); }},
        {"the placement", [](MemorySettingsStore& s) { s.FailWriteOf("MainLeft"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore failing;
        c.fail(failing);
        sink.lines.clear();
        const bool placement = std::string(c.name) == "the placement";
        // With a count of zero no ValidPort name would be written, and the failure set for
        // ValidPort0 could not occur.
        Options.NumValidPorts = 1;
        for (int i = 0; i < 2; ++i) {
            // The placement has a save function of its own but shares the reported state with
            // SaveOptions, which is why a successful SaveOptions below also ends the silence after
            // a failed placement.
            if (placement)
                SaveDesktopPlacement(failing, DesktopPlacement);
            else
                SaveOptions(failing);
        }
        ASSERT_EQ(sink.Texts().size(), 1u) << "reported once for two failed saves";
        EXPECT_NE(sink.Texts()[0].find("System error when saving the settings: "), std::string::npos)
            << sink.Texts()[0];
        ASSERT_TRUE(sink.lines[0].info);
        EXPECT_EQ(Options.ClassPath, "/mine/lib");
        EXPECT_EQ(RecentFiles[0], "/r/A.java");
        // A save that gets through; the next failure is reported again.
        SaveOptions(store);
        EXPECT_EQ(sink.Texts().size(), 1u);
        SaveOptions(failing);
        // This store fails on MainLeft alone, which SaveOptions never writes, so in the placement
        // case the save succeeds and the number of reports stays at 1. In the other cases the
        // failure is reported anew.
        EXPECT_EQ(sink.Texts().size(), placement ? 1u : 2u);
        // Ends this case with a successful save, so that the next one starts with nothing
        // reported.
        SaveOptions(store);
    }
    EXPECT_EQ(Options.ClassPath, before.ClassPath);
}

TEST_F(OptionsStoreTest, FontRereadKeepsTheRecordValueOfAMissingOne)
{
    SetDefaultOptions(env, nullptr);
    // Name and color are missing from the store. Unlike in a full load, a missing value does not
    // end the reading: the name is looked for in vain, yet the size after it is still taken.
    store.Set("JavaCodeFontSize", 16);
    RereadEditorFont(store, &view);
    EXPECT_EQ(Options.JavaCodeFontName, "Courier New");
    EXPECT_EQ(Options.JavaCodeFontSize, 16);
    EXPECT_EQ(Options.JavaCodeFontColor, 0x80000008u);
    EXPECT_EQ(view.fontName, "Courier New");
    EXPECT_EQ(view.fontSize, 16);

    store.Set("JavaCodeFontName", std::string("DejaVu Sans Mono"));
    store.Set("JavaCodeFontColor", 0x123456);
    RereadEditorFont(store, &view);
    EXPECT_EQ(view.fontName, "DejaVu Sans Mono");
    EXPECT_EQ(view.fontColor, 0x123456u);
}

TEST_F(OptionsStoreTest, FreeReleasesPathsAndRecentFiles)
{
    SetDefaultOptions(env, nullptr);
    RecentFiles[3] = "/r/A.java";
    FreeOptions();
    EXPECT_EQ(Options.ClassPath, "");
    EXPECT_EQ(Options.CompilerPath, "");
    EXPECT_EQ(RecentFiles[3], "");
}

TEST_F(OptionsStoreTest, ProcessWideOperationsUseTheStoreAndViewSet)
{
    // The versions without arguments take the environment, view and store set here, so these three
    // must be in place before LoadOptions is called.
    SetOptionsEnvironment(env);
    SetOptionsView(&view);
    SettingsStore* previous = SetSettingsStore(&store);
    FillStore();
    LoadOptions();
    EXPECT_EQ(Options.ClassPath, "/cp/a;/cp/b");
    EXPECT_EQ(view.fontName, "Mono");
    RecentFiles[2] = "/r/C.java";
    SaveOptions();
    EXPECT_EQ(std::get<std::string>(store.Values().at("Recent2")), "/r/C.java");
    // With no store set a save does nothing. The write log is cleared first because the save above
    // has already filled it.
    SetSettingsStore(nullptr);
    store.ClearWriteLog();
    SaveOptions();
    EXPECT_TRUE(store.WriteLog().empty());
    // The store and the view are members of this fixture and are destroyed with it, so the global
    // pointers must not keep pointing at them.
    SetSettingsStore(previous);
    SetOptionsView(nullptr);
}

TEST(WindowPlacement, SaveDesktopWritesTheTwelveValuesInOrder)
{
    MemorySettingsStore store;
    // The values 1 to 12 follow the order of kPlacementValueNames, main, debug, message, so
    // DebugLeft is the fifth and MessageHeight the twelfth.
    const TDesktopPlacement p{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    EXPECT_TRUE(SaveDesktopPlacement(store, p));
    EXPECT_EQ(store.WriteLog(), (std::vector<std::string>{kPlacementValueNames.begin(), kPlacementValueNames.end()}));
    EXPECT_EQ(std::get<int>(store.Values().at("MessageHeight")), 12);
    EXPECT_EQ(std::get<int>(store.Values().at("DebugLeft")), 5);
    MemorySettingsStore failing;
    // The fifth name fails, so exactly the four values of the main window are written before the
    // function stops and reports the failure by returning false.
    failing.FailWriteOf("DebugLeft");
    EXPECT_FALSE(SaveDesktopPlacement(failing, p));
    EXPECT_EQ(failing.WriteLog().size(), 4u);
}

} // namespace
