#pragma once
// Rfc2217Client: the client end of a remote serial port, as a state machine over the bytes of its connection.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/telnet_options.h"
#include "device/telnet_parser.h"

// Negotiates binary transmission and the COM-PORT-OPTION, asks the far port
// for the module's line (28800 baud, 8 data bits, no parity, one stop bit, no
// flow control, DTR and RTS off) and for DSR changes, and keeps the DSR the
// server reports. Every call appends what must be sent to out; no socket here.
class Rfc2217Client {
public:
    Rfc2217Client();

    // The opening requests.
    void Start(std::vector<uint8_t>& out);
    // Bytes from the server: its data is appended to data, answers to out.
    void Receive(const uint8_t* bytes, size_t size, std::vector<uint8_t>& data, std::vector<uint8_t>& out);
    // Data for the far port, with its IAC bytes doubled.
    void SendData(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out);
    void SetDTR(bool on, std::vector<uint8_t>& out);
    void SetRTS(bool on, std::vector<uint8_t>& out);

    // The server took the option and confirmed every line setting as asked.
    bool Ready() const;
    // The server refused the COM-PORT-OPTION (it offers no remote serial port).
    bool Refused() const { return options_.LocalRefused(telnet::kOptionComPort); }
    // A line setting the server answered with another value ("9600 baud"); empty when none.
    const std::string& Mismatch() const { return mismatch_; }
    // The DSR of the far port, as the server last reported it (off until it does).
    bool Dsr() const { return dsr_; }
    bool ModemStateSeen() const { return modemStateSeen_; }

private:
    void SendSettings(std::vector<uint8_t>& out);
    void Command(uint8_t code, const std::vector<uint8_t>& value, std::vector<uint8_t>& out);
    void HandleReply(const TelnetEvent& e);
    void Confirm(int which, uint32_t got, uint32_t wanted, const char* unit);

    TelnetParser parser_;
    TelnetOptions options_;
    std::vector<TelnetEvent> events_;
    bool settingsSent_ = false;
    // Baud rate, data size, parity, stop size, flow control.
    bool confirmed_[5] = {};
    std::string mismatch_;
    bool dsr_ = false;
    bool modemStateSeen_ = false;
};
