#pragma once
// CCommandTokenizer: splits a handed-over command line into words the way the hand-off receiver reads it.

#include <string>
#include <string_view>
#include <vector>

class CCommandTokenizer {
public:
    static constexpr size_t kMaxWord = 4095;

    explicit CCommandTokenizer(std::string_view text);

    // The next word, or the empty text at the end. Separators are the bytes
    // 1 to 32; a zero byte ends the text. Before a word, separators and any
    // stand-alone pair of double quotes are skipped. Inside a word a double
    // quote opens a stretch up to the next double quote (or the end) that may
    // hold separators; the quotes are dropped. Characters past kMaxWord are
    // read but not kept.
    std::string NextWord();

    // The files of a hand-off: every word after the first (the program's own
    // path), up to the first empty word.
    static std::vector<std::string> HandOffFiles(std::string_view text);

private:
    bool AtEnd() const { return pos_ >= text_.size() || text_[pos_] == '\0'; }
    bool IsSeparator(size_t at) const;

    std::string text_;
    size_t pos_ = 0;
};
