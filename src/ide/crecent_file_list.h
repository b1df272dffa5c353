#pragma once
// CRecentFileList: keeps the 20 recent-file slots, newest first, each path at most once.

#include <array>
#include <string>

#include "app/options.h"

class CRecentFileList {
public:
    using Slots = std::array<std::string, kRecentFileSlots>;

    explicit CRecentFileList(Slots& list) : slots_(list) {}

    // Puts path in slot 0. An entry equal to it (letter case counts) moves to
    // the top; otherwise the oldest entry falls out of slot 19.
    void Add(const std::string& path);

    // Drops slot index; the slots after it move up and slot 19 becomes empty.
    void Remove(int index);

    // Path of slot index, or empty text for an empty or unknown slot.
    std::string At(int index) const;

private:
    Slots& slots_;
};
