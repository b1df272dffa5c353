// The project file (.cpf): a component resource holding one TProjectOptions.
//
// Layout (integers little-endian): 0xFF, resource type 10 (2 bytes), the
// resource name "TPROJECTOPTIONS" with a zero byte, flags 0x1030 (2 bytes),
// the length of the component stream (4 bytes), then the stream: "TPF0", the
// class name and the (empty) component name as short strings, each property
// that differs from its default as a short-string name and a typed value, a
// zero byte ending the properties and a zero byte ending the (empty) list of
// owned components.

#include "project_file.h"

#include <cstring>
#include <limits>

#include "atomic_file_writer.h"
#include "eerror.h"
#include "options.h"
#include "options_store.h"
#include "utf_text.h"

namespace {

// Turns project options into a component stream inside a resource header, and back. Writing builds
// the stream in a ByteWriter of its own first, because its length stands before it in the file.
// Reading uses one ByteReader for the header and a second one bounded to the stream, so a wrong
// length or count ends in Damaged() and not in a read past the data. Properties are collected in a
// copy that replaces the caller's options only at the end.
constexpr char kClassName[] = "TProjectOptions";
constexpr char kResourceName[] = "TPROJECTOPTIONS";
constexpr uint16_t kResourceType = 10;
constexpr uint16_t kResourceFlags = 0x1030;

// Value types of the component stream.
enum ValueType : uint8_t {
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaLString = 12,
    vaWString = 18,
    vaUTF8String = 20,
};

// ---- writing ----

class ByteWriter {
public:
    void Byte(uint8_t b) { out_.push_back(b); }
    void U16(uint16_t v)
    {
        Byte(static_cast<uint8_t>(v));
        Byte(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    void ShortString(const std::string& s)
    {
        // The length has to fit one byte: callers pass short fixed names, or values that WriteText
        // has held to 255 bytes.
        Byte(static_cast<uint8_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    std::vector<uint8_t>& Out() { return out_; }

private:
    std::vector<uint8_t> out_;
};

bool IsSevenBit(const std::string& s)
{
    for (unsigned char c : s) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

void WriteText(ByteWriter& w, const std::string& name, const std::string& value)
{
    w.ShortString(name);
    // Seven-bit text has the same bytes in Latin-1 and UTF-8, so it can use the two types that
    // ReadTextValue decodes as Latin-1.
    if (IsSevenBit(value)) {
        if (value.size() <= 255) {
            w.Byte(vaString);
            w.ShortString(value);
        } else {
            w.Byte(vaLString);
            w.U32(static_cast<uint32_t>(value.size()));
            w.Bytes(value.data(), value.size());
        }
        return;
    }
    // Going through UTF-16 and back turns malformed UTF-8 into U+FFFD and yields both encodings
    // for the size comparison.
    const std::u16string wide = Utf8ToUtf16(value);
    const std::string utf8 = Utf16ToUtf8(wide);
    // The smaller encoding wins and a tie goes to UTF-16: "é" takes 2 bytes either way and becomes
    // vaWString, while "aé" takes 3 bytes against 4 and becomes vaUTF8String.
    if (utf8.size() < wide.size() * 2) {
        w.Byte(vaUTF8String);
        w.U32(static_cast<uint32_t>(utf8.size()));
        w.Bytes(utf8.data(), utf8.size());
    } else {
        w.Byte(vaWString);
        // This length counts 16-bit units, not bytes; the reader doubles it before checking the
        // space left.
        w.U32(static_cast<uint32_t>(wide.size()));
        for (char16_t unit : wide)
            w.U16(unit);
    }
}

void WriteInteger(ByteWriter& w, const std::string& name, int value)
{
    w.ShortString(name);
    // The narrowest signed type that holds the value is chosen, since the reader sign-extends: 200
    // is written as vaInt16 (C8 00), because a vaInt8 byte C8 would read back as -56.
    if (value >= -128 && value <= 127) {
        w.Byte(vaInt8);
        w.Byte(static_cast<uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        w.Byte(vaInt16);
        w.U16(static_cast<uint16_t>(value));
    } else {
        w.Byte(vaInt32);
        w.U32(static_cast<uint32_t>(value));
    }
}

// ---- reading ----

[[noreturn]] void Damaged() { throw EError(ecIDE, 50); }

// Reads within [data, end); every read past the end is a damaged file.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    size_t Left() const { return static_cast<size_t>(end_ - p_); }
    // The count is 64 bits wide so that a doubled 32-bit length arrives unwrapped, and it is
    // compared with the bytes left before the pointer moves.
    void Need(uint64_t n) const
    {
        if (n > Left())
            Damaged();
    }
    uint8_t Byte()
    {
        Need(1);
        return *p_++;
    }
    uint8_t Peek() const
    {
        Need(1);
        return *p_;
    }
    uint16_t U16()
    {
        // The low byte is read in a statement of its own, because two Byte() calls within one
        // expression would have no guaranteed order. U32 does the same with its halves.
        uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | (Byte() << 8));
    }
    uint32_t U32()
    {
        uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    std::string Bytes(uint64_t n)
    {
        Need(n);
        std::string s(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
        p_ += n;
        return s;
    }
    std::string ShortString() { return Bytes(Byte()); }
    void Skip(uint64_t n)
    {
        Need(n);
        p_ += n;
    }
    // The bytes up to and including the next zero byte are skipped.
    void SkipZeroTerminated()
    {
        const void* zero = std::memchr(p_, 0, Left());
        if (!zero)
            Damaged();
        p_ = static_cast<const uint8_t*>(zero) + 1;
    }
    const uint8_t* Position() const { return p_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

bool IsText(uint8_t type)
{
    return type == vaString || type == vaLString || type == vaWString || type == vaUTF8String;
}

std::string ReadTextValue(ByteReader& r, uint8_t type)
{
    switch (type) {
    case vaString:
        return Latin1ToUtf8(r.ShortString());
    case vaLString:
        return Latin1ToUtf8(r.Bytes(r.U32()));
    case vaUTF8String:
        return ValidUtf8(r.Bytes(r.U32()));
    case vaWString: {
        const uint64_t units = r.U32();
        // Checked before the reserve, so a damaged count cannot ask for a huge allocation: a count
        // of 0xFFFFFFFF needs 8589934590 bytes and fails here.
        r.Need(units * 2);
        std::u16string wide;
        wide.reserve(static_cast<size_t>(units));
        for (uint64_t i = 0; i < units; ++i)
            wide += static_cast<char16_t>(r.U16());
        return Utf16ToUtf8(wide);
    }
    default:
        Damaged();
    }
}

int ReadIntegerValue(ByteReader& r, uint8_t type)
{
    switch (type) {
    case vaInt8:
        // The cast to a signed type restores negative values: byte FF becomes -1, not 255.
        return static_cast<int8_t>(r.Byte());
    case vaInt16:
        return static_cast<int16_t>(r.U16());
    case vaInt32:
        return static_cast<int32_t>(r.U32());
    default:
        Damaged();
    }
}

// Property names compare without regard to ASCII case, as component streams do.
bool SameName(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

void ReadProperty(ByteReader& r, TProjectOptions& options)
{
    const std::string name = r.ShortString();
    const uint8_t type = r.Byte();
    // Text properties only choose their target in the chain and share the type check and the read
    // below it. The integer property returns from its own branch and an unknown name throws, so
    // text is not null after the chain.
    std::string* text = nullptr;
    if (SameName(name, "MainFile"))
        text = &options.MainFile;
    else if (SameName(name, "OptionsFile"))
        text = &options.OptionsFile;
    else if (SameName(name, "Classpath"))
        text = &options.Classpath;
    else if (SameName(name, "DebugPort")) {
        options.DebugPort = ReadIntegerValue(r, type);
        return;
    } else {
        Damaged();  // a property the options do not have
    }
    if (!IsText(type))
        Damaged();
    *text = ReadTextValue(r, type);
}

} // namespace

TProjectOptions NewProjectOptions()
{
    // MainFile stays empty. Port and class path are copied from the global Options as they stand
    // at the call, so later changes there do not reach this project.
    TProjectOptions options;
    options.OptionsFile = "options.cpf";
    options.DebugPort = Options.DebugPort;
    options.Classpath = Options.ClassPath;
    return options;
}

std::string ProjectFileNameFor(const std::string& sourcePath)
{
    size_t nameStart = sourcePath.find_last_of(std::string("/") + kNativeSeparator);
    // A dot counts only within the file name: "src/Main.java" gives "src/Main.cpf", but in
    // "a.b/Main" the dot at 1 lies before the name start at 4, so the result is "a.b/Main.cpf".
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = sourcePath.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = sourcePath.size();
    return sourcePath.substr(0, dot) + ".cpf";
}

std::vector<uint8_t> WriteProjectFile(const TProjectOptions& options)
{
    ByteWriter stream;
    stream.Bytes("TPF0", 4);
    stream.ShortString(kClassName);
    stream.ShortString("");
    // Empty texts and port 0 are left out. ReadProjectFile keeps the target's value for a property
    // that is absent, so saving port 0 and reading over options with port 3 leaves 3; read over
    // default options to get the saved state.
    if (!options.MainFile.empty())
        WriteText(stream, "MainFile", options.MainFile);
    if (!options.OptionsFile.empty())
        WriteText(stream, "OptionsFile", options.OptionsFile);
    if (!options.Classpath.empty())
        WriteText(stream, "Classpath", options.Classpath);
    if (options.DebugPort != 0)
        WriteInteger(stream, "DebugPort", options.DebugPort);
    stream.Byte(0);  // end of the properties
    stream.Byte(0);  // end of the owned components

    ByteWriter file;
    file.Byte(0xFF);
    file.U16(kResourceType);
    file.Bytes(kResourceName, sizeof kResourceName);  // with its zero byte
    file.U16(kResourceFlags);
    file.U32(static_cast<uint32_t>(stream.Out().size()));
    file.Bytes(stream.Out().data(), stream.Out().size());
    // Out() returns a reference, so without the move the whole buffer would be copied.
    return std::move(file.Out());
}

void SaveProjectFile(const TProjectOptions& options)
{
    WriteFileAtomically(options.OptionsFile, WriteProjectFile(options));
}

void ReadProjectFile(const uint8_t* data, size_t size, TProjectOptions& options)
{
    // A null pointer with size 0 passes here and fails as damaged at the first byte read.
    if (!data && size)
        Damaged();
    ByteReader header(data, size);
    if (header.Byte() != 0xFF || header.U16() != kResourceType)
        Damaged();
    header.SkipZeroTerminated();  // resource name
    header.Skip(2);               // flags
    const uint32_t length = header.U32();
    header.Need(length);

    // Bounded by the stated length, so properties cannot run on into bytes after the stream; such
    // trailing bytes are ignored.
    ByteReader r(header.Position(), length);
    if (r.Bytes(4) != "TPF0")
        Damaged();
    r.ShortString();  // class name, not checked
    r.ShortString();  // component name
    // Starting from a copy keeps absent properties and leaves the caller's options untouched when
    // a later property throws.
    TProjectOptions read = options;
    // Peek throws at the end of the stream, so a missing terminator counts as damage and does not
    // end the loop quietly.
    while (r.Peek() != 0)
        ReadProperty(r, read);
    r.Byte();
    if (r.Byte() != 0)
        Damaged();  // the options own no components
    options = std::move(read);
}
