#pragma once
// The bytecode walks the linker makes over a method: instruction by instruction, and the String an ldc loads.

#include <cstdint>

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "classfile/java_opcodes.h"

// Calls visit(position, opcode) for every instruction of the method, in code order
// (JVM 23 when an instruction's operands run past the code).
template <class Visit>
void ForEachInstruction(const CJavaClass& cls, int methodIndex, Visit&& visit)
{
    const int length = static_cast<int>(cls.CodeLength(methodIndex));
    int pos = 0;
    while (pos < length) {
        const int at = pos;
        const int op = cls.NextInstruction(methodIndex, pos);
        visit(at, op);
    }
}

// The constant-pool index an ldc or ldc_w at position loads; the module knows only
// String constants: JVM 29 with the constant as listed for any other.
inline int LdcStringIndex(const CJavaClass& cls, int methodIndex, int position)
{
    const uint8_t* code = cls.Code(methodIndex);
    const int index = code[position] == op_ldc ? code[position + 1] : (code[position + 1] << 8) | code[position + 2];
    if (!cls.IsString(index))
        throw EError(ecJVM, 29, cls.ClassName(), cls.MethodName(methodIndex),
                     cls.ConstantText(index, kConstantTextMessageSize));
    return index;
}
