#pragma once
// SerialPortQt: a hardware serial port behind CommPort, over QSerialPort, configured for the module's line.

#include <QObject>
#include <QSerialPort>

#include <memory>

#include "device/comm_port.h"

class SerialPortQt : public QObject, public CommPort {
    Q_OBJECT
public:
    SerialPortQt();
    ~SerialPortQt() override;

    void SelectPort(int number) override { number_ = number; }
    int SelectedPort() const override { return number_; }
    // Resolves the port number through the process-wide port list and opens that device
    // at 28800 baud 8N1, no flow control, DTR and RTS off, HUPCL cleared, asking the driver
    // for low latency. A device the user may not open gives LastErrorCode() EACCES.
    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    std::string ErrorText() const override { return error_; }
    int LastErrorCode() const override { return errorCode_; }

    size_t Write(const uint8_t* data, size_t size) override;
    size_t BytesWaiting() override;
    bool ReadByte(uint8_t& byte) override;
    bool WaitForData(int timeoutMs) override;

    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    bool DSR() override;
    bool LineLost() override;

    void AttachChunkHandler(ChunkHandler handler) override;
    void DetachChunkHandler() override;
    void PollEvents() override;

    // Opens a device by its system location (used by Open and by tests with a pseudo terminal).
    bool OpenLocation(const std::string& location);
    // The trace level of the port's own lines; below 0 (the default) the settings record's.
    void SetTraceLevel(int level) { traceLevel_ = level; }

private:
    void DeliverChunks();
    void RequestLowLatency(const std::string& location);
    void KeepLinesAtClose(const std::string& location);
    void NoteError();
    bool Trace() const;

    QSerialPort port_;
    int number_ = 0;
    std::string error_;
    int errorCode_ = 0;
    ChunkHandler handler_;
    int traceLevel_ = -1;
};
