// The port map over the settings store and the system's serial devices.

#include "port_map.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>

#include "app/settings_store.h"
#include "device/remote_port_location.h"

namespace {
constexpr const char* kRemoteDescription = "remote serial port";
}

namespace {

std::string ValueName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "PortMap%d", number);
    return name;
}

} // namespace

PortMap::PortMap(SettingsStore* store, Enumerator enumerate) : store_(store), enumerate_(std::move(enumerate))
{
    if (!store_)
        return;
    for (int number = kVirtualPortNumber + 1; number <= kMaxPortNumber; ++number) {
        try {
            std::string location = store_->ReadStringSetting(ValueName(number));
            bool taken = false;
            for (const auto& [n, loc] : locations_)
                taken = taken || loc == location;
            // An empty value is a free number; a location stored twice keeps its first number.
            if (!location.empty() && location != kVirtualPortLocation && !taken) {
                // Must come before the move below, which leaves location without its text. The
                // number 0 is a placeholder that ListPorts replaces.
                if (RemotePortLocation::IsRemote(location))
                    extra_.push_back(PortEntry{0, location, kRemoteDescription});
                locations_[number] = std::move(location);
            }
        } catch (const SettingsStoreError&) {
            // An unreadable entry leaves that number free for this run.
        }
    }
}

// The caller holds mutex_. A known location keeps its number, and a new one fills the lowest gap:
// with 2 and 4 assigned it gets 3.
int PortMap::NumberForLocked(const std::string& location)
{
    if (location == kVirtualPortLocation)
        return kVirtualPortNumber;
    for (const auto& [number, loc] : locations_) {
        if (loc == location)
            return number;
    }
    for (int number = kVirtualPortNumber + 1; number <= kMaxPortNumber; ++number) {
        // Devices that are not plugged in keep their entry in locations_, so their numbers are not
        // handed to others.
        if (locations_.count(number))
            continue;
        locations_[number] = location;
        if (store_) {
            try {
                store_->WriteStringSetting(ValueName(number), location);
                store_->Sync();
            } catch (const SettingsStoreError&) {
                // Kept for this run; the next run may number the device anew.
            }
        }
        return number;
    }
    return 0;
}

int PortMap::NumberFor(const std::string& location)
{
    std::lock_guard lock(mutex_);
    return NumberForLocked(location);
}

int PortMap::AddLocation(const std::string& location, const std::string& description)
{
    std::lock_guard lock(mutex_);
    bool listed = false;
    // A location already in extra_ keeps its first description; a later one is ignored, and the
    // call just returns the number.
    for (const PortEntry& e : extra_)
        listed = listed || e.location == location;
    if (!listed)
        extra_.push_back(PortEntry{0, location,
                                   description.empty() && RemotePortLocation::IsRemote(location) ? kRemoteDescription
                                                                                                : description});
    return NumberForLocked(location);
}

std::vector<PortEntry> PortMap::ListPorts()
{
    // Enumerated before the lock is taken, because it can be slow and would hold up PortLocation
    // and NumberFor on other threads.
    std::vector<PortEntry> present = enumerate_ ? enumerate_() : std::vector<PortEntry>{};
    std::lock_guard lock(mutex_);
    // The enumerated devices go first. When a location is in both lists, the first entry is the
    // one kept below, so the system's description wins over the one in extra_.
    present.insert(present.end(), extra_.begin(), extra_.end());
    std::vector<PortEntry> ports{PortEntry{kVirtualPortNumber, kVirtualPortLocation, "Virtual module"}};
    for (PortEntry& entry : present) {
        if (entry.location.empty() || entry.location == kVirtualPortLocation)
            continue;
        entry.number = NumberForLocked(entry.location);
        // All numbers are taken, so the device is left out of the list; 0 is not a port that could
        // be selected.
        if (entry.number == 0)
            continue;
        bool listed = false;
        // Comparing numbers is enough to find a repeated location, since equal locations get equal
        // numbers.
        for (const PortEntry& p : ports)
            listed = listed || p.number == entry.number;
        if (!listed)
            ports.push_back(std::move(entry));
    }
    // Devices arrive in the system's order, while their numbers follow the order in which they
    // were first seen.
    std::sort(ports.begin(), ports.end(), [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    return ports;
}

std::string PortMap::PortLocation(int number)
{
    // Answered without the lock, as number 1 is fixed and has no entry in locations_.
    if (number == kVirtualPortNumber)
        return kVirtualPortLocation;
    std::lock_guard lock(mutex_);
    auto it = locations_.find(number);
    // Returned as a copy made while the lock is held, so a later change to the map cannot touch
    // it. Empty means that the number is not assigned.
    return it == locations_.end() ? std::string() : it->second;
}

std::vector<PortEntry> PortMap::SystemSerialPorts()
{
    std::vector<PortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString location = info.systemLocation();
        if (location.isEmpty())
            location = info.portName();
        // "FTDI FT232R USB UART": the maker first, unless the description names it already.
        QString what = info.description().trimmed();
        const QString maker = info.manufacturer().trimmed();
        // With no description the maker stands alone, and with neither the text stays empty.
        if (!maker.isEmpty() && !what.contains(maker, Qt::CaseInsensitive))
            what = what.isEmpty() ? maker : maker + " " + what;
        ports.push_back(PortEntry{0, location.toStdString(), what.toStdString()});
    }
    return ports;
}

PortMap::Enumerator PortMap::SystemSerialPortsStartedNow()
{
    // A std::function must be copyable, which a mutex and a future are not. They sit behind a
    // shared pointer, so all copies of the enumerator share the one early run.
    struct FirstRun {
        std::mutex mutex;
        std::future<std::vector<PortEntry>> result;
        bool taken = false;
    };
    auto first = std::make_shared<FirstRun>();
    // The future of std::async waits in its destructor, so dropping the last copy of an enumerator
    // that was never called still waits for this run to finish.
    first->result = std::async(std::launch::async, &PortMap::SystemSerialPorts);
    return [first] {
        {
            std::lock_guard lock(first->mutex);
            if (!first->taken) {
                // Set before get, which may be called only once and passes on an exception of the
                // run; later calls then enumerate anew either way.
                first->taken = true;
                // Waits with the lock held, so a second caller arriving meanwhile is held until
                // this result is in, and then does its own enumeration outside the lock.
                return first->result.get();
            }
        }
        return SystemSerialPorts();
    };
}
