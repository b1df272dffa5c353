#pragma once
// CIdentifyController: the Identify window's scan: probes every known port and hands over the rows it shows.

#include <functional>
#include <string>
#include <vector>

#include "device/device_clock.h"
#include "device/device_link_settings.h"

class CommPort;

// One row of the port list, as the window shows it.
struct CIdentifyRowText {
    std::string port;        // "COM%d" with what it leads to: "COM1 — virtual module"
    std::string deviceType;  // "Corvane" or empty
    std::string version;     // "$5R" or empty
    std::string loopback;    // "Yes" or "No"
    std::string echo;
    std::string gotStatus;
};

// What the scan shows while it runs; the window draws it.
class CIdentifyView {
public:
    virtual ~CIdentifyView() = default;
    virtual void ScanStarted() = 0;                        // the list is emptied
    virtual void RowFound(const CIdentifyRowText& row) = 0; // after each port
    virtual void ScanEnded() = 0;
};

class CIdentifyController {
public:
    static constexpr const char* kStatusIdle = "Port Status:";
    static constexpr const char* kStatusScanning = "Port Status:   Scanning...";

    // The serial-port component the scan probes (null: there is none, nothing is scanned).
    using PortSource = std::function<CommPort*()>;
    // The link settings at the time of the scan: trace level, echo handling, the known ports.
    using SettingsSource = std::function<DeviceLinkSettings()>;
    // How a port number is shown: its name and what it leads to.
    using Describe = std::function<std::string(int portNumber)>;

    CIdentifyController(PortSource port, SettingsSource settings, Describe describe);

    // The clock the probes wait with (the process clock unless a test gives its own).
    void SetClock(DeviceClock& clock) { clock_ = &clock; }

    // Probes the known ports in their order with a private link on the port
    // (a full probe each, as the connection does) and tells the view each
    // row as soon as its port is done. A failed probe is a row, not an error.
    void Refresh(CIdentifyView& view);

private:
    PortSource port_;
    SettingsSource settings_;
    Describe describe_;
    DeviceClock* clock_ = &DeviceClock::System();
};
