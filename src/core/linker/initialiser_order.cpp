// The run order of the static initialisers: dependencies first, library classes first, then load order.
#include "linker/initialiser_order.h"

#include <cstddef>

std::vector<int> OrderInitialisers(const std::vector<InitialiserNode>& nodes)
{
    const int count = static_cast<int>(nodes.size());
    // The preference among ready nodes: library classes, then the rest, each in load order.
    std::vector<int> preference;
    preference.reserve(nodes.size());
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i)
            if (nodes[i].library == (pass == 0))
                preference.push_back(i);

    std::vector<bool> placed(nodes.size(), false);
    std::vector<int> order;
    order.reserve(nodes.size());
    auto ready = [&](int i) {
        for (int d : nodes[i].dependsOn)
            if (d != i && d >= 0 && d < count && !placed[d])
                return false;
        return true;
    };
    while (static_cast<int>(order.size()) < count) {
        int next = -1;
        int firstWaiting = -1;
        for (int i : preference) {
            if (placed[i])
                continue;
            if (firstWaiting < 0)
                firstWaiting = i;
            if (ready(i)) {
                next = i;
                break;
            }
        }
        // Every waiting node waits on another: a cycle keeps the preferred order.
        if (next < 0)
            next = firstWaiting;
        placed[next] = true;
        order.push_back(next);
    }
    return order;
}
