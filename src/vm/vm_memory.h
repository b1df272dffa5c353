#pragma once
// VmMemory: the module's 16-bit address space, big-endian words, 32768 bytes of RAM; counts writes into the code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint32_t kModuleMemorySize = 32768;

// Every address is a 16-bit value, so the buffer covers all 65536 of them
// (plus a few bytes for operand fetches at the very top): no address the
// interpreted program forms can reach outside it. Only [0, 32768) is the
// module's memory; the upper half is unmapped scratch that a correct program
// never touches and that the memory reply reports as 0.
class VmMemory {
public:
    uint8_t Byte(uint16_t a) const { return bytes_[a]; }
    void SetByte(uint16_t a, uint8_t v)
    {
        bytes_[a] = v;
        Wrote(a);
    }
    uint16_t Word(uint16_t a) const { return static_cast<uint16_t>(bytes_[a] << 8 | bytes_[a + 1u]); }
    void SetWord(uint16_t a, uint16_t v)
    {
        bytes_[a] = static_cast<uint8_t>(v >> 8);
        bytes_[a + 1u] = static_cast<uint8_t>(v);
        Wrote(a);
    }
    // Byte as the memory reply shows it: 0 outside the 32 KB.
    uint8_t MappedByte(uint32_t a) const { return a < kModuleMemorySize ? bytes_[a] : 0; }
    void Fill(uint32_t from, uint32_t to, uint8_t v)
    {
        if (to > from) {
            std::memset(bytes_.data() + from, v, to - from);
            Wrote(from);
        }
    }
    void Clear()
    {
        bytes_.fill(0);
        ++codeChanges_;
    }
    // Raw access for the interpreter loop: writes through it are not counted
    // (call CodeChanged after one that may reach the code).
    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }

    // The code: writes below this address (the image end) count as changes
    // of the code, so that translations made of it can tell they are stale.
    void SetCodeEnd(uint32_t end)
    {
        codeEnd_ = end;
        ++codeChanges_;
    }
    void CodeChanged() { ++codeChanges_; }
    // Moves on at every counted write into the code.
    uint64_t CodeChanges() const { return codeChanges_; }

private:
    void Wrote(uint32_t a)
    {
        if (a < codeEnd_)
            ++codeChanges_;
    }

    std::array<uint8_t, 65536 + 16> bytes_{};
    uint32_t codeEnd_ = 0;
    uint64_t codeChanges_ = 0;
};
