#pragma once
// The Identify scan: every known port probed in turn, one row of results each.

#include <string>
#include <vector>

#include "device/comm_port.h"
#include "device/device_clock.h"
#include "device/device_link_settings.h"

// What a probe found on one port.
struct IdentifyRow {
    std::string port;        // "COM%d"
    std::string deviceType;  // "Corvane" or empty
    std::string version;     // "$5R" or empty
    bool loopback = false;
    bool echo = false;
    bool gotStatus = false;
};

// Probes each port number (full probe) with a private link on port, traced and
// treating echoes as settings say, and returns the rows in order.
std::vector<IdentifyRow> IdentifyScan(CommPort& port, const std::vector<int>& portNumbers,
                                      const DeviceLinkSettings& settings, DeviceClock& clock = DeviceClock::System());
