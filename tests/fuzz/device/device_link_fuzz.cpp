// Fuzz target: arbitrary bytes from the module, to the receive dispatcher in chunks and to the packet reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/eerror.h"
#include "app/options.h"
#include "device/tsxcomm.h"
#include "fake_port.h"

namespace {

class Sinks : public TerminalLink, public ApplicationLink, public DebugDisplayLink {
public:
    void AppendTerminalText(const std::string& t) override { total += t.size(); }
    void WriteTestOutput(const std::string& t) override { total += t.size(); }
    void TerminateApplication() override { total++; }
    size_t total = 0;
};

class Map : public DeviceDebugMap {
public:
    bool ClassNameAt(int offset, std::string& name) const override
    {
        if (offset % 3)
            return false;
        name = "C";
        return true;
    }
    bool SourceLineAt(int pc, std::string& file, int& line) const override
    {
        file = "F.java";
        line = pc;
        return pc % 2 == 0;
    }
    std::string OpcodeMnemonic(int opcode) const override { return opcode % 2 ? "nop" : ""; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the settings, the second the chunk size of the dispatcher.
    const uint8_t mode = data[0];
    const size_t chunk = 1 + data[1] % 64;
    data += 2;
    size -= 2;

    DeviceLinkSettings settings;
    settings.traceLevel = mode & 3;
    settings.ignoreEchoes = (mode & 4) != 0;
    settings.testRun = (mode & 8) != 0;

    FakeClock clock;
    FakePort port(clock);
    port.Line(1).echo = (mode & 16) != 0;
    port.Open();
    TSXComm comm(port, clock, settings);
    Sinks sinks;
    Map map;
    comm.SetTerminal(&sinks);
    comm.SetApplication(&sinks);
    comm.SetDebugDisplay(&sinks);
    comm.SetDebugMap(&map);
    comm.EchoCount = (mode >> 5) & 3;
    if (mode & 0x80)
        comm.Running = true;

    // The dispatcher, chunk by chunk, as the receive event hands them over.
    for (size_t pos = 0; pos < size; pos += chunk) {
        size_t n = size - pos < chunk ? size - pos : chunk;
        try {
            comm.HandleReceivedData(data + pos, n);
        } catch (const EError&) {
            // A message begun in an earlier chunk may fail; the next chunk goes on.
        }
    }

    // The packet reader over the same bytes, packet after packet until they run out.
    port.Push(std::vector<uint8_t>(data, data + size));
    uint8_t buffer[64];
    for (int packets = 0; packets < 64; packets++) {
        try {
            size_t n = comm.ReadPacket(buffer, sizeof buffer);
            if (n == 0 || n >= sizeof buffer)
                __builtin_trap();
        } catch (const EError& e) {
            if (e.Number() == 22)
                break;
        }
    }
    return 0;
}
