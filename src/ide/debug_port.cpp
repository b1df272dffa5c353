// Before any Qt header: Qt's keyword macros (slots, signals) clash with names of the module's code.
#if __has_include("vm/virtual_port.h")
#include "vm/virtual_port.h"
#define CORVANE_IDE_HAS_VM 1
#else
#define CORVANE_IDE_HAS_VM 0
#endif

#include "debug_port.h"

#include "platform/comm_port_router.h"

std::unique_ptr<CommPort> MakeDebugPort()
{
    CommPortRouter::Factory makeVirtual;
#if CORVANE_IDE_HAS_VM
    makeVirtual = [] { return std::unique_ptr<CommPort>(std::make_unique<VirtualPort>()); };
#endif
    return std::make_unique<CommPortRouter>(makeVirtual);
}
