#pragma once
// Rfc2217ServerSession: the server end of a remote serial port for one client, as a state machine over bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/telnet_options.h"
#include "device/telnet_parser.h"

// The control lines of the port being served.
class Rfc2217Line {
public:
    virtual ~Rfc2217Line() = default;
    virtual void SetDTR(bool on) = 0;
    virtual void SetRTS(bool on) = 0;
    virtual bool DSR() = 0;
};

// Serves a port that runs the module's line and nothing else: a request for
// another speed, size, parity, stop size or flow control is answered with
// what the port runs, as the option prescribes for a value the server cannot
// set. DTR and RTS requests reach the line; DSR changes under the client's
// mask are reported. Every call appends what must be sent to out.
class Rfc2217ServerSession {
public:
    Rfc2217ServerSession(Rfc2217Line& line, std::string signature);

    void Start(std::vector<uint8_t>& out);
    // Bytes from the client: data for the port is appended to data, answers to out.
    void Receive(const uint8_t* bytes, size_t size, std::vector<uint8_t>& data, std::vector<uint8_t>& out);
    // Data from the port for the client, with its IAC bytes doubled.
    void SendData(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out);
    // Reports a DSR change the client's mask asks for.
    void PollModemState(std::vector<uint8_t>& out);

private:
    void HandleCommand(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out);
    void Reply(uint8_t code, const std::vector<uint8_t>& value, std::vector<uint8_t>& out);
    void SendModemState(uint8_t delta, std::vector<uint8_t>& out);
    uint8_t Control(uint8_t request);

    Rfc2217Line& line_;
    std::string signature_;
    TelnetParser parser_;
    TelnetOptions options_;
    std::vector<TelnetEvent> events_;
    uint8_t modemMask_ = 0;
    bool dtr_ = false, rts_ = false;
    bool lastDsr_ = false;
};
