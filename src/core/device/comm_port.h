#pragma once
// CommPort: what the device link needs of a serial port; the hardware port and the virtual module implement it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class DeviceClock;

class CommPort {
public:
    using ChunkHandler = std::function<void(const uint8_t* data, size_t size)>;

    virtual ~CommPort() = default;

    // Chooses the port by its number in the port map (the "COMn" the user sees).
    virtual void SelectPort(int number) = 0;
    virtual int SelectedPort() const = 0;
    // Opens the selected port at 28800 baud 8N1, no flow control, DTR and RTS off.
    // Returns false and sets the error text when it cannot.
    virtual bool Open() = 0;
    // The open of a port search (the automatic choice, Identify): a device
    // that is there answers at once, so a port whose peer is far away (a
    // network address) may give up its connection attempt sooner than an
    // explicit open does. Ports that open at once need not tell the two apart.
    virtual bool OpenForSearch() { return Open(); }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::string ErrorText() const = 0;
    // The system's code for the last failed write or read (errno style); 0 when unknown.
    virtual int LastErrorCode() const { return 0; }

    // Writes up to size bytes; returns how many were written.
    virtual size_t Write(const uint8_t* data, size_t size) = 0;
    // Received bytes waiting to be read.
    virtual size_t BytesWaiting() = 0;
    // Reads one byte; false when none is waiting or the read failed.
    virtual bool ReadByte(uint8_t& byte) = 0;
    // Blocks until a byte is waiting or timeoutMs has passed; true when one waits.
    // A handler-driven port delivers arriving chunks to its handler, not here.
    virtual bool WaitForData(int timeoutMs) = 0;

    // The open port has lost its device: it went away (a USB adapter pulled out)
    // or the peer behind it closed. A cable pulled from a port that stays is
    // seen on DSR instead (the module's cable loops RTS back to it).
    virtual bool LineLost() { return false; }

    // The control lines take their new level at once (a line in software):
    // the line test need not give a cable's loop time to follow RTS.
    virtual bool LinesSettleAtOnce() const { return false; }
    // The time this line runs on when it keeps one of its own (the virtual
    // module's, which passes over the module's idle waits); the link measures
    // its waits with it. Null: the process clock, as for a hardware port.
    virtual DeviceClock* LineClock() { return nullptr; }

    virtual void SetDTR(bool on) = 0;
    virtual void SetRTS(bool on) = 0;
    virtual bool DSR() = 0;

    // Received chunks go to the handler while one is attached and the owner's
    // event loop (or PollEvents) runs; detached, bytes wait for ReadByte.
    virtual void AttachChunkHandler(ChunkHandler handler) = 0;
    virtual void DetachChunkHandler() = 0;
    // Delivers waiting bytes to an attached handler; ports driven by an event loop may do nothing.
    virtual void PollEvents() {}
};
