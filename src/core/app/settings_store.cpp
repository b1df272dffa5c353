// The process-wide settings store.

#include "settings_store.h"

#include <atomic>

namespace {
std::atomic<SettingsStore*> g_store{nullptr};
}

SettingsStore* SetSettingsStore(SettingsStore* store) { return g_store.exchange(store); }
SettingsStore* GetSettingsStore() { return g_store.load(); }
