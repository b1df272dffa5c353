// `corvane identify`: probes every known port the way the Identify dialog does and lists what answered.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "cli_command.h"
#include "cli_device.h"
#include "cli_exit.h"
#include "cli_options.h"
#include "device/identify_scan.h"

namespace {

// Scans the ports chosen by the device options and prints one row for each result, as JSON or as a
// table. The rows and the port numbers are two lists matched by index, and the location is looked
// up from the number while printing. The exit code is decided only after the listing is out, so a
// scan without an answer still shows its rows.
const char* YesNo(bool b) { return b ? "Yes" : "No"; }

int RunIdentify(const std::vector<std::string>& args)
{
    CliOptions options;
    // No --json is declared here although parsed.json is read below: it comes with the device
    // options.
    AddDeviceOptions(options, true);
    options.Parse(args);
    const CliDeviceArgs parsed = DeviceArgsFrom(options);
    CliDevice device;
    std::string error;
    if (!device.ApplyOptions(parsed, error))
        throw CliFailure(kExitNoModule, error);
    // One port when it is named, else every known port in search order.
    const DeviceLinkSettings& link = device.LinkSettings();
    const std::vector<int> ports = link.PortsToScan();
    // Both loops below use ports[i] for rows[i], so the scan must keep the order of ports and
    // return no more rows than ports.
    std::vector<IdentifyRow> rows = IdentifyScan(device.Port(), ports, link);

    if (parsed.json) {
        QJsonArray list;
        for (size_t i = 0; i < rows.size(); i++) {
            const IdentifyRow& r = rows[i];
            QJsonObject o;
            o["port"] = QString::fromStdString(r.port);
            o["location"] = QString::fromStdString(device.Ports().PortLocation(ports[i]));
            o["deviceType"] = QString::fromStdString(r.deviceType);
            o["version"] = QString::fromStdString(r.version);
            o["loopback"] = r.loopback;
            o["echo"] = r.echo;
            o["gotStatus"] = r.gotStatus;
            list.append(o);
        }
        std::printf("%s", QJsonDocument(list).toJson(QJsonDocument::Indented).constData());
    } else {
        std::printf("%-6s %-24s %-12s %-8s %-9s %-5s %s\n", "Port", "Location", "Device Type", "Version",
                    "Loopback", "Echo", "Got Status");
        for (size_t i = 0; i < rows.size(); i++) {
            const IdentifyRow& r = rows[i];
            std::printf("%-6s %-24s %-12s %-8s %-9s %-5s %s\n", r.port.c_str(),
                        device.Ports().PortLocation(ports[i]).c_str(), r.deviceType.c_str(), r.version.c_str(),
                        YesNo(r.loopback), YesNo(r.echo), YesNo(r.gotStatus));
        }
    }
    // Gets the listing out before the failure thrown below is handled.
    std::fflush(stdout);
    // One row with a device type is enough for success; loopback or echo alone does not count.
    for (const IdentifyRow& r : rows)
        if (!r.deviceType.empty())
            return kExitSuccess;
    // Joins the names with "; ", so COM1 and COM3 would give "COM1; COM3". An empty port list
    // leaves this empty and the message says "any port".
    std::string tried;
    for (int n : ports)
        tried += (tried.empty() ? "" : "; ") + device.PortName(n);
    throw CliFailure(kExitNoModule, "no module answered on " + (tried.empty() ? std::string("any port") : tried));
}

CliRegistrar reg{"identify", "[--port N|virtual|PATH] [--debug-com LEVEL] [--json]",
                 "Probes the known ports for a module (port, device type, version, loopback, echo, status); "
                 "exits 4 when no module answers",
                 RunIdentify};

} // namespace
