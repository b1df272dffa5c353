#pragma once
// DeviceLinkSettings: how one device link traces, treats echoes, finds its port and ends a test run.

#include <vector>

class tOptions;

struct DeviceLinkSettings {
    int traceLevel = 0;           // serial trace: 1 commands and ports, 2 status, 3 every byte
    bool ignoreEchoes = false;    // take every received byte as the module's
    int fixedPort = 0;            // the port number to use; 0 tries knownPorts in order
    std::vector<int> knownPorts;  // port numbers the automatic choice tries
    bool testRun = false;         // test mode: the module's exception and stop reports end the run

    bool Trace(int level) const { return traceLevel >= level; }
    // The ports a scan covers: the fixed port alone, or the known ports.
    std::vector<int> PortsToScan() const { return fixedPort ? std::vector<int>{fixedPort} : knownPorts; }
};

// The IDE's link settings from its settings record.
DeviceLinkSettings DeviceLinkSettingsFrom(const tOptions& options);
