#pragma once
// InputWaitWatch: tells how long a program has done nothing but ask for input after its input ended.

#include <cstdint>

class InputWaitWatch {
public:
    // The program asked for input and none is left or can come.
    void AskedAfterEnd(int64_t nowMs);
    // The program sent text: it is doing more than waiting.
    void Output();
    // How long the program has only been waiting for input; 0 when it is not.
    int64_t WaitingMs(int64_t nowMs) const;
    bool Waiting() const { return waitingSince_ >= 0; }

    // Milliseconds on the process's steady clock.
    static int64_t NowMs();

private:
    int64_t waitingSince_ = -1;
};
