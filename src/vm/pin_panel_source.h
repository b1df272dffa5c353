#pragma once
// PinPanelSource: how the pins panel reaches a virtual module's peripherals with the module held still.

#include <cstdint>
#include <functional>

#include "vm/vm_peripherals.h"

class PinPanelSource {
public:
    using Visit = std::function<void(VmPeripherals& peripherals, uint64_t now, uint32_t imageSize)>;
    virtual ~PinPanelSource() = default;
    // Runs visit while the module does not run (briefly: the module waits for
    // it); now is the module's clock, imageSize the program's size in EEPROM.
    virtual void Access(const Visit& visit) = 0;
};
