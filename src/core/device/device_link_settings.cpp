// The IDE's link settings from its settings record.

#include "device/device_link_settings.h"

#include <algorithm>

#include "app/options.h"

// Copies the link's options into a plain value, so later changes to the options do not reach it.
DeviceLinkSettings DeviceLinkSettingsFrom(const tOptions& options)
{
    DeviceLinkSettings s;
    s.traceLevel = options.debugComLevel;
    s.ignoreEchoes = options.debugIgnoreEchoes;
    s.fixedPort = options.DebugPort;
    // Keeps the copy inside ValidPorts when the stored count is negative or too large.
    int count = std::clamp<int>(options.NumValidPorts, 0, static_cast<int>(options.ValidPorts.size()));
    s.knownPorts.assign(options.ValidPorts.begin(), options.ValidPorts.begin() + count);
    s.testRun = options.TestRun;
    return s;
}
