// The linked program's queries for the device link's message handling.

#include "linker/linker_debug_map.h"

#include "app/eerror.h"
#include "classfile/java_opcodes.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"

// Answers the device link's questions from the linker's tables, turning an EError from a lookup
// into false so that it does not reach the message handling. Opcode names need no linker, only the
// dispatch-table mapping.
bool LinkerDebugMap::ClassNameAt(int classOffset, std::string& name) const
{
    try {
        CJavaClass* cls = linker_.ClassByOffset(classOffset);
        if (!cls)
            return false;
        name = cls->ClassName();
        return true;
    } catch (const EError&) {
        return false;
    }
}

bool LinkerDebugMap::SourceLineAt(int pc, std::string& file, int& line) const
{
    try {
        // The outputs are assigned after the lookup, so a throw from it leaves file and line
        // untouched.
        SourcePosition position = linker_.SourcePositionOfPc(pc);
        file = position.fileName;
        line = position.line;
        return true;
    } catch (const EError&) {
        return false;
    }
}

std::string LinkerDebugMap::OpcodeMnemonic(int opcode) const { return DeviceOpcodeMnemonic(opcode); }

std::string DeviceOpcodeMnemonic(int deviceOpcode)
{
    // Byte 53, for example, is row (53 - 51) / 2 + 51 = 52.
    int javaOpcode = JavaOpcodeOfDevice(deviceOpcode);
    return javaOpcode < 0 ? "" : JavaOpcodeName(javaOpcode);
}
