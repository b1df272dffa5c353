#pragma once
// DeviceDebugMap: the interface of a linked program's class names, source lines and opcode names.

#include <string>

// What the device link asks of the linked program to report the module's messages.
class DeviceDebugMap {
public:
    virtual ~DeviceDebugMap() = default;
    // Name of the class whose image offset is classOffset; false when none.
    virtual bool ClassNameAt(int classOffset, std::string& name) const = 0;
    // Source file and line of an image address; false when it maps to none.
    virtual bool SourceLineAt(int pc, std::string& file, int& line) const = 0;
    // Java mnemonic of a device opcode (the reverse translation).
    virtual std::string OpcodeMnemonic(int opcode) const = 0;
};
