// The process-wide port list and the "COMn" listing built over it.

#include "port_list.h"

#include <atomic>
#include <cstdio>

namespace {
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

void ListSerialPorts(std::vector<std::string>& list)
{
    for (const PortEntry& port : ListPorts()) {
        char name[32];
        std::snprintf(name, sizeof name, "COM%d", port.number);
        list.push_back(name);
    }
}
