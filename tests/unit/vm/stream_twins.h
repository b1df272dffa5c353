#pragma once
// StreamTwins: one image on two modules, one run through the translated stream and one through the interpreter's own loop, compared after every slice.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vm/vm_interpreter.h"

// A terminal that types the given text, then has nothing more; keeps what the program printed.
class TypingHost : public VmHost {
public:
    explicit TypingHost(std::string input = {}) : input_(std::move(input)) {}
    void TerminalText(const uint8_t* text, size_t size) override { out.append(text, text + size); }
    TerminalPoll PollTerminalInput(bool, uint8_t& byte) override
    {
        if (at_ >= input_.size())
            return TerminalPoll::None;
        byte = static_cast<uint8_t>(input_[at_++]);
        return TerminalPoll::Byte;
    }
    std::string out;

private:
    std::string input_;
    size_t at_ = 0;
};

// How a module's Runs go: through the stream, or the interpreter's loop without
// or with the per-instruction checks (a trace that does nothing).
enum class RunPath { Stream, Unchecked, Checked };

struct TwinModule {
    TypingHost host;
    ManualVmClock clock;
    VmInterpreter vm{host, clock};

    TwinModule(RunPath path, const std::vector<uint8_t>& image, const std::string& input = {}) : host(input)
    {
        vm.SetStream(path == RunPath::Stream);
        if (path == RunPath::Checked)
            vm.SetTrace([](uint16_t) {});
        vm.LoadImage(image.data(), image.size());
    }
};

// The differences between the two machines, empty when none: registers,
// count, stop, end, exception, terminal text and (with memory) all 64 KB.
inline std::string Differences(const TwinModule& a, VmStop stopA, const TwinModule& b, VmStop stopB, bool memory = true)
{
    std::string d;
    auto field = [&](const char* name, uint64_t x, uint64_t y) {
        if (x != y)
            d += std::string(" ") + name + " " + std::to_string(x) + " vs " + std::to_string(y);
    };
    const VmInterpreter &x = a.vm, &y = b.vm;
    field("stop", static_cast<uint64_t>(stopA), static_cast<uint64_t>(stopB));
    field("count", x.InstructionCount(), y.InstructionCount());
    field("pc", x.Pc(), y.Pc());
    field("sp", x.Sp(), y.Sp());
    field("fp", x.Fp(), y.Fp());
    field("method", x.CurrentMethod(), y.CurrentMethod());
    field("carry", x.Carry(), y.Carry());
    field("heap", x.HeapPointer(), y.HeapPointer());
    field("ended", x.Ended(), y.Ended());
    field("halted", x.Halted(), y.Halted());
    field("exception", x.LastException().present, y.LastException().present);
    field("exception class", x.LastException().classOffset, y.LastException().classOffset);
    field("exception pc", x.LastException().pc, y.LastException().pc);
    if (a.host.out != b.host.out)
        d += " terminal text";
    if (memory && std::memcmp(x.Memory().Data(), y.Memory().Data(), 65536) != 0) {
        for (uint32_t i = 0; i < 65536; ++i)
            if (x.Memory().Data()[i] != y.Memory().Data()[i]) {
                d += " memory from " + std::to_string(i);
                break;
            }
    }
    return d;
}

// Runs both from a start to their end (or maxSlices slices) in slices of
// the given budget, the clocks jumping over waits together; the first
// difference after a slice fails the test. Returns the slices run.
inline uint64_t RunTwins(TwinModule& a, TwinModule& b, uint64_t slice, const std::string& what,
                         uint64_t maxSlices = UINT64_MAX)
{
    uint64_t n = 0;
    for (; n < maxSlices; ++n) {
        VmStop sa = a.vm.Run(slice), sb = b.vm.Run(slice);
        std::string d = Differences(a, sa, b, sb);
        if (!d.empty()) {
            ADD_FAILURE() << what << ", slice " << n << " of " << slice << ":" << d;
            return n;
        }
        if (sa == VmStop::Waiting && a.vm.WakeAt() != 0) {
            a.clock.now = b.clock.now = std::max(a.clock.now, a.vm.WakeAt());
            continue;
        }
        if (sa != VmStop::Budget)
            break;
    }
    return n;
}
