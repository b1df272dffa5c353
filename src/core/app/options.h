#pragma once
// tOptions: the one settings record every part of the program reads (the global Options).

#include <array>
#include <cstdint>
#include <string>

class tOptions {
public:
    bool Loaded = false;
    // Editor (colours are 32-bit values in the BGR layout of the stored settings).
    uint32_t NumberColor = 0x800000;
    uint32_t StringColor = 0x000080;
    uint32_t JavaDocColor = 0x008080;
    uint32_t CommentColor = 0x808080;
    int JavaDocStyle = 1;
    int CommentStyle = 1;
    std::string JavaCodeFontName = "Courier New";
    int JavaCodeFontSize = 10;
    uint32_t JavaCodeFontColor = 0x80000008;
    int SmartTabs = 1;
    int SmartDelete = 1;
    int AutoIndent = 1;
    int TabWidth = 6;  // index into 2..8; the tab width is TabWidth + 2 columns
    int TabIndent = 1;
    // Paths: the global class path (";"-separated) and the compiler.
    std::string ClassPath;
    std::string CompilerPath;
    bool SingleStep = false;
    int DebugPort = 0;  // 0: search the known ports; n > 0: port n of the port map
    std::string OpenDialogPath;
    std::string SaveDialogPath;
    int NumValidPorts = 0;
    std::array<int, 20> ValidPorts{};
    // Trace and developer flags: set for the run only, never stored.
    int debugComLevel = 0;
    bool debugLinker = false;
    bool debugLineTranslate = false;
    bool debugStepping = false;
    bool debugClassLoader = false;
    bool debugDataView = false;
    bool debugTOVFile = false;
    bool debugIgnoreEchoes = false;
    bool debugZeroStackOffset = false;
    bool debugLMNative = false;
    bool debugJVM2 = false;
    bool TestRun = false;
};

extern tOptions Options;

constexpr int kRecentFileSlots = 20;
// Slot 0 is the newest; an empty text is an empty slot.
extern std::array<std::string, kRecentFileSlots> RecentFiles;
