#pragma once
// CJavaClass::Reader: big-endian reads over a byte range that never go past its end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "classfile/cjava_class.h"

// Every read checks what is left; a short read raises JVM 20 with the class name.
class CJavaClass::Reader {
public:
    Reader(const uint8_t* data, size_t size, const std::string& className)
        : data_(data), size_(size), className_(className) {}

    size_t Left() const { return size_ - pos_; }
    size_t Position() const { return pos_; }

    uint8_t U8()
    {
        Need(1);
        return data_[pos_++];
    }
    uint16_t U16()
    {
        Need(2);
        uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t U32()
    {
        Need(4);
        uint32_t v = (uint32_t(data_[pos_]) << 24) | (uint32_t(data_[pos_ + 1]) << 16) |
                     (uint32_t(data_[pos_ + 2]) << 8) | uint32_t(data_[pos_ + 3]);
        pos_ += 4;
        return v;
    }
    void Bytes(size_t n, std::string& out)
    {
        Need(n);
        out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
    }
    void Bytes(size_t n, std::vector<uint8_t>& out)
    {
        Need(n);
        out.assign(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
    }
    void Skip(size_t n)
    {
        Need(n);
        pos_ += n;
    }
    // The next n bytes as a reader of their own (an attribute's body); this one moves past them.
    Reader Sub(size_t n)
    {
        Need(n);
        Reader r(data_ + pos_, n, className_);
        pos_ += n;
        return r;
    }
    // A table of count entries of at least entrySize bytes each must fit in what
    // is left; checked before anything is allocated for it.
    void NeedTable(size_t count, size_t entrySize) const
    {
        if (count > Left() / entrySize)
            throw EError(ecJVM, 20, className_);
    }

    // A u16 count and that many entries made by readEntry(*this), each taking
    // at least entrySize bytes; they replace what out held.
    template <class T, class ReadEntry>
    void Table(size_t entrySize, std::vector<T>& out, ReadEntry readEntry)
    {
        const uint16_t count = U16();
        NeedTable(count, entrySize);
        out.clear();
        out.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            out.push_back(readEntry(*this));
    }

private:
    void Need(size_t n) const
    {
        if (n > Left())
            throw EError(ecJVM, 20, className_);
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    const std::string& className_;
};
