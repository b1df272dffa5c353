#pragma once
// CTOVLinker: one linked program made from a main class and the class path: its classes, layout, strings, image and debug map.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "classfile/cjava_class.h"
#include "classfile/cobject.h"
#include "linker/link_settings.h"
#include "linker/cnative_table.h"

class CImageEmitter;

// One string constant of the program, laid out as a ready-made String object.
struct StringEntry {
    int dataOffset = 0;           // image offset of its data record
    std::string text;             // the bytes of the image: the class file's text as standard UTF-8
    CJavaClass* firstUser = nullptr;  // class of its first use
    int poolIndex = 0;            // constant-pool index of that first use
    int number = 0;               // position in the table: the ldc operand
};

// One numbered static field.
struct StaticFieldEntry {
    int fieldIndex = 0;
    CJavaClass* declaringClass = nullptr;
};

// Where a program counter lies in the sources.
struct SourcePosition {
    std::string fileName;      // the class's source file name
    int line = 0;
    int codePosition = 0;      // pc relative to the method's own code (negative inside the prologue)
    CJavaClass* javaClass = nullptr;
    int methodIndex = 0;
};

// The image position of a source line.
struct LinePosition {
    int pc = 0;                // image offset
    CJavaClass* javaClass = nullptr;
    int methodIndex = 0;
};

// A method-table entry found by its record offset.
struct MethodLocation {
    CJavaClass* javaClass = nullptr;  // the implementing class
    int methodIndex = 0;
};

class CTOVLinker : public CObject {
public:
    static constexpr int kMaxClasses = 255;
    static constexpr int kStringCapacity = 128;   // the closure admits 128, the layout 127
    static constexpr int kStaticCapacity = 128;   // numbers 0 to 127; a program may use 127
    static constexpr int kMaxImageSize = 65535;

    CTOVLinker();
    ~CTOVLinker() override;

    // The linker most recently constructed and still alive (the debugger's link to the program).
    static CTOVLinker* Current();

    // The whole link, in memory: the image, and the listing text with settings.listing.
    // Raises EError; afterwards the linker must not be used for download or debugging
    // (a listing made up to the failure stays readable).
    void Link(const LinkSettings& settings);
    const LinkSettings& Settings() const { return settings_; }

    // The loaded class of that name, or loads and appends it (LNK 1 past 255 classes).
    CJavaClass* LoadOrFind(const std::string& className);
    // Load-or-find, then its index; LNK 3 when it is not in the list.
    int ClassIndex(const std::string& className);
    // The class whose record starts at offset; IDE 29 if none.
    CJavaClass* ClassByOffset(int offset) const;

    // --- The linked program ---
    const std::vector<uint8_t>& Image() const { return image_; }
    int ImageSize() const { return imageSize_; }
    // The text of tov.out (empty unless the settings asked for the listing).
    const std::string& Listing() const { return listing_; }
    CJavaClass* MainClass() const { return mainClass_; }
    int ClassCount() const { return static_cast<int>(classes_.size()); }
    CJavaClass* Class(int index) const { return classes_.at(index).get(); }
    int ClassOffset(int index) const { return classOffsets_.at(index); }
    int ClassSize(int index) const { return classSizes_.at(index); }
    int ClassStringBytes(int index) const { return classStringBytes_.at(index); }
    int StaticFieldCount() const { return static_cast<int>(statics_.size()); }
    const StaticFieldEntry& StaticField(int number) const { return statics_.at(number); }
    int StaticBytes() const { return static_cast<int>(statics_.size()) * 2; }
    int StringCount() const { return static_cast<int>(strings_.size()); }
    const StringEntry& String(int number) const { return strings_.at(number); }
    int StringTableOffset() const { return stringTableOffset_; }
    int StringAreaStart() const { return stringAreaStart_; }
    int StringAreaSize() const { return stringAreaSize_; }
    int StackBase() const { return stackBase_; }
    int InitialiserCount() const { return static_cast<int>(initialiserOffsets_.size()); }
    int InitialiserOffset(int index) const { return initialiserOffsets_.at(index); }
    // The class and method index of the entry method (after a successful linking pass).
    CJavaClass* EntryClass() const { return entryClass_; }
    int EntryMethodIndex() const { return entryMethod_; }
    const CNativeTable& NativeTable() const { return natives_; }

    // Bytes of the static-initialiser calls in front of a method's code.
    int PrologueBytes(const CJavaClass& cls, int methodIndex) const;

    // --- Debug map ---
    // Line of an image pc within a method (JVM 26 without line numbers).
    int LineOfPc(const CJavaClass& cls, int methodIndex, int pc) const;
    // Source file, line and code-relative position of an image pc; IDE 16 below every method.
    SourcePosition SourcePositionOfPc(int pc) const;
    // The next line at or after line that has code; IDE 19 (no class), IDE 20 (no line).
    int BreakableLine(const std::string& sourcePath, int line) const;
    // The image offset of the code of that line (candidates 1000 or more lines away are ignored).
    LinePosition ImagePositionOfLine(const std::string& sourcePath, int line) const;
    // The image positions of line in the other methods of at's class that hold it: the
    // field initialisers and initialiser blocks that every constructor runs a copy of.
    std::vector<int> OtherPositionsOfLine(const LinePosition& at, int line) const;
    // The method-table entry of a record offset; IDE 15 if none.
    MethodLocation MethodOfRecordOffset(int offset) const;
    // Image addresses of the exception handlers of pc's method whose range holds pc
    // (none when pc lies in no method's code).
    std::vector<int> HandlerAddressesAt(int pc) const;

    // --- Image arithmetic shared with the readers ---
    static int PageCount(int imageSize);
    static int StackBaseFor(int imageSize, bool zeroStackOffset);
    // "%2.2X " per byte, on one line.
    static std::string HexText(const std::vector<uint8_t>& bytes);
    // The opcode and dispatch listing that ends tov.out.
    static std::string OpcodeListing(bool jvm2Layout);

private:
    // The passes of a link, in order.
    void LinkingPass();
    void ResolveClosure();
    void ResolveClass(CJavaClass& cls);
    void RequireClass(const std::string& className);
    void AddClosureString(const std::string& text);
    void BuildClassTables();
    void NumberStatics();
    void CountInitialisers();
    void Layout();
    void RecordInitialisers();
    // A method of a loaded class, as the initialisers' dependency walk visits them.
    struct MethodRef {
        const CJavaClass* cls = nullptr;
        int index = 0;
        bool operator<(const MethodRef& o) const
        {
            return cls != o.cls ? std::less<const CJavaClass*>()(cls, o.cls) : index < o.index;
        }
    };
    // The code a call to className.name(descriptor) runs: the implementation its method
    // table names and, for a virtual call (overrides), those of the loaded subclasses.
    std::vector<MethodRef> Implementations(const std::string& className, const std::string& name,
                                           const std::string& descriptor, bool overrides) const;
    void FindEntryMethod();
    void OutputPass();

    // Output pieces.
    void EmitHeader(CImageEmitter& out);
    void EmitClassRecords(CImageEmitter& out);
    void EmitCode(CImageEmitter& out);
    void EmitStrings(CImageEmitter& out);
    void TranslateMethod(CImageEmitter& out, CJavaClass& cls, int methodIndex);
    void EmitExceptionTable(CImageEmitter& out, CJavaClass& cls, int methodIndex);

    // Lookups used by the translation.
    int LaidOutClassOffset(const std::string& className);
    int StringNumber(const std::string& text) const;
    bool IsLaidOut(const CJavaClass* cls) const;
    const CJavaClass* MatchSourceClass(const std::string& sourcePath) const;
    // The line entry nearest at or after line among the classes written in that source
    // (the one named like the file first); null when none lies within maxDistance.
    const LineNumberEntry* NearestLineOfSource(const std::string& sourcePath, int line, int maxDistance,
                                               const CJavaClass*& cls, int& methodIndex) const;
    // The image address of the catch handler that begins on first's line behind the
    // jump of the try body's end; -1 when the line holds none.
    int CatchHandlerOfLine(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const;
    // The image address of the first code of first's line inside a finally block, where
    // every path into the block passes; -1 when the line's first entry serves already.
    int FinallyPositionOfLine(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const;
    // The image address of the loop test that first's line jumps to at its start (a loop
    // whose condition lies at its bottom, written on that line); -1 when the line begins otherwise.
    int LoopTestOfLine(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const;
    // The image address a breakpoint on first's line takes in that method (the rules above,
    // else the entry's start).
    int PositionOfEntry(const CJavaClass& cls, int methodIndex, const LineNumberEntry& first) const;
    int IndexOf(const CJavaClass* cls) const;

    LinkSettings settings_;
    CJavaClass* mainClass_ = nullptr;
    std::vector<std::unique_ptr<CJavaClass>> classes_;
    std::unordered_map<std::string, int> classIndexByName_;
    std::vector<bool> resolved_;
    std::vector<int> classOffsets_;
    std::vector<int> classSizes_;
    std::vector<int> classStringBytes_;
    int laidOutClasses_ = 0;  // classes that received a record in the layout
    std::vector<StaticFieldEntry> statics_;
    std::vector<int> initialiserOffsets_;
    int initialiserCount_ = 0;
    std::vector<uint8_t> image_;
    int imageSize_ = 0;
    std::string listing_;
    std::vector<std::string> closureStrings_;
    std::unordered_map<std::string, int> closureStringIndex_;
    std::vector<StringEntry> strings_;
    std::unordered_map<std::string, int> stringNumbers_;
    int stringTableOffset_ = 0;
    int stackBase_ = 0;
    int stringAreaStart_ = 0;
    int stringAreaSize_ = 0;
    CJavaClass* entryClass_ = nullptr;
    int entryMethod_ = -1;
    CNativeTable natives_;
};
