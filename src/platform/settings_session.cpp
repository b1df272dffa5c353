// The run's settings store and port map.

#include "settings_session.h"

#include "app/options_store.h"
#include "app/port_list.h"
#include "app/settings_store.h"
#include "app_dir.h"
#include "port_map.h"
#include "settings_store_qt.h"

// The PortMap is given a raw pointer to the store, so store_ must stay declared before ports_:
// built first, destroyed last.
SettingsSession::SettingsSession(int desktopWidth, int desktopHeight)
    : store_(std::make_unique<QSettingsStore>()), ports_(std::make_unique<PortMap>(store_.get()))
{
    SetSettingsStore(store_.get());
    SetPortList(ports_.get());
    const std::string appDir = ApplicationDirectory();
    SetOptionsEnvironment(OptionsEnvironment{appDir, ProjectsDirectory(appDir, false), desktopWidth, desktopHeight});
}

SettingsSession::~SettingsSession()
{
    // Cleared before the members are freed, and only if still this session's own, so a list
    // installed since stays in place.
    if (GetPortList() == ports_.get())
        SetPortList(nullptr);
    if (GetSettingsStore() == store_.get())
        SetSettingsStore(nullptr);
}
