/*
 * Passes port calls straight through to a wrapped CommPort, which holds the line state such as the
 * selected port and whether it is open. A subclass overrides just the calls it cares about and
 * reaches the real port through Inner().
 */
#pragma once
// ForwardingPort: a port that hands every call to another, for test ports that watch or change only a few of them.

#include <memory>
#include <string>

#include "device/comm_port.h"

class ForwardingPort : public CommPort {
public:
    // Borrows the port: owned_ stays null, so the caller must keep inner alive as long as this
    // object.
    explicit ForwardingPort(CommPort& inner) : inner_(inner) {}
    // Takes ownership of a port that must not be null. The reference binds through owned_, because
    // the parameter is already empty after the move.
    explicit ForwardingPort(std::unique_ptr<CommPort> owned) : owned_(std::move(owned)), inner_(*owned_) {}
    CommPort& Inner() { return inner_; }

    void SelectPort(int number) override { inner_.SelectPort(number); }
    int SelectedPort() const override { return inner_.SelectedPort(); }
    bool Open() override { return inner_.Open(); }
    void Close() override { inner_.Close(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    std::string ErrorText() const override { return inner_.ErrorText(); }
    int LastErrorCode() const override { return inner_.LastErrorCode(); }
    size_t Write(const uint8_t* data, size_t size) override { return inner_.Write(data, size); }
    size_t BytesWaiting() override { return inner_.BytesWaiting(); }
    bool ReadByte(uint8_t& byte) override { return inner_.ReadByte(byte); }
    bool WaitForData(int timeoutMs) override { return inner_.WaitForData(timeoutMs); }
    bool LineLost() override { return inner_.LineLost(); }
    void SetDTR(bool on) override { inner_.SetDTR(on); }
    void SetRTS(bool on) override { inner_.SetRTS(on); }
    bool DSR() override { return inner_.DSR(); }
    bool LinesSettleAtOnce() const override { return inner_.LinesSettleAtOnce(); }
    DeviceClock* LineClock() override { return inner_.LineClock(); }
    // The wrapped port gets the handler itself, so a subclass that wants to see chunks must wrap
    // the handler here first.
    void AttachChunkHandler(ChunkHandler handler) override { inner_.AttachChunkHandler(std::move(handler)); }
    void DetachChunkHandler() override { inner_.DetachChunkHandler(); }
    void PollEvents() override { inner_.PollEvents(); }

private:
    std::unique_ptr<CommPort> owned_;  // declared first: inner_ may refer to it
    CommPort& inner_;
};
