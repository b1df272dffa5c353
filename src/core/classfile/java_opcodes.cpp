// The opcode name table.
#include "classfile/java_opcodes.h"

namespace {
// Turns an opcode number into its name by plain index; the macro drops n, so the list must run in
// opcode order.
const char* const kNames[kJavaOpcodeCount] = {
#define CORVANE_JAVA_OPCODE_NAME(n, name) #name,
    CORVANE_JAVA_OPCODES(CORVANE_JAVA_OPCODE_NAME)
#undef CORVANE_JAVA_OPCODE_NAME
};
}  // namespace

const char* JavaOpcodeName(int opcode)
{
    if (opcode < 0 || opcode >= kJavaOpcodeCount)
        return "**unknown**";
    return kNames[opcode];
}
