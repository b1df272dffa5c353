#pragma once
// LinkedProgram: a linked program as the device link needs it: the image bytes and the debug queries.

#include <cstdint>
#include <memory>
#include <vector>

#include "device/sxcomm_links.h"

struct LinkedProgram {
    std::vector<uint8_t> image;
    std::shared_ptr<const DeviceDebugMap> debugMap;
};
