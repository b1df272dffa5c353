// The hex rows of the terminal's received bytes, trimmed to the last screenful.

#include "device/terminal_hex_dump.h"

#include <cstdio>

// Holds received bytes in bytes_ and renders the newest rows on demand. Add cuts old bytes in
// whole rows and moves first_ on by the same amount, so the offsets Text prints stay true to the
// stream until Clear restarts them.
void CTerminalHexDump::Add(std::string_view bytes)
{
    bytes_.append(bytes);
    // Trimmed once it holds twice the rows shown, so a flood moves the text rarely.
    constexpr size_t keep = MaxRows * RowBytes;
    if (bytes_.size() > 2 * keep) {
        // Rounds up to whole rows so that bytes_ still starts on a row boundary: with 9601 bytes
        // held, the excess of 4801 becomes 4816, leaving 4785.
        const size_t drop = (bytes_.size() - keep + RowBytes - 1) / RowBytes * RowBytes;
        bytes_.erase(0, drop);
        first_ += drop;
    }
}

void CTerminalHexDump::Clear()
{
    bytes_.clear();
    first_ = 0;
}

std::string CTerminalHexDump::Text() const
{
    const size_t rows = (bytes_.size() + RowBytes - 1) / RowBytes;
    const size_t firstRow = rows > MaxRows ? rows - MaxRows : 0;
    std::string text;
    text.reserve((rows - firstRow) * (10 + RowBytes * 4 + 2));
    char cell[24];
    for (size_t row = firstRow; row < rows; ++row) {
        const size_t at = row * RowBytes;
        std::snprintf(cell, sizeof cell, "%08llX ", static_cast<unsigned long long>(first_ + at));
        text += cell;
        for (size_t i = 0; i < RowBytes; ++i) {
            if (at + i < bytes_.size()) {
                std::snprintf(cell, sizeof cell, " %02X", static_cast<unsigned char>(bytes_[at + i]));
                text += cell;
            } else {
                // Pads a short last row so that its text column lines up with the others.
                text += "   ";
            }
        }
        text += "  ";
        for (size_t i = 0; i < RowBytes && at + i < bytes_.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes_[at + i]);
            text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
        }
        text += '\n';
    }
    return text;
}
