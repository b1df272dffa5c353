#pragma once
// QSettingsStore: the settings store in the per-user QSettings of the IDE.

#include <QSettings>

#include <map>
#include <memory>

#include "app/settings_store.h"

// Values of QSettings("QuenmarkInc", "CorvaneVorla"): the registry key on
// Windows, ~/.config/QuenmarkInc/CorvaneVorla.conf on Linux. Integers are
// stored as integers, texts as texts. Writes collect in memory, and a value
// that equals the stored one is not written at all; Sync writes the file once
// for the lot and fails when it cannot. Writes that failed to reach the file
// stay pending, so the next Sync that can write the file writes them too.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    // A store in the given INI file (for tools and tests that must not touch the user's settings).
    explicit QSettingsStore(const QString& iniFile);
    ~QSettingsStore() override;

    int ReadIntSetting(const std::string& name) override;
    std::string ReadStringSetting(const std::string& name) override;
    void WriteIntSetting(const std::string& name, int value) override;
    void WriteStringSetting(const std::string& name, const std::string& value) override;
    void Sync() override;

    // The QSettings behind the store; a Sync that meets an error replaces it.
    QSettings& Settings() { return *settings_; }

private:
    void Set(const std::string& name, const QVariant& value);
    // A QSettings keeps the error of a failed write for good, even after a
    // later write succeeds; a fresh one over the same file, given the pending
    // values again, tells each Sync's outcome apart.
    void Reopen();

    QString iniFile_;  // empty: the per-user store of the organisation and application names
    std::unique_ptr<QSettings> settings_;
    std::map<QString, QVariant> pending_;  // written since the last Sync that reached the file
};
