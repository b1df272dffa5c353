#pragma once

#include <sched.h>

#include <string>

// The calling thread pinned to the CPU it runs on, so that the processes it spawns share that CPU.
class CpuPin {
public:
    CpuPin() = default;
    CpuPin(const CpuPin&) = delete;
    CpuPin& operator=(const CpuPin&) = delete;
    ~CpuPin();

    // Pins the calling thread (the one that spawns); false, with the reason in Error(), when the system refused.
    bool Pin();
    bool Pinned() const { return pinned_; }
    int Cpu() const { return cpu_; }
    const std::string& Error() const { return error_; }

    // Back to the CPUs the thread had before Pin (for a child meant to run unpinned), and pinned again.
    bool Unpin();
    bool Repin();

private:
    cpu_set_t original_{};
    cpu_set_t one_{};
    bool pinned_ = false;
    int cpu_ = -1;
    std::string error_;
};
