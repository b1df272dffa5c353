// Fuzz target: arbitrary images run by the interpreter, and arbitrary protocol bytes fed to the firmware.
//
// Input: two bytes (big-endian) giving the length n of the image part, n image
// bytes, then protocol bytes. The image is run directly under a step limit,
// then downloaded into the firmware, which is reset and fed the protocol bytes
// (byte FF toggles DTR), serviced between bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vm/module_firmware.h"

namespace {

class NullHost : public VmHost {
public:
    void TerminalText(const uint8_t*, size_t size) override { text += size; }
    TerminalPoll PollTerminalInput(bool first, uint8_t& byte) override
    {
        byte = 'x';
        return first ? TerminalPoll::Pending : TerminalPoll::Byte;
    }
    size_t text = 0;
};

constexpr uint64_t kStepLimit = 200000;

void RunImage(const std::vector<uint8_t>& image)
{
    NullHost host;
    ManualVmClock clock;
    VmInterpreter vm(host, clock);
    vm.LoadImage(image.data(), image.size());
    if (!vm.StartProgram())
        return;
    vm.SetStepLimit(kStepLimit);
    for (int rounds = 0; rounds < 100000; ++rounds) {
        VmStop stop = vm.Run(5000);
        if (stop == VmStop::Waiting) {
            // Time passes at once: a delay costs nothing here.
            if (vm.WakeAt() > clock.now)
                clock.now = vm.WakeAt();
            continue;
        }
        if (stop != VmStop::Budget)
            break;
    }
    // The step limit bounds every run.
    if (vm.InstructionCount() > kStepLimit)
        std::abort();
}

void FeedFirmware(const std::vector<uint8_t>& image, const uint8_t* bytes, size_t size)
{
    ManualVmClock line, vmClock;
    ModuleFirmware fw(line, vmClock);
    fw.Vm().LoadImage(image.data(), image.size());
    fw.Vm().SetStepLimit(kStepLimit);
    fw.SetDtr(true);
    fw.SetDtr(false);
    line.Advance(1000000);
    fw.Service(1000);
    bool dtr = false;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == 0xFF) {
            dtr = !dtr;
            fw.SetDtr(dtr);
        } else {
            fw.Receive(bytes[i]);
        }
        line.Advance(1000);
        vmClock.Advance(1000);
        fw.Service(500);
        // A reply is at most 4023 bytes plus its escapes; output is drained each time.
        if (fw.TakeOutput().size() > 200000)
            std::abort();
    }
    for (int i = 0; i < 50 && fw.Busy(); ++i)
        fw.Service(5000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t n = static_cast<size_t>(data[0] << 8 | data[1]);
    if (n > size - 2)
        n = size - 2;
    std::vector<uint8_t> image(data + 2, data + 2 + n);
    if (image.size() >= 20)
        image[0] = 0xA4;  // a program mark, so the image is actually run
    RunImage(image);
    FeedFirmware(image, data + 2 + n, size - 2 - n);
    return 0;
}
