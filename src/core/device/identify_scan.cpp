// The Identify scan over the known ports.

#include "device/identify_scan.h"

#include "device/tsxcomm.h"

// Probes the ports one after another through a single link object, copying its public result
// fields into a row before the next probe.
std::vector<IdentifyRow> IdentifyScan(CommPort& port, const std::vector<int>& portNumbers,
                                      const DeviceLinkSettings& settings, DeviceClock& clock)
{
    std::vector<IdentifyRow> rows;
    TSXComm comm(port, clock, settings);
    for (int number : portNumbers) {
        // The list counts ports from 1 and TryPort from 0, so 3 is passed as 2.
        comm.TryPort(number - 1, true);
        IdentifyRow row;
        row.port = comm.PortName;
        row.deviceType = comm.DeviceType;
        row.version = comm.FirmwareVersion;
        row.loopback = comm.LoopbackOK;
        row.echo = comm.EchoOK;
        row.gotStatus = comm.StatusOK;
        rows.push_back(row);
    }
    return rows;
}
