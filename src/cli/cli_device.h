#pragma once
// The device side of the `corvane` commands: the port map, the port, the link options and their arguments.

#include <memory>
#include <string>
#include <vector>

#include "app/port_list.h"
#include "device/comm_port.h"
#include "device/device_link_settings.h"

class PortMap;
class QCoreApplication;

class CliOptions;

// Options shared by the commands that talk to a module.
struct CliDeviceArgs {
    std::string port;          // "" automatic, "virtual", a number, "COMn" or a device path
    int debugComLevel = 0;
    bool json = false;
};

// Declares --port, --debug-com and (with json) --json on a command's parser.
void AddDeviceOptions(CliOptions& options, bool json);
// The device options given; throws CliUsageError for a malformed --debug-com.
CliDeviceArgs DeviceArgsFrom(const CliOptions& options);

// Everything a device command needs, alive for the command's run.
class CliDevice {
public:
    CliDevice();
    ~CliDevice();

    // The port the link drives: the virtual module for "virtual", a serial device otherwise.
    CommPort& Port() { return *port_; }
    PortList& Ports();
    // Builds the link settings from the arguments: the fixed port, the known-port
    // list (present serial devices first, the virtual module last) and the trace
    // level; false with a message naming the port when --port names no port
    // present now. The port map and the stored settings stay as they were.
    bool ApplyOptions(const CliDeviceArgs& args, std::string& error);
    const DeviceLinkSettings& LinkSettings() const { return settings_; }
    // "COM2 — /dev/ttyUSB0, FTDI ...": a port number with what it is.
    std::string PortName(int number);
    // "Port tried: COM2 — /dev/ttyUSB0." or "Ports tried: ...": where the link looked for a module.
    std::string PortsTried();
    // The port numbers the automatic search tries, in order.
    std::vector<int> SearchOrder();

private:
    std::unique_ptr<QCoreApplication> app_;
    std::unique_ptr<PortMap> map_;
    PortList* previousList_ = nullptr;
    std::unique_ptr<CommPort> port_;
    DeviceLinkSettings settings_;
};

// text without its final line ends.
std::string StripLineEnd(std::string text);

// Whether this build has the virtual module.
bool CliHasVirtualModule();
