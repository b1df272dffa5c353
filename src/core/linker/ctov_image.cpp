// Reading program images: header, records and strings.
#include "linker/ctov_image.h"

#include <algorithm>
#include <set>

#include "app/eerror.h"
#include "linker/tov_image_check.h"
#include "linker/tov_layout.h"

namespace {


// Decodes the bytes of a program image into header fields, class and method records, and strings.
// Multi-byte fields go through Get8 and Get16, which raise an error instead of reading outside the
// buffer. The constructor's order matters: the header is checked and decoded first, because the
// class walk takes its limit and first known offsets from it, and the string reader needs its
// table offset and class offsets. The static readers decode a single record without that walk.
int Get8(const std::vector<uint8_t>& b, int offset)
{
    if (offset < 0 || static_cast<size_t>(offset) >= b.size())
        throw EError(ecIDE, 48);
    return b[offset];
}

// High byte first: 0x12 followed by 0x34 gives 0x1234. Both bytes are range-checked, so an offset
// on the last byte of the image raises an error.
int Get16(const std::vector<uint8_t>& b, int offset) { return (Get8(b, offset) << 8) | Get8(b, offset + 1); }

}  // namespace

TOVHeader CTOVImage::ReadHeader(const std::vector<uint8_t>& b)
{
    // This one size check covers the direct single-byte reads below, which have no check of their
    // own.
    if (b.size() < static_cast<size_t>(tov::kHeaderSize))
        throw EError(ecIDE, 48);
    TOVHeader h;
    h.runByte = b[tov::kRunMarkAt];
    h.pageCount = b[tov::kPageCountAt];
    h.version = b[tov::kVersionAt];
    h.staticBytes = b[tov::kStaticBytesAt];
    h.mainMethod = Get16(b, tov::kMainMethodAt);
    h.objectClass = Get16(b, tov::kObjectClassAt);
    h.stringClass = Get16(b, tov::kStringClassAt);
    h.throwVMException = Get16(b, tov::kThrowVMExceptionAt);
    h.stringTable = Get16(b, tov::kStringTableAt);
    h.callbackMethod = Get16(b, tov::kCallbackMethodAt);
    h.outOfMemoryClass = Get16(b, tov::kOutOfMemoryClassAt);
    h.stackBase = Get16(b, tov::kStackBaseAt);
    return h;
}

TOVMethodRecord CTOVImage::ReadMethodRecord(const std::vector<uint8_t>& b, int offset)
{
    TOVMethodRecord r;
    r.offset = offset;
    // One byte holds both the parameter size and the flag for an exception table, so it is split
    // with a mask and a bit test.
    const int params = Get8(b, offset + tov::kMethodParamBytesAt);
    r.parameterBytes = params & tov::kMethodParamBytesMask;
    r.hasExceptionTable = (params & tov::kMethodHasHandlersBit) != 0;
    r.localBytes = Get8(b, offset + tov::kMethodLocalBytesAt);
    r.native = (Get8(b, offset + tov::kMethodFlagsAt) & tov::kMethodNativeFlag) != 0;
    r.codeOffset = Get16(b, offset + tov::kMethodCodeAt);
    r.exceptionTable = Get16(b, offset + tov::kMethodHandlersAt);
    return r;
}

TOVClassRecord CTOVImage::ReadClassHead(const std::vector<uint8_t>& b, int offset)
{
    TOVClassRecord c;
    c.offset = offset;
    c.superClass = Get16(b, offset + tov::kClassSuperAt);
    c.instanceFieldBytes = Get8(b, offset + tov::kClassFieldBytesAt);
    return c;
}

CTOVImage::CTOVImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes))
{
    CheckHeader();
    header_ = ReadHeader(bytes_);
    ReadClasses();
    CheckRecords();
    ReadStrings();
}

int CTOVImage::U8(int offset) const { return Get8(bytes_, offset); }
int CTOVImage::U16(int offset) const { return Get16(bytes_, offset); }

void CTOVImage::ReadClasses()
{
    // Offsets known to start class records: the first, those the header names, and
    // every superclass offset; the walk is repeated until that set stops growing.
    std::set<int> known{tov::kHeaderSize, header_.objectClass};
    if (header_.stringClass)
        known.insert(header_.stringClass);
    if (header_.outOfMemoryClass)
        known.insert(header_.outOfMemoryClass);
    // Code and records must end before the string table, so its offset is the upper bound for the
    // walk.
    const int limit = header_.stringTable;
    for (int round = 0; round < 300; ++round) {
        // Each round starts again from the first record, because a superclass offset learned late
        // may name a place the walk already took for a method record.
        classes_.clear();
        codeStart_ = limit;
        int p = tov::kHeaderSize;
        size_t knownBefore = known.size();
        while (p < codeStart_) {
            // The first record is taken as a class head in any case, so classes_.back() below
            // always has an element.
            const bool head = known.count(p) != 0 || classes_.empty();
            bool asRecord = !head && p + tov::kMethodRecordSize <= codeStart_;
            TOVMethodRecord r;
            if (asRecord) {
                r = ReadMethodRecord(bytes_, p);
                // The direct index is within range: ReadMethodRecord has just read the same byte
                // through Get8.
                const int flags = bytes_[p + tov::kMethodFlagsAt];
                // A record that cannot be a method record is the head of an unnamed class.
                asRecord = (flags == 0 || flags == tov::kMethodNativeFlag) && (r.parameterBytes % 2) == 0 &&
                           (r.native || (r.codeOffset >= p + tov::kMethodRecordSize && r.codeOffset <= limit)) &&
                           (r.exceptionTable == 0 || (r.exceptionTable > r.codeOffset && r.exceptionTable < limit));
            }
            if (asRecord) {
                // The position counts from the start of the class head, so the first method's
                // position equals the size of that head.
                r.position = p - classes_.back().offset;
                classes_.back().methods.push_back(r);
                // The lowest code offset ends the record area: if codeStart_ is 900 and a record
                // names code at 300, the walk now stops at 300. Native records are left out
                // because their code field holds a native number, and a small one would end the
                // walk too early.
                if (!r.native && r.codeOffset < codeStart_)
                    codeStart_ = std::max(r.codeOffset, p + tov::kMethodRecordSize);
                p += tov::kMethodRecordSize;
            } else {
                if (p + tov::kClassHeadSize > codeStart_)
                    break;
                TOVClassRecord c = ReadClassHead(bytes_, p);
                // The marker for no superclass is not an offset and must stay out of the known
                // set.
                if (c.superClass != tov::kNoSuperClass)
                    known.insert(c.superClass);
                classes_.push_back(c);
                p += tov::kClassHeadSize;
            }
        }
        // No new offset was learned, so another round would give the same records.
        if (known.size() == knownBefore)
            break;
    }
}

void CTOVImage::ReadStrings()
{
    strings_.clear();
    const int size = static_cast<int>(bytes_.size());
    // Without a string class there must be no string data either, so the table offset has to equal
    // the file size.
    if (!header_.stringClass) {
        if (header_.stringTable != size)
            throw NotAnImage("the image has no strings but %d bytes follow its string table at %d",
                             size - header_.stringTable, header_.stringTable);
        return;
    }
    // The index table runs up to the first data record; the records follow each other
    // to the end of the image.
    int p = header_.stringTable;
    int end = size;
    int next = -1;  // where the next data record must start
    while (p < end) {
        if (p + tov::kStringIndexEntrySize > size)
            throw NotAnImage("the string index table runs past the end of the file");
        const int data = Get16(bytes_, p);
        const int number = static_cast<int>(strings_.size());
        // Only the first entry gets here. Its data offset also fixes the end of the index table,
        // which has no stored length: with a table at 1000 and a first record at 1006, entries are
        // read up to 1006.
        if (next < 0) {
            if (data < p + tov::kStringIndexEntrySize || data > size)
                throw NotAnImage("string 0 starts at %d, outside the string data", data);
            end = data;
            next = data;
        }
        // Records must touch, with neither gap nor overlap. For string 0 this holds trivially,
        // since next was just set to data.
        if (data != next)
            throw NotAnImage("string %d starts at %d, not at %d where string %d ends", number, data, next,
                             number - 1);
        // The fixed part is checked before its fields are read, so a file cut short is reported
        // with the string's number and not as a plain range error.
        if (data + tov::kStringCharsAt > size)
            throw NotAnImage("string %d at %d runs past the end of the file (%d bytes)", number, data, size);
        TOVString s;
        s.offset = data;
        s.stringClass = Get16(bytes_, data + tov::kStringObjectClassAt);
        s.length = Get16(bytes_, data + tov::kStringLengthAt);
        s.pointer = Get16(bytes_, data + tov::kStringValueAt);
        // The character array must lie directly behind its string object, and the object's pointer
        // must name exactly that place.
        const int array = data + tov::kStringObjectSize;
        if (s.stringClass != header_.stringClass || s.pointer != array ||
            Get16(bytes_, array + tov::kArrayTypeWordAt) != header_.objectClass ||
            Get16(bytes_, array + tov::kArrayLengthAt) != s.length)
            throw NotAnImage("string %d at %d is not a string record", number, data);
        // The length comes from the image, so the end of the text is checked before the raw copy
        // below.
        if (data + tov::kStringCharsAt + s.length > size)
            throw NotAnImage("string %d at %d runs past the end of the file (%d bytes)", number, data, size);
        s.text.assign(reinterpret_cast<const char*>(bytes_.data() + data + tov::kStringCharsAt), s.length);
        next = data + tov::kStringCharsAt + s.length;
        strings_.push_back(std::move(s));
        p += tov::kStringIndexEntrySize;
    }
    // Also refuses an image that names a string class but has an empty table: next is then still
    // -1 and the message gives p instead.
    if (next != size)
        throw NotAnImage("the string data ends at %d but the file holds %d bytes", next < 0 ? p : next, size);
}

const TOVClassRecord* CTOVImage::ClassAt(int offset) const
{
    for (const TOVClassRecord& c : classes_)
        if (c.offset == offset)
            return &c;
    return nullptr;
}

// Only the exact start of a record matches; an offset inside one gives nullptr.
const TOVMethodRecord* CTOVImage::MethodAt(int offset) const
{
    for (const TOVClassRecord& c : classes_)
        for (const TOVMethodRecord& m : c.methods)
            if (m.offset == offset)
                return &m;
    return nullptr;
}
