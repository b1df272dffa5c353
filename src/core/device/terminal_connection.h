#pragma once
// TerminalConnection: what the terminal window asks of the device link it talks to, and its form over a TSXComm.

#include <cstdint>

class SendFileSlot;
class TSXComm;

// The window works with any link that offers these, and with none.
class TerminalConnection {
public:
    virtual ~TerminalConnection() = default;
    // Queues a typed byte for the module's next terminal request; raises
    // IDE 53 when the queue is full.
    virtual void QueueTerminalByte(uint8_t byte) = 0;
    // The module confirmed the byte it was sent last: the next request moves on.
    virtual void ConfirmTerminalByte() = 0;
    // Tells the module that no terminal byte is waiting.
    virtual void SendNoTerminalByte() = 0;
    // The slot whose file answers terminal requests (nullptr: none).
    virtual void SetSendFile(SendFileSlot* slot) = 0;
    // Reconnects and restarts the module's program.
    virtual void ResetModule() = 0;
    // Closes the link's port.
    virtual void ClosePort() = 0;
};

// The terminal side of one TSXComm (not owned; it must outlive this).
class CSXCommTerminalConnection : public TerminalConnection {
public:
    explicit CSXCommTerminalConnection(TSXComm& comm) : comm_(comm) {}
    void QueueTerminalByte(uint8_t byte) override;
    void ConfirmTerminalByte() override;
    void SendNoTerminalByte() override;
    void SetSendFile(SendFileSlot* slot) override;
    void ResetModule() override;
    void ClosePort() override;

private:
    TSXComm& comm_;
};
