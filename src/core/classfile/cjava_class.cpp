// CJavaClass: the class path search and the reading of a class file.

#include "classfile/cjava_class.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include "app/eerror.h"
#include "app/file_bytes.h"
#include "app/status.h"
#include "classfile/class_bytes_reader.h"

namespace {

#ifdef _WIN32
// Finds a class file along the class path, parses it into a constant pool, fields and methods, and
// derives the name of its source file. Load takes the first candidate that opens and passes its
// bytes to LoadFromBytes, which drops an earlier class, runs Parse and unloads again if parsing
// throws. The pool is read before the rest because fields, methods and attributes refer to it by
// index, and such indexes are checked while reading.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// unique_ptr calls this just for a non-null file, so an opened file is closed on each way out of
// Load, exceptions included.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Stores the search data without opening a file; the class name a/B gives the dotted name a.B.
CJavaClass::CJavaClass(std::string className, std::vector<std::string> classPath, ClassLoadSettings settings)
    : className_(std::move(className)), classPath_(std::move(classPath)), settings_(settings)
{
    dottedName_ = className_;
    std::replace(dottedName_.begin(), dottedName_.end(), '/', '.');
}

CJavaClass::~CJavaClass()
{
    if (loaded_)
        Unload();
}

// For the folder lib and the class a/B the candidate is lib/a/B.class, with backslashes on
// Windows. The paths keep the class path's order, which decides the file Load takes.
std::vector<std::string> CJavaClass::CandidatePaths() const
{
    std::vector<std::string> paths;
    for (std::string piece : classPath_) {
        // An empty folder name would search the file system's root.
        if (piece.empty())
            continue;
        if (piece.back() != '\\' && piece.back() != '/')
            piece += '/';
        piece += className_;
        piece += ".class";
        std::replace(piece.begin(), piece.end(), '/', kSeparator);
        paths.push_back(std::move(piece));
    }
    return paths;
}

// Tries the candidates in order and stops at the first that opens. If none does, it throws before
// changing a member, so a class loaded earlier stays as it was.
void CJavaClass::Load()
{
    if (settings_.trace)
        DebugPrintf("ClassLoader: Loading class file `%s'\n", className_.c_str());
    std::unique_ptr<std::FILE, FileCloser> file;
    // After the loop this is the opened file's path or, when none opened, the last one tried,
    // which the error names if no better reason was found.
    std::string lastPath;
    // The first candidate that is there but cannot be read, with the reason:
    // when no candidate opens, it is what the user has to fix.
    std::string problem;
    for (const std::string& path : CandidatePaths()) {
        lastPath = path;
        if (settings_.trace)
            DebugPrintf("ClassLoader: Trying file `%s'\n", path.c_str());
        // A folder of that name is no class file (it opens for reading on some systems).
        std::error_code ec;
        // The error_code overload doesn't throw; a path whose query fails goes on to fopen, whose
        // errno gives the reason.
        if (std::filesystem::is_directory(path, ec)) {
            if (problem.empty())
                problem = path + " (a folder, not a file)";
            continue;
        }
        // Cleared so that an errno left by an earlier call isn't reported for this path. ENOENT
        // and ENOTDIR just mean that the file isn't there, which is normal during a search.
        errno = 0;
        file.reset(std::fopen(path.c_str(), "rb"));
        if (file)
            break;
        if (problem.empty() && errno != ENOENT && errno != ENOTDIR && errno != 0)
            problem = path + " (" + std::strerror(errno) + ")";
    }
    if (!file)
        throw EError(ecJVM, 17, className_, problem.empty() ? lastPath : problem);

    // Read the whole file; its size bounds everything that follows.
    std::vector<uint8_t> bytes;
    bool readError = !ReadRemainingBytes(file.get(), bytes);
    // The bytes are in memory now, so the file needn't stay open while they are parsed.
    file.reset();
    classFilePath_ = lastPath;
    sourceFileNameMade_ = false;
    if (readError)
        throw EError(ecJVM, 20, className_);
    LoadFromBytes(bytes.data(), bytes.size(), lastPath);
}

// Replaces the loaded class with the one in data. loaded_ becomes true once Parse has succeeded;
// on a throw the partly filled tables are released and the exception goes on, with a lack of
// memory turned into an EError.
void CJavaClass::LoadFromBytes(const uint8_t* data, size_t size, const std::string& classFilePath)
{
    if (loaded_)
        Unload();
    classFilePath_ = classFilePath;
    sourceFileNameMade_ = false;
    // Null data is replaced by a valid address with size 0, so the reader is never built on a null
    // pointer.
    static const uint8_t kEmpty = 0;
    Reader in(data ? data : &kEmpty, data ? size : 0, className_);
    try {
        Parse(in);
    } catch (const std::bad_alloc&) {
        Unload();
        throw EError(ecSYS, 30);
    } catch (...) {
        Unload();
        throw;
    }
    loaded_ = true;
}

// Also called for a half-parsed class, so it doesn't test loaded_. shrink_to_fit follows clear
// because clear alone keeps a vector's capacity.
void CJavaClass::Unload()
{
    pool_.clear();
    pool_.shrink_to_fit();
    fields_.clear();
    fields_.shrink_to_fit();
    methods_.clear();
    methods_.shrink_to_fit();
    methodTable_.clear();
    fieldTable_.clear();
    tablesBuilt_ = false;
    accessFlags_ = thisClass_ = superClass_ = interfaceCount_ = 0;
    listMethod_ = listPos_ = -1;
    owedBytes_ = 0;
    loaded_ = false;
}

void CJavaClass::Corrupt() const
{
    throw EError(ecJVM, 20, className_);
}

// Follows the file's fixed layout, so the reads can't be reordered: each part begins where the one
// before it ended. Versions 45.0 to 45.3 pass; others are refused before the pool is read.
void CJavaClass::Parse(Reader& in)
{
    if (in.U32() != 0xCAFEBABEu)
        throw EError(ecJVM, 18, className_);
    uint16_t minor = in.U16();
    uint16_t major = in.U16();
    if (settings_.trace)
        DebugPrintf("ClassLoader: class file version %d.%d\n", major, minor);
    if (major != 45 || minor > 3)
        throw EError(ecJVM, 19, className_);

    ReadConstantPool(in);

    accessFlags_ = in.U16();
    thisClass_ = in.U16();
    superClass_ = in.U16();
    ClassIndexOrCorrupt(thisClass_);
    // Index 0 means that the class names no superclass, so it is exempt from the check.
    if (superClass_ != 0)
        ClassIndexOrCorrupt(superClass_);

    interfaceCount_ = in.U16();
    if (settings_.trace)
        DebugPrintf("ClassLoader: %d interfaces\n", interfaceCount_);
    // Past this test the count is 0, no interface table follows, and the field count is the next
    // thing to read.
    if (interfaceCount_ != 0)
        throw EError(ecJVM, 32);

    ReadFields(in);
    ReadMethods(in);

    if (settings_.trace)
        DebugPrintf("ClassLoader: ignoring any class attributes\n");
    ReadSourceFileName(in);
}

void CJavaClass::ReadSourceFileName(Reader& in)
{
    // Only the source's name is taken: a file may hold several classes, and a stop in
    // any of them must show that file. The attributes are optional for loading, so a
    // short or odd table leaves the name as the class file's path gives it.
    try {
        const uint16_t count = in.U16();
        for (unsigned a = 0; a < count; ++a) {
            const uint16_t nameIndex = in.U16();
            // The body gets a reader of its own, so leaving it unread or partly read doesn't shift
            // the start of the next attribute.
            Reader body = in.Sub(in.U32());
            // The index is tested here instead of by PoolUtf8OrCorrupt, whose exception would end
            // the loop before a later SourceFile attribute.
            if (nameIndex == 0 || nameIndex >= pool_.size() || pool_[nameIndex].tag != 1 ||
                Utf8(nameIndex) != "SourceFile")
                continue;
            const uint16_t fileIndex = body.U16();
            if (fileIndex != 0 && fileIndex < pool_.size() && pool_[fileIndex].tag == 1)
                sourceFileAttribute_ = Utf8(fileIndex);
        }
    } catch (const EError&) {
    }
}

void CJavaClass::ReadConstantPool(Reader& in)
{
    // The count includes index 0, which has no entry in the file: a count of 10 means entries 1 to
    // 9, at least 27 bytes.
    uint16_t count = in.U16();
    if (settings_.trace)
        DebugPrintf("ClassLoader: %d entries in constant pool\n", count);
    // Every entry takes at least three bytes of the file.
    if (count > 1)
        in.NeedTable(count - 1u, 3);
    // Tag 0 marks an index without an entry. Index 0 and the second index of a long or double keep
    // it, so a lookup that asks for a certain tag refuses them.
    pool_.assign(count, ConstantPoolEntry{});
    for (unsigned i = 1; i < count; ++i) {
        ConstantPoolEntry& e = pool_[i];
        uint8_t tag = in.U8();
        switch (tag) {
        case CONSTANT_Utf8:
            // For text, first holds the length in bytes.
            e.first = in.U16();
            in.Bytes(e.first, e.text);
            break;
        case CONSTANT_Integer:
        case CONSTANT_Float:
            e.value = in.U32();
            break;
        case CONSTANT_Long:
        case CONSTANT_Double:
            // The high word comes first. A long at index 5 also takes index 6, so the next entry
            // read is 7.
            e.value = in.U32();
            e.low = in.U32();
            ++i;  // the second index of the pair stays empty
            break;
        case CONSTANT_Class:
        case CONSTANT_String:
            e.first = in.U16();
            break;
        case CONSTANT_Fieldref:
        case CONSTANT_Methodref:
        case CONSTANT_InterfaceMethodref:
        case CONSTANT_NameAndType:
            e.first = in.U16();
            e.second = in.U16();
            break;
        default:
            throw EError(ecJVM, 21, tag, className_);
        }
        e.tag = tag;
    }
    // An entry may refer to one further on, so references are checked once the whole pool is read.
    CheckPoolReferences();
}

// Every reference between pool entries must name an entry of the right kind, so
// that the queries never look outside the pool.
void CJavaClass::CheckPoolReferences() const
{
    // Index 0 lies within the pool but has tag 0, so it fails for each kind asked for below.
    auto is = [this](uint16_t index, uint8_t tag) { return index < pool_.size() && pool_[index].tag == tag; };
    for (const ConstantPoolEntry& e : pool_) {
        switch (e.tag) {
        case CONSTANT_Class:
        case CONSTANT_String:
            if (!is(e.first, CONSTANT_Utf8))
                Corrupt();
            break;
        case CONSTANT_Fieldref:
        case CONSTANT_Methodref:
        case CONSTANT_InterfaceMethodref:
            if (!is(e.first, CONSTANT_Class) || !is(e.second, CONSTANT_NameAndType))
                Corrupt();
            break;
        case CONSTANT_NameAndType:
            if (!is(e.first, CONSTANT_Utf8) || !is(e.second, CONSTANT_Utf8))
                Corrupt();
            break;
        default:
            break;
        }
    }
}

// Checks an index read from outside the pool, which CheckPoolReferences doesn't cover. Corrupt
// throws, so a bad index never reaches the return. The reference points into pool_ and is valid
// until Unload clears it.
const std::string& CJavaClass::PoolUtf8OrCorrupt(int index) const
{
    if (index <= 0 || static_cast<size_t>(index) >= pool_.size() || pool_[index].tag != CONSTANT_Utf8)
        Corrupt();
    return pool_[index].text;
}

// Returns the index itself, so a table reader can check and store it in one step. 0 fails here;
// callers that give 0 a meaning test for it first.
uint16_t CJavaClass::ClassIndexOrCorrupt(uint16_t index) const
{
    if (index >= pool_.size() || pool_[index].tag != CONSTANT_Class)
        Corrupt();
    return index;
}

// Static and instance fields number their slots separately: a static, an instance and another
// static field, none of them constant, get slots 0, 0 and 1.
void CJavaClass::ReadFields(Reader& in)
{
    uint16_t count = in.U16();
    if (count == 0)
        return;
    if (settings_.trace)
        DebugPrintf("ClassLoader: %d fields\n", count);
    // The smallest field is four 16-bit values without attributes, 8 bytes; the count is held
    // against that before memory is reserved for it.
    in.NeedTable(count, 8);
    fields_.reserve(count);
    uint16_t instanceCounter = 0;
    uint16_t staticCounter = 0;
    for (unsigned i = 0; i < count; ++i) {
        FieldInfo f;
        f.accessFlags = in.U16();
        f.nameIndex = in.U16();
        f.descriptorIndex = in.U16();
        f.attributeCount = in.U16();
        const std::string& name = PoolUtf8OrCorrupt(f.nameIndex);
        const std::string& descriptor = PoolUtf8OrCorrupt(f.descriptorIndex);
        // Added before its attributes are read, because IsConstantField below is given the field's
        // index in fields_.
        fields_.push_back(f);
        FieldInfo& field = fields_.back();
        if (settings_.trace)
            DebugPrintf("ClassLoader: field: `%s' of type %s\n", name.c_str(), descriptor.c_str());
        for (unsigned a = 0; a < field.attributeCount; ++a) {
            const std::string& attrName = PoolUtf8OrCorrupt(in.U16());
            Reader body = in.Sub(in.U32());
            if (attrName == "ConstantValue") {
                field.constantValueIndex = body.U16();
                // Tag 0 is refused too, so the constant can't be the empty second index of a long
                // or double.
                if (field.constantValueIndex == 0 || field.constantValueIndex >= pool_.size() ||
                    pool_[field.constantValueIndex].tag == 0)
                    Corrupt();
            } else if (settings_.trace) {
                DebugPrintf("ClassLoader: skipping unknown attribute `%s'\n", attrName.c_str());
            }
        }
        // Whether a field is a constant depends on its ConstantValue attribute,
        // so its slot is numbered once the attributes are read.
        if (!IsConstantField(static_cast<int>(fields_.size() - 1)))
            field.slot = (field.accessFlags & ACC_STATIC) ? staticCounter++ : instanceCounter++;
    }
}

void CJavaClass::ReadMethods(Reader& in)
{
    uint16_t count = in.U16();
    if (settings_.trace)
        DebugPrintf("ClassLoader: %d methods\n", count);
    in.NeedTable(count, 8);
    methods_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // The method is filled in place, so ReadCode puts the code and its tables straight into
        // methods_ and nothing has to be copied afterwards.
        methods_.emplace_back();
        MethodInfo& m = methods_.back();
        m.accessFlags = in.U16();
        m.nameIndex = in.U16();
        m.descriptorIndex = in.U16();
        uint16_t attributeCount = in.U16();
        const std::string& name = PoolUtf8OrCorrupt(m.nameIndex);
        const std::string& descriptor = PoolUtf8OrCorrupt(m.descriptorIndex);
        if (settings_.trace)
            DebugPrintf("ClassLoader: method: `%s' of type %s\n", name.c_str(), descriptor.c_str());
        for (unsigned a = 0; a < attributeCount; ++a) {
            const std::string& attrName = PoolUtf8OrCorrupt(in.U16());
            Reader body = in.Sub(in.U32());
            if (attrName == "Code") {
                ReadCode(body, m);
            } else if (attrName == "Exceptions") {
                // An entry is one 16-bit pool index, which must name a class.
                body.Table(2, m.declaredExceptions, [this](Reader& r) { return ClassIndexOrCorrupt(r.U16()); });
            } else if (settings_.trace) {
                DebugPrintf("ClassLoader: skipping unknown attribute `%s'\n", attrName.c_str());
            }
        }
    }
}

// Reads the body of a Code attribute in its fixed order: limits, bytecode, exception table, then
// nested attributes. The reader passed in covers this body, not the whole file.
void CJavaClass::ReadCode(Reader& in, MethodInfo& m)
{
    m.maxStack = in.U16();
    m.maxLocals = in.U16();
    uint32_t codeLength = in.U32();
    in.Bytes(codeLength, m.code);
    m.hasCode = true;

    // The 8 is the entry's size in bytes, the four 16-bit values read below.
    in.Table(8, m.exceptionTable, [this](Reader& r) {
        ExceptionEntry e;
        e.startPc = r.U16();
        e.endPc = r.U16();
        e.handlerPc = r.U16();
        e.catchType = r.U16();
        if (e.catchType != 0)
            ClassIndexOrCorrupt(e.catchType);  // 0 marks a finally block
        return e;
    });

    uint16_t attributeCount = in.U16();
    for (unsigned a = 0; a < attributeCount; ++a) {
        const std::string& attrName = PoolUtf8OrCorrupt(in.U16());
        uint32_t length = in.U32();
        Reader body = in.Sub(length);
        if (attrName == "LocalVariableTable") {
            // Five 16-bit values make 10 bytes. Name and descriptor are checked here although the
            // entry stores just their indexes, so that later lookups through them find text
            // entries.
            body.Table(10, m.localVariables, [this](Reader& r) {
                LocalVariableEntry v;
                v.startPc = r.U16();
                v.length = r.U16();
                v.nameIndex = r.U16();
                v.descriptorIndex = r.U16();
                v.slot = r.U16();
                PoolUtf8OrCorrupt(v.nameIndex);
                PoolUtf8OrCorrupt(v.descriptorIndex);
                return v;
            });
            // Set even for a table without entries, so an empty table can be told from an absent
            // one.
            m.hasLocalVariables = true;
        } else if (attrName == "LineNumberTable") {
            body.Table(4, m.lineNumbers, [](Reader& r) {
                LineNumberEntry l;
                l.startPc = r.U16();
                l.line = r.U16();
                return l;
            });
            // Sorted by source line, not by code position; the stable sort keeps the file's order
            // within a line. The position and line pairs (0,5), (8,3), (12,5) become (8,3), (0,5),
            // (12,5).
            std::stable_sort(m.lineNumbers.begin(), m.lineNumbers.end(),
                             [](const LineNumberEntry& a, const LineNumberEntry& b) { return a.line < b.line; });
            m.hasLineNumbers = true;
        } else if (settings_.trace) {
            DebugPrintf("ClassLoader: skipping unknown Code attribute `%s' of length %d\n", attrName.c_str(),
                        static_cast<int>(length));
        }
    }
}

// Built on the first call and kept until a load resets sourceFileNameMade_. lib/a/B.class and
// lib/a/B$C.class both give lib/a/B.java, or lib/a/Main.java when the source attribute is
// Main.java. Without a path the name is empty.
const std::string& CJavaClass::SourceFileName() const
{
    if (!sourceFileNameMade_) {
        sourceFileName_.clear();
        if (!classFilePath_.empty()) {
            // Only a "$" in the file's own name marks an inner class (one in a
            // folder name must not cut the path), and the first one names the
            // outermost class, whose source holds every class nested in it.
            size_t nameStart = classFilePath_.find_last_of("/\\");
            nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
            size_t dollar = classFilePath_.find('$', nameStart);
            // Without a dollar sign the last six characters, the length of ".class", are cut off;
            // a path shorter than that is cut to nothing.
            size_t cut;
            if (dollar != std::string::npos)
                cut = dollar;
            else
                cut = classFilePath_.size() >= 6 ? classFilePath_.size() - 6 : 0;
            sourceFileName_ = classFilePath_.substr(0, cut) + ".java";
            // A class beside others in one source names that file; the folder stays the class file's.
            const std::string own = sourceFileName_.substr(nameStart);
            // An attribute with a slash or backslash is ignored, since it is joined to the class
            // file's folder as a plain file name.
            if (!sourceFileAttribute_.empty() && sourceFileAttribute_.find_first_of("/\\") == std::string::npos &&
                sourceFileAttribute_ != own)
                sourceFileName_ = classFilePath_.substr(0, nameStart) + sourceFileAttribute_;
        }
        sourceFileNameMade_ = true;
    }
    return sourceFileName_;
}
