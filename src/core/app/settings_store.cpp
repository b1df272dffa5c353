// The process-wide settings store.

#include "settings_store.h"

#include <atomic>

#include "eerror.h"

namespace {
// Holds the current store and a flag that limits failure reports to the first in a run of
// failures.
std::atomic<SettingsStore*> g_store{nullptr};
std::atomic<bool> g_saveFailureReported{false};
}

SettingsStore* SetSettingsStore(SettingsStore* store) { return g_store.exchange(store); }
SettingsStore* GetSettingsStore() { return g_store.load(); }

void ReportSettingsSave(const SettingsStoreError* failure)
{
    if (!failure) {
        g_saveFailureReported = false;
        return;
    }
    // The exchange sets the flag and tests it in one step, so two threads failing together report
    // once.
    if (!g_saveFailureReported.exchange(true))
        EError(ecIDE, 3, "saving the settings", failure->what()).Report();
}
