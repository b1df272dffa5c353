#pragma once
// CallerReturnAddresses: where each caller of the stopped module's current frame called, read from one stack reply.

#include <vector>

#include "device/tsxcomm.h"

class CTOVLinker;

// The address inside each caller's call instruction, the current frame's caller first,
// walking the frame links as the debugger window does. The walk ends quietly at the
// outermost frame and at a link it cannot read (a method it does not know, a word outside
// the reply, a caller's frame that does not lie below its callee's).
std::vector<int> CallerReturnAddresses(const TStackReply& stack, int stackBase, const CTOVLinker& linker);
