// Finding a source file's class and package root from its package clause.
#include "source_program.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The cast matters: isalpha is undefined for negative values, which bytes above 127 become where
// char is signed.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Index of the next character that is neither white space nor in a comment.
size_t SkipBlanksAndComments(const std::string& s, size_t i)
{
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            const size_t end = s.find('\n', i);
            i = end == std::string::npos ? s.size() : end + 1;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            // A comment that is never closed swallows the rest of the text, so the caller sees the
            // end of the text.
            i = end == std::string::npos ? s.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

} // namespace

std::string PackageOfSourceText(const std::string& text)
{
    // Steps over a UTF-8 byte order mark, which would otherwise hide the clause.
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    i = SkipBlanksAndComments(text, i);
    // The character after the keyword is checked too, so a word such as "packages" does not count
    // as a clause.
    if (text.compare(i, 7, "package") != 0 || (i + 7 < text.size() && IsIdentifierPart(text[i + 7])))
        return "";
    std::string name;
    i += 7;
    for (;;) {
        i = SkipBlanksAndComments(text, i);
        if (i >= text.size() || !IsIdentifierStart(text[i]))
            return "";
        while (i < text.size() && IsIdentifierPart(text[i]))
            name += text[i++];
        i = SkipBlanksAndComments(text, i);
        if (i < text.size() && text[i] == ';')
            return name;
        if (i >= text.size() || text[i] != '.')
            return "";
        name += '.';
        ++i;
    }
}

SourceProgram ProgramOfSource(const std::string& sourcePath)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::absolute(sourcePath).lexically_normal();
    SourceProgram program{source.parent_path().string(), source.stem().string()};
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty, so it is treated as having no package.
    text << in.rdbuf();
    const std::string package = PackageOfSourceText(text.str());
    if (package.empty())
        return program;
    std::vector<std::string> parts;
    std::stringstream names(package);
    for (std::string part; std::getline(names, part, '.');)
        parts.push_back(part);
    fs::path root = source.parent_path();
    // Compares from the innermost name outwards: for /w/app/util/Main.java in package app.util,
    // "util" and then "app" match, which leaves root /w and class "app/util/Main".
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (root.filename().string() != *part || root == root.root_path())
            return program;  // the folders do not spell the package: keep the file's own
        root = root.parent_path();
    }
    std::string className;
    for (const std::string& part : parts)
        className += part + "/";
    return {root.string(), className + source.stem().string()};
}
