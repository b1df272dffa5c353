#pragma once
// VirtualPort: a CommPort with the virtual module behind it, running on its own thread behind a byte pipe.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/comm_port.h"
#include "device/device_clock.h"
#include "vm/module_firmware.h"
#include "vm/vm_clock.h"
#include "vm/vm_line_clock.h"

// The line's waits: the control lines settle at once, and the link and the
// firmware share one clock (VmLineClock, the port's LineClock). While the
// module's program does not run and no byte is on its way, a host that waits
// lets that clock jump: a fixed delay passes at once, a wait for a byte jumps
// to the firmware's next timer (the hold window's end) or to the wait's own
// end, whichever comes first. A wait for a byte with no timer pending (a
// silent module) passes in real time. A running program's time, and a paced
// line's bytes, stay real. A port served to a link elsewhere (over the
// network) switches realTime on: that link's waits run on its own clock.
//
// A fault put on the line for tests: the n-th byte (0-based) of one direction
// is dropped, corrupted (XOR mask) or delayed (the bytes behind it wait too).
struct LineFault {
    enum Direction { ToModule, ToHost };
    enum Kind { Drop, Corrupt, Delay };
    Direction direction = ToModule;
    uint64_t index = 0;
    Kind kind = Drop;
    uint8_t xorMask = 0xFF;
    uint64_t delayMicros = 0;
};

// What hangs on the line.
struct VirtualLine {
    enum class Cable { Connected, MissingDsrOff, MissingDsrOn };
    bool present = true;      // the port opens at all
    Cable cable = Cable::Connected;  // connected: RTS loops to DSR and bytes pass
    bool powered = true;      // the module has power (echo, answers)
    bool foreign = false;     // another device instead of the module
    // The foreign device's answer to each byte (default: '?' for every byte).
    std::function<std::vector<uint8_t>(uint8_t)> foreignAnswer;
    // The foreign device's answer to a DTR pulse, at its end (default: nothing).
    std::vector<uint8_t> foreignResetAnswer;
    bool paced = false;       // 28800 baud 8N1: about 347 microseconds a byte each way
    // Fixed waits take their real time, as on hardware: the control lines need
    // the line test's settle time and no idle time is passed over.
    bool realTime = false;
    std::vector<LineFault> faults;
};

class VirtualPort : public CommPort {
public:
    // Time of one byte at 28800 baud with 10 bits a byte.
    static constexpr uint64_t kByteMicros = 347;
    // Bytes waiting for the host beyond which the module waits for it to read
    // (it stops after the run slice that crossed the mark).
    static constexpr size_t kMaxBacklog = 65536;
    // Bytes the module has queued but not yet sent on a paced line beyond
    // which it waits for its transmitter (it stops after the run slice that crossed the mark).
    static constexpr size_t kTransmitBuffer = 64;
    // How long before a paced line's last byte is due the host's wait stops
    // sleeping and watches the clock instead.
    static constexpr uint64_t kWakeEarlyMicros = 100;

    // vmClock: the clock of the program's natives (null: the host's steady clock).
    explicit VirtualPort(VmClock* vmClock = nullptr);
    ~VirtualPort() override;

    // Line switches; take effect at once.
    void SetLine(const VirtualLine& line);
    VirtualLine Line();

    // The line-clock time passed over so far while the line was idle.
    uint64_t SkippedMicros() const { return lineClock_.SkippedMicros(); }

    // Runs f on the module with the module thread paused (tests, the CLI, the host).
    void WithModule(const std::function<void(ModuleFirmware&)>& f);

    // CommPort
    void SelectPort(int number) override { selected_ = number; }
    int SelectedPort() const override { return selected_; }
    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    std::string ErrorText() const override;
    size_t Write(const uint8_t* data, size_t size) override;
    size_t BytesWaiting() override;
    bool ReadByte(uint8_t& byte) override;
    bool WaitForData(int timeoutMs) override;
    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    bool DSR() override;
    bool LineLost() override;
    bool LinesSettleAtOnce() const override;
    DeviceClock* LineClock() override { return &linkClock_; }
    void AttachChunkHandler(ChunkHandler handler) override;
    void DetachChunkHandler() override;
    void PollEvents() override;

private:
    struct Item {
        uint64_t due;
        int value;  // a byte, or kDtrOn / kDtrOff
    };
    static constexpr int kDtrOn = -1;
    static constexpr int kDtrOff = -2;

    // The link's view of the line clock: its delays let the clock jump.
    class LinkClock : public DeviceClock {
    public:
        explicit LinkClock(VirtualPort& port) : port_(port) {}
        int64_t NowMs() override { return static_cast<int64_t>(port_.lineClock_.NowMicros() / 1000); }
        void Delay(int ms) override { port_.IdleDelay(ms); }

    private:
        VirtualPort& port_;
    };
    // The host waits until a line-clock time; fixed: a delay, not a wait for a byte.
    struct HostWait {
        bool active = false;
        bool fixed = false;
        uint64_t until = 0;
        uint64_t ticket = 0;
    };
    // Registers a wait of the host for its lifetime (lock held at both ends).
    class HostWaiting {
    public:
        HostWaiting(VirtualPort& port, uint64_t until, bool fixed);
        ~HostWaiting();

    private:
        VirtualPort& port_;
        uint64_t ticket_;
    };

    void IdleDelay(int ms);
    // Module thread, lock held: jumps the line clock over time in which nothing
    // can happen; true when it did (the firmware then has a timer to serve).
    bool SkipIdleTime();
    void ModuleThread();
    // The module was reset: what it had not yet put on the line is lost with its transmit buffer.
    void DropUntransmitted();
    void FromModule(const uint8_t* data, size_t size);  // module thread, lock held
    bool ApplyFault(LineFault::Direction dir, uint64_t index, int& value, uint64_t& due);
    uint64_t Now() { return lineClock_.NowMicros(); }
    size_t DueCount(uint64_t now);  // lock held
    void PopToHost();               // lock held
    void ClearToHost();             // lock held

    VmLineClock lineClock_;
    LinkClock linkClock_{*this};
    std::unique_ptr<VmClock> ownVmClock_;
    VmClock* vmClock_;
    int selected_ = 1;

    mutable std::mutex mutex_;  // the queues and the line state
    std::condition_variable toModuleCv_;
    std::condition_variable toHostCv_;
    std::deque<Item> toModule_;
    std::deque<Item> toHost_;
    uint64_t lastToModuleDue_ = 0, lastToHostDue_ = 0;
    uint64_t toModuleCount_ = 0, toHostCount_ = 0;
    size_t dueKnown_ = 0;  // leading bytes of toHost_ known to be due
    VirtualLine line_;
    bool open_ = false;
    bool dtr_ = false, rts_ = false;
    bool stop_ = false;
    HostWait hostWait_;
    uint64_t hostWaits_ = 0;
    bool moduleIdle_ = false;  // the module thread sleeps until input or a timer
    ChunkHandler handler_;
    // DTR changes handed to the module and taken by it: a control line acts at
    // once, so SetDTR returns only when the module has seen the change.
    uint64_t dtrQueued_ = 0, dtrApplied_ = 0;
    std::condition_variable dtrCv_;

    std::mutex moduleMutex_;  // held while the firmware runs
    // Module thread, moduleMutex_ held: the line time of the byte the firmware
    // is taking in, from which its answer leaves (0: now).
    uint64_t answerFrom_ = 0;
    std::unique_ptr<ModuleFirmware> firmware_;
    std::thread thread_;
};
