#pragma once
// VmMemory: the module's 16-bit address space, big-endian words, 32768 bytes of RAM.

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
    void SetByte(uint16_t a, uint8_t v) { bytes_[a] = v; }
    uint16_t Word(uint16_t a) const { return static_cast<uint16_t>(bytes_[a] << 8 | bytes_[a + 1u]); }
    void SetWord(uint16_t a, uint16_t v)
    {
        bytes_[a] = static_cast<uint8_t>(v >> 8);
        bytes_[a + 1u] = static_cast<uint8_t>(v);
    }
    // Byte as the memory reply shows it: 0 outside the 32 KB.
    uint8_t MappedByte(uint32_t a) const { return a < kModuleMemorySize ? bytes_[a] : 0; }
    void Fill(uint32_t from, uint32_t to, uint8_t v)
    {
        if (to > from)
            std::memset(bytes_.data() + from, v, to - from);
    }
    void Clear() { bytes_.fill(0); }
    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }

private:
    std::array<uint8_t, 65536 + 16> bytes_{};
};
