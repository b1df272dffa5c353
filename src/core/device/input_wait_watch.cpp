// Watching a program wait for input after its input ended.
#include "device/input_wait_watch.h"

#include <chrono>

// Keeps the time of the first unanswered request since the last output, with -1 meaning that the
// program is not waiting.
void InputWaitWatch::AskedAfterEnd(int64_t nowMs)
{
    if (waitingSince_ < 0)
        waitingSince_ = nowMs;
}

void InputWaitWatch::Output() { waitingSince_ = -1; }

int64_t InputWaitWatch::WaitingMs(int64_t nowMs) const
{
    // A time before the start gives 0, not a negative wait.
    return waitingSince_ < 0 || nowMs < waitingSince_ ? 0 : nowMs - waitingSince_;
}

int64_t InputWaitWatch::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
