#pragma once
// NativeCall and NativeResult: how the interpreter calls a registered native method handler.

#include <cstdint>

class VmInterpreter;

// What a native handler hands back.
struct NativeResult {
    enum Kind : uint8_t {
        Void,        // returns nothing
        Value,       // returns value
        Fault,       // raise the VM fault code in value (Throwable.throwVMException)
        WaitInput,   // blocked on terminal input: call again when bytes arrive
    };
    Kind kind = Void;
    int16_t value = 0;
    // Void and Value only: the call takes time; the result is delivered once
    // the module's clock reaches this time (0: at once).
    uint64_t readyAt = 0;

    static NativeResult Nothing(uint64_t readyAt = 0) { return {Void, 0, readyAt}; }
    static NativeResult Return(int v, uint64_t readyAt = 0) { return {Value, static_cast<int16_t>(v), readyAt}; }
    static NativeResult Raise(int code) { return {Fault, static_cast<int16_t>(code), 0}; }
    static NativeResult Blocked() { return {WaitInput, 0, 0}; }
};

// One call of a native method: its argument words and the machine.
struct NativeCall {
    VmInterpreter& vm;
    uint16_t argsAddress;  // module address of the first argument word
    int argWords;          // argument words, receiver included
    bool resuming;         // the previous call of this invoke returned WaitInput
    uint64_t now;          // the module clock at the call

    int16_t Arg(int i) const;
};

using NativeHandler = NativeResult (*)(NativeCall& call);

// Fault codes of Throwable.throwVMException(int), as the class library defines them.
enum VmFaultCode : int {
    kFaultNullPointer = 1,
    kFaultDivideByZero = 2,
    kFaultArrayIndex = 3,
    kFaultNegativeArraySize = 4,
    kFaultClassCast = 5,
    kFaultOutOfMemory = 6,
    kFaultStackOverflow = 7,
    kFaultUnsupportedNative = 8,
    kFaultIllegalArgument = 9,
};
