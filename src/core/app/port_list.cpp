// The process-wide port list and the "COMn" listing built over it.

#include "port_list.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {
// Builds port listings and display names over one replaceable list held in an atomic pointer. The
// functions load the pointer when they need it and fall back to the virtual module while it is
// null. Nothing here deletes the list, so its owner must keep it alive until it has been replaced
// and calls already using it have returned.
std::atomic<PortList*> g_ports{nullptr};
}

PortList* SetPortList(PortList* list) { return g_ports.exchange(list); }
PortList* GetPortList() { return g_ports.load(); }

std::vector<PortEntry> ListPorts()
{
    if (PortList* list = g_ports.load())
        return list->ListPorts();
    return {PortEntry{kVirtualPortNumber, kVirtualPortLocation, "Virtual module"}};
}

std::string PortLocation(int number)
{
    if (PortList* list = g_ports.load())
        return list->PortLocation(number);
    return number == kVirtualPortNumber ? kVirtualPortLocation : "";
}

int AddPortLocation(const std::string& location, const std::string& description)
{
    PortList* list = g_ports.load();
    return list ? list->AddLocation(location, description) : 0;
}

std::string PortDisplayName(const PortEntry& entry)
{
    std::string text = "COM" + std::to_string(entry.number);
    if (entry.number == kVirtualPortNumber)
        return text + " \u2014 virtual module";
    if (entry.location.empty())
        return text;
    text += " \u2014 " + entry.location;
    // A description equal to the location is dropped so that the same text does not appear twice.
    if (!entry.description.empty() && entry.description != entry.location)
        text += ", " + entry.description;
    return text;
}

std::string PortDisplayName(int number)
{
    for (const PortEntry& port : ListPorts())
        if (port.number == number)
            return PortDisplayName(port);
    // The number is not among the present ports, but the list may still know its location; the
    // suffix marks that case.
    std::string location = PortLocation(number);
    if (location.empty())
        return "COM" + std::to_string(number);
    return PortDisplayName(PortEntry{number, location, ""}) + " (not present)";
}

void ListSerialPorts(std::vector<std::string>& list)
{
    for (const PortEntry& port : ListPorts()) {
        char name[32];
        std::snprintf(name, sizeof name, "COM%d", port.number);
        list.push_back(name);
    }
}
