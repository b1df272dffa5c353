// The server end of a remote serial port: answers the COM-PORT-OPTION for a port fixed at the module's line.

#include "device/rfc2217_server_session.h"

#include "device/com_port_option.h"

using namespace telnet;
using namespace comport;

// Serves a line with fixed settings: a request for another baud rate or format is answered with
// the module's own values, while DTR and RTS changes are passed on to the line. Receive parses the
// client's bytes, answers negotiations and commands in order, and then polls DSR. The last DSR
// read, lastDsr_, and the client's mask, modemMask_, decide together whether a change is reported.
Rfc2217ServerSession::Rfc2217ServerSession(Rfc2217Line& line, std::string signature)
    : line_(line), signature_(std::move(signature)),
      options_({kOptionBinary, kOptionSuppressGoAhead}, {kOptionBinary, kOptionSuppressGoAhead, kOptionComPort})
{
}

// The DSR read here is the baseline for PollModemState, which reports a difference from it rather
// than the state at the start.
void Rfc2217ServerSession::Start(std::vector<uint8_t>& out)
{
    options_.RequestLocal(kOptionBinary, out);
    options_.RequestRemote(kOptionBinary, out);
    options_.RequestLocal(kOptionSuppressGoAhead, out);
    options_.RequestRemote(kOptionSuppressGoAhead, out);
    options_.RequestRemote(kOptionComPort, out);
    lastDsr_ = line_.DSR();
}

void Rfc2217ServerSession::Receive(const uint8_t* bytes, size_t size, std::vector<uint8_t>& data,
                                   std::vector<uint8_t>& out)
{
    events_.clear();
    parser_.Feed(bytes, size, data, events_);
    for (const TelnetEvent& e : events_) {
        // Commands are handled only while the COM port option is on at the client's side; before
        // that, and when truncated or empty, they are dropped without an answer.
        if (e.kind == TelnetEvent::Kind::Negotiation)
            options_.Receive(e.verb, e.option, out);
        else if (e.kind == TelnetEvent::Kind::Subnegotiation && e.option == kOptionComPort && !e.truncated &&
                 !e.payload.empty() && options_.RemoteOn(kOptionComPort))
            HandleCommand(e.payload, out);
    }
    // Polling after the commands lets a DSR change that they caused, such as one following RTS, go
    // out with the same answers if the line already shows it.
    PollModemState(out);
}

void Rfc2217ServerSession::SendData(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out)
{
    AppendTelnetData(out, bytes, size);
}

// An answer carries the command's code plus kServerOffset, which is how the client tells replies
// apart in HandleReply.
void Rfc2217ServerSession::Reply(uint8_t code, const std::vector<uint8_t>& value, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> payload{static_cast<uint8_t>(code + kServerOffset)};
    payload.insert(payload.end(), value.begin(), value.end());
    AppendTelnetSubnegotiation(out, kOptionComPort, payload);
}

// Carries out a control request and returns the value to answer with. The two state queries are
// answered from dtr_ and rts_, the levels last set through this session, not by reading the line.
uint8_t Rfc2217ServerSession::Control(uint8_t request)
{
    switch (request) {
    case kControlDtrOn:
    case kControlDtrOff:
        dtr_ = request == kControlDtrOn;
        line_.SetDTR(dtr_);
        return request;
    case kControlRtsOn:
    case kControlRtsOff:
        rts_ = request == kControlRtsOn;
        line_.SetRTS(rts_);
        return request;
    case kControlRequestDtr:
        return dtr_ ? kControlDtrOn : kControlDtrOff;
    case kControlRequestRts:
        return rts_ ? kControlRtsOn : kControlRtsOff;
    case kControlRequestBreak:
    case kControlRequestBreak + 1:
    case kControlBreakOff:
        // The module's line knows no break.
        return kControlBreakOff;
    default:
        // Flow control, outbound (0 to 3) or inbound (13 and up): the line runs none.
        return request >= kControlRequestInboundFlow ? kControlInboundNoFlow : kControlNoFlow;
    }
}

void Rfc2217ServerSession::HandleCommand(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out)
{
    const uint8_t code = payload[0];
    const uint8_t value = payload.size() >= 2 ? payload[1] : 0;
    switch (code) {
    case kSignature:
        Reply(kSignature, std::vector<uint8_t>(signature_.begin(), signature_.end()), out);
        break;
    case kSetBaudRate:
        // The requested rate is not examined. A client that asked for 9600 is told 28800 and can
        // see the difference for itself.
        Reply(kSetBaudRate,
              {static_cast<uint8_t>(kModuleBaud >> 24), static_cast<uint8_t>(kModuleBaud >> 16),
               static_cast<uint8_t>(kModuleBaud >> 8), static_cast<uint8_t>(kModuleBaud)},
              out);
        break;
    case kSetDataSize:
        Reply(kSetDataSize, {kModuleDataBits}, out);
        break;
    case kSetParity:
        Reply(kSetParity, {kParityNone}, out);
        break;
    case kSetStopSize:
        Reply(kSetStopSize, {kStopBitsOne}, out);
        break;
    case kSetControl:
        // A request without its value byte gets no answer; the substitute 0 would otherwise reach
        // Control as a flow control request.
        if (payload.size() >= 2)
            Reply(kSetControl, {Control(value)}, out);
        break;
    case kSetLineStateMask:
        Reply(kSetLineStateMask, {value}, out);
        break;
    case kSetModemStateMask:
        // The mask must be stored before SendModemState runs, since that filters with it. A mask
        // of 0 therefore ends the notifications, including the immediate one.
        modemMask_ = value;
        Reply(kSetModemStateMask, {value}, out);
        // The client learns the state in force at once, not only its next change.
        SendModemState(0, out);
        break;
    case kPurgeData:
        Reply(kPurgeData, {value}, out);
        break;
    default:
        // Suspend, resume and anything unknown need no answer.
        break;
    }
}

// Reads DSR afresh and makes it the new baseline, even when the mask is 0 and nothing is sent.
// With only the DSR bit in the mask, the delta bit is stripped from the report.
void Rfc2217ServerSession::SendModemState(uint8_t delta, std::vector<uint8_t>& out)
{
    lastDsr_ = line_.DSR();
    const uint8_t state = static_cast<uint8_t>(((lastDsr_ ? kModemDsr : 0) | delta) & modemMask_);
    if (modemMask_ != 0)
        Reply(kNotifyModemState, {state}, out);
}

void Rfc2217ServerSession::PollModemState(std::vector<uint8_t>& out)
{
    // While the mask has neither DSR bit, the baseline stays as it is, so a change is not lost: it
    // is reported by a later poll or covered by the state sent when the mask is set.
    if (line_.DSR() != lastDsr_ && (modemMask_ & (kModemDsr | kModemDeltaDsr)) != 0)
        SendModemState(kModemDeltaDsr, out);
}
