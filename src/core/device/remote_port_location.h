#pragma once
// RemotePortLocation: the host and TCP port of an "rfc2217://host:port" location of the port map.

#include <string>

inline constexpr const char* kRemotePortScheme = "rfc2217://";

struct RemotePortLocation {
    std::string host;  // a name, an IPv4 address or an IPv6 address (written in brackets in the location)
    int port = 0;

    // Whether a location names a remote port at all (it starts with the scheme).
    static bool IsRemote(const std::string& location);
    // Parses "rfc2217://host:port"; false with the reason in error for anything else.
    static bool Parse(const std::string& location, RemotePortLocation& out, std::string& error);
};
