// The link settings made from a stored class path, or from the IDE's settings record.

#include "linker/link_settings.h"

#include "app/class_path.h"
#include "app/options.h"

// Builds the value a link starts from. The function that takes the IDE's options goes through the
// plain one, so the class path is split in one place and the flags start from their in-class
// default of false.
LinkSettings MakeLinkSettings(std::string mainClass, const std::string& storedClassPath)
{
    LinkSettings settings;
    settings.mainClass = std::move(mainClass);
    settings.classPath = SplitClassPath(storedClassPath);
    return settings;
}

LinkSettings LinkSettingsFromOptions(const tOptions& options, std::string mainClass, const std::string& storedClassPath)
{
    LinkSettings settings = MakeLinkSettings(std::move(mainClass), storedClassPath);
    // The flags are copied one by one: a flag added to LinkSettings stays false here until it gets
    // its own line.
    settings.traceLinker = options.debugLinker;
    settings.listing = options.debugTOVFile;
    settings.jvm2Listing = options.debugJVM2;
    settings.lmNatives = options.debugLMNative;
    settings.zeroStackOffset = options.debugZeroStackOffset;
    settings.traceLineTranslate = options.debugLineTranslate;
    settings.traceClassLoader = options.debugClassLoader;
    return settings;
}
