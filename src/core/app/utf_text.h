#pragma once
// Conversions between UTF-8, UTF-16 and Latin-1 texts for the file formats that store them.

#include <cstdint>
#include <string>
#include <vector>

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// Each byte is one Latin-1 character.
std::string Latin1ToUtf8(const std::string& text);
// The same text with every malformed byte replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);
// The modified UTF-8 of a class-file constant as standard UTF-8: C0 80 becomes a zero
// byte and a surrogate pair (two 3-byte sequences) the 4-byte form of its character.
// Anything else, malformed bytes included, is kept as it is.
std::string ModifiedUtf8ToUtf8(const std::string& text);
