#pragma once
// LinkedProgram: one linked program as a value: its image, its listing, its debug map and the linker's tables.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "linker/device_debug_map.h"

class CTOVLinker;

struct LinkedProgram {
    std::vector<uint8_t> image;                      // the bytes downloaded to the module
    std::shared_ptr<const DeviceDebugMap> debugMap;  // class names and source lines of the image
    std::string listing;                             // the tov.out text (empty without a listing)
    bool listed = false;                             // the settings asked for the listing files
    // The linker that made the program: its class, string and static tables and the
    // source-line queries. Null for a program that was not linked here.
    std::shared_ptr<const CTOVLinker> linker;
};
