#pragma once
// Module words for the interpreter's loops: big-endian 16-bit words of module memory, each read or written as one host access.

#include <bit>
#include <cstdint>
#include <cstring>

namespace vm_words {

inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    if constexpr (std::endian::native == std::endian::little)
        v = static_cast<uint16_t>(v << 8 | v >> 8);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v)
{
    if constexpr (std::endian::native == std::endian::little)
        v = static_cast<uint16_t>(v << 8 | v >> 8);
    std::memcpy(p, &v, 2);
}

// A word in memory byte order, moved without conversion.
inline uint16_t LoadRaw(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void StoreRaw(uint8_t* p, uint16_t raw) { std::memcpy(p, &raw, 2); }

// Between a word's value and its memory byte order (either way).
inline uint16_t Swap(uint16_t v)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<uint16_t>(v << 8 | v >> 8);
    return v;
}

}  // namespace vm_words
