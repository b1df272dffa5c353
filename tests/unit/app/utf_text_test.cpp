// The modified UTF-8 of class-file constants as the standard UTF-8 the module's terminal receives.
#include <gtest/gtest.h>

#include <string>

#include "app/utf_text.h"

namespace {

TEST(ModifiedUtf8, BecomesStandardUtf8)
{
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Ascii", "plain", "plain"},
        {"TwoByteCharacter", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"ThreeByteCharacter", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"ZeroCharacter", "a\xC0\x80" "b", std::string("a\0b", 3)},
        {"SurrogatePair", "\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80"},
        {"LastCharacterOfUnicode", "\xED\xAF\xBF\xED\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        // No pair to join: kept as the class file holds them.
        {"LoneHighSurrogate", "\xED\xA0\xBDx", "\xED\xA0\xBDx"},
        {"LowBeforeHigh", "\xED\xB8\x80\xED\xA0\xBD", "\xED\xB8\x80\xED\xA0\xBD"},
        {"CutShort", "x\xC0", "x\xC0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModifiedUtf8ToUtf8(c.in), c.out) << c.name;
}

}  // namespace
