#pragma once
// NeedsSecondWord: whether a value of a descriptor's type takes two words (long and double).

#include <string>

// Only long and double read their second word; other values skip the read (and the
// memory exchange it may cost).
inline bool NeedsSecondWord(const std::string& descriptor)
{
    return !descriptor.empty() && (descriptor[0] == 'J' || descriptor[0] == 'D');
}
