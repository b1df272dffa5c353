#pragma once
// TelnetParser: splits the bytes of a Telnet connection into data, option negotiations and subnegotiations.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace telnet {

inline constexpr uint8_t kIAC = 255;
inline constexpr uint8_t kDONT = 254;
inline constexpr uint8_t kDO = 253;
inline constexpr uint8_t kWONT = 252;
inline constexpr uint8_t kWILL = 251;
inline constexpr uint8_t kSB = 250;
inline constexpr uint8_t kSE = 240;

inline constexpr uint8_t kOptionBinary = 0;
inline constexpr uint8_t kOptionSuppressGoAhead = 3;
inline constexpr uint8_t kOptionComPort = 44;

} // namespace telnet

// One thing a peer said beside its data.
struct TelnetEvent {
    enum class Kind {
        Negotiation,     // verb is WILL, WONT, DO or DONT; option the option
        Subnegotiation,  // option, then payload (IAC IAC already undone)
        Command,         // any other IAC command (NOP, AYT, GA, ...): verb is its byte
    };
    Kind kind = Kind::Command;
    uint8_t verb = 0;
    uint8_t option = 0;
    std::vector<uint8_t> payload;
    // The subnegotiation was longer than kMaxPayload; the excess was dropped.
    bool truncated = false;
};

// A pure state machine over received bytes: any byte sequence, split anywhere,
// gives the same data and events, and no input makes it hold more than
// kMaxPayload bytes of a subnegotiation.
class TelnetParser {
public:
    // Longer than any COM-PORT-OPTION subnegotiation (a signature text at most).
    static constexpr size_t kMaxPayload = 255;

    // Data bytes are appended to data, everything else to events, in order.
    void Feed(const uint8_t* bytes, size_t size, std::vector<uint8_t>& data, std::vector<TelnetEvent>& events);
    void Reset();

private:
    enum class State { Data, Iac, Negotiation, SbOption, Sb, SbIac };
    void EndSubnegotiation(std::vector<TelnetEvent>& events);

    State state_ = State::Data;
    uint8_t verb_ = 0;
    TelnetEvent sub_;
};

// The sending side: data with every IAC doubled, negotiations and subnegotiations.
void AppendTelnetData(std::vector<uint8_t>& out, const uint8_t* data, size_t size);
void AppendTelnetNegotiation(std::vector<uint8_t>& out, uint8_t verb, uint8_t option);
void AppendTelnetSubnegotiation(std::vector<uint8_t>& out, uint8_t option, const std::vector<uint8_t>& payload);
