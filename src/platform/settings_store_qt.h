#pragma once
// QSettingsStore: the settings store in the per-user QSettings of the IDE.

#include <QSettings>

#include "app/settings_store.h"

// Values of QSettings("QuenmarkInc", "CorvaneVorla"): the registry key on
// Windows, ~/.config/QuenmarkInc/CorvaneVorla.conf on Linux. Integers are
// stored as integers, texts as texts. Writes collect in memory, and a value
// that equals the stored one is not written at all; Sync writes the file once
// for the lot and fails when it cannot.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    // A store in the given INI file (for tools and tests that must not touch the user's settings).
    explicit QSettingsStore(const QString& iniFile);

    int ReadIntSetting(const std::string& name) override;
    std::string ReadStringSetting(const std::string& name) override;
    void WriteIntSetting(const std::string& name, int value) override;
    void WriteStringSetting(const std::string& name, const std::string& value) override;
    void Sync() override;

    QSettings& Settings() { return settings_; }

private:
    void Set(const std::string& name, const QVariant& value);

    QSettings settings_;
    bool unsynced_ = false;
};
