#pragma once
// InterpreterPinSource: the pins panel over an interpreter driven on the caller's own thread.

#include "vm/pin_panel_source.h"
#include "vm/vm_interpreter.h"

class InterpreterPinSource : public PinPanelSource {
public:
    explicit InterpreterPinSource(VmInterpreter& vm) : vm_(vm) {}
    void Access(const Visit& visit) override { visit(vm_.Peripherals(), vm_.Clock().NowMicros(), vm_.ImageSize()); }

private:
    VmInterpreter& vm_;
};
