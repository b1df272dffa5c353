#pragma once
// Whether the user may open serial devices on this system, for the hint at the first start.

// True when serial devices are very likely closed to this user: on Linux, a
// user other than root who is not in the group that owns the serial devices
// (dialout), on a system without the udev rule shipped with the IDE. False
// wherever that cannot be told (no such group, another system).
bool SerialAccessLikelyRefused();
