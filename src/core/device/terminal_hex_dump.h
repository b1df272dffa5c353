#pragma once
// CTerminalHexDump: the last bytes the terminal received, as rows of 16 in hex with their offset and printable form.

#include <cstdint>
#include <string>
#include <string_view>

class CTerminalHexDump {
public:
    static constexpr size_t RowBytes = 16;
    // Rows kept: as many as the screen has.
    static constexpr size_t MaxRows = 300;

    void Add(std::string_view bytes);
    void Clear();
    // The kept rows, oldest first, each "OOOOOOOO  hh hh ...  text" and a
    // line feed: the offset counts every byte since the last Clear.
    std::string Text() const;
    // Bytes held (never much above MaxRows rows, however many arrived).
    size_t HeldBytes() const { return bytes_.size(); }

private:
    std::string bytes_;    // starts at a row boundary
    uint64_t first_ = 0;   // offset of bytes_[0]
};
