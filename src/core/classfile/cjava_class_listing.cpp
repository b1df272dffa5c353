// CJavaClass: type names, constant texts and the bytecode listing of tov.out and the traces.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "classfile/java_opcodes.h"

namespace {

// printf into a buffer of bufferSize bytes: at most bufferSize - 1 characters.
std::string Format(size_t bufferSize, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string Format(size_t bufferSize, const char* format, ...)
{
    // Without this check the bufferSize - 1 in the return would wrap to a huge count.
    if (bufferSize == 0)
        return std::string();
    // The usual sizes fit on the stack; the listing formats one text per code byte.
    char small[kListingBufferSize + 4];
    std::string large;
    char* buffer = small;
    // Only a request above 1024 bytes allocates; buffer then points into large, which has to stay
    // alive until the returned string has been built.
    if (bufferSize > sizeof small) {
        large.resize(bufferSize);
        buffer = large.data();
    }
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, bufferSize, format, args);
    va_end(args);
    // vsnprintf reports an encoding error as a negative count, which becomes an empty text here.
    if (n < 0)
        n = 0;
    // n is the length the whole text would have had, not what was stored. With bufferSize 10 and a
    // text of 15 characters, n is 15 and the 9 stored characters are returned.
    return std::string(buffer, std::min(static_cast<size_t>(n), bufferSize - 1));
}

// Class files store numbers high byte first. The cast restores the sign: FF FE becomes 0xFFFE,
// which is -2.
int16_t S16(const uint8_t* p)
{
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Each byte is widened to uint32_t first, because shifting a byte of 0x80 or more left by 24 as an
// int would run into the sign bit.
int32_t S32(const uint8_t* p)
{
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                                uint32_t(p[3]));
}

// A branch target as listed: position plus offset, summed without wrapping; a
// target outside the method's code is marked so that corrupt code reads as such.
std::string TargetText(int pos, int64_t offset, size_t codeLength)
{
    const int64_t target = pos + offset;
    const bool inside = target >= 0 && target < static_cast<int64_t>(codeLength);
    return std::to_string(target) + (inside ? "" : " (out of range)");
}

// Names the element type code in the operand of newarray. An unknown code yields a marker text
// instead of an error, so the listing can go on.
const char* ArrayTypeName(int type)
{
    switch (type) {
    case 4: return "boolean";
    case 5: return "char";
    case 6: return "float";
    case 7: return "double";
    case 8: return "byte";
    case 9: return "short";
    case 10: return "int";
    case 11: return "long";
    default: return "**unknown**";
    }
}

}  // namespace

// A descriptor puts the brackets before the element type and Java puts them after it, so the two
// are collected apart and joined at the end: "[[Ljava/lang/String;" gives "java.lang.String" plus
// "[][]". Pass one field descriptor only, since the names of several types would run together. A
// 'V' is refused like any other unknown character.
std::string CJavaClass::TypeName(const std::string& descriptor)
{
    std::string name;
    std::string suffix;
    for (size_t i = 0; i < descriptor.size(); ++i) {
        char c = descriptor[i];
        switch (c) {
        case 'B': name += "byte"; break;
        case 'C': name += "char"; break;
        case 'D': name += "double"; break;
        case 'F': name += "float"; break;
        case 'I': name += "int"; break;
        case 'J': name += "long"; break;
        case 'S': name += "short"; break;
        case 'Z': name += "boolean"; break;
        case '[': suffix += "[]"; break;
        case 'L': {
            size_t semi = descriptor.find(';', i);
            if (semi == std::string::npos)
                throw EError(ecJVM, 25, c);
            for (size_t k = i + 1; k < semi; ++k)
                name += descriptor[k] == '/' ? '.' : descriptor[k];
            // The loop's ++i then moves past the semicolon to whatever follows the class name.
            i = semi;
            break;
        }
        default:
            throw EError(ecJVM, 25, c);
        }
    }
    return name + suffix;
}

std::string CJavaClass::ConstantText(int index, size_t bufferSize) const
{
    // Raises for index 0 or one past the pool. The name lookups below check each index they follow
    // in the same way, so a reference to an entry of the wrong kind also ends in JVM 7.
    const ConstantPoolEntry& e = PoolEntry(index);
    switch (e.tag) {
    case CONSTANT_Integer:
        return Format(bufferSize, "Integer %d", static_cast<int32_t>(e.value));
    case CONSTANT_Float: {
        float f;
        uint32_t bits = e.value;
        static_assert(sizeof f == sizeof bits);
        // Copies the stored bits unchanged into a float; a plain conversion of the integer would
        // change the value.
        __builtin_memcpy(&f, &bits, sizeof f);
        return Format(bufferSize, "Float %f", static_cast<double>(f));
    }
    case CONSTANT_Long:
        // The two halves are printed as separate signed numbers, high word first: the long value 1
        // reads "Long 0 1" and -1 reads "Long -1 -1".
        return Format(bufferSize, "Long %d %d", static_cast<int32_t>(e.value), static_cast<int32_t>(e.low));
    case CONSTANT_Double:
        return Format(bufferSize, "Double %d %d", static_cast<int32_t>(e.value), static_cast<int32_t>(e.low));
    case CONSTANT_Class:
        return Format(bufferSize, "Class %s", ClassNameAt(index).c_str());
    case CONSTANT_String:
        return Format(bufferSize, "\"%s\"", StringAt(index).c_str());
    case CONSTANT_Utf8:
        // The %s conversion stops at the first NUL, so a text that holds one is listed only up to
        // it.
        return Format(bufferSize, "\"%s\"", e.text.c_str());
    case CONSTANT_Fieldref:
        return Format(bufferSize, "Field %s.%s", RefClassName(index).c_str(), RefName(index).c_str());
    case CONSTANT_Methodref:
        return Format(bufferSize, "Method %s.%s", RefClassName(index).c_str(), RefName(index).c_str());
    case CONSTANT_InterfaceMethodref:
        return Format(bufferSize, "Interface %s.%s", RefClassName(index).c_str(), RefName(index).c_str());
    case CONSTANT_NameAndType:
        return Format(bufferSize, "NameAndType %s %s", NameAndTypeName(index).c_str(),
                      NameAndTypeDescriptor(index).c_str());
    default:
        // The second index of a Long or Double is not the start of an entry.
        throw EError(ecJVM, 7);
    }
}

// Meant to be called with pos rising one byte at a time; listMethod_, listPos_ and owedBytes_
// carry the state between calls. A sipush at 10 is 3 bytes long and leaves 2 owed, so the calls
// for 11 and 12 return an empty non-start and 13 is read as the next opcode.
ListedInstruction CJavaClass::ListInstruction(int methodIndex, int pos, size_t bufferSize)
{
    ListedInstruction out;
    // Any other method or a jump in pos drops the owed bytes, and the byte at pos is then taken as
    // an opcode.
    if (methodIndex == listMethod_ && pos == listPos_ + 1 && owedBytes_ > 0) {
        --owedBytes_;
        listPos_ = pos;
        return out;
    }
    // Cleared before anything below can throw, so a failed call leaves no operand bytes owed from
    // an earlier instruction.
    owedBytes_ = 0;
    listMethod_ = methodIndex;
    listPos_ = pos;

    const MethodInfo& m = Method(methodIndex);
    if (pos < 0 || static_cast<size_t>(pos) >= m.code.size())
        throw EError(ecJVM, 23);
    // Checks that every operand byte lies inside the code.
    const int length = InstructionLength(methodIndex, pos);
    const uint8_t* p = m.code.data() + pos;
    const int op = p[0];
    const char* name = JavaOpcodeName(op);

    switch (op) {
    case op_bipush:
        out.text = Format(bufferSize, "%4d %s %d", pos, name, static_cast<int8_t>(p[1]));
        break;
    case op_sipush:
        out.text = Format(bufferSize, "%4d %s %d", pos, name, S16(p + 1));
        break;
    case op_ldc:
        out.text = Format(bufferSize, "%4d %s #%d <%s>", pos, name, p[1], ConstantText(p[1], bufferSize).c_str());
        break;
    case op_ldc_w: case op_ldc2_w: case op_getstatic: case op_putstatic: case op_getfield: case op_putfield:
    case op_invokevirtual: case op_invokespecial: case op_invokestatic: case op_new: case op_anewarray:
    case op_instanceof: {
        int index = (p[1] << 8) | p[2];
        out.text = Format(bufferSize, "%4d %s #%d <%s>", pos, name, index, ConstantText(index, bufferSize).c_str());
        break;
    }
    case op_iload: case op_aload: case op_istore: case op_astore: case op_ret:
        out.text = Format(bufferSize, "%4d %s %d", pos, name, p[1]);
        break;
    case op_iinc:
        out.text = Format(bufferSize, "%4d %s %d %d", pos, name, p[1], static_cast<int8_t>(p[2]));
        break;
    case op_tableswitch: {
        // The operands are aligned to 4 bytes from the start of the code, not from the opcode,
        // hence offsets from c. For pos 5, a is 12: the default offset is at 8, low at 12, high at
        // 16 and the first jump offset at 20.
        const int a = (pos & ~3) + 8;
        const uint8_t* c = m.code.data();
        const int32_t def = S32(c + a - 4);
        const int32_t low = S32(c + a);
        const int32_t high = S32(c + a + 4);
        out.text = Format(bufferSize, "%4d %s %d to %d: default=%s", pos, name, low, high,
                          TargetText(pos, def, m.code.size()).c_str());
        // A 64-bit key lets the loop end when high is the largest 32-bit value; a 32-bit one would
        // overflow on the last increment.
        for (int64_t key = low, k = 0; key <= high; ++key, ++k) {
            std::string line = Format(96, "\n      %d: %s", static_cast<int32_t>(key),
                                      TargetText(pos, S32(c + a + 8 + 4 * k), m.code.size()).c_str());
            // Only whole case lines are added; the list ends before the first one that would
            // exceed the limit.
            if (out.text.size() + line.size() > bufferSize - 1)
                break;
            out.text += line;
        }
        break;
    }
    case op_lookupswitch: {
        const int a = (pos & ~3) + 8;
        const uint8_t* c = m.code.data();
        const int32_t def = S32(c + a - 4);
        const int32_t pairs = S32(c + a);
        out.text = Format(bufferSize, "%4d %s %d pairs default=%s", pos, name, pairs,
                          TargetText(pos, def, m.code.size()).c_str());
        for (int32_t k = 0; k < pairs; ++k) {
            // After the 4-byte count at a, each pair takes 8 bytes, the key and then its offset,
            // so pair 1 starts at a + 12.
            const uint8_t* pair = c + a + 4 + 8 * k;
            std::string line = Format(96, "\n      %d: %s", S32(pair),
                                      TargetText(pos, S32(pair + 4), m.code.size()).c_str());
            if (out.text.size() + line.size() > bufferSize - 1)
                break;
            out.text += line;
        }
        break;
    }
    case op_newarray:
        out.text = Format(bufferSize, "%4d %s %s", pos, name, ArrayTypeName(p[1]));
        break;
    case op_checkcast:
        out.text = Format(bufferSize, "%4d %s ????", pos, name);
        break;
    default:
        // These branches share one form, a signed 16-bit offset counted from the opcode itself. An
        // offset of -6 at position 20 is listed as 14.
        if ((op >= op_ifeq && op <= op_jsr) || op == op_ifnull || op == op_ifnonnull)
            out.text = Format(bufferSize, "%4d %s %s", pos, name, TargetText(pos, S16(p + 1), m.code.size()).c_str());
        else
            out.text = Format(bufferSize, "%4d %s ", pos, name);
        break;
    }
    // The operand bytes of every instruction are owed, so that none of them is
    // ever listed as an opcode.
    owedBytes_ = length - 1;
    out.isStart = true;
    return out;
}
