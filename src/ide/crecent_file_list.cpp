/*
 * Shifts strings within the caller's array, which the object only refers to, so the array has to
 * outlive it.
 */
#include "crecent_file_list.h"

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // Without a match the shift starts at the last slot and overwrites it; with a match in slot 2,
    // slots 1 and 0 move to 2 and 1.
    int from = kRecentFileSlots - 1;
    for (int i = 0; i < kRecentFileSlots; ++i) {
        if (slots_[i] == path) {
            from = i;
            break;
        }
    }
    for (int i = from; i > 0; --i)
        slots_[i] = std::move(slots_[i - 1]);
    slots_[0] = path;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= kRecentFileSlots)
        return;
    for (int i = index; i < kRecentFileSlots - 1; ++i)
        slots_[i] = std::move(slots_[i + 1]);
    slots_[kRecentFileSlots - 1].clear();
}

std::string CRecentFileList::At(int index) const
{
    if (index < 0 || index >= kRecentFileSlots)
        return {};
    return slots_[index];
}
