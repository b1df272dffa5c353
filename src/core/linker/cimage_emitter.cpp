// Bounded image emission with listing lines.
#include "linker/cimage_emitter.h"

#include <cstdarg>
#include <cstdio>

#include "app/eerror.h"
#include "linker/text_format.h"

// Fills a fixed-size, zeroed image front to back and, when a listing is attached, writes matching
// text for each byte. Emit16 goes through Emit, so the capacity check and the offset prefix live
// in one place.
CImageEmitter::CImageEmitter(std::vector<uint8_t>& image, size_t capacity, std::string* listing)
    : image_(image), capacity_(capacity), listing_(listing)
{
    image_.assign(capacity, 0);
}

void CImageEmitter::Append(const char* format, va_list args)
{
    AppendVFormat(*listing_, format, args);
}

void CImageEmitter::Emit(uint8_t byte, const char* format, ...)
{
    // Checked before the listing is touched, so a refused byte leaves no text behind.
    if (emitted_ >= capacity_)
        throw EError(ecIDE, 27);
    if (listing_) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%d:", static_cast<int>(emitted_));
        listing_->append(prefix);
        va_list args;
        va_start(args, format);
        Append(format, args);
        va_end(args);
    }
    image_[emitted_++] = byte;
}

void CImageEmitter::Emit16(int value, const char* highFormat, const char* lowFormat)
{
    // Masking keeps the low 16 bits, so -2 becomes 0xFFFE and goes out as FF, then FE.
    const int v = value & 0xFFFF;
    const uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v & 0xFF);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    Emit(hi, highFormat, hi, v);
    Emit(lo, lowFormat, lo, v);
#pragma GCC diagnostic pop
}

void CImageEmitter::Text(const char* format, ...)
{
    if (!listing_)
        return;
    va_list args;
    va_start(args, format);
    Append(format, args);
    va_end(args);
}

void CImageEmitter::Patch(size_t offset, uint8_t byte)
{
    // The bound is the emitted count, not the capacity: the zero fill behind it cannot be patched.
    if (offset >= emitted_)
        throw EError(ecIDE, 48);
    image_[offset] = byte;
}
