#pragma once
// StreamEntry: one pre-decoded device instruction of the interpreter's translated stream, and the kinds of entry.

#include <cstdint>

// What an entry does; the stream runner has one handler per kind, in this order.
enum StreamKind : uint8_t {
    kStreamNop, kStreamConst, kStreamLoad, kStreamStore, kStreamInc,
    kStreamAdd, kStreamSub, kStreamMul, kStreamXor, kStreamAnd, kStreamOr, kStreamShl, kStreamShr, kStreamUshr,
    kStreamNeg,
    kStreamIfEq, kStreamIfNe, kStreamIfLt, kStreamIfGe, kStreamIfGt, kStreamIfLe,
    kStreamCmpEq, kStreamCmpNe, kStreamCmpLt, kStreamCmpGe, kStreamCmpGt, kStreamCmpLe,
    kStreamGoto, kStreamArrayLoad, kStreamArrayStore, kStreamPop, kStreamDup, kStreamGetStatic, kStreamPutStatic,
    kStreamInvokeStatic, kStreamInvokeVirtual, kStreamReturn, kStreamIReturn,
    kStreamGetField, kStreamPutField, kStreamArrayLength, kStreamByteLoad, kStreamByteStore, kStreamI2b,
    kStreamLdc, kStreamDiv, kStreamRem,
    // No device instruction: goes on at target (the end of one straight run joining another).
    kStreamLink,
    // The interpreter runs this one instruction (and raises its faults).
    kStreamHandOver,
    // Fused: several instructions in one entry (stream_fusion.h). Two loads, an
    // operation and a store (x = y op z).
    kStreamLoadLoadAddStore, kStreamLoadLoadSubStore, kStreamLoadLoadXorStore, kStreamLoadLoadAndStore,
    kStreamLoadLoadOrStore,
    kStreamLoadLoad,
    // A constant and the operation that takes it (x << 1, x + 3).
    kStreamConstShl, kStreamConstAdd, kStreamConstSub, kStreamConstAnd,
    // An operation and the store of its result.
    kStreamAddStore, kStreamSubStore, kStreamXorStore, kStreamAndStore, kStreamOrStore, kStreamShlStore,
    // A load, a constant and the comparison of the two (i < 64).
    kStreamLoadConstCmpLt, kStreamLoadConstCmpGe, kStreamLoadConstCmpGt, kStreamLoadConstCmpLe,
    kStreamLoadConstCmpEq, kStreamLoadConstCmpNe,
    // a[i] = v and x = a[i], each word from a local.
    kStreamLoadLoadLoadArrayStore, kStreamLoadLoadArrayLoadStore,
    // x = y op (z << c), as bit packing and hashing write it (x += i << 1, v |= b << 8).
    kStreamLoadLoadConstShlAddStore, kStreamLoadLoadConstShlXorStore, kStreamLoadLoadConstShlOrStore,
    kStreamKinds
};

// 32 bytes. The parts of a fused entry keep entries of their own behind it, so
// a branch into the middle of the sequence, or a budget that ends inside it,
// runs them one by one.
struct StreamEntry {
    const void* handler;  // the runner's code for this entry
    StreamEntry* target;  // a branch's target, or where a link goes on
    int16_t a;            // a local's byte offset from fp, a constant (memory byte order), a static's offset, a record
    int16_t b;            // iinc's increment, invokevirtual's method offset
    uint16_t pc;          // the device pc of the instruction
    uint8_t kind;         // StreamKind
    uint8_t parts;        // instructions it runs: 1, or the length of its fused sequence
    // A fused entry's handler for its first instruction alone (where the budget
    // or a check does not allow the whole sequence).
    const void* plain;
};
static_assert(sizeof(void*) != 8 || sizeof(StreamEntry) == 32);
