#pragma once
// CJavaClass: one class file read into memory, with its constant pool, fields, methods, debug tables and inherited tables.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classfile/cobject.h"

class CJavaClass;

// How a class is read: the trace of the class-file loader goes to the status lines.
struct ClassLoadSettings {
    bool trace = false;
};

// Constant-pool tags.
enum : uint8_t {
    CONSTANT_Utf8 = 1,
    CONSTANT_Integer = 3,
    CONSTANT_Float = 4,
    CONSTANT_Long = 5,
    CONSTANT_Double = 6,
    CONSTANT_Class = 7,
    CONSTANT_String = 8,
    CONSTANT_Fieldref = 9,
    CONSTANT_Methodref = 10,
    CONSTANT_InterfaceMethodref = 11,
    CONSTANT_NameAndType = 12,
};

// Access-flag bits the program looks at.
enum : uint16_t {
    ACC_STATIC = 0x0008,
    ACC_FINAL = 0x0010,
    ACC_NATIVE = 0x0100,
};

// Buffer sizes of the constant text: the JVM 29 message and the listing.
constexpr size_t kConstantTextMessageSize = 100;
constexpr size_t kListingBufferSize = 1020;

// One constant-pool index. Index 0 and the second index of a Long or Double hold tag 0.
struct ConstantPoolEntry {
    uint8_t tag = 0;
    // Utf8: length; Class, String: name or string index; references: class index; NameAndType: name index.
    uint16_t first = 0;
    // References: name-and-type index; NameAndType: descriptor index.
    uint16_t second = 0;
    // Integer value, Float bits, Long and Double high word.
    uint32_t value = 0;
    // Long and Double low word.
    uint32_t low = 0;
    // Utf8: the bytes as stored (no decoding; may hold NULs).
    std::string text;
};

struct FieldInfo {
    uint16_t accessFlags = 0;
    uint16_t nameIndex = 0;
    uint16_t descriptorIndex = 0;
    uint16_t attributeCount = 0;
    uint16_t constantValueIndex = 0;  // 0: no ConstantValue attribute
    uint16_t slot = 0;                // instance or static number; the linker renumbers statics
};

struct ExceptionEntry {
    uint16_t startPc = 0;
    uint16_t endPc = 0;
    uint16_t handlerPc = 0;
    uint16_t catchType = 0;  // Class index; 0 for a finally block
};

struct LocalVariableEntry {
    uint16_t startPc = 0;
    uint16_t length = 0;
    uint16_t nameIndex = 0;
    uint16_t descriptorIndex = 0;
    uint16_t slot = 0;
};

struct LineNumberEntry {
    uint16_t startPc = 0;
    uint16_t line = 0;
};

struct MethodInfo {
    uint16_t accessFlags = 0;
    uint16_t nameIndex = 0;
    uint16_t descriptorIndex = 0;
    uint16_t maxStack = 0;
    uint16_t maxLocals = 0;
    bool hasCode = false;  // a Code attribute was read (native and abstract methods have none)
    std::vector<uint8_t> code;
    std::vector<ExceptionEntry> exceptionTable;
    bool hasLocalVariables = false;  // a LocalVariableTable was read
    std::vector<LocalVariableEntry> localVariables;
    bool hasLineNumbers = false;  // a LineNumberTable was read
    std::vector<LineNumberEntry> lineNumbers;  // sorted by line, ascending
    std::vector<uint16_t> declaredExceptions;  // Class indexes of the Exceptions attribute
    int imageOffset = 0;  // code offset in the program image, written by the layout

    uint32_t CodeLength() const { return static_cast<uint32_t>(code.size()); }
};

// One instance field of the class, inherited ones first.
struct FieldSlot {
    std::string className;   // declaring class
    std::string fieldName;
    std::string descriptor;
    uint16_t slot = 0;        // number inside the declaring class
    uint16_t wordOffset = 0;  // position in the object, in VM words
    uint16_t size = 1;        // 2 for J and D, else 1
};

// One entry of the method table: inherited plus own methods.
struct MethodSlot {
    std::string className;   // implementing class
    std::string methodName;
    std::string descriptor;
    uint16_t recordOffset = 0;    // image offset of the method record (layout)
    uint16_t recordPosition = 0;  // position of that record inside its class record (layout)
    bool valid = false;
    CJavaClass* implementingClass = nullptr;  // owned by the linker
    uint16_t methodIndex = 0;  // index into the implementing class's methods
};

// An exception-table entry with the catch class's name (empty for a finally block).
struct ExceptionInfo {
    uint16_t startPc = 0;
    uint16_t endPc = 0;
    uint16_t handlerPc = 0;
    std::string catchClassName;
};

// The result of one instruction listing.
struct ListedInstruction {
    bool isStart = false;  // false: an operand byte of the previous instruction
    std::string text;
};

// One class file read into memory. Every failure is an EError of the catalogue:
// Load raises JVM 17 to 21 and 32; queries JVM 7 (bad pool index), 14, 22 to 28,
// 31; the table build IDE 48; a bad method or field index IDE 48.
class CJavaClass : public CObject {
public:
    // The linker's load-or-find operation: returns the loaded class of that name
    // (slash form), loading it if needed; raises on failure.
    using LoadOrFindFn = std::function<CJavaClass*(const std::string& className)>;

    // className in slash form ("java/lang/Object"); classPath: the folders searched, in order.
    CJavaClass(std::string className, std::vector<std::string> classPath, ClassLoadSettings settings = {});
    ~CJavaClass() override;

    // Searches the class path for the class file, then reads it (JVM 17 when no
    // file opens, with the last path tried).
    void Load();
    // Reads a class file from bytes; classFilePath is remembered as the class file
    // path (it names the source file and may be empty).
    void LoadFromBytes(const uint8_t* data, size_t size, const std::string& classFilePath = "");
    // Releases everything read and clears loaded.
    void Unload();
    bool IsLoaded() const { return loaded_; }

    // The paths the class path search yields for this class, in the order tried.
    std::vector<std::string> CandidatePaths() const;

    // Builds the inherited field table and method table (once; a second call does
    // nothing). The superclass is obtained through loadOrFind and built first.
    void BuildTables(const LoadOrFindFn& loadOrFind);
    bool TablesBuilt() const { return tablesBuilt_; }

    // --- Names ---
    const std::string& ClassName() const { return className_; }
    const std::string& DottedName() const { return dottedName_; }
    const std::string& ClassFilePath() const { return classFilePath_; }
    // Copy of the class file path with the first "$" of the file name and what
    // follows it, or else the ".class" ending, replaced by ".java"; empty
    // without a class file path.
    const std::string& SourceFileName() const;
    bool HasSuperClass() const { return superClass_ != 0; }
    // Name of the superclass (slash form); empty when there is none.
    std::string SuperClassName() const;
    uint16_t AccessFlags() const { return accessFlags_; }
    uint16_t ThisClassIndex() const { return thisClass_; }
    uint16_t SuperClassIndex() const { return superClass_; }

    // --- Constant pool (JVM 7 for an index outside the pool or of the wrong kind) ---
    uint16_t ConstantPoolCount() const { return static_cast<uint16_t>(pool_.size()); }
    const ConstantPoolEntry& PoolEntry(int index) const;
    uint8_t Tag(int index) const;
    uint16_t PoolFirst(int index) const { return PoolEntry(index).first; }
    uint16_t PoolSecond(int index) const { return PoolEntry(index).second; }
    bool IsString(int index) const;
    // The text of a Utf8 entry.
    const std::string& Utf8(int index) const;
    // The name of a Class entry (its Utf8).
    const std::string& ClassNameAt(int classIndex) const;
    // The text of a String entry.
    const std::string& StringAt(int stringIndex) const;
    // The value of an Integer entry.
    int32_t IntegerAt(int index) const;
    // Name and descriptor of a NameAndType entry.
    const std::string& NameAndTypeName(int index) const;
    const std::string& NameAndTypeDescriptor(int index) const;
    // Field, method and interface-method references: class name, member name, descriptor.
    const std::string& RefClassName(int refIndex) const;
    const std::string& RefName(int refIndex) const;
    const std::string& RefDescriptor(int refIndex) const;

    // --- Fields ---
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& Field(int fieldIndex) const;
    FieldInfo& Field(int fieldIndex);  // the linker writes static numbers into slot
    const std::string& FieldName(int fieldIndex) const;
    const std::string& FieldDescriptor(int fieldIndex) const;
    bool IsFieldStatic(int fieldIndex) const { return (Field(fieldIndex).accessFlags & ACC_STATIC) != 0; }
    // A static final field of primitive type with a ConstantValue attribute:
    // no slot and no storage, uses take its value.
    bool IsConstantField(int fieldIndex) const;
    // First declared field of that name; JVM 14 if none.
    int FieldIndex(const std::string& name) const;

    // --- Methods ---
    int MethodCount() const { return static_cast<int>(methods_.size()); }
    const MethodInfo& Method(int methodIndex) const;
    MethodInfo& Method(int methodIndex);  // the linker writes imageOffset
    const std::string& MethodName(int methodIndex) const;
    const std::string& MethodDescriptor(int methodIndex) const;
    const uint8_t* Code(int methodIndex) const { return Method(methodIndex).code.data(); }
    uint32_t CodeLength(int methodIndex) const { return Method(methodIndex).CodeLength(); }
    // First declared method with that name and descriptor; JVM 14 if none.
    int MethodIndex(const std::string& name, const std::string& descriptor) const;
    // 16-bit stack words taken by the arguments (J and D two, others one, plus the
    // receiver unless static); JVM 22 for an unknown descriptor character.
    int ArgumentWords(int methodIndex) const;

    // --- Bytecode ---
    // Length of the instruction at pos; JVM 23 when it starts or reads its operands
    // outside the code.
    int InstructionLength(int methodIndex, int pos) const;
    // Opcode at pos; pos advances by the instruction's length. JVM 23 at or past the end.
    int NextInstruction(int methodIndex, int& pos) const;

    // --- Exception table ---
    int ExceptionTableLength(int methodIndex) const;
    // IDE 48 for an entry index out of range.
    ExceptionInfo ExceptionEntryAt(int methodIndex, int entryIndex) const;

    // --- Local variables (pc relative to the method's code) ---
    // Entry whose slot matches with startPc <= pc <= startPc + length; JVM 24 when
    // the method has no LocalVariableTable, JVM 27 when nothing matches.
    const LocalVariableEntry& LocalVariable(int methodIndex, int slot, int pc) const;
    const std::string& LocalVariableName(int methodIndex, int slot, int pc) const;
    const std::string& LocalVariableDescriptor(int methodIndex, int slot, int pc) const;
    int LocalVariableSlot(int methodIndex, int slot, int pc) const;
    // First entry of that slot whatever its range (same errors).
    const std::string& LocalVariableName(int methodIndex, int slot) const;
    // Whether a variable of that slot is live at pc; false instead of an error.
    bool IsLocalVariableLive(int methodIndex, int slot, int pc) const;

    // --- Line numbers ---
    // Adds amount to every line entry whose start pc is not 0.
    void ShiftLineStarts(int methodIndex, int amount);
    // Line of a code-relative position: the entry with the greatest start pc not
    // above pos, else the last entry (highest line). JVM 26 without a table.
    int LineOfCodePosition(int methodIndex, int pos) const;
    // The same for an image offset (pos = pc - the method's imageOffset).
    int LineOfPc(int methodIndex, int pc) const { return LineOfCodePosition(methodIndex, pc - Method(methodIndex).imageOffset); }

    // --- Inherited tables (after BuildTables) ---
    int FieldTableSize() const { return static_cast<int>(fieldTable_.size()); }
    const std::vector<FieldSlot>& FieldTable() const { return fieldTable_; }
    // Word offset of an instance field, searched from the last entry to the first
    // (a subclass field hides a superclass field of the same name); JVM 28 with
    // className and fieldName if none.
    int FieldWordOffset(const std::string& className, const std::string& fieldName,
                        const std::string& descriptor) const;
    int MethodTableSize() const { return static_cast<int>(methodTable_.size()); }
    const std::vector<MethodSlot>& MethodTable() const { return methodTable_; }
    std::vector<MethodSlot>& MethodTable() { return methodTable_; }  // the layout writes offsets
    // Lookups from the last entry to the first; JVM 31 if none.
    int MethodTablePosition(const std::string& name, const std::string& descriptor) const;
    uint16_t MethodRecordOffset(const std::string& name, const std::string& descriptor) const;
    uint16_t MethodRecordPosition(const std::string& name, const std::string& descriptor) const;

    // --- Listing ---
    // Java type name of a field descriptor ("[I" -> "int[]"); JVM 25 for an
    // unknown character.
    static std::string TypeName(const std::string& descriptor);
    // Text of a pool entry, cut to bufferSize - 1 characters. JVM 7 for an index
    // that is not the start of an entry.
    std::string ConstantText(int index, size_t bufferSize = kListingBufferSize) const;
    // Lists the instruction at pos, or reports an owed operand byte of the one
    // listed just before (empty text, not a start). JVM 23 outside the code.
    ListedInstruction ListInstruction(int methodIndex, int pos, size_t bufferSize = kListingBufferSize);

private:
    class Reader;
    void Parse(Reader& in);
    void ReadConstantPool(Reader& in);
    void ReadFields(Reader& in);
    void ReadMethods(Reader& in);
    void ReadSourceFileName(Reader& in);
    void ReadCode(Reader& in, MethodInfo& method);
    void CheckPoolReferences() const;
    void CheckMemberReferences() const;
    const std::string& PoolUtf8OrCorrupt(int index) const;
    // The index when it names a Class entry; JVM 20 otherwise.
    uint16_t ClassIndexOrCorrupt(uint16_t index) const;
    const ConstantPoolEntry& EntryOfKind(int index, uint8_t tag) const;
    const LocalVariableEntry* FindLocalVariable(int methodIndex, int slot, int pc, bool anyPc) const;
    [[noreturn]] void Corrupt() const;

    bool loaded_ = false;
    std::string className_;
    std::string dottedName_;
    std::vector<std::string> classPath_;
    ClassLoadSettings settings_;
    std::string classFilePath_;
    std::string sourceFileAttribute_;  // the SourceFile attribute's name, when the file has one
    mutable std::string sourceFileName_;
    mutable bool sourceFileNameMade_ = false;

    std::vector<ConstantPoolEntry> pool_;
    uint16_t accessFlags_ = 0;
    uint16_t thisClass_ = 0;
    uint16_t superClass_ = 0;
    uint16_t interfaceCount_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;

    int listMethod_ = -1;
    int listPos_ = -1;
    int owedBytes_ = 0;

    std::vector<MethodSlot> methodTable_;
    std::vector<FieldSlot> fieldTable_;
    bool tablesBuilt_ = false;
    bool buildingTables_ = false;  // guards against a superclass cycle
};
