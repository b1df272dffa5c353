// CTOVLinker: translation of a method's Java bytecode into the device instruction set.
#include <string>

#include "app/eerror.h"
#include "classfile/java_opcodes.h"
#include "linker/cimage_emitter.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"
#include "linker/instruction_walk.h"
#include "linker/tov_layout.h"

namespace {

// Rewrites a method's Java bytecode as device instructions of the same length, so that branch
// offsets, exception ranges and the planned image addresses stay valid. TranslateMethod reads an
// instruction at P, maps its opcode and replaces symbolic operands with what the layout gave them:
// record offsets, field offsets, table positions or string numbers. Other operands are copied.
// Switches shrink from 32-bit to 16-bit entries and are filled with zeros up to their old length.
// After each instruction the emitted byte count is compared with the expected one.
int U16At(const uint8_t* code, int pos) { return (code[pos] << 8) | code[pos + 1]; }
// Bytes are widened to unsigned before shifting, because shifting a high byte of $80 or more into
// the sign bit of an int is best avoided; the final cast restores the sign.
int32_t S32At(const uint8_t* code, int pos)
{
    return static_cast<int32_t>((uint32_t(code[pos]) << 24) | (uint32_t(code[pos + 1]) << 16) |
                                (uint32_t(code[pos + 2]) << 8) | uint32_t(code[pos + 3]));
}

const char* const kOpcodeLine = "\tdw\t$%2.2X\t; %s\n";
const char* const kCopiedByte = "\tdw\t$%2.2X\t; %s\n";
const char* const kRewrittenByte = "\tdw\t$%2.2X\t;      %d\n";
const char* const kSwitchByte = "\tdw\t$%2.2X\t;\n";

void EmitRewritten16(CImageEmitter& out, int value)
{
    out.Emit16(value, kRewrittenByte, kRewrittenByte);
}

// Writes the low 16 bits of the value, high byte first, as two listing lines without a comment. A
// negative value comes out in two's complement: -3 becomes $FF $FD.
void EmitSwitch16(CImageEmitter& out, int value)
{
    const int v = value & 0xFFFF;
    out.Emit(static_cast<uint8_t>(v >> 8), kSwitchByte, v >> 8);
    out.Emit(static_cast<uint8_t>(v & 0xFF), kSwitchByte, v & 0xFF);
}

void EmitCopied(CImageEmitter& out, const uint8_t* code, int from, int count)
{
    for (int i = 0; i < count; ++i)
        out.Emit(code[from + i], kCopiedByte, code[from + i], "");
}

// The instructions a wide prefix may widen on the module.
bool IsWidenable(int op)
{
    return op == op_iload || op == op_aload || op == op_istore || op == op_astore || op == op_ret || op == op_iinc;
}

}  // namespace

// Strings are numbered before code is written, so a text that is not in the map means the linker's
// own passes disagree, and it is reported as an internal error instead of a user error.
int CTOVLinker::StringNumber(const std::string& text) const
{
    auto it = stringNumbers_.find(text);
    if (it == stringNumbers_.end())
        throw EError(ecIDE, 48);
    return it->second;
}

// Emits the optional prologue and then the translated body at the emitter's current position,
// which EmitCode has checked against imageOffset. Referenced classes are resolved before an
// instruction's first byte goes out, so a failed lookup throws between instructions.
void CTOVLinker::TranslateMethod(CImageEmitter& out, CJavaClass& cls, int methodIndex)
{
    // The entry method starts by running the static initialisers, each after those it needs.
    if (PrologueBytes(cls, methodIndex) > 0) {
        // These calls have no counterpart in the Java code. Each takes three bytes, and their
        // total must equal PrologueBytes, since the check at the end of the loop and the exception
        // table addresses add that value.
        for (int offset : initialiserOffsets_) {
            out.Emit(j_invokestatic, "\tdw\t%d\t;      invokestatic <??.<clinit>>\n", j_invokestatic);
            out.Emit16(offset, "\tdw\t%d\t;      Offset hi = %d\n", "\tdw\t%d\t;      Offset lo = %d\n");
        }
    }

    const uint8_t* code = cls.Code(methodIndex);
    const int length = static_cast<int>(cls.CodeLength(methodIndex));
    int pos = 0;
    while (pos < length) {
        const int P = pos;
        const int op = code[P];
        const int size = cls.InstructionLength(methodIndex, P);  // JVM 23 past the code
        // The Java listing is the comment of the opcode's line; without a listing it is not needed.
        const std::string text = out.Listing() ? cls.ListInstruction(methodIndex, P).text : std::string();
        // From here pos is the start of the next instruction, while P stays at the current opcode;
        // the operand reads and switch alignment below need P.
        pos += size;
        const uint8_t device = DeviceOpcodeFromJava(op);  // JVM 30 without a device form

        switch (op) {
        case op_ldc:
        case op_ldc_w: {
            const int number = StringNumber(cls.StringAt(LdcStringIndex(cls, methodIndex, P)));
            out.Emit(device, kOpcodeLine, device, text.c_str());
            // The wide form has two operand bytes in Java, so a zero high byte is written first to
            // keep its three-byte length.
            if (op == op_ldc_w)
                out.Emit(0, "\tdw\t$%2.2X\t; \n", 0);
            out.Emit(static_cast<uint8_t>(number), "\tdw\t$%2.2X\t;      index = %d\n", number & 0xFF, number);
            break;
        }
        case op_getstatic:
        case op_putstatic: {
            const int ref = U16At(code, P + 1);
            CJavaClass* owner = LoadOrFind(cls.RefClassName(ref));
            if (!IsLaidOut(owner))
                throw EError(ecLNK, 3, owner->ClassName());
            // A static field is addressed by its byte offset in the area of statics, two bytes per
            // slot: slot 3 becomes 6. The owner has to be laid out for its slot to have a place
            // there.
            const int field = owner->FieldIndex(cls.RefName(ref));  // JVM 14
            out.Emit(device, kOpcodeLine, device, text.c_str());
            EmitRewritten16(out, owner->Field(field).slot * 2);
            break;
        }
        case op_getfield:
        case op_putfield: {
            const int ref = U16At(code, P + 1);
            CJavaClass* owner = LoadOrFind(cls.RefClassName(ref));
            // The field's word position is doubled to bytes and moved past the object header, so
            // the operand is an offset from the start of the object: word 3 gives 6 plus the
            // header size.
            const int offset = owner->FieldWordOffset(owner->ClassName(), cls.RefName(ref), cls.RefDescriptor(ref)) * 2 +
                               tov::kObjectHeaderSize;
            out.Emit(device, kOpcodeLine, device, text.c_str());
            EmitRewritten16(out, offset);
            break;
        }
        case op_invokevirtual: {
            const int ref = U16At(code, P + 1);
            CJavaClass* owner = LoadOrFind(cls.RefClassName(ref));
            const std::string& name = cls.RefName(ref);
            const std::string& descriptor = cls.RefDescriptor(ref);
            // A virtual call names a position in the method table and not a fixed record. Together
            // with the distance to the receiver it fills the two bytes of Java's pool index, so
            // both values must fit in one byte.
            const int position = owner->MethodRecordPosition(name, descriptor);  // JVM 31
            if (position > 0xFF)
                throw EError(ecLNK, 9, owner->ClassName());
            // The distance is counted in bytes, two per argument word: 3 words give 6, listed as
            // -6.
            const int distance = owner->ArgumentWords(owner->MethodIndex(name, descriptor)) * 2;  // JVM 14
            if (distance > 0xFF)
                throw EError(ecLNK, 5);  // the receiver distance is one byte
            out.Emit(device, kOpcodeLine, device, text.c_str());
            out.Emit(static_cast<uint8_t>(distance), "\tdw\t$%2.2X\t;      Object offset = -%d\n", distance, distance);
            out.Emit(static_cast<uint8_t>(position), kRewrittenByte, position, position);
            break;
        }
        case op_invokespecial:
        case op_invokestatic: {
            const int ref = U16At(code, P + 1);
            CJavaClass* owner = LoadOrFind(cls.RefClassName(ref));
            // Inherited entries are in the table, so a call through a subclass
            // reaches the implementing class's record.
            const int record = owner->MethodRecordOffset(cls.RefName(ref), cls.RefDescriptor(ref));  // JVM 31
            out.Emit(device, kOpcodeLine, device, text.c_str());
            EmitRewritten16(out, record);
            break;
        }
        case op_new:
        case op_instanceof: {
            // The operand becomes the offset of the class record; a class that was not laid out
            // throws here.
            const int classOffset = LaidOutClassOffset(cls.ClassNameAt(U16At(code, P + 1)));
            out.Emit(device, kOpcodeLine, device, text.c_str());
            EmitRewritten16(out, classOffset);
            break;
        }
        case op_checkcast:
        case op_anewarray:
            // No class operand: reference arrays have word elements, casts are not checked here.
            out.Emit(device, kOpcodeLine, device, text.c_str());
            EmitRewritten16(out, 0);
            break;
        case op_newarray: {
            const int kind = code[P + 1];
            // Array kinds 4, 5 and 8 are boolean, char and byte in the JVM's numbering and get
            // one-byte elements. Other kinds, such as 10 for int, get words. One byte per char
            // matches the character arrays EmitStrings writes.
            const int byteElements = (kind == 4 || kind == 5 || kind == 8) ? 1 : 0;
            out.Emit(device, kOpcodeLine, device, text.c_str());
            out.Emit(static_cast<uint8_t>(byteElements), kRewrittenByte, byteElements, byteElements);
            break;
        }
        case op_tableswitch: {
            // Java pads the operands to the next multiple of four after the opcode, counted from
            // the method's start: P = 5 gives 8, and P = 8 gives 12.
            const int a = (P / 4) * 4 + 4;  // Java's default offset
            const int32_t defaultOffset = S32At(code, a);
            const int32_t low = S32At(code, a + 4);
            const int32_t high = S32At(code, a + 8);
            // Computed in 64 bits, since high - low can exceed an int.
            const int64_t span = static_cast<int64_t>(high) - low;
            // Fills up to Java's length. With P = 5, low 0 and high 2, a is 8 and Java uses 27
            // bytes; the device form needs 1 + 6 + 6 = 13, and 4 + 11 + 4 - 5 = 14 zeros make up
            // the rest.
            const int64_t fill = 2 * span + 11 + (a - 4) - P;
            out.Emit(device, kOpcodeLine, device, text.c_str());
            // Targets are stored one less than Java's offset from the opcode; the disassembler
            // adds the 1 back. The limit stored after low is the span, so a switch with span 2 has
            // three targets.
            EmitSwitch16(out, defaultOffset - 1);
            EmitSwitch16(out, low);
            EmitSwitch16(out, static_cast<int>(span));
            for (int64_t k = 0; k <= span; ++k)
                EmitSwitch16(out, S32At(code, a + 12 + static_cast<int>(4 * k)) - 1);
            for (int64_t k = 0; k < fill; ++k)
                out.Emit(0, kSwitchByte, 0);
            break;
        }
        case op_lookupswitch: {
            const int a = (P / 4) * 4 + 4;
            const int32_t defaultOffset = S32At(code, a);
            const int32_t pairs = S32At(code, a + 4);
            // The same fill for pairs of eight bytes that shrink to four. With P = 10 and 2 pairs,
            // a is 12 and Java uses 26 bytes; the device form has 1 + 4 + 8 = 13, and 8 + 7 + 8 -
            // 10 = 13 zeros follow.
            const int64_t fill = 4 * static_cast<int64_t>(pairs) + 7 + (a - 4) - P;
            out.Emit(device, kOpcodeLine, device, text.c_str());
            EmitSwitch16(out, defaultOffset - 1);
            EmitSwitch16(out, pairs);
            for (int32_t k = 0; k < pairs; ++k) {
                // The match value is stored unchanged in its low 16 bits; the - 1 applies to the
                // jump offset alone.
                EmitSwitch16(out, S32At(code, a + 8 + 8 * k));
                EmitSwitch16(out, S32At(code, a + 12 + 8 * k) - 1);
            }
            for (int64_t k = 0; k < fill; ++k)
                out.Emit(0, kSwitchByte, 0);
            break;
        }
        case op_wide: {
            // j_wide, the widened instruction's device opcode, then its operands as they are.
            const int widened = code[P + 1];
            // The prefix is refused before a byte is emitted when the next opcode is not one it
            // can widen; the error names that inner opcode.
            if (!IsWidenable(widened))
                throw EError(ecJVM, 30, widened);
            out.Emit(device, kOpcodeLine, device, text.c_str());
            const uint8_t inner = DeviceOpcodeFromJava(widened);
            out.Emit(inner, kCopiedByte, inner, "");
            // Skips the prefix and the inner opcode, which are already written. That leaves two
            // bytes for a local index, or four for iinc with its increment.
            EmitCopied(out, code, P + 2, size - 2);
            break;
        }
        default:
            // Copied: the device opcode, then the operand bytes unchanged (branch offsets
            // stay relative to the opcode because every instruction keeps its length).
            out.Emit(device, kOpcodeLine, device, text.c_str());
            EmitCopied(out, code, P + 1, size - 1);
            break;
        }
        // Uses pos after the advance, so it tests the end of the instruction just written. The
        // first instruction that comes out too long or too short is caught before it shifts the
        // ones behind it.
        if (out.Emitted() != static_cast<size_t>(cls.Method(methodIndex).imageOffset + PrologueBytes(cls, methodIndex) + pos))
            throw EError(ecIDE, 48);  // every instruction must keep its Java length
    }
}
