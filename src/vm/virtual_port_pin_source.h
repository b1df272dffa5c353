#pragma once
// VirtualPortPinSource: the pins panel over the module behind a VirtualPort, which runs on its own thread.

#include "vm/pin_panel_source.h"
#include "vm/virtual_port.h"

class VirtualPortPinSource : public PinPanelSource {
public:
    explicit VirtualPortPinSource(VirtualPort& port) : port_(port) {}
    // The module thread holds the module only for one run slice, so the wait is short.
    void Access(const Visit& visit) override
    {
        port_.WithModule([&](ModuleFirmware& firmware) {
            VmInterpreter& vm = firmware.Vm();
            visit(vm.Peripherals(), vm.Clock().NowMicros(), vm.ImageSize());
        });
    }

private:
    VirtualPort& port_;
};
