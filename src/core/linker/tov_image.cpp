// Reading program images: header, records and strings.
#include "linker/tov_image.h"

#include <algorithm>
#include <set>

#include "app/eerror.h"

namespace {

constexpr int kHeaderSize = 20;
constexpr int kMethodRecordBytes = 7;

int Get8(const std::vector<uint8_t>& b, int offset)
{
    if (offset < 0 || static_cast<size_t>(offset) >= b.size())
        throw EError(ecIDE, 48);
    return b[offset];
}

int Get16(const std::vector<uint8_t>& b, int offset) { return (Get8(b, offset) << 8) | Get8(b, offset + 1); }

}  // namespace

TOVHeader CTOVImage::ReadHeader(const std::vector<uint8_t>& b)
{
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

CTOVImage::CTOVImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes))
{
    header_ = ReadHeader(bytes_);
    if (header_.stringTable < kHeaderSize || static_cast<size_t>(header_.stringTable) > bytes_.size())
        throw EError(ecIDE, 48);
    ReadClasses();
    ReadStrings();
}

int CTOVImage::U8(int offset) const { return Get8(bytes_, offset); }
int CTOVImage::U16(int offset) const { return Get16(bytes_, offset); }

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
        codeStart_ = limit;
        int p = kHeaderSize;
        size_t knownBefore = known.size();
        while (p < codeStart_) {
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
                if (!r.native && r.codeOffset < codeStart_)
                    codeStart_ = std::max(r.codeOffset, p + kMethodRecordBytes);
                p += kMethodRecordBytes;
            } else {
                if (p + 3 > codeStart_)
                    break;
                TOVClassRecord c = ReadClassHead(bytes_, p);
                if (c.superClass != 0xFFFF)
                    known.insert(c.superClass);
                classes_.push_back(c);
                p += 3;
            }
        }
        if (known.size() == knownBefore)
            break;
    }
}

void CTOVImage::ReadStrings()
{
    strings_.clear();
    if (!header_.stringClass)
        return;
    // The index table runs up to the first data record.
    int p = header_.stringTable;
    int end = static_cast<int>(bytes_.size());
    while (p + 2 <= end) {
        const int data = Get16(bytes_, p);
        if (data < p + 2 || data + 10 > static_cast<int>(bytes_.size()))
            break;
        end = std::min(end, data);
        TOVString s;
        s.offset = data;
        s.stringClass = Get16(bytes_, data);
        s.length = Get16(bytes_, data + 2);
        s.pointer = Get16(bytes_, data + 4);
        if (data + 10 + s.length > static_cast<int>(bytes_.size()))
            break;
        s.text.assign(reinterpret_cast<const char*>(bytes_.data() + data + 10), s.length);
        strings_.push_back(std::move(s));
        p += 2;
    }
}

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
