#pragma once
// Finds the open document of a path, comparing the way open-or-activate does: letter case does not count.

#include <string>
#include <vector>

// Index of the first of paths equal to path without regard to letter case, or -1.
int FindOpenDocument(const std::vector<std::string>& paths, const std::string& path);
