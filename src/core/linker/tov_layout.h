#pragma once
// tov: the offsets and sizes of the program image and of the module's run-time records (frames, objects, arrays).
//
// Every 16-bit value is stored high byte first. The linker writes these records,
// the image reader and the virtual module read them, the device link sets the run
// mark; all of them take the numbers from here.

#include <cstdint>

namespace tov {

// --- Header (the image's first bytes) ---
inline constexpr int kHeaderSize = 20;
inline constexpr int kRunMarkAt = 0;          // 1 byte: run or debug mark
inline constexpr int kPageCountAt = 1;        // 1 byte: image size / 256 + 1, at least kMinPages
inline constexpr int kVersionAt = 2;          // 1 byte: kFormatVersion
inline constexpr int kStaticBytesAt = 3;      // 1 byte: static field count * 2
inline constexpr int kMainMethodAt = 4;       // method record of the entry main
inline constexpr int kObjectClassAt = 6;      // class record of java/lang/Object
inline constexpr int kStringClassAt = 8;      // class record of java/lang/String; 0 without strings
inline constexpr int kThrowVMExceptionAt = 10;  // method record of Throwable.throwVMException(I)V
inline constexpr int kStringTableAt = 12;     // start of the string index table
inline constexpr int kCallbackMethodAt = 14;  // callback method record: 0
inline constexpr int kOutOfMemoryClassAt = 16;  // class record of java/lang/OutOfMemoryError
inline constexpr int kStackBaseAt = 18;       // module address where the stack begins

// The run/debug mark: the linker writes the run mark; the download writes either.
inline constexpr uint8_t kRunMark = 164;
inline constexpr uint8_t kDebugMark = 29;
inline constexpr uint8_t kFormatVersion = 1;
inline constexpr int kPageSize = 256;
inline constexpr int kMinPages = 20;
// The stack base is the image size rounded up to the next multiple of this, past the size.
inline constexpr int kStackAlignment = 16;

// The memory behind the image, up to the statics, holds the stack (from the
// stack base upwards) and the heap (from the statics downwards). The stack
// takes half of it, at most kMaxStackBytes (so that a stack reply holds all
// of it); the heap the rest, so that a large image still leaves both room.
inline constexpr int kMaxStackBytes = 4014;
inline constexpr int kStackReserve = 320;  // stack kept free for the calls that raise a stack overflow
inline constexpr int kMinStackRoom = 64;   // the least stack beyond the reserve the module starts a program with
// The stack's share of room bytes behind the image.
inline constexpr long StackBytes(long room) { return room / 2 < kMaxStackBytes ? room / 2 : kMaxStackBytes; }
// Whether a module of totalMemory bytes starts a program whose stack begins
// at stackBase, with staticBytes of statics ending one byte short of the
// memory's end: it needs the reserve and the least room in its stack.
inline constexpr bool LeavesRoomToStart(long stackBase, int staticBytes, long totalMemory)
{
    const long room = totalMemory - 1 - staticBytes - stackBase;
    return room >= 0 && StackBytes(room) >= kStackReserve + kMinStackRoom;
}

// --- Class record: a head, then one method record per method-table entry ---
inline constexpr int kClassSuperAt = 0;       // 2 bytes: superclass record; kNoSuperClass for none
inline constexpr int kClassFieldBytesAt = 2;  // 1 byte: instance field bytes, inherited ones included
inline constexpr int kClassHeadSize = 3;
inline constexpr int kNoSuperClass = 0xFFFF;

// --- Method record ---
inline constexpr int kMethodParamBytesAt = 0;  // 1 byte: argument words * 2, receiver included
inline constexpr int kMethodHasHandlersBit = 0x80;  // in the parameter byte: an exception table follows the code
inline constexpr int kMethodParamBytesMask = 0x7F;
inline constexpr int kMethodLocalBytesAt = 1;  // 1 byte: (max locals - argument words) * 2
inline constexpr int kMethodFlagsAt = 2;       // 1 byte
inline constexpr int kMethodNativeFlag = 0x80;
inline constexpr int kMethodCodeAt = 3;        // 2 bytes: code offset, or the native number
inline constexpr int kMethodHandlersAt = 5;    // 2 bytes: exception table offset; 0 for none
inline constexpr int kMethodRecordSize = 7;
// A method's position in its class record, as a virtual call names it.
inline constexpr int MethodRecordPosition(int tableIndex) { return kClassHeadSize + kMethodRecordSize * tableIndex; }

// --- Exception table: a count byte, then the entries ---
inline constexpr int kHandlerCountSize = 1;
inline constexpr int kHandlerStartAt = 0;      // first covered pc + 1
inline constexpr int kHandlerEndAt = 2;        // end pc + 1
inline constexpr int kHandlerCatchClassAt = 4;  // class record of the caught class
inline constexpr int kHandlerPcAt = 6;
inline constexpr int kHandlerEntrySize = 8;
// Image offset of entry i of the table at tableOffset.
inline constexpr int HandlerEntry(int tableOffset, int i) { return tableOffset + kHandlerCountSize + kHandlerEntrySize * i; }

// --- Objects and arrays in module memory ---
inline constexpr int kObjectClassWordAt = 0;   // the class record of the object
inline constexpr int kObjectHeaderSize = 2;    // instance field slot s is the word at kObjectHeaderSize + 2s
inline constexpr int kArrayTypeWordAt = 0;
inline constexpr int kArrayLengthAt = 2;
inline constexpr int kArrayHeaderSize = 4;     // elements follow: bytes for boolean/byte/char, else words

// --- String constants: the String object, its character array right behind it ---
inline constexpr int kStringIndexEntrySize = 2;  // one data-record offset per string
inline constexpr int kStringObjectClassAt = 0;  // java/lang/String
inline constexpr int kStringLengthAt = 2;       // the String's length field
inline constexpr int kStringValueAt = 4;        // the String's value field: the array below
inline constexpr int kStringObjectSize = 6;     // the array object starts here
inline constexpr int kStringCharsAt = kStringObjectSize + kArrayHeaderSize;  // 10: the characters

// --- Frames: the locals, then the link words, then the operand stack ---
// Offsets from the end of the locals (frame pointer + local bytes + parameter bytes).
inline constexpr int kFrameCallerMethodAt = 0;  // caller's method record; kNoCaller in main's frame
inline constexpr int kFrameCallerFpAt = 2;      // caller's frame pointer
inline constexpr int kFrameReturnAt = 4;        // the invoke instruction in the caller
inline constexpr int kFrameLinkSize = 6;        // the operand stack starts behind the link words
inline constexpr int kNoCaller = 0xFFFF;

}  // namespace tov
