#pragma once
// MemorySettingsStore: a settings store held in memory, for tests and for runs without a per-user store.

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "settings_store.h"

// Keeps values in a map and records every write in order; can be told to fail
// chosen reads or writes so that the load and save rules can be shown.
class MemorySettingsStore : public SettingsStore {
public:
    using Value = std::variant<int, std::string>;

    int ReadIntSetting(const std::string& name) override;
    std::string ReadStringSetting(const std::string& name) override;
    void WriteIntSetting(const std::string& name, int value) override;
    void WriteStringSetting(const std::string& name, const std::string& value) override;
    void Sync() override
    {
        ++syncs_;
        if (failSync_)
            throw SettingsStoreError("the store cannot be written");
    }
    // How often the writers asked for their writes to be made lasting.
    int Syncs() const { return syncs_; }

    // Direct access for setting up a test, not recorded as writes.
    void Set(const std::string& name, Value value) { values_[name] = std::move(value); }
    void Remove(const std::string& name) { values_.erase(name); }
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    const std::map<std::string, Value>& Values() const { return values_; }

    // Reads of these names fail (as an unreadable store would).
    void FailReadOf(const std::string& name) { failingReads_.insert(name); }
    // Writes of these names fail; FailAllWrites makes every write fail.
    void FailWriteOf(const std::string& name) { failingWrites_.insert(name); }
    void FailAllWrites(bool on) { failAllWrites_ = on; }
    // Every Sync fails (as a store whose file cannot be written would).
    void FailSync(bool on) { failSync_ = on; }

    // Value names in the order they were written (failed writes are not listed).
    const std::vector<std::string>& WriteLog() const { return writeLog_; }
    void ClearWriteLog() { writeLog_.clear(); }
    // Value names in the order they were read, failed reads included.
    const std::vector<std::string>& ReadLog() const { return readLog_; }
    void ClearReadLog() { readLog_.clear(); }

private:
    void CheckRead(const std::string& name);
    void CheckWrite(const std::string& name);

    std::map<std::string, Value> values_;
    std::set<std::string> failingReads_;
    std::set<std::string> failingWrites_;
    bool failAllWrites_ = false;
    bool failSync_ = false;
    std::vector<std::string> writeLog_;
    std::vector<std::string> readLog_;
    int syncs_ = 0;
};
