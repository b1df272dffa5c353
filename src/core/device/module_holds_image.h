#pragma once
// ModuleHoldsImage: whether the module's memory holds a program image as a download of it left it.

#include <cstdint>
#include <vector>

#include "device/tsxcomm.h"

// Bytes read with one memory request while comparing. The reply must arrive within the
// 2000 ms that a reply packet may take while the module is stopped: at 28800 baud (2880
// bytes a second) 2048 bytes take 0.71 s, 1.42 s even when every byte travels escaped, and
// the requests' own bytes are few beside them, so larger reads would save next to nothing.
inline constexpr int kImageCompareChunk = 2048;
// Reads of one piece, the first included, before a reply that fails its checksum stands.
inline constexpr int kImageReadAttempts = 3;

// Reads the module's memory from address 1 to the image's end, where a download put the
// image, and compares it with image; true when every byte agrees. Byte 0 is left out: the
// download marks it with the run or debug form. The reads stop at the first difference.
// Each reply's checksum is checked: a garbled reply is read again, and one that stays
// garbled raises IDE 9 rather than passing for a different program. The link's other
// errors propagate.
bool ModuleHoldsImage(TSXComm& link, const std::vector<uint8_t>& image);
