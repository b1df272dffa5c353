#pragma once
// TSXComm: one connection to the module: bytes, escaped packets, commands, messages and port discovery.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "device/comm_port.h"
#include "device/device_clock.h"
#include "device/device_link_settings.h"
#include "device/device_protocol.h"
#include "device/sxcomm_links.h"

// What a status reply carries.
struct TStatusReply {
    int pc = 0;
    int activity = 0;
    int opcode = 0;
};

// What a configuration reply carries.
struct TConfigReply {
    int totalMemory = 0;
    int second = 0;
    int third = 0;
};

// What a stack reply carries, relative to the stack base it was read with.
struct TStackReply {
    int stackPointer = 0;
    int framePointer = 0;
    int currentMethod = 0;
    std::vector<uint8_t> memory;  // the stack from its base
};

class TSXComm {
public:
    static constexpr int kMsgBufferSize = 3048;
    static constexpr int kTermQueueSize = 500;
    static constexpr size_t kMaxPacket = 512;
    // How often the waits look at a watched line.
    static constexpr int kLineCheckMs = 100;
    // The time the line test gives the cable's loop to follow RTS.
    static constexpr int kLineSettleMs = 200;

    // The process clock (the default) stands for the line's own time: on a port
    // that keeps one (the virtual module's), the link's waits are measured with it.
    explicit TSXComm(CommPort& port, DeviceClock& clock = DeviceClock::System(),
                     DeviceLinkSettings settings = DeviceLinkSettings());
    virtual ~TSXComm();
    TSXComm(const TSXComm&) = delete;
    TSXComm& operator=(const TSXComm&) = delete;

    // Links to the outside; each may be null (none).
    void SetDebugDisplay(DebugDisplayLink* link) { debugDisplay_ = link; }
    void SetTerminal(TerminalLink* link) { terminal_ = link; }
    void SetJob(JobLink* link) { job_ = link; }
    void SetApplication(ApplicationLink* link) { application_ = link; }
    // The linked program used for messages that arrive inside a command's wait.
    void SetDebugMap(const DeviceDebugMap* map) { debugMap_ = map; }

    // Trace level, echo handling, the port to use and test mode; changes take effect at once.
    DeviceLinkSettings& Settings() { return settings_; }
    const DeviceLinkSettings& Settings() const { return settings_; }

    CommPort& GetPort() { return port_; }
    // The clock the link's waits and delays run on (see the constructor).
    DeviceClock& GetClock();

    // Bytes and packets.
    void Transmit(uint8_t byte);
    uint8_t ReceiveByte(int timeoutMs);
    bool CharsAvailable();
    void SendPacket(const uint8_t* data, size_t length);
    size_t ReadPacket(uint8_t* buffer, size_t capacity);
    static uint8_t PacketChecksum(const uint8_t* data, size_t length);
    static bool ChecksumOK(const uint8_t* data, size_t length);
    void WaitForAck(uint8_t code, int timeoutMs);
    void HandleReceivedData(const uint8_t* data, size_t length, const DeviceDebugMap* linker);
    void HandleReceivedData(const uint8_t* data, size_t length) { HandleReceivedData(data, length, debugMap_); }
    void Delay(int ms);
    // Waits at most timeoutMs for a byte from the module; true when one waits. On a
    // connection whose line is watched it raises IDE 59 within 100 ms of the line's loss.
    bool WaitForModule(int timeoutMs);
    // Raises IDE 59 when the watched line is gone: the port lost its device, or DSR,
    // which the cable loops from RTS, has dropped.
    void CheckLine();
    void SetRunning(bool running);
    bool IsRunning() const { return Running; }
    // Tells the debug display that a reset outside the debug commands restarted the program.
    void NotifyProgramRestarted()
    {
        if (debugDisplay_)
            debugDisplay_->ProgramRestarted();
    }

    // Commands.
    void SendCommand(uint8_t code);
    void SendSimpleCommand(uint8_t code);
    void Reset(bool run);
    TStatusReply QueryStatus();
    TConfigReply QueryConfig();
    void QueryStack(int stackBase, TStackReply& snapshot);
    int QueryHeap(int address, int length, uint8_t* destination);
    // As QueryHeap, but the reply's last byte is held to the checksum rule of every reply
    // (IDE 9 when it fails), for reads whose every byte counts.
    int QueryHeapChecked(int address, int length, uint8_t* destination);
    void DownloadBreakpoints(const int* addresses, int count, int extra);
    void DownloadTovFile(uint8_t* image, size_t size, bool debug);
    void Step();
    void Run();
    void Stop();
    void HandleMessage(const DeviceDebugMap* linker);
    void ServeTerminalRequest();
    // May be called from any thread: typing reaches the queue from the terminal
    // window's thread while a request may be served on the thread reading the port.
    void QueueTerminalByte(uint8_t byte);
    void SetSendFile(SendFileSlot* slot) { SendFile = slot; }

    // Port discovery.
    void Open();
    void Attach();
    void Close();
    bool AutoChoosePort(bool full);
    bool TryPort(int index, bool full);
    void Probe(bool full);

    // State (read by the windows; the tests look at it too).
    bool Running = false;
    // The module reported that the program ended (message kind 5); a reset starts it again.
    bool ProgramEnded = false;
    // Stop reports of the module (message kinds 1, 2 and 5) so far: a command can tell
    // whether the module stopped by itself while it waited.
    int StopReports = 0;
    bool EscapePending = false;
    bool InMessage = false;
    uint8_t MsgBuffer[kMsgBufferSize + 1] = {};
    int MsgLength = 0;
    int EchoCount = 0;
    uint8_t TermQueue[kTermQueueSize] = {};
    int TermQueueCount = 0;
    std::string PortName;
    std::string DeviceType;
    std::string FirmwareVersion;
    bool LoopbackOK = false;
    bool EchoOK = false;
    bool StatusOK = false;
    SendFileSlot* SendFile = nullptr;
    bool ReadyForNext = true;
    uint8_t LastSent = 0;

private:
    bool Trace(int level) const { return settings_.Trace(level); }
    size_t CollectMessage(const uint8_t* data, size_t length, size_t pos, const DeviceDebugMap* linker);
    // Waits until a byte is waiting or raises IDE 22 once timeoutMs have passed since t0.
    void WaitForByte(int64_t t0, int timeoutMs);
    uint8_t ReadOneByte();
    void CheckJob();
    // Takes b as the echo of the oldest transmitted byte still owed one: by
    // count, or (byValue) only when b is that byte and no message is being collected.
    bool TakeEcho(uint8_t b, bool byValue);
    // Notes the values of bytes put on the line, whose echoes are now owed.
    void NoteSent(const uint8_t* data, size_t n);
    // Makes the noted values agree with EchoCount (which callers may lower: the
    // hold byte's echo is read as the answer, a discard forgets every echo).
    void SyncEchoes();
    void ResetProbeResults();
    // Takes the oldest queued terminal byte; false when none waits.
    bool TakeQueuedTerminalByte(uint8_t& byte);
    // Gives the control lines the line test's settle time, unless they settle at once.
    void SettleLines();
    void DiscardInput();
    // forSearch: the port search's open (CommPort::OpenForSearch).
    void OpenPort(bool forSearch = false);
    void ReadReply(uint8_t type, size_t expected, uint8_t* buffer, size_t capacity, size_t& length);
    int ReadMemory(int address, int length, uint8_t* destination, bool checked);
    void Connect(bool full);

    CommPort& port_;
    DeviceClock& clock_;
    DeviceLinkSettings settings_;
    // The values of the newest bytes whose echo is owed; EchoCount may count
    // older ones of unknown value before them.
    std::deque<uint8_t> echoes_;
    // A program runs on the module (since Reset(true), Run or Attach): it sends
    // on its own, and what it sent before our byte reached it comes before the echo.
    bool moduleTalks_ = false;
    // The connection is made and its cable loops RTS to DSR: DSR dropping is a pulled cable.
    bool watchDsr_ = false;
    bool watchLine_ = false;
    DebugDisplayLink* debugDisplay_ = nullptr;
    TerminalLink* terminal_ = nullptr;
    JobLink* job_ = nullptr;
    ApplicationLink* application_ = nullptr;
    const DeviceDebugMap* debugMap_ = nullptr;
    // Guards TermQueue and TermQueueCount between the typing and the serving thread.
    std::mutex termQueueLock_;
    // Where the bytes after the last complete message begin in the chunk being handled.
    size_t messageEnd_ = 0;
};
