// Parsing of "rfc2217://host:port" locations.

#include "device/remote_port_location.h"

#include <cstring>

// Splits a port location into host and TCP port by text alone, with no name lookup. Parse checks
// the scheme through IsRemote, separates the parts at the brackets or the last colon, and fills
// the result only once both have passed their checks.
bool RemotePortLocation::IsRemote(const std::string& location)
{
    return location.compare(0, std::strlen(kRemotePortScheme), kRemotePortScheme) == 0;
}

bool RemotePortLocation::Parse(const std::string& location, RemotePortLocation& out, std::string& error)
{
    // After a failed parse the caller finds an empty host and port 0, not values from an earlier
    // call.
    out = RemotePortLocation();
    if (!IsRemote(location)) {
        error = "'" + location + "' does not start with " + kRemotePortScheme;
        return false;
    }
    std::string rest = location.substr(std::strlen(kRemotePortScheme));
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    std::string host, port;
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        // In [::1]:4000 the bracket closes at index 4, so the host is ::1 and the port text starts
        // at index 6. The size test must come before rest[close + 1] is read.
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            error = "'" + location + "' has no port after its bracketed address";
            return false;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const size_t colon = rest.rfind(':');
        if (colon == std::string::npos) {
            error = "'" + location + "' has no port: write " + kRemotePortScheme + "host:port";
            return false;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // Without brackets, ::1:4000 could be an address alone or an address with a port, so it is
        // refused.
        if (host.find(':') != std::string::npos) {
            error = "'" + location + "': write an IPv6 address in brackets, as in " + kRemotePortScheme + "[::1]:4000";
            return false;
        }
    }
    // Host names and addresses only: nothing that a resolver or a shell could read otherwise.
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || c == ':' || c == '%';
        if (!ok) {
            error = "'" + location + "' has a host name with the character '" + std::string(1, c) + "'";
            return false;
        }
    }
    if (host.empty()) {
        error = "'" + location + "' names no host";
        return false;
    }
    // The length and digit tests must precede std::stoi, which throws on text without digits and
    // on numbers too large for int. 65536 passes them and fails the range; 00080 counts as 80.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) < 1 || std::stoi(port) > 65535) {
        error = "'" + location + "' has no TCP port from 1 to 65535";
        return false;
    }
    out.host = host;
    out.port = std::stoi(port);
    return true;
}
