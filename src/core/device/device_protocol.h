#pragma once
// The serial protocol between the IDE and the module: control bytes, command and reply codes,
// message kinds, escaping and the checksum. Both ends of the line (TSXComm and the virtual
// module's firmware) take their bytes from here; each keeps its own state machine.

#include <cstddef>
#include <cstdint>

// Control bytes of the line.
constexpr uint8_t kComFlag = 0x7E;         // opens and closes a reply packet; closes a message
constexpr uint8_t kComEscape = 0x7D;       // the next byte is the data byte XOR kComEscapeXor
constexpr uint8_t kComEscapeXor = 0x20;
constexpr uint8_t kComMessage = 0x05;      // a module message begins
constexpr uint8_t kComStartLoad = 0x0F;    // the module has been reset
constexpr uint8_t kComEndLoad = 0x50;      // 50..5F: ready; the low nibble is the firmware revision
constexpr uint8_t kComEndLoadMask = 0xF0;
constexpr uint8_t kComTermRequest = 0x11;  // the module asks for one terminal byte
constexpr uint8_t kComTermData = 0x12;     // one terminal byte follows
constexpr uint8_t kComTermNone = 0x13;     // no terminal byte is available
constexpr uint8_t kComTermReady = 0x14;    // a terminal text beginning with it confirms the last byte

// Command codes; the module acknowledges a command with its code OR kComAck, and a
// reply packet's type byte is the same value.
constexpr uint8_t kComQueryStatus = 0x01;
constexpr uint8_t kComStep = 0x03;
constexpr uint8_t kComRun = 0x04;
constexpr uint8_t kComStop = 0x06;
constexpr uint8_t kComQueryStack = 0x07;
constexpr uint8_t kComQueryConfig = 0x08;
constexpr uint8_t kComQueryHeap = 0x09;
constexpr uint8_t kComBreakpoints = 0x0A;
constexpr uint8_t kComDownloadBlock = 0x0B;
constexpr uint8_t kComLoad = 0x0C;
constexpr uint8_t kComStepDone = 0x0D;
constexpr uint8_t kComHold = 0x0E;
constexpr uint8_t kComAck = 0x80;

constexpr uint8_t AckOf(uint8_t code) { return static_cast<uint8_t>(code | kComAck); }
constexpr bool IsEndLoad(uint8_t b) { return (b & kComEndLoadMask) == kComEndLoad; }

// Kinds of module message (the first byte of a message body).
constexpr uint8_t kMsgUnknownOpcode = 1;  // followed by the opcode the module cannot run
constexpr uint8_t kMsgStopped = 2;        // stopped at a breakpoint while running
constexpr uint8_t kMsgText = 3;           // terminal text
constexpr uint8_t kMsgException = 4;      // class offset BE, pc + 1 BE
constexpr uint8_t kMsgEnded = 5;          // the program ended

// What the module's virtual machine is doing (the activity byte of a status reply).
constexpr uint8_t kActivityNone = 0;     // no program loaded
constexpr uint8_t kActivityHeld = 1;     // a program, stopped
constexpr uint8_t kActivityBusy = 2;     // running
constexpr uint8_t kActivityInput = 3;    // running, waiting for a terminal byte
constexpr uint8_t kActivityDone = 4;     // the program ended
constexpr uint8_t kActivityFault = 5;    // stopped on an opcode it cannot run
constexpr bool ActivityIsRunning(int activity) { return activity == kActivityBusy || activity == kActivityInput; }

// Sizes of the fixed packets.
constexpr size_t kDownloadBlockData = 16;                          // image bytes in one download block
constexpr size_t kDownloadBlockPacket = kDownloadBlockData + 3;    // code, first-block flag, data, checksum
constexpr size_t kQueryHeapPacket = 5;                             // code, address BE, length BE
constexpr size_t kStatusReplyLength = 6;                           // type, pc + 1 LE, activity, opcode, checksum
constexpr size_t kConfigReplyLength = 8;                           // type, three LE words, checksum

// A data byte that travels as kComEscape, byte XOR kComEscapeXor.
constexpr bool NeedsEscape(uint8_t b) { return b == kComEscape || b == kComFlag; }

// Writes the escaped form of data to out (room for 2 * length bytes); returns its length.
inline size_t EscapeBytes(const uint8_t* data, size_t length, uint8_t* out)
{
    size_t n = 0;
    for (size_t i = 0; i < length; i++) {
        if (NeedsEscape(data[i])) {
            out[n++] = kComEscape;
            out[n++] = static_cast<uint8_t>(data[i] ^ kComEscapeXor);
        } else {
            out[n++] = data[i];
        }
    }
    return n;
}

// The checksum byte: the two's complement of the 8-bit sum, so that the bytes and it sum to 0.
inline uint8_t PacketChecksum(const uint8_t* data, size_t length)
{
    unsigned sum = 0;
    for (size_t i = 0; i < length; i++)
        sum += data[i];
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

// A payload whose bytes, checksum included, sum to 0 modulo 256.
inline bool ChecksumOK(const uint8_t* data, size_t length)
{
    unsigned sum = 0;
    for (size_t i = 0; i < length; i++)
        sum += data[i];
    return (sum & 0xFF) == 0;
}
