#pragma once
// The main window's serial-port component: each port number leads to the virtual module or a serial device.

#include <memory>

#include "device/comm_port.h"

// The port the device link drives from the window (and test mode): a router
// whose port 1 is the virtual module when this build has it.
std::unique_ptr<CommPort> MakeDebugPort();
