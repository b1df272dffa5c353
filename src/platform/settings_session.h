#pragma once
// Opens and closes the per-user settings store and the port map for a run of the IDE or the CLI.

#include <memory>

class QSettingsStore;
class PortMap;

// Owns the run's QSettingsStore and the PortMap over it and installs them as
// the process-wide store and port list; the options environment gets the
// executable's folder (a QCoreApplication must exist) and the desktop size.
class SettingsSession {
public:
    SettingsSession(int desktopWidth, int desktopHeight);
    ~SettingsSession();
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;

    QSettingsStore& Store() { return *store_; }
    PortMap& Ports() { return *ports_; }

private:
    std::unique_ptr<QSettingsStore> store_;
    std::unique_ptr<PortMap> ports_;
};
