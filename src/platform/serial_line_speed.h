#pragma once
// SetSerialLineSpeed: sets a serial device's speed in baud, also a rate the classic speed table lacks (28800).

// Sets both directions of the open terminal fd to baud; false with errno set when the driver refuses it.
bool SetSerialLineSpeed(int fd, unsigned baud);
