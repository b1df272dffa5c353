// The client end of a remote serial port: negotiation, line settings, control lines and reported DSR.

#include "device/rfc2217_client.h"

#include "device/com_port_option.h"

using namespace telnet;
using namespace comport;

namespace {

// Turns the bytes of a connection into serial data and line state, and builds the bytes to send
// back. Start asks for the options; Receive parses what arrives and handles the events in order,
// sending the line settings once the COM port option is on. The replies are tallied in confirmed_,
// indexed by this enum, or leave a text in mismatch_, and Ready judges by both. Reported DSR is
// kept apart from that tally.
enum Setting { kBaud, kDataSize, kParity, kStopSize, kFlow, kSettings };

// Reads at most four bytes, most significant first: 00 00 70 80 gives 28800. A shorter vector
// yields a number from the bytes it has, so the caller checks the length first.
uint32_t BigEndian(const std::vector<uint8_t>& v, size_t from)
{
    uint32_t n = 0;
    for (size_t i = from; i < v.size() && i < from + 4; ++i)
        n = (n << 8) | v[i];
    return n;
}

} // namespace

Rfc2217Client::Rfc2217Client()
    : options_({kOptionBinary, kOptionSuppressGoAhead, kOptionComPort}, {kOptionBinary, kOptionSuppressGoAhead})
{
}

// Only options are requested here. The line settings wait until the server has agreed to the COM
// port option, which Receive notices.
void Rfc2217Client::Start(std::vector<uint8_t>& out)
{
    options_.RequestLocal(kOptionBinary, out);
    options_.RequestRemote(kOptionBinary, out);
    options_.RequestLocal(kOptionSuppressGoAhead, out);
    options_.RequestRemote(kOptionSuppressGoAhead, out);
    options_.RequestLocal(kOptionComPort, out);
}

// A mismatch is final: nothing clears mismatch_, so a later matching reply does not make the
// client ready.
bool Rfc2217Client::Ready() const
{
    if (!options_.LocalOn(kOptionComPort) || !mismatch_.empty())
        return false;
    for (bool c : confirmed_)
        if (!c)
            return false;
    return true;
}

void Rfc2217Client::Command(uint8_t code, const std::vector<uint8_t>& value, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> payload{code};
    payload.insert(payload.end(), value.begin(), value.end());
    AppendTelnetSubnegotiation(out, kOptionComPort, payload);
}

// The flag limits this to one sending per client, however many negotiations follow. The baud rate
// goes out as four bytes, high byte first, the order in which BigEndian reads the reply.
void Rfc2217Client::SendSettings(std::vector<uint8_t>& out)
{
    settingsSent_ = true;
    Command(kSetBaudRate,
            {static_cast<uint8_t>(kModuleBaud >> 24), static_cast<uint8_t>(kModuleBaud >> 16),
             static_cast<uint8_t>(kModuleBaud >> 8), static_cast<uint8_t>(kModuleBaud)},
            out);
    Command(kSetDataSize, {kModuleDataBits}, out);
    Command(kSetParity, {kParityNone}, out);
    Command(kSetStopSize, {kStopBitsOne}, out);
    Command(kSetControl, {kControlNoFlow}, out);
    // The DTR and RTS commands share their code with flow control, but their answers are not
    // counted, so Ready does not wait for them.
    Command(kSetControl, {kControlDtrOff}, out);
    Command(kSetControl, {kControlRtsOff}, out);
    Command(kSetLineStateMask, {0}, out);
    Command(kSetModemStateMask, {kModemDsr | kModemDeltaDsr}, out);
}

void Rfc2217Client::Receive(const uint8_t* bytes, size_t size, std::vector<uint8_t>& data, std::vector<uint8_t>& out)
{
    // The vector is a member reused between calls; it is emptied so that only events of these
    // bytes are handled.
    events_.clear();
    parser_.Feed(bytes, size, data, events_);
    for (const TelnetEvent& e : events_) {
        if (e.kind == TelnetEvent::Kind::Negotiation) {
            options_.Receive(e.verb, e.option, out);
            // Tested after each negotiation, so the settings follow directly on the answer that
            // switched the option on, within the same call.
            if (options_.LocalOn(kOptionComPort) && !settingsSent_)
                SendSettings(out);
        } else if (e.kind == TelnetEvent::Kind::Subnegotiation && e.option == kOptionComPort &&
                   !e.payload.empty() && !e.truncated) {
            HandleReply(e);
        }
    }
}

// Keeps only the first difference, as in "9600 baud instead of 28800". The index must stay below
// kSettings, which is the size of confirmed_.
void Rfc2217Client::Confirm(int which, uint32_t got, uint32_t wanted, const char* unit)
{
    if (got == wanted) {
        confirmed_[which] = true;
    } else if (mismatch_.empty()) {
        mismatch_ = std::to_string(got) + " " + unit + " instead of " + std::to_string(wanted);
    }
}

void Rfc2217Client::HandleReply(const TelnetEvent& e)
{
    const uint8_t code = e.payload[0];
    const bool hasValue = e.payload.size() >= 2;
    const uint8_t value = hasValue ? e.payload[1] : 0;
    switch (code) {
    case kServerOffset + kSetBaudRate:
        // One code byte and four bytes of rate; a shorter reply is ignored and leaves the rate
        // unconfirmed.
        if (e.payload.size() >= 5)
            Confirm(kBaud, BigEndian(e.payload, 1), kModuleBaud, "baud");
        break;
    case kServerOffset + kSetDataSize:
        if (hasValue)
            Confirm(kDataSize, value, kModuleDataBits, "data bits");
        break;
    case kServerOffset + kSetParity:
        if (hasValue)
            Confirm(kParity, value, kParityNone, "(parity code)");
        break;
    case kServerOffset + kSetStopSize:
        if (hasValue)
            Confirm(kStopSize, value, kStopBitsOne, "(stop bits code)");
        break;
    case kServerOffset + kSetControl:
        // The answers to DTR and RTS changes say nothing about flow control.
        if (hasValue && value <= kControlHardware)
            Confirm(kFlow, value, kControlNoFlow, "(flow control code)");
        break;
    case kServerOffset + kNotifyModemState:
        if (hasValue) {
            // Only the state bit counts; the delta bit is not looked at. The second flag tells a
            // DSR reported as off from one not yet reported.
            dsr_ = (value & kModemDsr) != 0;
            modemStateSeen_ = true;
        }
        break;
    default:
        break;
    }
}

void Rfc2217Client::SendData(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out)
{
    AppendTelnetData(out, bytes, size);
}

void Rfc2217Client::SetDTR(bool on, std::vector<uint8_t>& out)
{
    Command(kSetControl, {on ? kControlDtrOn : kControlDtrOff}, out);
}

void Rfc2217Client::SetRTS(bool on, std::vector<uint8_t>& out)
{
    Command(kSetControl, {on ? kControlRtsOn : kControlRtsOff}, out);
    // The module's cable loops RTS to DSR, and the line test reads DSR 200 ms
    // later. A server may look at its modem lines only now and then (ser2net
    // about once a second), but reports them when the mask is set: setting it
    // again right behind the change asks for the state that follows it.
    Command(kSetModemStateMask, {kModemDsr | kModemDeltaDsr}, out);
}
