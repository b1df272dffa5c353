// The device instruction table and the helpers generated from it.
#include "linker/device_isa.h"

#include <array>
#include <cstdio>

#include "app/eerror.h"
#include "classfile/java_opcodes.h"

namespace {

// Holds the device instruction table and the lookups built on it: by row, by device opcode and by
// Java opcode. The rows and the Java mapping come from .def files that are included with a macro
// defined for the purpose, and the reverse tables are computed from them at compile time. Static
// assertions compare the tables with each other, so an inconsistent edit of a .def file fails the
// build. The length and disassembly functions at the end read device code through the same rows,
// and their switch formats must stay in step with what TranslateMethod emits.
constexpr DeviceOpInfo kRows[] = {
#define CORVANE_DEVICE_OP(index, opcode, name, javaOpcode, operands, length) \
    {index, opcode, "j_" #name, #name, javaOpcode, DeviceOperands::operands, length},
#include "linker/device_isa.def"
#undef CORVANE_DEVICE_OP
};
static_assert(sizeof(kRows) / sizeof(kRows[0]) == kDeviceOpCount, "the dispatch table has 86 rows");

constexpr bool RowsAreConsistent()
{
    // Position, stored index and opcode formula must agree, because DeviceOpAtRow takes the
    // position as the row number without searching.
    for (int i = 0; i < kDeviceOpCount; ++i)
        if (kRows[i].index != i || kRows[i].opcode != DeviceOpcodeOfRow(i))
            return false;
    return true;
}
static_assert(RowsAreConsistent(), "device_isa.def rows must be in table order with opcode = f(index)");

// Byte value -> row, -1 for bytes that are no opcode.
constexpr std::array<int8_t, 256> MakeRowOfOpcode()
{
    std::array<int8_t, 256> t{};
    // Zero is a valid row, so unused bytes need a marker of their own. With 86 rows the highest
    // number is 85, which fits in int8_t.
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < kDeviceOpCount; ++i)
        t[kRows[i].opcode] = static_cast<int8_t>(i);
    return t;
}
constexpr std::array<int8_t, 256> kRowOfOpcode = MakeRowOfOpcode();

// Java opcode -> device opcode, -1 when the Java opcode has no device form.
constexpr std::array<int16_t, 256> MakeJavaMap()
{
    // Sixteen bits, so that a full byte of opcode and the marker -1 can both be held.
    std::array<int16_t, 256> t{};
    for (auto& v : t)
        v = -1;
#define CORVANE_JAVA_TO_DEVICE(javaOpcode, deviceName) t[javaOpcode] = j_##deviceName;
#include "linker/device_isa_java.def"
#undef CORVANE_JAVA_TO_DEVICE
    return t;
}
constexpr std::array<int16_t, 256> kJavaMap = MakeJavaMap();

// Java opcode -> refused outright by the linker.
constexpr std::array<bool, 256> MakeRefusedJava()
{
    std::array<bool, 256> t{};
#define CORVANE_REFUSED_JAVA(javaOpcode, mnemonic)                    \
    static_assert(javaOpcode == op_##mnemonic, "number and mnemonic of a refused opcode differ"); \
    t[javaOpcode] = true;
#include "linker/device_isa_refused.def"
#undef CORVANE_REFUSED_JAVA
    return t;
}
constexpr std::array<bool, 256> kRefusedJava = MakeRefusedJava();

constexpr bool RefusedHaveNoDeviceForm()
{
    // The two lists are kept in separate .def files; a Java opcode entered in both makes this
    // false and stops the build.
    for (int op = 0; op < 256; ++op)
        if (kRefusedJava[op] && kJavaMap[op] >= 0)
            return false;
    return true;
}
static_assert(RefusedHaveNoDeviceForm(), "a refused Java opcode must not also translate to a device instruction");

// The lengths the interpreter folds to constants agree with the rows.
constexpr bool LengthsMatchRows()
{
    // DeviceLength is written apart from the table, so a length changed in one place alone is
    // caught here.
    for (const DeviceOpInfo& row : kRows)
        if (DeviceLength(row.opcode) != row.length)
            return false;
    return true;
}
static_assert(LengthsMatchRows(), "DeviceLength follows device_isa.def");

// Reads big-endian and goes through int16_t to recover the sign: $FF $FE gives -2, where U16 gives
// 65534.
int S16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1])); }
int U16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Zero fill after the meaningful bytes of a switch, so that it keeps the Java length.
int SwitchAlignmentTerm(size_t pos) { return static_cast<int>((pos / 4) * 4) - static_cast<int>(pos); }

}  // namespace

const DeviceOpInfo* DeviceOpAtRow(int row)
{
    // Returns null instead of reading outside the table, which lets JavaOpcodeOfDevice pass a
    // computed row without checking it first.
    if (row < 0 || row >= kDeviceOpCount)
        return nullptr;
    return &kRows[row];
}

const DeviceOpInfo* DeviceOpInfoFor(int opcode)
{
    // The range test must come first, as the opcode is used as an index into a table of 256
    // entries.
    if (opcode < 0 || opcode > 255 || kRowOfOpcode[opcode] < 0)
        return nullptr;
    return &kRows[kRowOfOpcode[opcode]];
}

int DeviceOpcodeOfJava(int javaOpcode)
{
    if (javaOpcode < 0 || javaOpcode > 255)
        return -1;
    return kJavaMap[javaOpcode];
}

// The throwing form for translation, where a Java opcode without a device form ends the link;
// DeviceOpcodeOfJava reports the same case as -1.
uint8_t DeviceOpcodeFromJava(int javaOpcode)
{
    int d = DeviceOpcodeOfJava(javaOpcode);
    if (d < 0)
        throw EError(ecJVM, 30, javaOpcode);
    return static_cast<uint8_t>(d);
}

bool IsRefusedJavaOpcode(int javaOpcode)
{
    return javaOpcode >= 0 && javaOpcode < 256 && kRefusedJava[javaOpcode];
}

int JavaOpcodeOfDevice(int deviceOpcode)
{
    // Up to 51 the opcode is taken as the row; above that, two successive values share a row. Both
    // 53 and 54 give row 52, and 120 gives 34 + 51 = 85, the last row. The byte is not checked to
    // be an opcode, and a row outside the table yields -1.
    int row = deviceOpcode > 51 ? (deviceOpcode - 51) / 2 + 51 : deviceOpcode;
    const DeviceOpInfo* info = DeviceOpAtRow(row);
    return info ? info->javaOpcode : -1;
}

// Gives the length of the instruction at pos, or -1 when the byte is no opcode or the instruction
// runs past codeSize. For switches pos also decides the fill, so code must start at the method's
// first translated instruction, or a multiple of four from it.
int DeviceInstructionLength(const uint8_t* code, size_t codeSize, size_t pos)
{
    if (pos >= codeSize)
        return -1;
    const DeviceOpInfo* info = DeviceOpInfoFor(code[pos]);
    if (!info)
        return -1;
    size_t left = codeSize - pos;
    int length = info->length;
    switch (info->operands) {
    case DeviceOperands::Wide:
        if (left < 2)
            return -1;
        // The inner opcode is already a device opcode, hence the test against j_iinc: prefix,
        // opcode, a two-byte index and a two-byte increment make 6.
        length = code[pos + 1] == j_iinc ? 6 : 4;
        break;
    case DeviceOperands::TableSwitch: {
        // Opcode, default, low and span take 1 + 2 + 2 + 2 bytes, and the span has to be readable
        // before the length can be computed.
        if (left < 7)
            return -1;
        int span = U16(code + pos + 5);  // high - low
        // This is Java's length, zero fill included. At pos 5 with span 2 the alignment term is 4
        // - 5 = -1, so the result is 8 + 16 - 1 + 4 = 27, the same as TranslateMethod emits.
        length = 4 * span + 16 + SwitchAlignmentTerm(pos) + 4;
        break;
    }
    case DeviceOperands::LookupSwitch: {
        if (left < 5)
            return -1;
        int pairs = U16(code + pos + 3);
        // At pos 10 with 2 pairs the term is 8 - 10 = -2, giving 16 + 8 - 2 + 4 = 26.
        length = 8 * pairs + 8 + SwitchAlignmentTerm(pos) + 4;
        break;
    }
    default:
        break;
    }
    if (static_cast<size_t>(length) > left)
        return -1;
    return length;
}

// Returns readable text and sets length for stepping to the next instruction. On failure length is
// -1 and the text tells an unknown byte from a cut-off instruction, so a caller must test length
// before adding it to its position.
std::string DisassembleDeviceInstruction(const uint8_t* code, size_t codeSize, size_t pos, int& length)
{
    length = DeviceInstructionLength(code, codeSize, pos);
    if (length < 0) {
        if (pos < codeSize && !DeviceOpInfoFor(code[pos])) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "?? $%2.2X", code[pos]);
            return buf;
        }
        return "?? (truncated)";
    }
    const DeviceOpInfo& info = *DeviceOpInfoFor(code[pos]);
    const uint8_t* p = code + pos + 1;
    std::string text = info.name;
    char buf[64];
    // Formats one piece at a time into the small buffer and appends it, so a switch with many
    // targets can grow past 64 characters.
    auto add = [&](const char* fmt, auto... v) {
        std::snprintf(buf, sizeof buf, fmt, v...);
        text += buf;
    };
    switch (info.operands) {
    case DeviceOperands::None:
        break;
    case DeviceOperands::SignedByte:
        add(" %d", static_cast<int8_t>(p[0]));
        break;
    case DeviceOperands::SignedShort:
        add(" %d", S16(p));
        break;
    case DeviceOperands::Local:
        add(" %d", p[0]);
        break;
    case DeviceOperands::Increment:
        add(" %d %d", p[0], static_cast<int8_t>(p[1]));
        break;
    case DeviceOperands::Branch:
        add(" %d", static_cast<int>(pos) + S16(p));
        // Branch operands are relative to the opcode; adding pos prints the target as a position
        // within code.
        break;
    case DeviceOperands::VirtualCall:
        add(" receiver -%d position %d", p[0], p[1]);
        break;
    case DeviceOperands::MethodOffset:
        add(" method @%d", U16(p));
        break;
    case DeviceOperands::StaticOffset:
        add(" static +%d", U16(p));
        break;
    case DeviceOperands::FieldOffset:
        add(" field +%d", U16(p));
        break;
    case DeviceOperands::ClassOffset:
        add(" class @%d", U16(p));
        break;
    case DeviceOperands::Unused16:
    case DeviceOperands::InterfaceCall:
        break;
    case DeviceOperands::ArrayKind:
        add(" %s", p[0] ? "bytes" : "words");
        break;
    case DeviceOperands::StringNumber:
        add(" string %d", p[0]);
        break;
    case DeviceOperands::StringNumberWide:
        // The first operand byte is the zero written for ldc_w, so the number is in the second.
        add(" string %d", p[1]);
        break;
    case DeviceOperands::PoolIndex16:
        add(" #%d", U16(p));
        break;
    case DeviceOperands::Wide: {
        const DeviceOpInfo* inner = DeviceOpInfoFor(p[0]);
        add(" %s %d", inner ? inner->name : "??", U16(p + 1));
        if (length == 6)
            add(" %d", S16(p + 3));
        break;
    }
    case DeviceOperands::TableSwitch: {
        int low = S16(p + 2);
        int span = U16(p + 4);
        // Stored targets are one less than the distance from the opcode, hence the + 1: at pos 5 a
        // stored 26 prints as 32.
        add(" %d to %d: default=%d", low, low + span, static_cast<int>(pos) + S16(p) + 1);
        // The span is high - low, so the loop includes its end: low 0 and span 2 print the three
        // cases 0, 1 and 2.
        for (int i = 0; i <= span; ++i)
            add("\n      %d: %d", low + i, static_cast<int>(pos) + S16(p + 6 + 2 * i) + 1);
        break;
    }
    case DeviceOperands::LookupSwitch: {
        int pairs = U16(p + 2);
        add(" %d pairs default=%d", pairs, static_cast<int>(pos) + S16(p) + 1);
        // Pairs are four bytes, the match value first and then its target; the + 1 belongs to the
        // target alone.
        for (int i = 0; i < pairs; ++i)
            add("\n      %d: %d", S16(p + 4 + 4 * i), static_cast<int>(pos) + S16(p + 6 + 4 * i) + 1);
        break;
    }
    }
    return text;
}
