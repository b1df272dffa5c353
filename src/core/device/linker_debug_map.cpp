// The linked program's queries for the device link's message handling.

#include "device/linker_debug_map.h"

#include "app/eerror.h"
#include "classfile/java_opcodes.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"

// Answers the device link's questions about a linked program by asking the linker, and links
// programs in the first place. LinkProgram copies the image out and hands the linker to an
// OwningDebugMap, so the queries keep working for as long as the map is held.
bool LinkerDebugMap::ClassNameAt(int classOffset, std::string& name) const
{
    try {
        CJavaClass* cls = linker_.ClassByOffset(classOffset);
        if (!cls)
            return false;
        name = cls->ClassName();
        return true;
    } catch (const EError&) {
        // A linker error only means that the name is unknown; other exceptions pass through.
        return false;
    }
}

bool LinkerDebugMap::SourceLineAt(int pc, std::string& file, int& line) const
{
    try {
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
    int javaOpcode = JavaOpcodeOfDevice(deviceOpcode);
    // An opcode without a Java counterpart gives an empty string.
    return javaOpcode < 0 ? "" : JavaOpcodeName(javaOpcode);
}

namespace {

// Owns the linker behind its debug map.
class OwningDebugMap : public LinkerDebugMap {
public:
    // The base is initialised before the member, so *linker is read before the pointer is moved;
    // the linker object itself stays where it is.
    explicit OwningDebugMap(std::unique_ptr<CTOVLinker> linker) : LinkerDebugMap(*linker), linker_(std::move(linker)) {}

private:
    std::unique_ptr<CTOVLinker> linker_;
};

} // namespace

LinkedProgram LinkProgram(const std::string& mainClass, const std::string& classPath, const std::string& outputName)
{
    auto linker = std::make_unique<CTOVLinker>();
    linker->Link(mainClass, classPath, outputName);
    LinkedProgram program;
    program.image.assign(linker->Image().begin(), linker->Image().begin() + linker->ImageSize());
    program.debugMap = std::make_shared<OwningDebugMap>(std::move(linker));
    return program;
}
