// The in-memory settings store.

#include "memory_settings_store.h"

// Serves settings from a map, with logs and failures that can be switched on. Reads pass through
// CheckRead and writes through CheckWrite before the map is touched. The read is logged ahead of
// the failure test, while a write is logged only after its value is stored.
void MemorySettingsStore::CheckRead(const std::string& name)
{
    readLog_.push_back(name);
    if (failingReads_.count(name))
        throw SettingsStoreError("cannot read value " + name);
}

int MemorySettingsStore::ReadIntSetting(const std::string& name)
{
    CheckRead(name);
    auto it = values_.find(name);
    if (it == values_.end())
        throw SettingsStoreError("value " + name + " does not exist");
    // get_if gives null when the value holds a text, so a wrong type raises an error and is not
    // converted.
    if (const int* v = std::get_if<int>(&it->second))
        return *v;
    throw SettingsStoreError("value " + name + " is not an integer");
}

std::string MemorySettingsStore::ReadStringSetting(const std::string& name)
{
    CheckRead(name);
    auto it = values_.find(name);
    // Unlike a missing integer, a missing text is no error and reads as empty.
    if (it == values_.end())
        return {};
    if (const std::string* v = std::get_if<std::string>(&it->second))
        return *v;
    throw SettingsStoreError("value " + name + " is not a text");
}

void MemorySettingsStore::CheckWrite(const std::string& name)
{
    if (failAllWrites_ || failingWrites_.count(name))
        throw SettingsStoreError("cannot write value " + name);
}

void MemorySettingsStore::WriteIntSetting(const std::string& name, int value)
{
    CheckWrite(name);
    // Assigning replaces whatever was stored, even a text.
    values_[name] = value;
    writeLog_.push_back(name);
}

void MemorySettingsStore::WriteStringSetting(const std::string& name, const std::string& value)
{
    CheckWrite(name);
    values_[name] = value;
    writeLog_.push_back(name);
}
