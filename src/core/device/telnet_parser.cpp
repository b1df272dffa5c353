// Telnet byte stream: IAC commands, option negotiation and subnegotiation framing in both directions.

#include "device/telnet_parser.h"

using namespace telnet;

// Splits received bytes by a state that says where in a command the next byte falls, and builds
// the escaped form for sending. state_, verb_ and sub_ persist between Feed calls, so a command
// cut by a chunk boundary resumes with the next chunk. Payload bytes gather in sub_ until
// EndSubnegotiation hands it over; the Append functions write the framing that Feed undoes.
void TelnetParser::Reset()
{
    state_ = State::Data;
    verb_ = 0;
    sub_ = TelnetEvent();
}

void TelnetParser::EndSubnegotiation(std::vector<TelnetEvent>& events)
{
    events.push_back(std::move(sub_));
    // The move leaves option and truncated as they were, so a fresh event replaces sub_.
    sub_ = TelnetEvent();
}

void TelnetParser::Feed(const uint8_t* bytes, size_t size, std::vector<uint8_t>& data,
                        std::vector<TelnetEvent>& events)
{
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        switch (state_) {
        case State::Data:
            if (b == kIAC)
                state_ = State::Iac;
            else
                data.push_back(b);
            break;
        case State::Iac:
            if (b == kIAC) {
                // A doubled IAC is one data byte: 41 FF FF 42 yields 41 FF 42.
                data.push_back(kIAC);
                state_ = State::Data;
            } else if (b == kWILL || b == kWONT || b == kDO || b == kDONT) {
                verb_ = b;
                state_ = State::Negotiation;
            } else if (b == kSB) {
                state_ = State::SbOption;
            } else {
                // SE outside a subnegotiation is a command like any other: reported, then ignored.
                TelnetEvent e;
                e.kind = TelnetEvent::Kind::Command;
                e.verb = b;
                events.push_back(std::move(e));
                state_ = State::Data;
            }
            break;
        case State::Negotiation: {
            TelnetEvent e;
            e.kind = TelnetEvent::Kind::Negotiation;
            e.verb = verb_;
            e.option = b;
            events.push_back(std::move(e));
            state_ = State::Data;
            break;
        }
        case State::SbOption:
            sub_ = TelnetEvent();
            sub_.kind = TelnetEvent::Kind::Subnegotiation;
            sub_.option = b;
            state_ = State::Sb;
            break;
        case State::Sb:
            if (b == kIAC) {
                state_ = State::SbIac;
            } else if (sub_.payload.size() < kMaxPayload) {
                sub_.payload.push_back(b);
            } else {
                // Past kMaxPayload bytes are dropped but parsing goes on, so the closing IAC SE is
                // still found and the data after it stays in step.
                sub_.truncated = true;
            }
            break;
        case State::SbIac:
            if (b == kIAC) {
                if (sub_.payload.size() < kMaxPayload)
                    sub_.payload.push_back(kIAC);
                else
                    sub_.truncated = true;
                state_ = State::Sb;
            } else if (b == kSE) {
                EndSubnegotiation(events);
                state_ = State::Data;
            } else {
                // A command inside a subnegotiation: the peer lost its framing. The
                // subnegotiation ends here, cut, and the byte is taken as an IAC command.
                sub_.truncated = true;
                EndSubnegotiation(events);
                state_ = State::Iac;
                // Stepping back makes the loop read this byte again in state Iac: for IAC SB 44 1
                // IAC WILL 3, the cut event for option 44 comes first, then WILL 3 as a
                // negotiation. At i = 0 the unsigned index wraps, and ++i brings it back to 0.
                --i;
            }
            break;
        }
    }
}

void AppendTelnetData(std::vector<uint8_t>& out, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        out.push_back(data[i]);
        if (data[i] == kIAC)
            out.push_back(kIAC);
    }
}

void AppendTelnetNegotiation(std::vector<uint8_t>& out, uint8_t verb, uint8_t option)
{
    out.push_back(kIAC);
    out.push_back(verb);
    out.push_back(option);
}

void AppendTelnetSubnegotiation(std::vector<uint8_t>& out, uint8_t option, const std::vector<uint8_t>& payload)
{
    out.push_back(kIAC);
    out.push_back(kSB);
    out.push_back(option);
    // Only the payload is doubled; the framing IACs must stay single, or the peer would read them
    // as payload.
    AppendTelnetData(out, payload.data(), payload.size());
    out.push_back(kIAC);
    out.push_back(kSE);
}
