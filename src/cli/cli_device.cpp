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
#include "platform/serial_port_posix.h"
#include "platform/settings_store_qt.h"
#include "cli_exit.h"
#include "cli_options.h"
#include "device/remote_port_location.h"


namespace {

// Turns the device options of a command line into link settings, and builds the port map and port
// router a device command works with. The options are declared with AddDeviceOptions, read after
// parsing with DeviceArgsFrom and handed to CliDevice::ApplyOptions, which fills the settings that
// the serial port factory and PortsTried read later. The constructor installs its own port map
// through SetPortList and the destructor puts the former list back, so overlapping devices must
// end in reverse order.
int g_argc = 1;
// QCoreApplication keeps referring to argc and argv for its whole life, so they are globals rather
// than locals of the constructor.
char g_name[] = "corvane";
char* g_argv[] = {g_name, nullptr};

// The command line reads the stored port map and never writes it: a device
// seen for the first time gets its number for this run only, and a port
// named on the command line changes no setting.
class ReadOnlyStore : public SettingsStore {
public:
    int ReadIntSetting(const std::string& name) override { return store_.ReadIntSetting(name); }
    std::string ReadStringSetting(const std::string& name) override { return store_.ReadStringSetting(name); }
    void WriteIntSetting(const std::string&, int) override {}
    void WriteStringSetting(const std::string&, const std::string&) override {}

private:
    QSettingsStore store_;
};

ReadOnlyStore& Store()
{
    static ReadOnlyStore store;
    return store;
}

// "COM7" or "com7" -> 7; 0 for anything else.
int ComNumber(const std::string& text)
{
    std::string digits = text;
    // The prefix is cut only when something follows it, so "COM" alone stays as it is and fails
    // the digit test. A bare "7" passes as well as "COM7".
    if (digits.size() > 3 && (digits[0] == 'C' || digits[0] == 'c') && (digits[1] == 'O' || digits[1] == 'o') &&
        (digits[2] == 'M' || digits[2] == 'm'))
        digits = digits.substr(3);
    // At most three digits reach stoi, so it cannot overflow; "COM1234" gives 0.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    int n = std::stoi(digits);
    return n >= 1 && n <= PortMap::kMaxPortNumber ? n : 0;
}

} // namespace

bool CliHasVirtualModule() { return CORVANE_CLI_HAS_VM != 0; }

void AddDeviceOptions(CliOptions& options, bool json)
{
    // Without json the parser does not know --json and refuses it, and DeviceArgsFrom then leaves
    // json false.
    options.Value("--port").Value("--debug-com");
    if (json)
        options.Flag("--json");
}

CliDeviceArgs DeviceArgsFrom(const CliOptions& options)
{
    CliDeviceArgs out;
    out.port = options.Get("--port");
    // Get returns "" both for a missing option and for "--port=", and "" means automatic search
    // later, so Has must tell the two apart.
    if (options.Has("--port") && out.port.empty())
        throw CliUsageError("--port needs a value");
    if (options.Has("--debug-com")) {
        const std::string level = options.Get("--debug-com");
        // Exactly one character from '0' to '3' passes, which makes the subtraction below a plain
        // digit conversion.
        if (level.size() != 1 || level[0] < '0' || level[0] > '3')
            throw CliUsageError("--debug-com takes a level from 0 to 3, not '" + level + "'");
        out.debugComLevel = level[0] - '0';
    }
    out.json = options.Has("--json");
    return out;
}

CliDevice::CliDevice()
{
    // Qt allows one application object per process; when one exists, app_ stays empty and the
    // destructor leaves that object alone.
    if (!QCoreApplication::instance())
        app_ = std::make_unique<QCoreApplication>(g_argc, g_argv);
    map_ = std::make_unique<PortMap>(&Store());
    previousList_ = SetPortList(map_.get());
    CommPortRouter::Factory makeVirtual;
#if CORVANE_CLI_HAS_VM
    makeVirtual = [] { return std::unique_ptr<CommPort>(std::make_unique<VirtualPort>()); };
#endif
    // The serial port traces at the level the arguments give, not the settings record's.
    CommPortRouter::Factory makeSerial = [this] {
        // Runs when the router asks for a serial port, reading settings_ at that moment, so
        // ApplyOptions has to come before the port is made for its level to count.
        auto port = std::make_unique<SerialPortPosix>();
        port->SetTraceLevel(settings_.traceLevel);
        return std::unique_ptr<CommPort>(std::move(port));
    };
    port_ = std::make_unique<CommPortRouter>(makeVirtual, makeSerial);
}

CliDevice::~CliDevice()
{
    // The port goes first, while the map is still installed; the list is then switched back before
    // map_ itself is destroyed.
    port_.reset();
    SetPortList(previousList_);
}

PortList& CliDevice::Ports() { return *map_; }

std::vector<int> CliDevice::SearchOrder()
{
    std::vector<int> order;
    // The virtual port is skipped wherever the map lists it and appended last, so real devices are
    // tried before it.
    for (const PortEntry& p : map_->ListPorts())
        if (p.number != kVirtualPortNumber)
            order.push_back(p.number);
    if (CliHasVirtualModule())
        order.push_back(kVirtualPortNumber);
    return order;
}

bool CliDevice::ApplyOptions(const CliDeviceArgs& args, std::string& error)
{
    // Starts from defaults, so a fixed port from an earlier call does not linger.
    settings_ = DeviceLinkSettings();
    settings_.traceLevel = args.debugComLevel;
    // Filled before the early return, since an empty --port leaves the choice to the search over
    // these ports.
    settings_.knownPorts = SearchOrder();
    if (args.port.empty())
        return true;
    if (RemotePortLocation::IsRemote(args.port)) {
        // A remote port cannot be detected: naming it makes it present, for this run only.
        RemotePortLocation where;
        if (!RemotePortLocation::Parse(args.port, where, error))
            return false;
        const int remote = map_->AddLocation(args.port);
        if (remote == 0) {
            error = "no port number is free for '" + args.port + "'";
            return false;
        }
        settings_.fixedPort = remote;
        return true;
    }
    std::vector<PortEntry> present = map_->ListPorts();
    // 0 means neither "virtual" nor a usable COM number, and the text is then compared with the
    // locations of the present ports.
    int number = args.port == kVirtualPortLocation ? kVirtualPortNumber : ComNumber(args.port);
    if (number == 0) {
        // A device path names a port only when that device is present now.
        for (const PortEntry& p : present)
            if (p.location == args.port)
                number = p.number;
        if (number == 0) {
            error = "no serial port '" + args.port + "' is present (see 'corvane ports')";
            return false;
        }
    }
    if (number == kVirtualPortNumber && !CliHasVirtualModule()) {
        error = "port '" + args.port + "' is the virtual module, which this build lacks";
        return false;
    }
    bool isPresent = false;
    // A number can be well formed yet belong to no listed port, so "COM9" is refused here unless
    // the map lists 9 now.
    for (const PortEntry& p : present)
        isPresent = isPresent || p.number == number;
    if (!isPresent) {
        std::string location = map_->PortLocation(number);
        error = "port '" + args.port + "' (COM" + std::to_string(number) +
                (location.empty() ? "" : ", " + location) + ") is not present (see 'corvane ports')";
        return false;
    }
    settings_.fixedPort = number;
    return true;
}

std::string CliDevice::PortName(int number) { return PortDisplayName(number); }

std::string CliDevice::PortsTried()
{
    // Singular only for exactly one port; an empty list reads "Ports tried: none."
    const std::vector<int> ports = settings_.PortsToScan();
    std::string tried;
    for (int n : ports)
        tried += (tried.empty() ? "" : "; ") + PortName(n);
    return std::string(ports.size() == 1 ? "Port" : "Ports") + " tried: " + (tried.empty() ? "none" : tried) + ".";
}

std::string StripLineEnd(std::string text)
{
    // Strips the whole run of line ends, so "ok\r\n\n" becomes "ok"; line breaks inside the text
    // stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
