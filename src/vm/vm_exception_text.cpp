// The unhandled-exception line, placed in the sources through the linker's debug map.
#include "vm/vm_exception_text.h"

#include <cstdio>
#include <filesystem>

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "linker/ctov_linker.h"

std::string UnhandledExceptionText(const CTOVLinker* linker, uint16_t classOffset, uint16_t pc)
{
    if (linker) {
        try {
            CJavaClass* cls = linker->ClassByOffset(classOffset);
            SourcePosition where = linker->SourcePositionOfPc(pc);
            if (cls)
                return "Exception: " + cls->DottedName() + " (" + std::filesystem::path(where.fileName).filename().string() + " line " +
                       std::to_string(where.line) + ")";
        } catch (const EError&) {
            // Not in the map: fall back to the raw values below.
        }
    }
    char text[80];
    std::snprintf(text, sizeof text, "Exception: class at offset %u (pc %u)", classOffset, pc);
    return text;
}
