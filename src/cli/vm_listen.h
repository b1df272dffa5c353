#pragma once
// `corvane vm --listen`: the virtual module served as a remote serial port.

#include <string>

// Serves the virtual module on listen ("PORT", "ADDRESS:PORT", "[V6]:PORT";
// the loopback address unless one is given) until the process ends; paced
// runs the line at 28800 baud. Throws CliFailure for a bad address.
int RunVmListen(const std::string& listen, bool paced);
