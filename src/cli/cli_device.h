#pragma once
// The device side of the `corvane` commands: the port map, the port, the link options and their arguments.

#include <memory>
#include <string>
#include <vector>

#include "app/port_list.h"
#include "device/comm_port.h"

class PortMap;
class QCoreApplication;

// Options shared by the commands that talk to a module.
struct CliDeviceArgs {
    std::string port;          // "" automatic, "virtual", or a number
    int debugComLevel = 0;
    bool json = false;
    std::vector<std::string> rest;  // arguments not taken
    std::string error;         // a malformed option, for the usage message
};

// Takes --port N|virtual, --debug-com LEVEL and --json out of args.
CliDeviceArgs ParseDeviceArgs(const std::vector<std::string>& args);

// Prints "corvane COMMAND: WHY" (when there is a reason) and the usage line to stderr; returns 2.
int DeviceUsage(const char* command, const char* usage, const std::string& why);
// A whole positive number of seconds (at most a day); false for anything else.
bool ParseSeconds(const std::string& text, int& seconds);

// Everything a device command needs, alive for the command's run.
class CliDevice {
public:
    CliDevice();
    ~CliDevice();

    // The port the link drives: the virtual module for "virtual", a serial device otherwise.
    CommPort& Port() { return *port_; }
    PortList& Ports();
    // Sets DebugPort, the known-port list (present serial devices first, the
    // virtual module last) and the trace level from the arguments; false with
    // a message for a port that names nothing.
    bool ApplyOptions(const CliDeviceArgs& args, std::string& error);
    // The port numbers the automatic search tries, in order.
    std::vector<int> SearchOrder();

private:
    std::unique_ptr<QCoreApplication> app_;
    std::unique_ptr<PortMap> map_;
    PortList* previousList_ = nullptr;
    std::unique_ptr<CommPort> port_;
};

// Whether this build has the virtual module.
bool CliHasVirtualModule();
