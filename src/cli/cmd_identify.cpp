// `corvane identify`: probes every known port the way the Identify dialog does and lists what answered.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "app/options.h"
#include "cli_command.h"
#include "cli_device.h"
#include "device/identify_scan.h"

namespace {

const char* YesNo(bool b) { return b ? "Yes" : "No"; }

int RunIdentify(const std::vector<std::string>& args)
{
    CliDeviceArgs parsed = ParseDeviceArgs(args);
    if (!parsed.error.empty() || !parsed.rest.empty()) {
        if (!parsed.error.empty())
            std::fprintf(stderr, "corvane identify: %s\n", parsed.error.c_str());
        std::fprintf(stderr, "Usage: corvane identify [--port N|virtual] [--debug-com LEVEL] [--json]\n");
        return 2;
    }
    CliDevice device;
    std::string error;
    if (!device.ApplyOptions(parsed, error)) {
        std::fprintf(stderr, "corvane identify: %s\n", error.c_str());
        return 2;
    }
    // One port when it is named, else every known port in search order.
    std::vector<int> ports = Options.DebugPort ? std::vector<int>{Options.DebugPort} : KnownPorts();
    std::vector<IdentifyRow> rows = IdentifyScan(device.Port(), ports);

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
        return 0;
    }
    std::printf("%-6s %-24s %-12s %-8s %-9s %-5s %s\n", "Port", "Location", "Device Type", "Version", "Loopback",
                "Echo", "Got Status");
    for (size_t i = 0; i < rows.size(); i++) {
        const IdentifyRow& r = rows[i];
        std::printf("%-6s %-24s %-12s %-8s %-9s %-5s %s\n", r.port.c_str(),
                    device.Ports().PortLocation(ports[i]).c_str(), r.deviceType.c_str(), r.version.c_str(),
                    YesNo(r.loopback), YesNo(r.echo), YesNo(r.gotStatus));
    }
    return 0;
}

CliRegistrar reg{"identify", "[--port N|virtual] [--debug-com LEVEL] [--json]",
                 "Probes the known ports for a module (port, device type, version, loopback, echo, status)",
                 RunIdentify};

} // namespace
