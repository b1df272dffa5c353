#pragma once
// PortMap: gives every port a stable number: 1 the virtual module, the others serial devices.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/port_list.h"

class SettingsStore;

// Port 1 is always the virtual module. A serial device gets the lowest free
// number from 2 on the first time it is seen, and keeps it: the assignment is
// stored as the text value "PortMap%d" (the device's location) in the
// settings store, so the same device path has the same number in every run,
// whether or not other devices come and go. Numbers run up to kMaxPortNumber.
// A remote port ("rfc2217://host:port") is numbered the same way.
class PortMap : public PortList {
public:
    static constexpr int kMaxPortNumber = 99;
    // The devices present now (location and description; the number is ignored).
    using Enumerator = std::function<std::vector<PortEntry>()>;

    // store may be null (numbers then last for the run only).
    explicit PortMap(SettingsStore* store, Enumerator enumerate = SystemSerialPorts);

    std::vector<PortEntry> ListPorts() override;
    std::string PortLocation(int number) override;

    // The number of a location, assigning (and storing) a new one if needed;
    // 0 when every number is taken.
    int NumberFor(const std::string& location);
    // A location that is always listed as present (e.g. "rfc2217://host:port"); its number.
    // Remote locations found in the store are listed as present as well: they cannot be detected.
    int AddLocation(const std::string& location, const std::string& description = {}) override;

    // The serial devices the system reports (QSerialPortInfo), by system location.
    static std::vector<PortEntry> SystemSerialPorts();
    // SystemSerialPorts, its first run started now on a thread of its own: the
    // system's enumeration walks every tty of the machine, which the IDE's
    // start-up would otherwise wait for. The first call takes that run's
    // result (waiting for it if need be); every later call enumerates afresh.
    static Enumerator SystemSerialPortsStartedNow();

private:
    int NumberForLocked(const std::string& location);

    std::mutex mutex_;
    SettingsStore* store_;
    Enumerator enumerate_;
    std::map<int, std::string> locations_;  // assigned numbers (2 and up)
    std::vector<PortEntry> extra_;
};
