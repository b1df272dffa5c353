/*
 * Ties the calling thread to its current CPU: Pin saves the old CPU set, then Unpin and Repin
 * switch between that set and the single CPU.
 */
#include "cpu_pin.h"

#include <cerrno>
#include <cstring>

CpuPin::~CpuPin()
{
    Unpin();
}

bool CpuPin::Pin()
{
    if (sched_getaffinity(0, sizeof original_, &original_) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    cpu_ = sched_getcpu();
    if (cpu_ < 0 || !CPU_ISSET(cpu_, &original_)) {
        error_ = cpu_ < 0 ? std::strerror(errno) : "the current CPU is not in the process's set";
        return false;
    }
    CPU_ZERO(&one_);
    CPU_SET(cpu_, &one_);
    pinned_ = Repin();
    return pinned_;
}

bool CpuPin::Unpin()
{
    // pinned_ stays true here, so Pinned() still reports that Pin succeeded.
    return pinned_ && sched_setaffinity(0, sizeof original_, &original_) == 0;
}

bool CpuPin::Repin()
{
    if (sched_setaffinity(0, sizeof one_, &one_) == 0)
        return true;
    error_ = std::strerror(errno);
    return false;
}
