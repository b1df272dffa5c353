/*
 * Copies the command line and reads it front to back, one word per call, with the position as the
 * only state that moves. Since an empty word also means the end, the hand-off reader stops at the
 * first one.
 */
#include "app/ccommand_tokenizer.h"

CCommandTokenizer::CCommandTokenizer(std::string_view text) : text_(text) {}

bool CCommandTokenizer::IsSeparator(size_t at) const
{
    const auto c = static_cast<unsigned char>(text_[at]);
    return c >= 1 && c <= 32;
}

std::string CCommandTokenizer::NextWord()
{
    // Skip separators and empty quoted words ("" followed by a separator or the end).
    for (;;) {
        if (AtEnd())
            return {};
        if (IsSeparator(pos_)) {
            ++pos_;
            continue;
        }
        // Skipped because returning it would look like the end: a "" b gives a, then b.
        if (text_[pos_] == '"' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"' &&
            (pos_ + 2 >= text_.size() || text_[pos_ + 2] == '\0' || IsSeparator(pos_ + 2))) {
            pos_ += 2;
            continue;
        }
        break;
    }

    std::string word;
    bool quoted = false;
    while (!AtEnd()) {
        const char c = text_[pos_];
        // Quotes may open mid-word and do not end it: a"b c"d is the one word ab cd.
        if (c == '"') {
            quoted = !quoted;
            ++pos_;
            continue;
        }
        if (!quoted && IsSeparator(pos_))
            break;
        if (word.size() < kMaxWord)
            word += c;
        ++pos_;
    }
    return word;
}

std::vector<std::string> CCommandTokenizer::HandOffFiles(std::string_view text)
{
    CCommandTokenizer tok(text);
    std::vector<std::string> files;
    tok.NextWord();  // the program's own path
    for (;;) {
        std::string w = tok.NextWord();
        if (w.empty())
            break;
        files.push_back(std::move(w));
    }
    return files;
}
