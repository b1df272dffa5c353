// The Identify scan over the known ports.

#include "device/identify_scan.h"

#include "app/options.h"
#include "device/tsxcomm.h"

std::vector<IdentifyRow> IdentifyScan(CommPort& port, const std::vector<int>& portNumbers, DeviceClock& clock)
{
    std::vector<IdentifyRow> rows;
    TSXComm comm(port, clock);
    for (int number : portNumbers) {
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

std::vector<int> KnownPorts()
{
    std::vector<int> ports;
    int count = std::min<int>(Options.NumValidPorts, static_cast<int>(Options.ValidPorts.size()));
    for (int i = 0; i < count; i++)
        ports.push_back(Options.ValidPorts[static_cast<size_t>(i)]);
    return ports;
}
