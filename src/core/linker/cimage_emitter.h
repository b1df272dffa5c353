#pragma once
// CImageEmitter: appends program-image bytes to a buffer of fixed size, each with its tov.out listing line.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

class CImageEmitter {
public:
    // image is resized to capacity; listing receives the text when listing is on.
    CImageEmitter(std::vector<uint8_t>& image, size_t capacity, std::string* listing);

    // Appends one byte; IDE 27 "Binary too long." when the buffer is full. With the
    // listing on, writes "%d:" with the byte's offset and then the formatted text.
    void Emit(uint8_t byte, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Appends a 16-bit value high byte first, each byte listed with its own format
    // and the arguments (byte, value).
    void Emit16(int value, const char* highFormat, const char* lowFormat);
    // Listing text without a byte (nothing when the listing is off).
    void Text(const char* format, ...) __attribute__((format(printf, 2, 3)));

    size_t Emitted() const { return emitted_; }
    bool Listing() const { return listing_ != nullptr; }
    // Overwrites a byte already emitted (the page count of the header).
    void Patch(size_t offset, uint8_t byte);

private:
    void Append(const char* format, va_list args);

    std::vector<uint8_t>& image_;
    size_t capacity_;
    size_t emitted_ = 0;
    std::string* listing_;
};
