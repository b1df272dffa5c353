// Splitting and writing class path texts.
#include "app/class_path.h"

// Splits a class path text into folders and writes one folder back as a piece of such a text. The
// splitter walks an index from separator to separator, and a quoted piece may hold separators.
// ClassPathEntry adds the quotes that the splitter takes off again, so `a;b` is written as `"a;b"`
// and read back as one folder.
std::vector<std::string> SplitClassPath(const std::string& classPath)
{
    std::vector<std::string> folders;
    size_t i = 0;
    while (i <= classPath.size()) {
        std::string piece;
        if (i < classPath.size() && classPath[i] == '"') {
            const size_t close = classPath.find('"', i + 1);
            if (close != std::string::npos) {
                piece = classPath.substr(i + 1, close - i - 1);
                i = close + 1;
                // Up to the next separator; anything between the quote and it belongs to the piece.
                const size_t end = classPath.find(';', i);
                piece += classPath.substr(i, (end == std::string::npos ? classPath.size() : end) - i);
                // One past the size ends the loop when no separator is left.
                i = end == std::string::npos ? classPath.size() + 1 : end + 1;
                if (!piece.empty())
                    folders.push_back(piece);
                continue;
            }
        }
        // A piece whose opening quote is never closed also lands here: it is split at the next
        // separator and keeps its quote.
        size_t end = classPath.find(';', i);
        if (end == std::string::npos)
            end = classPath.size();
        piece = classPath.substr(i, end - i);
        if (!piece.empty())
            folders.push_back(piece);
        i = end + 1;
    }
    return folders;
}

std::string ClassPathEntry(const std::string& folder)
{
    if (folder.find(';') == std::string::npos)
        return folder;
    return "\"" + folder + "\"";
}
