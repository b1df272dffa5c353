// The text and stream send-file slots.

#include "device/input_slots.h"

#ifndef _WIN32
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

// Feeds a program's terminal requests one byte at a time from a text or a stream. ReadNextByte
// asks the subclass's NextByte until that reports the end; from then on the source is not touched
// again and each request is passed to the watch, if one is set.
bool InputSlot::ReadNextByte(unsigned char& byte)
{
    if (!ended_) {
        switch (NextByte(byte)) {
        case Next::Byte:
            return true;
        case Next::NotYet:
            return false;
        case Next::End:
            ended_ = true;
            break;
        }
    }
    // Reached by the request that finds the end as well as by later ones.
    if (watch_)
        watch_->AskedAfterEnd(InputWaitWatch::NowMs());
    return false;
}

InputSlot::Next TextInputSlot::NextByte(unsigned char& byte)
{
    if (pos_ >= text_.size())
        return Next::End;
    byte = static_cast<unsigned char>(text_[pos_++]);
    return Next::Byte;
}

InputSlot::Next StreamInputSlot::NextByte(unsigned char& byte)
{
    if (!stream_)
        return Next::End;
#ifdef _WIN32
    int c = std::fgetc(stream_);
    if (c == EOF)
        return Next::End;
    byte = static_cast<unsigned char>(c);
    return Next::Byte;
#else
    // Unbuffered reads of the descriptor: the stream's own buffer is never filled.
    const int fd = ::fileno(stream_);
    pollfd in{fd, POLLIN, 0};
    // A timeout of 0 makes poll return at once; a failed poll also counts as no byte yet.
    if (::poll(&in, 1, 0) <= 0)
        return Next::NotYet;
    // A hang-up or error must go on to read, whose result then tells a last byte from the end.
    if (!(in.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
        return Next::NotYet;
    unsigned char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) {
        byte = c;
        return Next::Byte;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return Next::NotYet;
    return Next::End;  // end of the stream, or a read that failed for good
#endif
}

std::string UnescapeInputText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case 'n': out += '\n'; i++; break;
        case 'r': out += '\r'; i++; break;
        case 't': out += '\t'; i++; break;
        case '\\': out += '\\'; i++; break;
        // Only the backslash is written and i stays on it, so the next round copies the character
        // after it: \q remains \q.
        default: out += '\\'; break;
        }
    }
    return out;
}
