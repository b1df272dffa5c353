#pragma once
// The comparison programs, what the JDK printed for each, and a terminal that keeps what the module prints.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/sxcomm_links.h"

// A file's bytes, or nothing when there is no such file.
inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The JDK's output for program, recorded at build time in EXPECTED_DIR.
inline std::string Expected(const std::string& program)
{
    return FileText(std::filesystem::path(EXPECTED_DIR) / (program + ".txt"));
}

// The program names of a comma-separated list, as the build passes them.
inline std::vector<std::string> ProgramNames(const std::string& commaList)
{
    std::vector<std::string> names;
    std::stringstream list(commaList);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// Stands in for the terminal window: keeps the program's text; a text beginning
// with 14 only re-arms the link's terminal flow and is not shown.
struct Terminal : TerminalLink {
    void AppendTerminalText(const std::string& text) override
    {
        if (!text.empty() && text[0] == 0x14)
            return;
        out += text;
    }
    std::string out;
};
