// AddVariable: the line formats of every type the debugger shows.
#include "debugger/add_variable.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "debugger/tdebug_array.h"
#include "debugger/tdebug_object.h"
#include "linker/text_format.h"

// Turns one value from module memory into a line of a debug tree. AddVariable picks the format
// from the first character of the type descriptor: primitives and null become plain text through
// DebugFormat, while a non-null object or array also gets a node object. Those nodes go into the
// context's list, which owns them.
std::string DebugFormat(const char* format, ...)
{
    std::string out;
    va_list args;
    va_start(args, format);
    AppendVFormat(out, format, args);
    va_end(args);
    return out;
}

namespace {

char Printable(int byte) { return byte >= 0x20 && byte <= 0x7F ? static_cast<char>(byte) : '.'; }

// A long or double in a 16-bit module is two words: the 32-bit value they make,
// shown as the single-precision number whose bits they are.
double TwoWordNumber(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

DebugTree::Line AddVariable(DebugTree& tree, DebugNodeContext& context, DebugTree::Line parent, int v, bool element,
                            const std::string& descriptor, const std::string& name, int w)
{
    const char kind = descriptor.empty() ? '\0' : descriptor[0];
    // strchr also finds the terminating zero of its list, so the zero kind of an empty descriptor
    // needs a test of its own.
    if (std::strchr("BCDIJSZL[", kind) == nullptr || kind == '\0')
        throw EError(ecIDE, 18, descriptor);
    const std::string type = element ? std::string() : CJavaClass::TypeName(descriptor);
    const char* t = type.c_str();
    const char* n = name.c_str();
    // v is the high word and w the low one. The masks drop sign extension, which from a negative w
    // would overwrite the high half: v = 0x3F80 and w = 0 give 0x3F800000, the bits of 1.0.
    const uint32_t x = (static_cast<uint32_t>(v) & 0xFFFF) << 16 | (static_cast<uint32_t>(w) & 0xFFFF);
    switch (kind) {
    case 'B':
    case 'C':
        return tree.AddLine(parent, DebugFormat("%s %s = %d 0x%2.2X '%c'", t, n, v, v, Printable(v)), kImageValue);
    case 'D':
        return tree.AddLine(parent, DebugFormat("%s %s = %f", t, n, TwoWordNumber(x)), kImageValue);
    case 'I':
    case 'S':
        // The two characters are the high and the low byte of the word: v = 0x4142 shows as 16706
        // 0x4142 'AB'.
        return tree.AddLine(parent,
                            DebugFormat("%s %s = %d 0x%4.4X '%c%c'", t, n, v, v, Printable((v >> 8) & 0xFF),
                                        Printable(v & 0xFF)),
                            kImageValue);
    case 'J':
        return tree.AddLine(parent, DebugFormat("%s %s = %d", t, n, static_cast<int32_t>(x)), kImageValue);
    case 'Z':
        return tree.AddLine(parent, DebugFormat(v != 0 ? "%s %s = true" : "%s %s = false", t, n), kImageValue);
    case 'L': {
        if (v == 0)
            return tree.AddLine(parent, DebugFormat("%s %s = null", t, n), kImageObject);
        auto node = std::make_unique<TDebugObject>(tree, context, v, descriptor, name, type);
        TDebugObject& object = *node;
        // The list takes ownership before CreateNode runs, so the node outlives this call; the
        // reference stays good because only the pointer moves.
        context.nodes.push_back(std::move(node));
        return object.CreateNode(parent);
    }
    default: {  // '['
        if (v == 0)
            return tree.AddLine(parent, DebugFormat("%s %s = null", t, n), kImageArray);
        DebugTree::Line line = tree.AddLine(parent, DebugFormat("%s %s = ", t, n), kImageArray);
        auto node = std::make_unique<TDebugArray>(tree, context, v, descriptor);
        TDebugArray& array = *node;
        context.nodes.push_back(std::move(node));
        array.TakeLine(line);
        return line;
    }
    }
}
