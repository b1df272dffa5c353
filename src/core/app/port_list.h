#pragma once
// The numbered ports the IDE can talk to: port 1 is the virtual module, the others name serial devices.

#include <string>
#include <vector>

// The location that port 1 always names: the virtual module inside the IDE.
inline constexpr const char* kVirtualPortLocation = "virtual";
inline constexpr int kVirtualPortNumber = 1;

// One port the user can choose: the number shown as "COMn" and where it leads.
struct PortEntry {
    int number = 0;
    std::string location;  // "virtual", "/dev/ttyUSB0", "COM3", "rfc2217://host:port"
    std::string description;
};

// Source of the port numbers (the platform's port map in the IDE and the CLI).
class PortList {
public:
    virtual ~PortList() = default;
    // The ports present now, in ascending number order; port 1 always first.
    virtual std::vector<PortEntry> ListPorts() = 0;
    // Where port number leads; the empty text for a number that names nothing.
    virtual std::string PortLocation(int number) = 0;
    // Makes a location that cannot be detected (a remote port) a present port
    // and returns its number; 0 when the list takes no such locations or is full.
    virtual int AddLocation(const std::string& location, const std::string& description = {})
    {
        (void)location;
        (void)description;
        return 0;
    }
};

// The process-wide port list; nullptr leaves only the virtual module. Returns the previous one.
PortList* SetPortList(PortList* list);
PortList* GetPortList();

// Through the process-wide port list (only port 1, the virtual module, when none is set).
std::vector<PortEntry> ListPorts();
std::string PortLocation(int number);
// Through the process-wide port list; 0 without one.
int AddPortLocation(const std::string& location, const std::string& description = {});

// A port with what it is, for lists and messages: "COM1 — virtual module",
// "COM2 — /dev/ttyUSB0, FTDI FT232R USB UART", "COM4 — /dev/ttyS3 (not
// present)", or "COM9" for a number that names nothing.
std::string PortDisplayName(const PortEntry& entry);
std::string PortDisplayName(int number);

// Appends "COM%d" for each present port, in number order.
void ListSerialPorts(std::vector<std::string>& list);
