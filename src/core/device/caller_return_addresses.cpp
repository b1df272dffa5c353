// The callers' call sites from a stack reply: the frame walk over the link words of each frame.

#include "device/caller_return_addresses.h"

#include "app/eerror.h"
#include "linker/ctov_linker.h"
#include "linker/tov_layout.h"

std::vector<int> CallerReturnAddresses(const TStackReply& stack, int stackBase, const CTOVLinker& linker)
{
    std::vector<int> addresses;
    const std::vector<uint8_t>& memory = stack.memory;
    // Big-endian words of the reply's stack memory; false past its end.
    auto word = [&memory](int offset, int& value) {
        if (offset < 0 || static_cast<size_t>(offset) + 2 > memory.size())
            return false;
        value = memory[static_cast<size_t>(offset)] * 256 + memory[static_cast<size_t>(offset) + 1];
        return true;
    };
    int f = stack.framePointer;
    int m = stack.currentMethod;
    try {
        for (;;) {
            const MethodLocation method = linker.MethodOfRecordOffset(m);
            const int links = f + 2 * method.javaClass->Method(method.methodIndex).maxLocals;
            int caller = 0, callerFp = 0, returnAddress = 0;
            if (!word(links + tov::kFrameCallerMethodAt, caller) || caller == tov::kNoCaller)
                break;
            if (!word(links + tov::kFrameCallerFpAt, callerFp) || !word(links + tov::kFrameReturnAt, returnAddress))
                break;
            addresses.push_back(returnAddress);
            callerFp -= stackBase;
            if (callerFp >= f)
                break;
            f = callerFp;
            m = caller;
        }
    } catch (const EError&) {
        // A method record the program does not hold (IDE 15): no callers beyond it.
    }
    return addresses;
}
