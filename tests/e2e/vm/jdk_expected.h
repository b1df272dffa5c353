#pragma once
// What the JDK printed for a comparison program, and a terminal that keeps what the module prints.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "device/sxcomm_links.h"

// The JDK's output for program, recorded at build time in EXPECTED_DIR.
inline std::string Expected(const std::string& program)
{
    std::ifstream in(std::filesystem::path(EXPECTED_DIR) / (program + ".txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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
