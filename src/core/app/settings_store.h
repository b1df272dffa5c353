#pragma once
// SettingsStore: the per-user store of the settings, read and written by value name.

#include <stdexcept>
#include <string>

// Raised by a store when a value cannot be read as asked or cannot be written.
// The settings load and save handle it themselves; a save that fails is
// reported through ReportSettingsSave.
class SettingsStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The store behind the settings record: integers and texts by value name.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // Throws SettingsStoreError when the value is missing or is not an integer.
    virtual int ReadIntSetting(const std::string& name) = 0;
    // A missing value reads as the empty text; throws SettingsStoreError when
    // the store cannot be read at all.
    virtual std::string ReadStringSetting(const std::string& name) = 0;
    // Create or replace the value; throw SettingsStoreError when the write fails.
    // A store may hold writes back until the next Sync.
    virtual void WriteIntSetting(const std::string& name, int value) = 0;
    virtual void WriteStringSetting(const std::string& name, const std::string& value) = 0;
    // Makes the writes since the last sync lasting, at once; throws
    // SettingsStoreError when they cannot reach the store. Writers call it
    // once after each group of writes.
    virtual void Sync() {}
};

// The process-wide store, set once at start-up (the IDE's QSettingsStore) and
// cleared at the end; nullptr when none is open. Returns the previous store.
SettingsStore* SetSettingsStore(SettingsStore* store);
SettingsStore* GetSettingsStore();

// The outcome of one save of settings (the record, the window placement):
// failure names what went wrong, nullptr means everything reached the store.
// A failure is reported once as IDE 3, "System error when saving the
// settings: ..."; while the store goes on failing, later saves stay quiet, so
// that a store that cannot be written does not add a line for every file
// opened. The values stay in memory and in force; a save that gets through
// makes the next failure reported again.
void ReportSettingsSave(const SettingsStoreError* failure);
