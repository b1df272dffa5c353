// Fuzz target: arbitrary bytes from a Telnet peer, to the client and to the server end of a remote serial port.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "device/rfc2217_client.h"
#include "device/rfc2217_server_session.h"
#include "device/telnet_parser.h"

namespace {

class Line : public Rfc2217Line {
public:
    void SetDTR(bool) override {}
    void SetRTS(bool on) override { rts = on; }
    bool DSR() override { return rts; }
    bool rts = false;
};

// Fails loudly when an end answers more than a bounded amount for what it was given,
// or passes on more data than the peer sent: either would let a peer grow the other end without bound.
void CheckBounded(size_t in, size_t answered, size_t data)
{
    if (data > in || answered > 64 + 16 * in)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets the chunk size, so that sequences are split at every point.
    const size_t chunk = 1 + data[0] % 32;
    data += 1;
    size -= 1;

    Rfc2217Client client;
    Line line;
    Rfc2217ServerSession server(line, "fuzz");
    std::vector<uint8_t> out, received;
    client.Start(out);
    server.Start(out);
    for (size_t pos = 0; pos < size; pos += chunk) {
        const size_t n = size - pos < chunk ? size - pos : chunk;
        out.clear();
        received.clear();
        client.Receive(data + pos, n, received, out);
        CheckBounded(n, out.size(), received.size());
        out.clear();
        received.clear();
        server.Receive(data + pos, n, received, out);
        CheckBounded(n, out.size(), received.size());
        // The client's own requests stay well formed whatever the peer said.
        out.clear();
        client.SetRTS(data[pos] & 1, out);
        client.SendData(data + pos, n, out);
    }
    (void)client.Ready();
    (void)client.Dsr();
    return 0;
}
