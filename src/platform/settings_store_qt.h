#pragma once
// QSettingsStore: the settings store in the per-user QSettings of the IDE.

#include <QSettings>

#include "app/settings_store.h"

// Values of QSettings("QuenmarkInc", "CorvaneVorla"): the registry key on
// Windows, ~/.config/QuenmarkInc/CorvaneVorla.conf on Linux. Integers are
// stored as integers, texts as texts. Each write is flushed at once, so that
// a write that cannot reach the store fails where it happens.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    // A store in the given INI file (for tools and tests that must not touch the user's settings).
    explicit QSettingsStore(const QString& iniFile);

    int ReadIntSetting(const std::string& name) override;
    std::string ReadStringSetting(const std::string& name) override;
    void WriteIntSetting(const std::string& name, int value) override;
    void WriteStringSetting(const std::string& name, const std::string& value) override;

    QSettings& Settings() { return settings_; }

private:
    void Flush(const std::string& name);

    QSettings settings_;
};
