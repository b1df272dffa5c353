// `corvane vm --listen ADDRESS:PORT`: the virtual module behind an RFC 2217 server, one client at a time.

// Before any Qt header: Qt's keyword macros (slots, signals) would clash with the module's names.
#include "vm/virtual_port.h"

#include "vm_listen.h"

#include <cstdio>

#include "cli_exit.h"
#include "platform/rfc2217_listener.h"

namespace {

// "4000" -> loopback:4000, "0.0.0.0:4000", "[::1]:4000".
void SplitListen(const std::string& text, std::string& host, int& port)
{
    std::string portText = text;
    host.clear();
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            throw CliUsageError("--listen takes ADDRESS:PORT, not '" + text + "'");
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(portText) > 65535)
        throw CliUsageError("--listen takes ADDRESS:PORT with a TCP port from 0 to 65535, not '" + text + "'");
    port = std::stoi(portText);
}

} // namespace

int RunVmListen(const std::string& listen, bool paced)
{
    std::string host;
    int tcpPort = 0;
    SplitListen(listen, host, tcpPort);

    VirtualPort port;
    VirtualLine line = port.Line();
    line.paced = paced;
    // The link at the far end measures its waits on its own clock: the line may
    // not pass over the module's hold window while that link's hold byte is on its way.
    line.realTime = true;
    port.SetLine(line);
    Rfc2217Listener server(port, "Corvane virtual module", [](const std::string& text) {
        std::fprintf(stderr, "corvane vm: %s\n", text.c_str());
        std::fflush(stderr);
    });
    std::string error;
    if (!server.Listen(host, tcpPort, error))
        throw CliFailure(kExitError, error);
    std::printf("corvane vm: the virtual module listens on %s (connect with --port rfc2217://%s)%s\n",
                server.Address().c_str(), server.Address().c_str(), paced ? ", paced at 28800 baud" : "");
    std::fflush(stdout);
    server.Run();
    return kExitSuccess;
}
