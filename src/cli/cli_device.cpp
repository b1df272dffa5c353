// Port map, port router and link options for the `corvane` device commands.

#include "cli_device.h"

// Before any Qt header: Qt's keyword macros (slots, signals) would clash with the module's names.
#if __has_include("vm/virtual_port.h")
#include "vm/virtual_port.h"
#define CORVANE_CLI_HAS_VM 1
#else
#define CORVANE_CLI_HAS_VM 0
#endif

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "platform/comm_port_router.h"
#include "platform/port_map.h"
#include "platform/settings_store_qt.h"


namespace {

int g_argc = 1;
char g_name[] = "corvane";
char* g_argv[] = {g_name, nullptr};

QSettingsStore& Store()
{
    static QSettingsStore store;
    return store;
}

} // namespace

bool CliHasVirtualModule() { return CORVANE_CLI_HAS_VM != 0; }

CliDeviceArgs ParseDeviceArgs(const std::vector<std::string>& args)
{
    CliDeviceArgs out;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        if (a == "--port" || a == "--debug-com") {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return out;
            }
            const std::string& v = args[++i];
            if (a == "--port") {
                out.port = v;
            } else {
                char* end = nullptr;
                long level = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end || level < 0 || level > 3) {
                    out.error = "--debug-com takes a level from 0 to 3";
                    return out;
                }
                out.debugComLevel = static_cast<int>(level);
            }
        } else if (a == "--json") {
            out.json = true;
        } else {
            out.rest.push_back(a);
        }
    }
    return out;
}

int DeviceUsage(const char* command, const char* usage, const std::string& why)
{
    if (!why.empty())
        std::fprintf(stderr, "corvane %s: %s\n", command, why.c_str());
    std::fprintf(stderr, "Usage: corvane %s %s\n", command, usage);
    return 2;
}

bool ParseSeconds(const std::string& text, int& seconds)
{
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || n <= 0 || n > 86400)
        return false;
    seconds = static_cast<int>(n);
    return true;
}

CliDevice::CliDevice()
{
    if (!QCoreApplication::instance())
        app_ = std::make_unique<QCoreApplication>(g_argc, g_argv);
    map_ = std::make_unique<PortMap>(&Store());
    previousList_ = SetPortList(map_.get());
    CommPortRouter::Factory makeVirtual;
#if CORVANE_CLI_HAS_VM
    makeVirtual = [] { return std::unique_ptr<CommPort>(std::make_unique<VirtualPort>()); };
#endif
    port_ = std::make_unique<CommPortRouter>(makeVirtual);
}

CliDevice::~CliDevice()
{
    port_.reset();
    SetPortList(previousList_);
}

PortList& CliDevice::Ports() { return *map_; }

std::vector<int> CliDevice::SearchOrder()
{
    std::vector<int> order;
    for (const PortEntry& p : map_->ListPorts())
        if (p.number != kVirtualPortNumber)
            order.push_back(p.number);
    if (CliHasVirtualModule())
        order.push_back(kVirtualPortNumber);
    return order;
}

bool CliDevice::ApplyOptions(const CliDeviceArgs& args, std::string& error)
{
    Options.debugComLevel = args.debugComLevel;
    std::vector<int> order = SearchOrder();
    Options.NumValidPorts = 0;
    for (int n : order) {
        if (Options.NumValidPorts >= static_cast<int>(Options.ValidPorts.size()))
            break;
        Options.ValidPorts[static_cast<size_t>(Options.NumValidPorts++)] = n;
    }
    Options.DebugPort = 0;
    if (args.port.empty())
        return true;
    if (args.port == kVirtualPortLocation) {
        Options.DebugPort = kVirtualPortNumber;
    } else {
        char* end = nullptr;
        long n = std::strtol(args.port.c_str(), &end, 10);
        if (args.port.empty() || *end || n < 1 || n > PortMap::kMaxPortNumber) {
            // A device path names its port through the map.
            int number = map_->NumberFor(args.port);
            if (number == 0) {
                error = "no port number is free for " + args.port;
                return false;
            }
            n = number;
        }
        Options.DebugPort = static_cast<int>(n);
    }
    if (Options.DebugPort == kVirtualPortNumber && !CliHasVirtualModule()) {
        error = "this build has no virtual module";
        return false;
    }
    if (map_->PortLocation(Options.DebugPort).empty()) {
        error = "port " + args.port + " names no device";
        return false;
    }
    return true;
}
