#pragma once
// ModuleHoldsImage: whether the module's memory holds a program image as a download of it left it.

#include <cstdint>
#include <vector>

#include "device/tsxcomm.h"

// Bytes read with one memory request while comparing.
inline constexpr int kImageCompareChunk = 1024;

// Reads the module's memory from address 1 to the image's end, where a download put the
// image, and compares it with image; true when every byte agrees. Byte 0 is left out: the
// download marks it with the run or debug form. The reads stop at the first difference.
// The link's errors propagate.
bool ModuleHoldsImage(TSXComm& link, const std::vector<uint8_t>& image);
