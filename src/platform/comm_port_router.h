#pragma once
// CommPortRouter: the one port the device link drives; each port number leads to the virtual module, a serial device or a remote port.

#include <atomic>
#include <functional>
#include <mutex>
#include <memory>

#include "device/comm_port.h"

class CommPortRouter : public CommPort {
public:
    using Factory = std::function<std::unique_ptr<CommPort>()>;

    // makeVirtual builds the virtual module's port (null: the virtual module is absent);
    // makeSerial builds the hardware port (null: SerialPortPosix); makeRemote the
    // port of "rfc2217://" locations (null: Rfc2217Port).
    explicit CommPortRouter(Factory makeVirtual, Factory makeSerial = nullptr, Factory makeRemote = nullptr);
    ~CommPortRouter() override;

    void SelectPort(int number) override;
    int SelectedPort() const override { return number_; }
    bool Open() override;
    bool OpenForSearch() override;
    void Close() override;
    bool IsOpen() const override;
    std::string ErrorText() const override;
    int LastErrorCode() const override;
    size_t Write(const uint8_t* data, size_t size) override;
    size_t BytesWaiting() override;
    bool ReadByte(uint8_t& byte) override;
    bool WaitForData(int timeoutMs) override;
    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    bool DSR() override;
    bool LineLost() override;
    bool LinesSettleAtOnce() const override { return active_ && active_->LinesSettleAtOnce(); }
    DeviceClock* LineClock() override { return active_ ? active_->LineClock() : nullptr; }
    void AttachChunkHandler(ChunkHandler handler) override;
    void DetachChunkHandler() override;
    void PollEvents() override;

    // The back end of the selected port (null before a port is selected or when it is absent).
    CommPort* Active() { return active_; }
    // The virtual module's port, built on first use (from any thread).
    CommPort* VirtualBackend();
    // The selected port leads to a serial or remote device (readable from any thread).
    bool HardwareSelected() const { return hardware_.load(); }

private:
    Factory makeVirtual_;
    Factory makeSerial_;
    Factory makeRemote_;
    std::unique_ptr<CommPort> virtual_;
    std::unique_ptr<CommPort> serial_;
    std::unique_ptr<CommPort> remote_;
    CommPort* active_ = nullptr;
    ChunkHandler handler_;
    int number_ = 0;
    std::atomic<bool> hardware_{false};
    std::mutex virtualMutex_;  // the lazy making of the virtual module's port
    std::string error_;
};
