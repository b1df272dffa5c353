#pragma once
// The COM-PORT-OPTION of Telnet: sub-command codes and values for a serial port reached over the network.

#include <cstdint>

namespace comport {

// Sub-commands from the client; the server answers with the same code plus kServerOffset.
inline constexpr uint8_t kSignature = 0;
inline constexpr uint8_t kSetBaudRate = 1;
inline constexpr uint8_t kSetDataSize = 2;
inline constexpr uint8_t kSetParity = 3;
inline constexpr uint8_t kSetStopSize = 4;
inline constexpr uint8_t kSetControl = 5;
inline constexpr uint8_t kNotifyLineState = 6;
inline constexpr uint8_t kNotifyModemState = 7;
inline constexpr uint8_t kFlowControlSuspend = 8;
inline constexpr uint8_t kFlowControlResume = 9;
inline constexpr uint8_t kSetLineStateMask = 10;
inline constexpr uint8_t kSetModemStateMask = 11;
inline constexpr uint8_t kPurgeData = 12;
inline constexpr uint8_t kServerOffset = 100;

inline constexpr uint8_t kParityNone = 1;
inline constexpr uint8_t kStopBitsOne = 1;

// SET-CONTROL values.
inline constexpr uint8_t kControlRequestFlow = 0;
inline constexpr uint8_t kControlNoFlow = 1;
inline constexpr uint8_t kControlXonXoff = 2;
inline constexpr uint8_t kControlHardware = 3;
inline constexpr uint8_t kControlRequestBreak = 4;
inline constexpr uint8_t kControlBreakOff = 6;
inline constexpr uint8_t kControlRequestDtr = 7;
inline constexpr uint8_t kControlDtrOn = 8;
inline constexpr uint8_t kControlDtrOff = 9;
inline constexpr uint8_t kControlRequestRts = 10;
inline constexpr uint8_t kControlRtsOn = 11;
inline constexpr uint8_t kControlRtsOff = 12;
inline constexpr uint8_t kControlRequestInboundFlow = 13;
inline constexpr uint8_t kControlInboundNoFlow = 14;

// Modem-state bits of NOTIFY-MODEMSTATE and SET-MODEMSTATE-MASK.
inline constexpr uint8_t kModemDsr = 0x20;
inline constexpr uint8_t kModemDeltaDsr = 0x02;

// The module's line.
inline constexpr uint32_t kModuleBaud = 28800;
inline constexpr uint8_t kModuleDataBits = 8;

} // namespace comport
