#pragma once
// A scripted serial line for the device-link tests: a clock that only moves when the link waits,
// numbered ports with their own cable and device behaviour, and a record of every byte sent.

#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "device/comm_port.h"
#include "device/device_clock.h"

// Time that passes only when the code under test waits or delays.
class FakeClock : public DeviceClock {
public:
    int64_t NowMs() override { return now; }
    void Delay(int ms) override { now += ms; }
    int64_t now = 1000;
};

// What hangs on one port number.
struct FakeLine {
    bool present = true;       // the port opens
    bool cable = true;         // the cable loops RTS to DSR
    bool dsrStuckOn = false;   // DSR reads on whatever RTS is
    int loopLagMs = 0;         // DSR follows a change of RTS this long after it
    bool echo = true;          // every byte written comes back
    // The device's answer to a byte written (after its echo).
    std::function<void(uint8_t)> onWrite;
    // The end of a DTR pulse (the module starts after its reset).
    std::function<void()> onReset;
    std::vector<uint8_t> written;
    int opens = 0;
    int searchOpens = 0;  // of opens, those a port search made
};

class FakePort : public CommPort {
public:
    explicit FakePort(FakeClock& clock) : clock_(clock) {}

    FakeLine& Line(int number) { return lines_[number]; }

    // Bytes the device sends now, or after delayMs of waiting.
    void Push(std::vector<uint8_t> bytes, int delayMs = 0)
    {
        // Kept in time order; bytes due at the same time keep the order they were pushed in.
        int64_t due = clock_.now + delayMs;
        auto at = pending_.begin();
        while (at != pending_.end() && at->first <= due)
            ++at;
        for (uint8_t b : bytes)
            at = std::next(pending_.insert(at, {due, b}));
    }
    const std::vector<uint8_t>& Written() { return lines_[selected_].written; }
    void ClearWritten() { lines_[selected_].written.clear(); }
    bool dtr = false, rts = false;
    int failWritesAfter = -1;  // a write fails once this many bytes went out

    void SelectPort(int number) override { selected_ = number; }
    int SelectedPort() const override { return selected_; }
    bool Open() override
    {
        FakeLine& line = lines_[selected_];
        if (!line.present) {
            error_ = "no such device";
            return false;
        }
        line.opens++;
        open_ = true;
        return true;
    }
    bool OpenForSearch() override
    {
        lines_[selected_].searchOpens++;
        return Open();
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    std::string ErrorText() const override { return error_; }
    size_t Write(const uint8_t* data, size_t size) override
    {
        FakeLine& line = lines_[selected_];
        size_t n = 0;
        for (; n < size; n++) {
            if (failWritesAfter == 0)
                break;
            if (failWritesAfter > 0)
                failWritesAfter--;
            line.written.push_back(data[n]);
            if (line.echo)
                Push({data[n]});
            if (line.onWrite)
                line.onWrite(data[n]);
        }
        return n;
    }
    size_t BytesWaiting() override
    {
        Release();
        return rx_.size();
    }
    bool ReadByte(uint8_t& byte) override
    {
        Release();
        if (rx_.empty())
            return false;
        byte = rx_.front();
        rx_.pop_front();
        return true;
    }
    bool WaitForData(int timeoutMs) override
    {
        waits++;
        Release();
        if (!rx_.empty())
            return true;
        if (!pending_.empty() && pending_.front().first <= clock_.now + timeoutMs) {
            clock_.now = pending_.front().first;
            Release();
            return true;
        }
        clock_.now += timeoutMs;
        return false;
    }
    void SetDTR(bool on) override
    {
        // Held in reset while DTR is on, the module starts when it drops.
        bool released = !on && dtr;
        dtr = on;
        if (released && lines_[selected_].onReset)
            lines_[selected_].onReset();
    }
    void SetRTS(bool on) override
    {
        if (on != rts)
            rtsChangedAt_ = clock_.now;
        rts = on;
    }
    bool DSR() override
    {
        FakeLine& line = lines_[selected_];
        if (line.dsrStuckOn)
            return true;
        bool level = clock_.now - rtsChangedAt_ < line.loopLagMs ? !rts : rts;
        return line.cable && level;
    }
    void AttachChunkHandler(ChunkHandler) override {}
    void DetachChunkHandler() override {}

    int waits = 0;

private:
    void Release()
    {
        while (!pending_.empty() && pending_.front().first <= clock_.now) {
            rx_.push_back(pending_.front().second);
            pending_.pop_front();
        }
    }

    FakeClock& clock_;
    std::map<int, FakeLine> lines_;
    int selected_ = 1;
    int64_t rtsChangedAt_ = 0;
    bool open_ = false;
    std::string error_;
    std::deque<uint8_t> rx_;
    std::deque<std::pair<int64_t, uint8_t>> pending_;
};
