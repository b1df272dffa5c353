#pragma once
// The device instruction set of the module's virtual machine: opcodes, mnemonics,
// operand kinds, the Java-to-device map and its reverse, decoding and disassembly.
// Everything here is generated from device_isa.def.

#include <cstddef>
#include <cstdint>
#include <string>

// What follows a device opcode in the image.
enum class DeviceOperands : uint8_t {
    None,              // no operand
    SignedByte,        // bipush: s8 value
    SignedShort,       // sipush: s16 value
    Local,             // iload, istore, ret: u8 local index
    Increment,         // iinc: u8 local index, s8 increment
    Branch,            // conditional branches, goto, jsr: s16 offset from the opcode
    VirtualCall,       // invokevirtual: u8 receiver distance below the stack top in bytes, u8 record position
    MethodOffset,      // invokestatic: u16 image offset of a method record
    StaticOffset,      // getstatic, putstatic: u16 byte offset of the static (number * 2)
    FieldOffset,       // getfield, putfield: u16 byte offset inside the object (header included)
    ClassOffset,       // new, instanceof: u16 image offset of a class record
    Unused16,          // checkcast, anewarray: two zero bytes
    ArrayKind,         // newarray: u8, 1 for byte elements, 0 for word elements
    StringNumber,      // ldc: u8 string number
    StringNumberWide,  // ldc_w: u8 0, u8 string number
    PoolIndex16,       // ldc2_w: the Java constant-pool index, copied
    InterfaceCall,     // invokeinterface: the Java operands, copied
    Wide,              // wide: a device opcode, u16 local index (and s16 increment for iinc)
    TableSwitch,       // s16 default-1, s16 low, u16 high-low, (high-low+1) x s16 target-1, zero fill
    LookupSwitch,      // s16 default-1, u16 pairs, pairs x (s16 match, s16 target-1), zero fill
};

// The device opcodes by name: j_nop, j_iconst_m1, ... (the byte values of the image).
enum DeviceOpcode : uint8_t {
#define CORVANE_DEVICE_OP(index, opcode, name, javaOpcode, operands, length) j_##name = opcode,
#include "linker/device_isa.def"
#undef CORVANE_DEVICE_OP
};

// One row of the dispatch table.
struct DeviceOpInfo {
    uint8_t index;        // row in the dispatch table
    uint8_t opcode;       // byte value
    const char* name;     // "j_nop" ...
    const char* bareName; // "nop" ...: the name of the Java opcode it was made from
    uint8_t javaOpcode;
    DeviceOperands operands;
    uint8_t length;       // fixed length including the opcode; 0 when variable
};

// Fixed length of a device opcode including the opcode byte; 0 for the
// variable-length rows (wide, the switches) and for bytes that are no opcode.
// A constant argument folds to a constant: the interpreter advances by it.
constexpr int DeviceLength(int opcode)
{
    switch (opcode) {
#define CORVANE_DEVICE_OP(index, opcode, name, javaOpcode, operands, length) \
    case opcode:                                                             \
        return length;
#include "linker/device_isa.def"
#undef CORVANE_DEVICE_OP
    default:
        return 0;
    }
}
// The same as a compile-time constant, refusing variable-length rows.
template <int kOpcode>
consteval int FixedDeviceLength()
{
    static_assert(DeviceLength(kOpcode) > 0, "only fixed-length instructions have a constant length");
    return DeviceLength(kOpcode);
}
template <int kOpcode>
inline constexpr int kDeviceLength = FixedDeviceLength<kOpcode>();

// Whether the linker refuses a Java opcode outright (the long and double
// operations the module cannot run), listed in device_isa_refused.def.
bool IsRefusedJavaOpcode(int javaOpcode);

// Rows of the dispatch table (86) and the first row reached by a two-word jump.
constexpr int kDeviceOpCount = 86;
constexpr int kDeviceFirstLongJumpRow = 52;

// Opcode of a dispatch-table row: the row below 52, 2 * row - 51 from 52 on.
constexpr int DeviceOpcodeOfRow(int row) { return row < kDeviceFirstLongJumpRow ? row : 2 * row - 51; }

// The row of that index (0 to 85); nullptr outside.
const DeviceOpInfo* DeviceOpAtRow(int row);
// The row of a byte value; nullptr when the byte is no device opcode.
const DeviceOpInfo* DeviceOpInfoFor(int opcode);

// The device opcode a Java opcode translates to, or -1 when it has none.
int DeviceOpcodeOfJava(int javaOpcode);
// The same, raising JVM 30 "Unimplemented bytecode (%d)." when there is none.
uint8_t DeviceOpcodeFromJava(int javaOpcode);

// The reverse used to name a bytecode the module refused: the row of the device
// opcode d is (d - 51) / 2 + 51 above 51, else d; the result is the Java opcode
// of that row, or -1 when the row is outside the table.
int JavaOpcodeOfDevice(int deviceOpcode);

// Length of the device instruction at code-relative position pos (the switches
// keep the Java length, which depends on pos). -1 when pos is not inside the
// code, the byte is no device opcode or the operands run past codeSize.
int DeviceInstructionLength(const uint8_t* code, size_t codeSize, size_t pos);

// One line of disassembly for the instruction at pos: mnemonic and decoded
// operands; branch and switch targets as code-relative positions. Fills length
// with the instruction's length (-1 as DeviceInstructionLength).
std::string DisassembleDeviceInstruction(const uint8_t* code, size_t codeSize, size_t pos, int& length);
