// The resident compiler's request encoding and reply reader.

#include "resident_protocol.h"

#include <algorithm>

namespace {

// Encodes a compile request as one byte string and reads the reply piece by piece. The reader
// keeps kind, head and text between calls to Feed, so a reply may be split at any byte, even
// inside a number.
void PutU32(std::string& out, uint32_t v)
{
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

uint32_t GetU32(const std::string& s, size_t at)
{
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over
    // the higher bits.
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

}  // namespace

std::string EncodeResidentRequest(const std::string& workingFolder, const std::vector<std::string>& arguments)
{
    std::string out = "CVJ1";
    // The working folder travels as the first string, hence the one extra: two arguments give a
    // count of 3.
    PutU32(out, static_cast<uint32_t>(arguments.size() + 1));
    PutU32(out, static_cast<uint32_t>(workingFolder.size()));
    out += workingFolder;
    for (const std::string& a : arguments) {
        PutU32(out, static_cast<uint32_t>(a.size()));
        out += a;
    }
    return out;
}

ResidentReplyReader::State ResidentReplyReader::Feed(const char* data, size_t size)
{
    for (size_t i = 0; i < size && state_ != State::Malformed; ++i) {
        const char c = data[i];
        if (state_ != State::Waiting) {
            state_ = State::Malformed;
            break;
        }
        if (kind_ == 0) {
            if (c == 'R' || c == 'X')
                kind_ = c;
            else if (c != 'W')
                state_ = State::Malformed;
            continue;
        }
        const size_t headSize = kind_ == 'R' ? 8 : 4;
        if (head_.size() < headSize) {
            head_ += c;
            if (head_.size() == headSize) {
                if (kind_ == 'R')
                    exitStatus_ = static_cast<int32_t>(GetU32(head_, 0));
                // The length is the last number of either head: at byte 4 after the exit status
                // for 'R', at byte 0 for 'X'. A length of zero must finish the reply here, since
                // no text byte will follow to do it.
                length_ = GetU32(head_, headSize - 4);
                if (length_ > kMaxText)
                    state_ = State::Malformed;
                else if (length_ == 0)
                    state_ = kind_ == 'R' ? State::Compiled : State::Refused;
            }
            continue;
        }
        // The text: take what is there in one piece.
        const size_t take = std::min<size_t>(size - i, length_ - text_.size());
        text_.append(data + i, take);
        // The loop adds the last step itself. With length 10, 4 bytes held and 9 left, 6 are taken
        // and i moves by 5; the 3 bytes left over then make the reply malformed.
        i += take - 1;
        if (text_.size() == length_)
            state_ = kind_ == 'R' ? State::Compiled : State::Refused;
    }
    return state_;
}
