#pragma once
// TestImage: builds small program images by hand for the virtual module's tests (class records, code, strings).

#include <cstdint>
#include <string>
#include <vector>

#include "linker/device_isa.h"

struct TestHandler {
    uint16_t startPc, endPc;  // code-relative, end exclusive
    uint16_t catchClass;
    uint16_t handlerPc;
};

class TestImage {
public:
    TestImage() : bytes_(20, 0) {}

    uint16_t Here() const { return static_cast<uint16_t>(bytes_.size()); }
    // A class record; its method records follow with Method.
    uint16_t Class(uint16_t super, uint8_t fieldBytes)
    {
        uint16_t at = Here();
        Put16(super);
        bytes_.push_back(fieldBytes);
        return at;
    }
    // A method record of the class last added; the code comes later with Code.
    uint16_t Method(uint8_t paramBytes, uint8_t localBytes)
    {
        uint16_t at = Here();
        bytes_.insert(bytes_.end(), {paramBytes, localBytes, 0, 0, 0, 0, 0});
        return at;
    }
    uint16_t Native(uint8_t paramBytes, uint16_t number)
    {
        uint16_t at = Here();
        bytes_.insert(bytes_.end(), {paramBytes, 0, 0x80, static_cast<uint8_t>(number >> 8),
                                     static_cast<uint8_t>(number), 0, 0});
        return at;
    }
    // The code of a method record (after every record), with its exception table.
    uint16_t Code(uint16_t record, const std::vector<uint8_t>& code, const std::vector<TestHandler>& handlers = {})
    {
        uint16_t at = Here();
        Patch16(record + 3, at);
        bytes_.insert(bytes_.end(), code.begin(), code.end());
        if (!handlers.empty()) {
            bytes_[record] |= 0x80;
            Patch16(record + 5, Here());
            bytes_.push_back(static_cast<uint8_t>(handlers.size()));
            for (const TestHandler& h : handlers) {
                Put16(at + h.startPc + 1);
                Put16(at + h.endPc + 1);
                Put16(h.catchClass);
                Put16(at + h.handlerPc);
            }
        }
        return at;
    }
    // String constants: the index table and the data records.
    void Strings(uint16_t stringClass, uint16_t objectClass, const std::vector<std::string>& texts)
    {
        stringTable_ = Here();
        stringClass_ = stringClass;
        for (size_t i = 0; i < texts.size(); ++i)
            Put16(0);
        for (size_t i = 0; i < texts.size(); ++i) {
            Patch16(stringTable_ + 2 * i, Here());
            uint16_t n = static_cast<uint16_t>(texts[i].size());
            Put16(stringClass);
            Put16(n);
            Put16(Here() + 2);
            Put16(objectClass);
            Put16(n);
            bytes_.insert(bytes_.end(), texts[i].begin(), texts[i].end());
        }
    }
    void Pad(size_t size)
    {
        if (bytes_.size() < size)
            bytes_.resize(size, 0);
    }
    std::vector<uint8_t> Finish(uint16_t mainRecord, uint16_t objectClass, uint16_t throwVm, uint16_t oomClass,
                                uint8_t staticBytes = 0)
    {
        if (!stringTable_)
            stringTable_ = Here();
        bytes_[0] = 0xA4;
        size_t size = bytes_.size();
        bytes_[1] = static_cast<uint8_t>(std::max<size_t>(size / 256 + 1, 20));
        bytes_[2] = 1;
        bytes_[3] = staticBytes;
        Patch16(4, mainRecord);
        Patch16(6, objectClass);
        Patch16(8, stringClass_);
        Patch16(10, throwVm);
        Patch16(12, stringTable_);
        Patch16(14, 0);
        Patch16(16, oomClass);
        Patch16(18, static_cast<uint16_t>((size / 16 + 1) * 16));
        return bytes_;
    }

private:
    void Put16(unsigned v)
    {
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
        bytes_.push_back(static_cast<uint8_t>(v));
    }
    void Patch16(size_t at, unsigned v)
    {
        bytes_[at] = static_cast<uint8_t>(v >> 8);
        bytes_[at + 1] = static_cast<uint8_t>(v);
    }
    std::vector<uint8_t> bytes_;
    uint16_t stringTable_ = 0;
    uint16_t stringClass_ = 0;
};

// A program skeleton: Object, Throwable (throwVMException throws a new
// Throwable), OutOfMemoryError, String, and a main class whose main runs the
// given code with 4 local words; natives CPU.message (4) and Terminal.getByte
// (46) are callable through the records printRecord and getByteRecord.
struct TestProgram {
    uint16_t object = 0, throwable = 0, throwVm = 0, oom = 0, string = 0, mainClass = 0;
    uint16_t main = 0, message = 0, getByte = 0, helper = 0;
    uint16_t mainCode = 0, helperCode = 0;
    std::vector<uint8_t> image;

    // helperCode: a static method of 1 parameter and 1 more local (record helper).
    static TestProgram Make(const std::vector<uint8_t>& mainCode, const std::vector<uint8_t>& helperCode = {0x23},
                            const std::vector<std::string>& strings = {},
                            const std::vector<TestHandler>& mainHandlers = {}, size_t padTo = 0)
    {
        TestProgram p;
        TestImage t;
        p.object = t.Class(0xFFFF, 0);
        p.throwable = t.Class(p.object, 2);
        p.throwVm = t.Method(2, 0);
        p.oom = t.Class(p.throwable, 2);
        p.string = t.Class(p.object, 4);
        p.mainClass = t.Class(p.object, 0);
        p.main = t.Method(0, 8);
        p.message = t.Native(4, 4);
        p.getByte = t.Native(0, 46);
        p.helper = t.Method(2, 2);
        t.Code(p.throwVm, {j_new, static_cast<uint8_t>(p.throwable >> 8), static_cast<uint8_t>(p.throwable), j_athrow});
        p.mainCode = t.Code(p.main, mainCode, mainHandlers);
        p.helperCode = t.Code(p.helper, helperCode);
        t.Strings(p.string, p.object, strings);
        t.Pad(padTo);
        p.image = t.Finish(p.main, p.object, p.throwVm, p.oom);
        return p;
    }
};

inline uint8_t Hi(unsigned v) { return static_cast<uint8_t>(v >> 8); }
inline uint8_t Lo(unsigned v) { return static_cast<uint8_t>(v); }
