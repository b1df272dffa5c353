// CJavaClass: the questions the linker and the debugger ask of a loaded class.

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "classfile/java_opcodes.h"

namespace {

// Does no bounds check: the caller must make sure that pos + 3 lies inside the code, as
// InstructionLength does before each read.
int32_t S32At(const std::vector<uint8_t>& code, size_t pos)
{
    return static_cast<int32_t>((uint32_t(code[pos]) << 24) | (uint32_t(code[pos + 1]) << 16) |
                                (uint32_t(code[pos + 2]) << 8) | uint32_t(code[pos + 3]));
}

}  // namespace

// --- Constant pool ---

const ConstantPoolEntry& CJavaClass::PoolEntry(int index) const
{
    // The second index of a Long or Double passes this test, as it lies inside the pool. Its tag 0
    // is what makes EntryOfKind refuse it.
    if (index <= 0 || static_cast<size_t>(index) >= pool_.size())
        throw EError(ecJVM, 7);
    return pool_[index];
}

uint8_t CJavaClass::Tag(int index) const
{
    return PoolEntry(index).tag;
}

// The text and number getters go through this check, so an index that leads to another kind of
// entry raises JVM 7 instead of yielding unrelated data. The result refers into pool_ and lasts no
// longer than the pool's contents.
const ConstantPoolEntry& CJavaClass::EntryOfKind(int index, uint8_t tag) const
{
    const ConstantPoolEntry& e = PoolEntry(index);
    if (e.tag != tag)
        throw EError(ecJVM, 7);
    return e;
}

bool CJavaClass::IsString(int index) const
{
    return PoolEntry(index).tag == CONSTANT_String;
}

const std::string& CJavaClass::Utf8(int index) const
{
    return EntryOfKind(index, CONSTANT_Utf8).text;
}

const std::string& CJavaClass::ClassNameAt(int classIndex) const
{
    // Two steps, each checked: the Class entry, then the Utf8 entry its first index names.
    return Utf8(EntryOfKind(classIndex, CONSTANT_Class).first);
}

const std::string& CJavaClass::StringAt(int stringIndex) const
{
    return Utf8(EntryOfKind(stringIndex, CONSTANT_String).first);
}

int32_t CJavaClass::IntegerAt(int index) const
{
    return static_cast<int32_t>(EntryOfKind(index, CONSTANT_Integer).value);
}

const std::string& CJavaClass::NameAndTypeName(int index) const
{
    return Utf8(EntryOfKind(index, CONSTANT_NameAndType).first);
}

const std::string& CJavaClass::NameAndTypeDescriptor(int index) const
{
    return Utf8(EntryOfKind(index, CONSTANT_NameAndType).second);
}

namespace {
// The three reference kinds share one layout, a Class index in first and a NameAndType index in
// second, so the getters below serve them all.
bool IsReference(uint8_t tag)
{
    return tag == CONSTANT_Fieldref || tag == CONSTANT_Methodref || tag == CONSTANT_InterfaceMethodref;
}
}  // namespace

const std::string& CJavaClass::RefClassName(int refIndex) const
{
    const ConstantPoolEntry& e = PoolEntry(refIndex);
    if (!IsReference(e.tag))
        throw EError(ecJVM, 7);
    return ClassNameAt(e.first);
}

const std::string& CJavaClass::RefName(int refIndex) const
{
    const ConstantPoolEntry& e = PoolEntry(refIndex);
    if (!IsReference(e.tag))
        throw EError(ecJVM, 7);
    // The name is three entries away: the reference, its NameAndType, then the Utf8 text.
    return NameAndTypeName(e.second);
}

const std::string& CJavaClass::RefDescriptor(int refIndex) const
{
    const ConstantPoolEntry& e = PoolEntry(refIndex);
    if (!IsReference(e.tag))
        throw EError(ecJVM, 7);
    return NameAndTypeDescriptor(e.second);
}

std::string CJavaClass::SuperClassName() const
{
    // Index 0 means there is no superclass, as in java/lang/Object. Looking it up in the pool
    // would raise JVM 7.
    if (superClass_ == 0)
        return std::string();
    return ClassNameAt(superClass_);
}

// --- Fields ---

const FieldInfo& CJavaClass::Field(int fieldIndex) const
{
    if (fieldIndex < 0 || static_cast<size_t>(fieldIndex) >= fields_.size())
        throw EError(ecIDE, 48);
    return fields_[fieldIndex];
}

FieldInfo& CJavaClass::Field(int fieldIndex)
{
    if (fieldIndex < 0 || static_cast<size_t>(fieldIndex) >= fields_.size())
        throw EError(ecIDE, 48);
    return fields_[fieldIndex];
}

const std::string& CJavaClass::FieldName(int fieldIndex) const
{
    return Utf8(Field(fieldIndex).nameIndex);
}

const std::string& CJavaClass::FieldDescriptor(int fieldIndex) const
{
    return Utf8(Field(fieldIndex).descriptorIndex);
}

bool CJavaClass::IsConstantField(int fieldIndex) const
{
    // Only a static final field that carries its value in the class file is a
    // constant: the compiler puts that value in place of every read and never
    // stores to it. A final instance field, or a static final one computed at
    // run time, is written by a constructor or an initialiser and needs storage.
    const FieldInfo& f = Field(fieldIndex);
    if (!(f.accessFlags & ACC_FINAL) || !(f.accessFlags & ACC_STATIC) || f.constantValueIndex == 0)
        return false;
    const std::string& d = Utf8(f.descriptorIndex);
    // Primitive is decided by the first character. A static final String with a ConstantValue
    // starts with 'L', so it is not a constant here and keeps its storage.
    return d.empty() || (d[0] != 'L' && d[0] != '[');
}

int CJavaClass::FieldIndex(const std::string& name) const
{
    // Compares names only, so the descriptor plays no part in the choice.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (Utf8(fields_[i].nameIndex) == name)
            return static_cast<int>(i);
    throw EError(ecJVM, 14, name);
}

// --- Methods ---

const MethodInfo& CJavaClass::Method(int methodIndex) const
{
    if (methodIndex < 0 || static_cast<size_t>(methodIndex) >= methods_.size())
        throw EError(ecIDE, 48);
    return methods_[methodIndex];
}

MethodInfo& CJavaClass::Method(int methodIndex)
{
    if (methodIndex < 0 || static_cast<size_t>(methodIndex) >= methods_.size())
        throw EError(ecIDE, 48);
    return methods_[methodIndex];
}

const std::string& CJavaClass::MethodName(int methodIndex) const
{
    return Utf8(Method(methodIndex).nameIndex);
}

const std::string& CJavaClass::MethodDescriptor(int methodIndex) const
{
    return Utf8(Method(methodIndex).descriptorIndex);
}

int CJavaClass::MethodIndex(const std::string& name, const std::string& descriptor) const
{
    // Overloads share a name, so the descriptor has to match as well. The error carries only the
    // name.
    for (size_t i = 0; i < methods_.size(); ++i)
        if (Utf8(methods_[i].nameIndex) == name && Utf8(methods_[i].descriptorIndex) == descriptor)
            return static_cast<int>(i);
    throw EError(ecJVM, 14, name);
}

// Walks the descriptor up to the closing bracket, so the return type is never looked at. For an
// instance method "(I[JLjava/lang/String;D)V" it counts 1 for I, 1 for the array, 1 for the String
// and 2 for D, then 1 for the receiver: 6 words.
int CJavaClass::ArgumentWords(int methodIndex) const
{
    const MethodInfo& m = Method(methodIndex);
    const std::string& d = Utf8(m.descriptorIndex);
    const std::string& name = Utf8(m.nameIndex);
    auto bad = [&](char c) { return EError(ecJVM, 22, c, name); };
    size_t i = 0;
    // An empty descriptor has no character to report, so the missing '(' is named instead.
    if (i >= d.size() || d[i] != '(')
        throw bad(i < d.size() ? d[i] : '(');
    ++i;
    int words = 0;
    while (true) {
        if (i >= d.size())
            throw bad(')');
        char c = d[i];
        if (c == ')')
            break;
        // Must come before the brackets are skipped: a bare J takes two words, while "[J" is an
        // array reference and takes one.
        if (c == 'J' || c == 'D') {
            words += 2;
            ++i;
            continue;
        }
        // However many dimensions an array has, it is passed as one reference, so the brackets add
        // nothing to the count.
        while (i < d.size() && d[i] == '[')
            ++i;
        if (i >= d.size())
            throw bad('[');
        c = d[i];
        switch (c) {
        // J and D get here only as the element type of an array; the bare ones were counted above.
        case 'B': case 'C': case 'F': case 'I': case 'S': case 'Z': case 'J': case 'D':
            ++i;
            break;
        case 'L': {
            size_t semi = d.find(';', i);
            if (semi == std::string::npos)
                throw bad('L');
            i = semi + 1;
            break;
        }
        default:
            throw bad(c);
        }
        words += 1;
    }
    if (!(m.accessFlags & ACC_STATIC))
        words += 1;
    return words;
}

// --- Bytecode ---

int CJavaClass::InstructionLength(int methodIndex, int pos) const
{
    const std::vector<uint8_t>& code = Method(methodIndex).code;
    // Sizes are kept in 64 bits because a switch read from corrupt code can claim up to 2^32
    // entries, and its length must not wrap before it is compared with the code size.
    const int64_t size = static_cast<int64_t>(code.size());
    if (pos < 0 || pos >= size)
        throw EError(ecJVM, 23);
    const int op = code[pos];
    int64_t length = 1;
    switch (op) {
    case op_bipush: case op_ldc: case op_ret: case op_newarray:
        length = 2;
        break;
    case op_sipush: case op_ldc_w: case op_ldc2_w: case op_iinc:
    case op_new: case op_anewarray: case op_checkcast: case op_instanceof:
    case op_ifnull: case op_ifnonnull:
        length = 3;
        break;
    case op_multianewarray:
        length = 4;
        break;
    case op_invokeinterface: case op_goto_w: case op_jsr_w:
        length = 5;
        break;
    case op_wide:
        if (pos + 1 >= size)
            throw EError(ecJVM, 23);
        // The prefix widens the operands of the opcode behind it: iinc then has two 16-bit
        // operands, 6 bytes in all, while the others have one and take 4.
        length = code[pos + 1] == op_iinc ? 6 : 4;
        break;
    case op_tableswitch: {
        // Position of low, after the padding and the default offset. At pos 5 with low 1 and high
        // 3, a is 12 and the length is 3 * 4 + 7 + 8 = 27, so the next instruction starts at 32.
        const int64_t a = (pos & ~3) + 8;
        // low and high have to lie inside the code before they can be read; the jump table itself
        // is covered by the check at the end.
        if (a + 8 > size)
            throw EError(ecJVM, 23);
        const int64_t low = S32At(code, a);
        const int64_t high = S32At(code, a + 4);
        if (high < low)
            throw EError(ecJVM, 23);
        length = (high - low + 1) * 4 + (a - pos) + 8;
        break;
    }
    case op_lookupswitch: {
        // Here a is the position of the pair count. At pos 5 with 2 pairs the length is 2 * 8 + 7
        // + 4 = 27.
        const int64_t a = (pos & ~3) + 8;
        if (a + 4 > size)
            throw EError(ecJVM, 23);
        const int64_t pairs = S32At(code, a);
        // A negative count could give a length of zero or less, and a scan that adds it would
        // stand still or run backwards.
        if (pairs < 0)
            throw EError(ecJVM, 23);
        length = pairs * 8 + (a - pos) + 4;
        break;
    }
    default:
        // The ranges rely on these opcodes having consecutive numbers. An opcode matched nowhere
        // in this switch keeps the length 1.
        if ((op >= op_iload && op <= op_aload) || (op >= op_istore && op <= op_astore))
            length = 2;
        else if ((op >= op_ifeq && op <= op_jsr) || (op >= op_getstatic && op <= op_invokestatic))
            length = 3;
        break;
    }
    // An instruction whose operands run past the end of the code would have a
    // scan read outside it.
    if (pos + length > size)
        throw EError(ecJVM, 23);
    return static_cast<int>(length);
}

// Walks a method one instruction at a time: start with pos 0 and stop when pos equals the code
// length, as a further call raises. When the length check fails, pos is left as it was.
int CJavaClass::NextInstruction(int methodIndex, int& pos) const
{
    const MethodInfo& m = Method(methodIndex);
    if (pos < 0 || static_cast<size_t>(pos) >= m.code.size())
        throw EError(ecJVM, 23);
    int op = m.code[pos];
    pos += InstructionLength(methodIndex, pos);
    return op;
}

// --- Exception table ---

int CJavaClass::ExceptionTableLength(int methodIndex) const
{
    return static_cast<int>(Method(methodIndex).exceptionTable.size());
}

ExceptionInfo CJavaClass::ExceptionEntryAt(int methodIndex, int entryIndex) const
{
    const MethodInfo& m = Method(methodIndex);
    if (entryIndex < 0 || static_cast<size_t>(entryIndex) >= m.exceptionTable.size())
        throw EError(ecIDE, 48);
    const ExceptionEntry& e = m.exceptionTable[entryIndex];
    ExceptionInfo info;
    info.startPc = e.startPc;
    info.endPc = e.endPc;
    info.handlerPc = e.handlerPc;
    // Index 0 is no pool entry, so asking for its name would raise JVM 7; the name stays empty for
    // a finally block.
    if (e.catchType != 0)
        info.catchClassName = ClassNameAt(e.catchType);
    return info;
}

// --- Local variables ---

const LocalVariableEntry* CJavaClass::FindLocalVariable(int methodIndex, int slot, int pc, bool anyPc) const
{
    const MethodInfo& m = Method(methodIndex);
    // A missing table is an error, whereas a slot without a match gives nullptr and leaves the
    // caller to decide what that means.
    if (!m.hasLocalVariables)
        throw EError(ecJVM, 24, dottedName_);
    for (const LocalVariableEntry& v : m.localVariables) {
        if (v.slot != slot)
            continue;
        // Both ends count: startPc 4 with length 6 matches pc 4 to 10. Where two ranges of a slot
        // meet, the entry that comes first in the table wins. The sum is computed as int, so it
        // does not wrap at 16 bits.
        if (anyPc || (v.startPc <= pc && pc <= v.startPc + v.length))
            return &v;
    }
    return nullptr;
}

const LocalVariableEntry& CJavaClass::LocalVariable(int methodIndex, int slot, int pc) const
{
    const LocalVariableEntry* v = FindLocalVariable(methodIndex, slot, pc, false);
    if (!v)
        throw EError(ecJVM, 27);
    return *v;
}

const std::string& CJavaClass::LocalVariableName(int methodIndex, int slot, int pc) const
{
    return Utf8(LocalVariable(methodIndex, slot, pc).nameIndex);
}

const std::string& CJavaClass::LocalVariableDescriptor(int methodIndex, int slot, int pc) const
{
    return Utf8(LocalVariable(methodIndex, slot, pc).descriptorIndex);
}

int CJavaClass::LocalVariableSlot(int methodIndex, int slot, int pc) const
{
    // The match is made by slot, so the result equals the argument; what the call adds is the
    // error when no variable of that slot covers pc.
    return LocalVariable(methodIndex, slot, pc).slot;
}

const std::string& CJavaClass::LocalVariableName(int methodIndex, int slot) const
{
    // The 0 is only a filler, since the last argument turns the range test off.
    const LocalVariableEntry* v = FindLocalVariable(methodIndex, slot, 0, true);
    if (!v)
        throw EError(ecJVM, 27);
    return Utf8(v->nameIndex);
}

bool CJavaClass::IsLocalVariableLive(int methodIndex, int slot, int pc) const
{
    const MethodInfo& m = Method(methodIndex);
    // Tested here because FindLocalVariable would raise JVM 24. A bad method index still raises
    // IDE 48.
    if (!m.hasLocalVariables)
        return false;
    return FindLocalVariable(methodIndex, slot, pc, false) != nullptr;
}

// --- Line numbers ---

void CJavaClass::ShiftLineStarts(int methodIndex, int amount)
{
    // An entry at 0 stays, so the start of the method keeps its line. Every call adds amount
    // again, and only the line table moves, not the exception or local variable ranges.
    for (LineNumberEntry& l : Method(methodIndex).lineNumbers)
        if (l.startPc != 0)
            l.startPc = static_cast<uint16_t>(l.startPc + amount);
}

int CJavaClass::LineOfCodePosition(int methodIndex, int pos) const
{
    const MethodInfo& m = Method(methodIndex);
    if (!m.hasLineNumbers || m.lineNumbers.empty())
        throw EError(ecJVM, 26, dottedName_);
    const LineNumberEntry* best = nullptr;
    for (const LineNumberEntry& l : m.lineNumbers)
        if (l.startPc <= pos && (!best || l.startPc > best->startPc))
            best = &l;
    // Reached when pos lies before every entry, for example when LineOfPc gets a pc below the
    // method's image offset and pos is negative.
    if (!best)
        best = &m.lineNumbers.back();
    return best->line;
}
