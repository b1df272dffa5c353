// Calls, returns, natives, exceptions and VM faults of the module's virtual machine.
#include "vm/vm_interpreter.h"

#include <algorithm>

#include "linker/device_isa.h"
#include "linker/tov_layout.h"

uint32_t VmInterpreter::FrameLocalBytes(uint16_t record) const
{
    const VmMemory& m = memory_;
    return (m.Byte(static_cast<uint16_t>(record + tov::kMethodParamBytesAt)) & tov::kMethodParamBytesMask) +
           m.Byte(static_cast<uint16_t>(record + tov::kMethodLocalBytesAt));
}

VmInterpreter::Flow VmInterpreter::Invoke(uint16_t record, uint16_t returnAddress, uint16_t invokePc)
{
    VmMemory& m = memory_;
    if (m.Byte(static_cast<uint16_t>(record + tov::kMethodFlagsAt)) & tov::kMethodNativeFlag)
        return CallNative(record, invokePc);
    uint32_t params = m.Byte(static_cast<uint16_t>(record + tov::kMethodParamBytesAt)) & tov::kMethodParamBytesMask;
    uint32_t l2 = FrameLocalBytes(record);
    uint16_t newFp = static_cast<uint16_t>(sp_ - params);
    uint32_t newSp = static_cast<uint32_t>(newFp) + l2 + tov::kFrameLinkSize;
    if (newSp > stackLimit_ || sp_ < params)
        return Fault(kFaultStackOverflow, invokePc);
    m.Fill(static_cast<uint32_t>(newFp) + params, static_cast<uint32_t>(newFp) + l2, 0);
    m.SetWord(static_cast<uint16_t>(newFp + l2 + tov::kFrameCallerMethodAt), method_);
    m.SetWord(static_cast<uint16_t>(newFp + l2 + tov::kFrameCallerFpAt), fp_);
    m.SetWord(static_cast<uint16_t>(newFp + l2 + tov::kFrameReturnAt), returnAddress);
    fp_ = newFp;
    sp_ = static_cast<uint16_t>(newSp);
    method_ = record;
    pc_ = m.Word(static_cast<uint16_t>(record + tov::kMethodCodeAt));
    return Flow::Next;
}

VmInterpreter::Flow VmInterpreter::CallNative(uint16_t record, uint16_t invokePc)
{
    VmMemory& m = memory_;
    uint16_t number = m.Word(static_cast<uint16_t>(record + tov::kMethodCodeAt));
    uint32_t params = m.Byte(static_cast<uint16_t>(record + tov::kMethodParamBytesAt)) & tov::kMethodParamBytesMask;
    uint16_t args = static_cast<uint16_t>(sp_ - params);
    bool resuming = waiting_ && waitPc_ == invokePc;
    uint64_t now = clock_.NowMicros();

    NativeResult result;
    if (resuming && wakeAt_ != 0) {
        // A native that takes time has its result ready; deliver it when due.
        if (now < wakeAt_) {
            stopReason_ = VmStop::Waiting;
            return Flow::Stop;
        }
        result = pendingResult_;
        result.readyAt = 0;
    } else {
        NativeHandler handler = number < natives_.size() ? natives_[number] : nullptr;
        if (!handler) {
            result = NativeResult::Raise(kFaultUnsupportedNative);
        } else {
            NativeCall call{*this, args, static_cast<int>(params / 2), resuming, now};
            result = handler(call);
        }
    }
    waiting_ = false;
    wakeAt_ = 0;
    switch (result.kind) {
    case NativeResult::WaitInput:
        waiting_ = true;
        waitPc_ = invokePc;
        stopReason_ = VmStop::Waiting;
        return Flow::Stop;
    case NativeResult::Fault:
        sp_ = args;
        return Fault(result.value, invokePc);
    case NativeResult::Void:
    case NativeResult::Value:
        break;
    }
    if (result.readyAt > now) {
        waiting_ = true;
        waitPc_ = invokePc;
        wakeAt_ = result.readyAt;
        pendingResult_ = result;
        stopReason_ = VmStop::Waiting;
        return Flow::Stop;
    }
    sp_ = args;
    if (result.kind == NativeResult::Value) {
        m.SetWord(sp_, static_cast<uint16_t>(result.value));
        sp_ = static_cast<uint16_t>(sp_ + 2);
    }
    pc_ = static_cast<uint16_t>(invokePc + 3);
    return Flow::Next;
}

void VmInterpreter::Return(bool withValue)
{
    const VmMemory& m = memory_;
    uint32_t l2 = FrameLocalBytes(method_);
    uint16_t caller = m.Word(static_cast<uint16_t>(fp_ + l2 + tov::kFrameCallerMethodAt));
    uint16_t callerFp = m.Word(static_cast<uint16_t>(fp_ + l2 + tov::kFrameCallerFpAt));
    uint16_t ret = m.Word(static_cast<uint16_t>(fp_ + l2 + tov::kFrameReturnAt));
    uint16_t value = m.Word(static_cast<uint16_t>(sp_ - 2));
    if (caller == tov::kNoCaller) {
        // main has returned: the program is over.
        EndProgram();
        return;
    }
    sp_ = fp_;
    fp_ = callerFp;
    method_ = caller;
    pc_ = static_cast<uint16_t>(ret + 1);
    if (withValue) {
        memory_.SetWord(sp_, value);
        sp_ = static_cast<uint16_t>(sp_ + 2);
    }
}

VmInterpreter::Flow VmInterpreter::Throw(uint16_t object, uint16_t throwPc)
{
    VmMemory& m = memory_;
    // Where the exception is reported as thrown: a throw inside
    // Throwable.throwVMException belongs to the instruction that called it
    // (the faulting instruction for a VM fault).
    uint16_t origin = throwPc;
    if (method_ == throwVmMethod_)
        origin = m.Word(static_cast<uint16_t>(fp_ + FrameLocalBytes(method_) + tov::kFrameReturnAt));
    // A finally block, or a catch that passes its exception on, throws the
    // object it caught again from the frame that caught it: the exception
    // still belongs to the place where it was first thrown.
    else if (object != 0 && object == caught_.object && fp_ == caught_.fp && method_ == caught_.method &&
             m.Byte(throwPc) == j_athrow)
        origin = caught_.origin;
    if (object == 0) {
        // No OutOfMemoryError could be made at the start: report its class.
        exception_ = {true, oomClass_, origin};
        EndProgram();
        return Flow::Stop;
    }
    uint16_t cls = m.Word(static_cast<uint16_t>(object + tov::kObjectClassWordAt));
    // A corrupt image can make every frame hold a full table of entries for
    // a class with a long chain: the chain is walked once, and every frame
    // and entry counts as work, so a throw stays within the caller's budget.
    uint64_t work = CollectThrowChain(cls);
    uint32_t at = throwPc;  // an address inside the instruction that threw or called
    for (;;) {
        uint16_t record = method_;
        uint32_t l2 = FrameLocalBytes(record);
        // A frame outside the stack is no frame of this program: the
        // exception has no handler left to find.
        if (fp_ < stackBase_ || static_cast<uint32_t>(fp_) + l2 + tov::kFrameLinkSize > stackEnd_)
            break;
        ++work;
        if (m.Byte(static_cast<uint16_t>(record + tov::kMethodParamBytesAt)) & tov::kMethodHasHandlersBit) {
            uint16_t table = m.Word(static_cast<uint16_t>(record + tov::kMethodHandlersAt));
            int n = m.Byte(table);
            for (int i = 0; i < n; ++i) {
                ++work;
                uint16_t e = static_cast<uint16_t>(tov::HandlerEntry(table, i));
                // Starts and ends are stored plus 1: an entry covers the
                // instruction at a when start <= a + 1 < end.
                uint32_t start = m.Word(static_cast<uint16_t>(e + tov::kHandlerStartAt));
                uint32_t end = m.Word(static_cast<uint16_t>(e + tov::kHandlerEndAt));
                uint16_t catchClass = m.Word(static_cast<uint16_t>(e + tov::kHandlerCatchClassAt));
                if (start <= at + 1 && at + 1 < end && InThrowChain(catchClass)) {
                    sp_ = static_cast<uint16_t>(fp_ + l2 + tov::kFrameLinkSize);
                    m.SetWord(sp_, object);
                    sp_ = static_cast<uint16_t>(sp_ + 2);
                    pc_ = m.Word(static_cast<uint16_t>(e + tov::kHandlerPcAt));
                    caught_ = {object, origin, fp_, method_};
                    inOverflow_ = false;
                    stackLimit_ = static_cast<uint16_t>(stackEnd_ - kStackReserve);
                    extraWork_ += work;
                    return Flow::Next;
                }
            }
        }
        uint16_t caller = m.Word(static_cast<uint16_t>(fp_ + l2 + tov::kFrameCallerMethodAt));
        if (caller == tov::kNoCaller)
            break;
        uint16_t callerFp = m.Word(static_cast<uint16_t>(fp_ + l2 + tov::kFrameCallerFpAt));
        // Every caller's frame lies below its callee's; a frame pointer that
        // does not move down is a corrupt stack, and would loop.
        if (callerFp >= fp_)
            break;
        at = m.Word(static_cast<uint16_t>(fp_ + l2 + tov::kFrameReturnAt));
        sp_ = fp_;
        fp_ = callerFp;
        method_ = caller;
    }
    extraWork_ += work;
    exception_ = {true, cls, origin};
    EndProgram();
    return Flow::Stop;
}

uint32_t VmInterpreter::CollectThrowChain(uint16_t cls)
{
    uint32_t limit = ClassLimit();
    throwChainSize_ = 0;
    while (throwChainSize_ < limit && cls != tov::kNoSuperClass) {
        throwChain_[throwChainSize_++] = cls;
        cls = memory_.Word(static_cast<uint16_t>(cls + tov::kClassSuperAt));
    }
    std::sort(throwChain_.begin(), throwChain_.begin() + throwChainSize_);
    return throwChainSize_;
}

bool VmInterpreter::InThrowChain(uint16_t catchClass) const
{
    return std::binary_search(throwChain_.begin(), throwChain_.begin() + throwChainSize_, catchClass);
}

VmInterpreter::Flow VmInterpreter::Fault(int code, uint16_t faultPc)
{
    if (code == kFaultStackOverflow) {
        if (inOverflow_) {
            // Even the reserve is used up: memory is exhausted.
            return Throw(oomObject_, faultPc);
        }
        inOverflow_ = true;
        stackLimit_ = stackEnd_;
    }
    // No room for the call, or an image whose throwVMException is no Java
    // method: the fault cannot be raised as an exception of its own.
    if (static_cast<uint32_t>(sp_) + 2 > stackLimit_ || (memory_.Byte(static_cast<uint16_t>(throwVmMethod_ + tov::kMethodFlagsAt)) & tov::kMethodNativeFlag))
        return Throw(oomObject_, faultPc);
    memory_.SetWord(sp_, static_cast<uint16_t>(code));
    sp_ = static_cast<uint16_t>(sp_ + 2);
    // The call's return address is the faulting instruction itself, so that
    // the frame maps to its line and its handlers cover it.
    return Invoke(throwVmMethod_, faultPc, faultPc);
}

void VmInterpreter::EndProgram()
{
    state_ = State::Ended;
    waiting_ = false;
    stopReason_ = VmStop::Ended;
}
