// Telnet option negotiation for both ends of a connection.

#include "device/telnet_options.h"

#include "device/telnet_parser.h"

using namespace telnet;

// Tracks every option number separately for this end (local_) and for the peer (remote_), and
// appends replies to the caller's buffer. A request sets asked and sends the offer; the peer's
// verb then reaches Update through Receive, which pairs WILL and WONT with remote_ and DO and DONT
// with local_.
TelnetOptions::TelnetOptions(std::vector<uint8_t> local, std::vector<uint8_t> remote)
{
    for (uint8_t o : local)
        local_[o].allowed = true;
    for (uint8_t o : remote)
        remote_[o].allowed = true;
}

void TelnetOptions::RequestLocal(uint8_t option, std::vector<uint8_t>& out)
{
    State& s = local_[option];
    if (s.on || s.asked)
        return;
    s.allowed = true;
    s.asked = true;
    AppendTelnetNegotiation(out, kWILL, option);
}

void TelnetOptions::RequestRemote(uint8_t option, std::vector<uint8_t>& out)
{
    State& s = remote_[option];
    if (s.on || s.asked)
        return;
    s.allowed = true;
    s.asked = true;
    AppendTelnetNegotiation(out, kDO, option);
}

bool TelnetOptions::Update(State& s, bool peerWantsOn, uint8_t yes, uint8_t no, uint8_t option,
                           std::vector<uint8_t>& out)
{
    // Both values are saved before they change: asked marks this verb as the answer to our own
    // request, and was decides whether switching off needs an acknowledgement.
    const bool was = s.on;
    const bool asked = s.asked;
    s.asked = false;
    if (peerWantsOn) {
        if (s.on)
            return false;
        if (s.allowed) {
            s.on = true;
            s.refused = false;
            // After our DO, the peer's WILL is already the answer, so nothing is sent; an
            // unprompted WILL for an allowed option gets DO.
            if (!asked)
                AppendTelnetNegotiation(out, yes, option);
        } else {
            AppendTelnetNegotiation(out, no, option);
        }
    } else {
        s.on = false;
        if (asked)
            s.refused = true;
        // Only a change is acknowledged; a refusal of an option already off is not answered.
        if (was)
            AppendTelnetNegotiation(out, no, option);
    }
    return was != s.on;
}

bool TelnetOptions::Receive(uint8_t verb, uint8_t option, std::vector<uint8_t>& out)
{
    switch (verb) {
    case kWILL:
        return Update(remote_[option], true, kDO, kDONT, option, out);
    case kWONT:
        return Update(remote_[option], false, kDO, kDONT, option, out);
    case kDO:
        return Update(local_[option], true, kWILL, kWONT, option, out);
    case kDONT:
        return Update(local_[option], false, kWILL, kWONT, option, out);
    default:
        return false;
    }
}
