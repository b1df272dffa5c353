// UTF-8 / UTF-16 / Latin-1 conversions.

#include "utf_text.h"

namespace {

// Converts text between UTF-8, UTF-16 and Latin-1, working through single code points. DecodeUtf8
// and AppendUtf8 are the shared steps, and malformed UTF-8 or unpaired surrogates become U+FFFD
// instead of raising an error. ModifiedUtf8ToUtf8 stands apart: it rewrites two special forms and
// copies other bytes unchanged.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed input yields
// U+FFFD and advances one byte.
char32_t DecodeUtf8(const std::string& text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The last continuation byte sits at i + extra, so that index must lie inside the text. Only
    // the lead is skipped on failure, which lets the following bytes be decoded on their own.
    if (i + extra >= text.size()) {  // truncated sequence
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // min rejects overlong forms: C0 80 decodes to 0, below 0x80, and is malformed here.
    // Surrogates and values above 0x10FFFF are refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = DecodeUtf8(text, i);
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves
            // 0xF600, giving 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // A high surrogate is joined only with a low one directly after it; the extra increment
        // then skips that second unit. A surrogate without its partner falls to the next branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    // Latin-1 byte values equal their code points, so E9 becomes C3 A9. The unsigned type keeps
    // bytes from 0x80 up from turning negative.
    for (unsigned char c : text)
        AppendUtf8(out, c);
    return out;
}

std::string ValidUtf8(const std::string& text)
{
    std::string out;
    // DecodeUtf8 advances i by at least one, so the loop ends on malformed input too.
    for (size_t i = 0; i < text.size();)
        AppendUtf8(out, DecodeUtf8(text, i));
    return out;
}

std::string ModifiedUtf8ToUtf8(const std::string& text)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // A 3-byte sequence ED xx yy holding a surrogate of the given kind (0xA0: high, 0xB0: low).
    const auto surrogateAt = [&](size_t k, unsigned char kind) {
        return k + 2 < text.size() && byte(k) == 0xED && (byte(k + 1) & 0xF0) == kind && (byte(k + 2) & 0xC0) == 0x80;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Modified UTF-8 writes a zero character as C0 80, which standard UTF-8 forbids as
        // overlong.
        if (byte(i) == 0xC0 && i + 1 < text.size() && byte(i + 1) == 0x80) {
            out += '\0';
            i += 2;
        } else if (surrogateAt(i, 0xA0) && surrogateAt(i + 3, 0xB0)) {
            // The ED lead supplies 0xD000 and the two continuation bytes the lower 12 bits: ED A0
            // BD gives D83D and ED B8 80 gives DE00, which combine to U+1F600. Six input bytes
            // become four.
            const char32_t high = 0xD000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            const char32_t low = 0xD000 | ((byte(i + 4) & 0x3F) << 6) | (byte(i + 5) & 0x3F);
            AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            i += 6;
        } else {
            // Copied without checking, so an unpaired surrogate or a malformed byte stays in the
            // result; ValidUtf8 is the function that replaces those.
            out += text[i++];
        }
    }
    return out;
}
