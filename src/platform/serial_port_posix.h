#pragma once
// SerialPortPosix: a hardware serial port behind CommPort, on the device's file descriptor, set up for the module's line.

#include <cstdint>
#include <deque>
#include <string>

#include "device/comm_port.h"

// The port is a plain descriptor driven with poll() and termios, not a
// QSerialPort: the window's build jobs open and drive it on their worker
// thread, the window's thread goes on with it when a job ends (its receive
// timer, the debugger, the terminal), and the command line drives it with no
// event loop. A QSerialPort belongs to the thread that made it, and the socket
// notifiers it makes at open belong to that thread's event loop, so used in
// turn from two threads it warns, and its received bytes stop arriving once
// the job's thread has ended. A descriptor has no such tie; the port is still
// used by one thread at a time (a job's worker or the window's thread).
//
// Every member runs on whichever thread holds the link at the time.
class SerialPortPosix : public CommPort {
public:
    // A write that cannot proceed for this long returns short.
    static constexpr int kWriteTimeoutMs = 4000;
    static constexpr unsigned kBaud = 28800;

    SerialPortPosix() = default;
    ~SerialPortPosix() override;
    SerialPortPosix(const SerialPortPosix&) = delete;
    SerialPortPosix& operator=(const SerialPortPosix&) = delete;

    void SelectPort(int number) override { number_ = number; }
    int SelectedPort() const override { return number_; }
    // Resolves the port number through the process-wide port list and opens that device
    // at 28800 baud 8N1, no flow control, DTR and RTS off, HUPCL cleared, asking the driver
    // for low latency. A device the user may not open gives LastErrorCode() EACCES; one
    // another program holds, EBUSY.
    bool Open() override;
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
    // The device went away (a USB adapter pulled out): its reads fail or it hung up.
    bool LineLost() override { return fd_ >= 0 && lost_; }

    void AttachChunkHandler(ChunkHandler handler) override;
    void DetachChunkHandler() override;
    void PollEvents() override;

    // Opens a device by its system location (used by Open and by tests with a pseudo terminal).
    bool OpenLocation(const std::string& location);
    // The trace level of the port's own lines; below 0 (the default) the settings record's.
    void SetTraceLevel(int level) { traceLevel_ = level; }

private:
    bool SetUpLine();
    void SetLine(int line, bool on);
    // Reads what the driver holds, waiting up to timeoutMs for a first byte; false when none came.
    bool Pump(int timeoutMs);
    void Deliver();
    void Fail(int code, const std::string& why);
    void RequestLowLatency(const std::string& location);
    bool Trace() const;

    int number_ = 0;
    int fd_ = -1;
    bool lost_ = false;
    std::string location_;
    std::deque<uint8_t> received_;
    std::string error_;
    int errorCode_ = 0;
    ChunkHandler handler_;
    int traceLevel_ = -1;
};
