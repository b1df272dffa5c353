#pragma once
// PollUntil: waits on one descriptor until a deadline, starting again after a signal.

#include <poll.h>

#include <cerrno>
#include <chrono>

using PollClock = std::chrono::steady_clock;

// Whole milliseconds to the deadline, 0 once it has passed.
inline int MsLeft(PollClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PollClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The events seen on fd, 0 when the deadline passed first, -1 on failure (errno set).
inline int PollUntil(int fd, short events, PollClock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, MsLeft(deadline));
        if (ready > 0)
            return p.revents;
        if (ready == 0 || errno != EINTR)
            return ready;
    }
}
