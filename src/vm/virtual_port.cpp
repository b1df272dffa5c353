// The virtual module as a serial port: a byte pipe each way, line switches and faults, the module on a thread.
#include "vm/virtual_port.h"

#include <algorithm>
#include <chrono>

VirtualPort::VirtualPort(VmClock* vmClock)
{
    if (!vmClock) {
        ownVmClock_ = std::make_unique<SteadyVmClock>();
        vmClock = ownVmClock_.get();
    }
    vmClock_ = vmClock;
    firmware_ = std::make_unique<ModuleFirmware>(lineClock_, *vmClock_);
    firmware_->SetOutput([this](const uint8_t* data, size_t size) { FromModule(data, size); });
    thread_ = std::thread([this] { ModuleThread(); });
}

VirtualPort::~VirtualPort()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    toModuleCv_.notify_all();
    dtrCv_.notify_all();
    thread_.join();
}

void VirtualPort::SetLine(const VirtualLine& line)
{
    bool powered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        line_ = line;
        powered = line.powered && !line.foreign;
    }
    {
        std::lock_guard<std::mutex> module(moduleMutex_);
        firmware_->SetPowered(powered);
    }
    toModuleCv_.notify_all();
}

VirtualLine VirtualPort::Line()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return line_;
}

void VirtualPort::WithModule(const std::function<void(ModuleFirmware&)>& f)
{
    {
        std::lock_guard<std::mutex> module(moduleMutex_);
        f(*firmware_);
    }
    toModuleCv_.notify_all();
}

bool VirtualPort::Open()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!line_.present)
        return false;
    open_ = true;
    ClearToHost();
    return true;
}

void VirtualPort::Close()
{
    bool wasDtr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
        ClearToHost();
        wasDtr = dtr_;
    }
    // Closing a port drops its control lines.
    if (wasDtr)
        SetDTR(false);
    std::lock_guard<std::mutex> lock(mutex_);
    rts_ = false;
}

bool VirtualPort::IsOpen() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

std::string VirtualPort::ErrorText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return line_.present ? (open_ ? "" : "port closed") : "no such port";
}

bool VirtualPort::ApplyFault(LineFault::Direction dir, uint64_t index, int& value, uint64_t& due)
{
    for (const LineFault& f : line_.faults) {
        if (f.direction != dir || f.index != index)
            continue;
        switch (f.kind) {
        case LineFault::Drop:
            return false;
        case LineFault::Corrupt:
            value ^= f.xorMask;
            break;
        case LineFault::Delay:
            due = std::max(due, Now()) + f.delayMicros;
            break;
        }
    }
    return true;
}

size_t VirtualPort::Write(const uint8_t* data, size_t size)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_)
            return 0;
        if (line_.cable != VirtualLine::Cable::Connected)
            return size;  // the bytes leave the port and go nowhere
        uint64_t now = Now();
        for (size_t i = 0; i < size; ++i) {
            int value = data[i];
            uint64_t due = 0;
            if (line_.paced)
                due = lastToModuleDue_ = std::max(now, lastToModuleDue_) + kByteMicros;
            if (ApplyFault(LineFault::ToModule, toModuleCount_++, value, due))
                toModule_.push_back({due, value});
        }
    }
    toModuleCv_.notify_all();
    return size;
}

void VirtualPort::FromModule(const uint8_t* data, size_t size)
{
    // Module thread; the firmware runs under moduleMutex_, the queue needs mutex_.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || line_.cable != VirtualLine::Cable::Connected)
        return;
    uint64_t now = answerFrom_ ? answerFrom_ : Now();
    for (size_t i = 0; i < size; ++i) {
        int value = data[i];
        uint64_t due = 0;
        if (line_.paced)
            due = lastToHostDue_ = std::max(now, lastToHostDue_) + kByteMicros;
        if (ApplyFault(LineFault::ToHost, toHostCount_++, value, due))
            toHost_.push_back({due, value});
    }
    toHostCv_.notify_all();
}

size_t VirtualPort::DueCount(uint64_t now)
{
    // Bytes once due stay due: only the ones behind them need looking at.
    dueKnown_ = std::min(dueKnown_, toHost_.size());
    while (dueKnown_ < toHost_.size() && toHost_[dueKnown_].due <= now)
        ++dueKnown_;
    return dueKnown_;
}

void VirtualPort::PopToHost()
{
    toHost_.pop_front();
    if (dueKnown_ > 0)
        --dueKnown_;
}

void VirtualPort::ClearToHost()
{
    toHost_.clear();
    dueKnown_ = 0;
    // A byte still on its way went with the queue: the next one leaves now.
    lastToHostDue_ = 0;
}

size_t VirtualPort::BytesWaiting()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (toHost_.empty())
        return 0;
    return DueCount(Now());
}

bool VirtualPort::ReadByte(uint8_t& byte)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (toHost_.empty() || toHost_.front().due > Now())
        return false;
    byte = static_cast<uint8_t>(toHost_.front().value);
    PopToHost();
    return true;
}

bool VirtualPort::WaitForData(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The deadline is a line-clock time: the clock may jump to it.
    const uint64_t deadline = Now() + static_cast<uint64_t>(std::max(timeoutMs, 0)) * 1000;
    HostWaiting waiting(*this, deadline, false);
    for (;;) {
        uint64_t now = Now();
        if (!toHost_.empty() && toHost_.front().due <= now)
            return true;
        if (now >= deadline)
            return false;
        uint64_t until = deadline;
        if (!toHost_.empty())
            until = std::min(until, toHost_.front().due);
        // A sleep ends late by the system's timer slack and more on a busy
        // machine. That is lost time only for the last byte on the line, the
        // one after which the host answers (an acknowledgement): for it, wake
        // a little early and watch the clock for the rest.
        const bool lastByte = toHost_.size() == 1 && toModule_.empty() && until == toHost_.front().due;
        uint64_t sleep = until - now;
        if (lastByte) {
            if (sleep <= kWakeEarlyMicros) {
                // At most kWakeEarlyMicros once an exchange: no yield, which
                // on a busy machine could give the processor away for longer.
                lock.unlock();
                while (Now() < until) {
                }
                lock.lock();
                continue;
            }
            sleep -= kWakeEarlyMicros;
        }
        toHostCv_.wait_for(lock, std::chrono::microseconds(sleep));
    }
}

void VirtualPort::IdleDelay(int ms)
{
    if (ms <= 0)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t until = Now() + static_cast<uint64_t>(ms) * 1000;
    HostWaiting waiting(*this, until, true);
    for (uint64_t now = Now(); now < until; now = Now())
        toHostCv_.wait_for(lock, std::chrono::microseconds(until - now));
}

VirtualPort::HostWaiting::HostWaiting(VirtualPort& port, uint64_t until, bool fixed)
    : port_(port), ticket_(++port.hostWaits_)
{
    port_.hostWait_ = HostWait{true, fixed, until, ticket_};
    // A module asleep until its next timer looks again: the wait may let it
    // jump. With bytes on the line it may not; it looks again when they are gone.
    if (port_.moduleIdle_ && port_.toModule_.empty() && port_.toHost_.empty())
        port_.toModuleCv_.notify_all();
}

VirtualPort::HostWaiting::~HostWaiting()
{
    // A wait from another thread that came later owns the slot now.
    if (port_.hostWait_.ticket == ticket_)
        port_.hostWait_.active = false;
}

bool VirtualPort::SkipIdleTime()
{
    if (!hostWait_.active || line_.realTime)
        return false;
    // A byte on its way (or waiting to be read) keeps the line's real time.
    if (!toModule_.empty() || !toHost_.empty())
        return false;
    uint64_t moduleWake = 0;
    {
        // Busy firmware is not idle; waiting for it here could deadlock (it takes
        // mutex_ to send), so look again on the next round.
        std::unique_lock<std::mutex> module(moduleMutex_, std::try_to_lock);
        if (!module.owns_lock() || firmware_->ProgramActive())
            return false;
        moduleWake = firmware_->NextWake();
    }
    uint64_t target = hostWait_.until;
    if (moduleWake != 0)
        target = std::min(target, moduleWake);
    else if (!hostWait_.fixed)
        return false;  // nothing will come: a time-out on a silent module passes in real time
    if (target <= Now())
        return false;
    lineClock_.SkipTo(target);
    toHostCv_.notify_all();
    return true;
}

bool VirtualPort::LinesSettleAtOnce() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !line_.realTime;
}

void VirtualPort::SetDTR(bool on)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (dtr_ == on)
        return;
    dtr_ = on;
    if (line_.cable != VirtualLine::Cable::Connected)
        return;
    toModule_.push_back({0, on ? kDtrOn : kDtrOff});
    uint64_t ticket = ++dtrQueued_;
    toModuleCv_.notify_all();
    // Nothing the module sends after this returns predates the change.
    dtrCv_.wait_for(lock, std::chrono::seconds(1), [&] { return dtrApplied_ >= ticket || stop_; });
}

void VirtualPort::DropUntransmitted()
{
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t now = Now();
    while (!toHost_.empty() && toHost_.back().due > now)
        toHost_.pop_back();
    lastToHostDue_ = toHost_.empty() ? now : std::max(now, toHost_.back().due);
}

void VirtualPort::SetRTS(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    rts_ = on;
}

bool VirtualPort::DSR()
{
    std::lock_guard<std::mutex> lock(mutex_);
    switch (line_.cable) {
    case VirtualLine::Cable::Connected:
        return open_ && rts_;  // the cable loops RTS back to DSR
    case VirtualLine::Cable::MissingDsrOff:
        return false;
    case VirtualLine::Cable::MissingDsrOn:
        return true;
    }
    return false;
}

bool VirtualPort::LineLost()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ && !line_.present;  // the port itself went away
}

void VirtualPort::AttachChunkHandler(ChunkHandler handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

void VirtualPort::DetachChunkHandler()
{
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = nullptr;
}

void VirtualPort::PollEvents()
{
    std::vector<uint8_t> chunk;
    ChunkHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!handler_)
            return;
        size_t n = DueCount(Now());
        for (size_t i = 0; i < n; ++i) {
            chunk.push_back(static_cast<uint8_t>(toHost_.front().value));
            PopToHost();
        }
        handler = handler_;
    }
    if (!chunk.empty())
        handler(chunk.data(), chunk.size());
}

void VirtualPort::ModuleThread()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // Take what is due for the module.
        uint64_t now = Now();
        std::vector<Item> items;
        while (!toModule_.empty() && toModule_.front().due <= now) {
            items.push_back(toModule_.front());
            toModule_.pop_front();
        }
        // A host that does not read holds the module up: the program only
        // goes on once the backlog drains. On a paced line the module's own
        // transmit buffer is small: a program that prints runs at the
        // line's speed, and what it has not yet sent stays little (an echo
        // comes right after the byte it answers, a reset loses little).
        bool stalled = toHost_.size() > kMaxBacklog ||
                       (line_.paced && toHost_.size() - DueCount(now) > kTransmitBuffer);
        bool foreign = line_.foreign;
        auto answer = line_.foreignAnswer;
        auto resetAnswer = line_.foreignResetAnswer;
        lock.unlock();

        bool busy = false;
        uint64_t wake = 0;
        std::vector<uint8_t> foreignOut;
        {
            std::lock_guard<std::mutex> module(moduleMutex_);
            for (const Item& item : items) {
                const int v = item.value;
                if (foreign) {
                    if (v == kDtrOff) {
                        foreignOut.insert(foreignOut.end(), resetAnswer.begin(), resetAnswer.end());
                    } else if (v >= 0) {
                        std::vector<uint8_t> a = answer ? answer(static_cast<uint8_t>(v)) : std::vector<uint8_t>{'?'};
                        foreignOut.insert(foreignOut.end(), a.begin(), a.end());
                    }
                } else if (v == kDtrOn || v == kDtrOff) {
                    firmware_->SetDtr(v == kDtrOn);
                    if (v == kDtrOn)
                        DropUntransmitted();
                } else {
                    // The answer leaves as the byte arrives on the line, however
                    // late this thread came to it.
                    answerFrom_ = item.due;
                    firmware_->Receive(static_cast<uint8_t>(v));
                    answerFrom_ = 0;
                }
            }
            if (!foreign && !stalled) {
                firmware_->Service();
                busy = firmware_->Busy();
                wake = firmware_->NextWake();
                VmInterpreter& vm = firmware_->Vm();
                if (firmware_->Running() || !busy) {
                    uint64_t vmWake = vm.WakeAt();
                    if (vmWake != 0) {
                        // The program's clock may not be ours: look again soon.
                        uint64_t vmNow = vmClock_->NowMicros();
                        uint64_t in = vmWake > vmNow ? std::min<uint64_t>(vmWake - vmNow, 2000) : 0;
                        uint64_t at = Now() + in;
                        wake = wake ? std::min(wake, at) : at;
                    }
                }
            }
        }
        if (!foreignOut.empty())
            FromModule(foreignOut.data(), foreignOut.size());

        lock.lock();
        size_t dtrItems = static_cast<size_t>(std::count_if(
            items.begin(), items.end(), [](const Item& i) { return i.value == kDtrOn || i.value == kDtrOff; }));
        if (dtrItems > 0) {
            dtrApplied_ += dtrItems;
            dtrCv_.notify_all();
        }
        if (stop_)
            break;
        if (stalled) {
            toModuleCv_.wait_for(lock, std::chrono::milliseconds(1));
            continue;
        }
        if (busy)
            continue;
        // Sleep until a byte is due, a timer of the firmware runs out, or new input.
        uint64_t until = wake;
        if (!toModule_.empty())
            until = until ? std::min(until, toModule_.front().due) : std::max<uint64_t>(toModule_.front().due, 1);
        if (!toModule_.empty() && toModule_.front().due <= Now())
            continue;
        if (SkipIdleTime())
            continue;
        moduleIdle_ = true;
        if (until == 0)
            toModuleCv_.wait(lock);
        else {
            uint64_t n = Now();
            if (until > n)
                toModuleCv_.wait_for(lock, std::chrono::microseconds(until - n));
        }
        moduleIdle_ = false;
    }
}
