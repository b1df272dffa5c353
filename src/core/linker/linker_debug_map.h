#pragma once
// LinkerDebugMap: the device link's view of a linked program (class names, source lines, opcode names) over CTOVLinker.

#include <string>

#include "linker/device_debug_map.h"

class CTOVLinker;

class LinkerDebugMap : public DeviceDebugMap {
public:
    // The linker stays the caller's and must outlive this object.
    explicit LinkerDebugMap(const CTOVLinker& linker) : linker_(linker) {}

    bool ClassNameAt(int classOffset, std::string& name) const override;
    bool SourceLineAt(int pc, std::string& file, int& line) const override;
    std::string OpcodeMnemonic(int opcode) const override;

private:
    const CTOVLinker& linker_;
};

// The name the module's unknown-bytecode report shows for a device opcode: the Java
// mnemonic of its dispatch-table row; empty when the byte lies outside the table.
std::string DeviceOpcodeMnemonic(int deviceOpcode);
