#pragma once
// The resident compiler's wire format: the request a compile sends and the reader of the reply.

#include <cstdint>
#include <string>
#include <vector>

// A request carries exactly what the one-shot command line carries: the
// working folder and the arguments after the program. Numbers are
// big-endian: "CVJ1", u32 count, then count strings (u32 length, UTF-8).
std::string EncodeResidentRequest(const std::string& workingFolder, const std::vector<std::string>& arguments);

// Reads the server's reply as it comes: any number of 'W' (the server lives
// and works), then 'R' i32 exit-status u32 length output, or 'X' u32 length
// reason when the server did not compile the request.
class ResidentReplyReader {
public:
    enum class State { Waiting, Compiled, Refused, Malformed };

    // Feeds the bytes that arrived; returns the state after them. Bytes after
    // a finished reply make it malformed.
    State Feed(const char* data, size_t size);
    State Feed(const std::string& bytes) { return Feed(bytes.data(), bytes.size()); }

    State state() const { return state_; }
    int exitStatus() const { return exitStatus_; }
    // The compiler's output (Compiled) or the server's reason (Refused).
    const std::string& text() const { return text_; }

    // The largest output or reason accepted; a longer one is malformed.
    static constexpr uint32_t kMaxText = 64u * 1024 * 1024;

private:
    State state_ = State::Waiting;
    char kind_ = 0;       // 'R' or 'X' once the reply has begun
    std::string head_;    // the numbers after the kind byte, as they come
    uint32_t length_ = 0;
    int exitStatus_ = 0;
    std::string text_;
};
