#pragma once
// Rfc2217Port: a serial port on another machine, reached over TCP with the COM-PORT-OPTION of Telnet.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "device/comm_port.h"
#include "device/rfc2217_client.h"

// The socket is a plain POSIX one, not a QTcpSocket: the device link drives its
// port from whichever thread holds the link (a build job's worker or the
// window's thread) and from the command line without an event loop, and a
// QTcpSocket belongs to the thread that made it. poll() has no such tie, and
// its failures are errno codes, which go into the link's errors as a serial
// port's do.
//
// A connection that breaks counts as bytes waiting that cannot be read, so a
// wait on it ends at once with a read error instead of running to its time-out.
class Rfc2217Port : public CommPort {
public:
    // Time for the connection and for the server to take the line settings.
    static constexpr int kConnectTimeoutMs = 5000;
    // Time for the connection when a port search tries the port: a host that
    // is there answers within a round trip, or after one lost first packet
    // (sent again after 1 s); an unreachable one would cost the search the
    // full time on every search.
    static constexpr int kSearchConnectTimeoutMs = 1500;
    // Time for the whole open when a port search tries the port: the
    // connection and the server taking the line settings. A live server
    // answers the negotiation within a few round trips (over loopback the
    // virtual module's server in under a millisecond, ser2net, which opens
    // its device first, in about 45 ms); this leaves a lost first packet, a
    // lost segment's resend and slow links room, while a server that accepts
    // and then stays silent no longer costs every search kConnectTimeoutMs.
    static constexpr int kSearchOpenTimeoutMs = 2500;
    static constexpr int kWriteTimeoutMs = 4000;

    Rfc2217Port();
    ~Rfc2217Port() override;

    void SelectPort(int number) override { number_ = number; }
    int SelectedPort() const override { return number_; }
    // Resolves the port number through the process-wide port list and connects to that location.
    bool Open() override;
    bool OpenForSearch() override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    std::string ErrorText() const override { return error_; }
    int LastErrorCode() const override { return errorCode_; }

    size_t Write(const uint8_t* data, size_t size) override;
    size_t BytesWaiting() override;
    bool ReadByte(uint8_t& byte) override;
    bool WaitForData(int timeoutMs) override;

    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    bool DSR() override;

    void AttachChunkHandler(ChunkHandler handler) override;
    void DetachChunkHandler() override;
    void PollEvents() override;

    // Connects to "rfc2217://host:port" (used by Open and by tests), giving
    // the connection itself at most connectLimitMs and the connection with
    // the negotiation together at most openLimitMs.
    bool OpenLocation(const std::string& location, int connectLimitMs = kConnectTimeoutMs,
                      int openLimitMs = kConnectTimeoutMs);

private:
    bool OpenSelected(int connectLimitMs, int openLimitMs);
    // Reads what the socket holds, waiting up to timeoutMs for data bytes; false when none came.
    bool Pump(int timeoutMs);
    bool SendRaw(const std::vector<uint8_t>& bytes);
    void Fail(int code, const std::string& why);
    void Deliver();

    int number_ = 0;
    int fd_ = -1;
    bool broken_ = false;
    bool negotiating_ = false;
    std::string peer_;
    std::unique_ptr<Rfc2217Client> client_;
    std::deque<uint8_t> received_;
    std::vector<uint8_t> data_, answer_;
    std::string error_;
    int errorCode_ = 0;
    ChunkHandler handler_;
};
