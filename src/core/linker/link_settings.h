#pragma once
// LinkSettings: what one link is made from: the main class, the folders searched and the trace and layout flags.

#include <string>
#include <vector>

struct LinkSettings {
    std::string mainClass;       // slash form or a bare name
    std::vector<std::string> classPath;  // the folders searched for class files, in order
    bool traceLinker = false;    // the linker's passes and loads as debug lines
    bool listing = false;        // make the tov.out text (and ask for tov.hex and tov.bin)
    bool jvm2Listing = false;    // the listing's opcode table in the second firmware's layout
    bool lmNatives = false;      // the native table with the extension module's methods
    bool zeroStackOffset = false;  // stack base 0 in the header
    bool traceLineTranslate = false;  // the source-line lookups as debug lines
    bool traceClassLoader = false;    // the class-file loader's trace
};

// Settings for mainClass over a stored ";"-separated class path, every flag off.
LinkSettings MakeLinkSettings(std::string mainClass, const std::string& storedClassPath);

class tOptions;
// Settings for mainClass over a stored class path, the flags taken from the IDE's settings record.
LinkSettings LinkSettingsFromOptions(const tOptions& options, std::string mainClass, const std::string& storedClassPath);
