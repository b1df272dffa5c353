// Reading program images: header, records and strings.
#include "linker/tov_image.h"

#include <algorithm>
#include <set>

#include "app/eerror.h"
#include "linker/tov_image_check.h"

namespace {

constexpr int kHeaderSize = 20;
// Method records follow the 3-byte class head directly, so a class at 20 has its methods at 23, 30
// and so on.
constexpr int kMethodRecordBytes = 7;

// Offsets mostly come out of the image's own fields, so a read outside the bytes raises IDE error
// 48 instead of reaching foreign memory.
int Get8(const std::vector<uint8_t>& b, int offset)
{
    if (offset < 0 || static_cast<size_t>(offset) >= b.size())
        throw EError(ecIDE, 48);
    return b[offset];
}

// High byte first: 0x01 followed by 0x2C gives 300. Both bytes are range-checked, so an offset at
// the very last byte throws too.
int Get16(const std::vector<uint8_t>& b, int offset) { return (Get8(b, offset) << 8) | Get8(b, offset + 1); }

}  // namespace

TOVHeader CTOVImage::ReadHeader(const std::vector<uint8_t>& b)
{
    // The plain indexing of the first four fields depends on this test.
    if (b.size() < static_cast<size_t>(kHeaderSize))
        throw EError(ecIDE, 48);
    TOVHeader h;
    h.runByte = b[0];
    h.pageCount = b[1];
    h.version = b[2];
    h.staticBytes = b[3];
    h.mainMethod = Get16(b, 4);
    h.objectClass = Get16(b, 6);
    h.stringClass = Get16(b, 8);
    h.throwVMException = Get16(b, 10);
    h.stringTable = Get16(b, 12);
    h.callbackMethod = Get16(b, 14);
    h.outOfMemoryClass = Get16(b, 16);
    h.stackBase = Get16(b, 18);
    return h;
}

// The first byte carries two values: 0x84 means 4 parameter bytes plus an exception table. For a
// native method codeOffset holds the native number, not a place in the image. The position stays
// unset here; ReadClasses fills it in once it knows the class.
TOVMethodRecord CTOVImage::ReadMethodRecord(const std::vector<uint8_t>& b, int offset)
{
    TOVMethodRecord r;
    r.offset = offset;
    const int params = Get8(b, offset);
    r.parameterBytes = params & 0x7F;
    r.hasExceptionTable = (params & 0x80) != 0;
    r.localBytes = Get8(b, offset + 1);
    r.native = (Get8(b, offset + 2) & 0x80) != 0;
    r.codeOffset = Get16(b, offset + 3);
    r.exceptionTable = Get16(b, offset + 5);
    return r;
}

TOVClassRecord CTOVImage::ReadClassHead(const std::vector<uint8_t>& b, int offset)
{
    TOVClassRecord c;
    c.offset = offset;
    c.superClass = Get16(b, offset);
    c.instanceFieldBytes = Get8(b, offset + 2);
    return c;
}

// The order matters: ReadClasses trusts the string table offset that CheckHeader has bounded, and
// CheckRecords needs the finished class list and codeStart_. A check that fails throws out of the
// constructor, so no half-read image comes into being.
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

// Nothing in the image marks where one class ends and the next begins, so the walk decides at each
// position between a class head and another method of the current class.
void CTOVImage::ReadClasses()
{
    // Offsets known to start class records: the first, those the header names, and
    // every superclass offset; the walk is repeated until that set stops growing.
    std::set<int> known{kHeaderSize, header_.objectClass};
    if (header_.stringClass)
        known.insert(header_.stringClass);
    if (header_.outOfMemoryClass)
        known.insert(header_.outOfMemoryClass);
    const int limit = header_.stringTable;
    for (int round = 0; round < 300; ++round) {
        classes_.clear();
        // Code is taken to start at the string table until a method names a lower offset. With the
        // table at 400, a first method with code at 120 moves the end of the walk to 120.
        codeStart_ = limit;
        int p = kHeaderSize;
        size_t knownBefore = known.size();
        while (p < codeStart_) {
            // The very first record is forced to be a head, which is why classes_.back() below
            // always has an element.
            const bool head = known.count(p) != 0 || classes_.empty();
            bool asRecord = !head && p + kMethodRecordBytes <= codeStart_;
            TOVMethodRecord r;
            if (asRecord) {
                r = ReadMethodRecord(bytes_, p);
                const int flags = bytes_[p + 2];
                // A record that cannot be a method record is the head of an unnamed class.
                asRecord = (flags == 0 || flags == 0x80) && (r.parameterBytes % 2) == 0 &&
                           (r.native || (r.codeOffset >= p + kMethodRecordBytes && r.codeOffset <= limit)) &&
                           (r.exceptionTable == 0 || (r.exceptionTable > r.codeOffset && r.exceptionTable < limit));
            }
            if (asRecord) {
                r.position = p - classes_.back().offset;
                classes_.back().methods.push_back(r);
                // Native methods are left out because their number would be mistaken for a code
                // offset.
                if (!r.native && r.codeOffset < codeStart_)
                    codeStart_ = std::max(r.codeOffset, p + kMethodRecordBytes);
                p += kMethodRecordBytes;
            } else {
                // Too few bytes for a head end the walk; CheckRecords then finds the records
                // ending short of codeStart_ and rejects the image.
                if (p + 3 > codeStart_)
                    break;
                TOVClassRecord c = ReadClassHead(bytes_, p);
                // A superclass further on is recognised in this same round, one already passed
                // only in the next.
                if (c.superClass != 0xFFFF)
                    known.insert(c.superClass);
                classes_.push_back(c);
                p += 3;
            }
        }
        // No new offset means another round would give the same classes.
        if (known.size() == knownBefore)
            break;
    }
}

void CTOVImage::ReadStrings()
{
    strings_.clear();
    const int size = static_cast<int>(bytes_.size());
    if (!header_.stringClass) {
        if (header_.stringTable != size)
            throw NotAnImage("the image has no strings but %d bytes follow its string table at %d",
                             size - header_.stringTable, header_.stringTable);
        return;
    }
    // The index table runs up to the first data record; the records follow each other
    // to the end of the image.
    int p = header_.stringTable;
    // Provisional end, so that the loop reads the first entry, which then sets the real one. With
    // the table at 400 and string 0 at 404, the table holds two entries, at 400 and 402.
    int end = size;
    int next = -1;  // where the next data record must start
    while (p < end) {
        if (p + 2 > size)
            throw NotAnImage("the string index table runs past the end of the file");
        const int data = Get16(bytes_, p);
        const int number = static_cast<int>(strings_.size());
        if (next < 0) {
            if (data < p + 2 || data > size)
                throw NotAnImage("string 0 starts at %d, outside the string data", data);
            end = data;
            next = data;
        }
        // Records must touch: a two-character string at 404 takes 10 bytes of headers and 2 of
        // text, so the next one has to start at 416.
        if (data != next)
            throw NotAnImage("string %d starts at %d, not at %d where string %d ends", number, data, next,
                             number - 1);
        if (data + 10 > size)
            throw NotAnImage("string %d at %d runs past the end of the file (%d bytes)", number, data, size);
        TOVString s;
        s.offset = data;
        s.stringClass = Get16(bytes_, data);
        s.length = Get16(bytes_, data + 2);
        s.pointer = Get16(bytes_, data + 4);
        // The String's value field must point at the array right behind it, and the length stands
        // in both objects and must agree.
        if (s.stringClass != header_.stringClass || s.pointer != data + 6 || Get16(bytes_, data + 6) != header_.objectClass ||
            Get16(bytes_, data + 8) != s.length)
            throw NotAnImage("string %d at %d is not a string record", number, data);
        if (data + 10 + s.length > size)
            throw NotAnImage("string %d at %d runs past the end of the file (%d bytes)", number, data, size);
        s.text.assign(reinterpret_cast<const char*>(bytes_.data() + data + 10), s.length);
        next = data + 10 + s.length;
        strings_.push_back(std::move(s));
        p += 2;
    }
    // Also catches an image that names a String class but has no index entry: next is still -1
    // then, and the message gives the table position instead.
    if (next != size)
        throw NotAnImage("the string data ends at %d but the file holds %d bytes", next < 0 ? p : next, size);
}

// Matches only the exact start of a record and gives nullptr otherwise. The pointer leads into
// classes_, so it lasts no longer than the image.
const TOVClassRecord* CTOVImage::ClassAt(int offset) const
{
    for (const TOVClassRecord& c : classes_)
        if (c.offset == offset)
            return &c;
    return nullptr;
}

const TOVMethodRecord* CTOVImage::MethodAt(int offset) const
{
    for (const TOVClassRecord& c : classes_)
        for (const TOVMethodRecord& m : c.methods)
            if (m.offset == offset)
                return &m;
    return nullptr;
}
