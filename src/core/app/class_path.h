#pragma once
// The class path text: folders separated by ";", a folder whose name holds ";" written in double quotes.

#include <string>
#include <vector>

// The folders of a class path, in order; empty pieces name no folder and are
// dropped. A piece in double quotes ("C:\my;dir") is one folder, taken whole.
std::vector<std::string> SplitClassPath(const std::string& classPath);

// folder as one class path piece: in double quotes when its name holds ";",
// as it stands otherwise.
std::string ClassPathEntry(const std::string& folder);
