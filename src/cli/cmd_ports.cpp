// `corvane ports`: the port map, each number with its location and whether it is present now.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <set>

#include "cli_command.h"
#include "cli_device.h"
#include "cli_options.h"
#include "platform/port_map.h"

namespace {

// Walks the port numbers from 1 to the highest and keeps those that have a location, then marks
// each with what the list of present ports says about it. The rows are built once, in ascending
// order, and feed either the JSON or the table. The result is 0 even when no port is present.
int RunPorts(const std::vector<std::string>& args)
{
    CliOptions options;
    options.Flag("--json");
    options.Parse(args);
    const bool json = options.Has("--json");
    CliDevice device;
    std::vector<PortEntry> present = device.Ports().ListPorts();
    std::set<int> presentNumbers;
    for (const PortEntry& p : present)
        presentNumbers.insert(p.number);

    struct Row {
        int number;
        std::string location, description;
        bool present;
    };
    std::vector<Row> rows;
    for (int n = 1; n <= PortMap::kMaxPortNumber; n++) {
        // A number without a location is left out, even if it is among the present ports.
        std::string location = device.Ports().PortLocation(n);
        if (location.empty())
            continue;
        // The description stays empty unless a present port with this number supplies one.
        Row row{n, location, "", presentNumbers.count(n) > 0};
        for (const PortEntry& p : present)
            if (p.number == n)
                row.description = p.description;
        // The virtual port gets a fixed description. Its presence can only be cleared here, so it
        // needs both an entry in the port list and an available virtual module.
        if (n == kVirtualPortNumber) {
            row.description = "virtual module";
            if (!CliHasVirtualModule())
                row.present = false;
        }
        rows.push_back(row);
    }

    if (json) {
        QJsonArray list;
        for (const Row& r : rows) {
            QJsonObject o;
            o["number"] = r.number;
            o["name"] = QString("COM%1").arg(r.number);
            o["location"] = QString::fromStdString(r.location);
            o["description"] = QString::fromStdString(r.description);
            o["present"] = r.present;
            list.append(o);
        }
        std::printf("%s", QJsonDocument(list).toJson(QJsonDocument::Indented).constData());
        return 0;
    }
    std::printf("%-6s %-8s %-24s %s\n", "Port", "Present", "Location", "Description");
    // "COM" and the padded number fill the six columns of the "Port" heading: 7 prints as "COM7"
    // and two spaces.
    for (const Row& r : rows)
        std::printf("COM%-3d %-8s %-24s %s\n", r.number, r.present ? "yes" : "no", r.location.c_str(),
                    r.description.c_str());
    return 0;
}

CliRegistrar reg{"ports", "[--json]", "Lists the port numbers with their locations and what is present", RunPorts};

} // namespace
