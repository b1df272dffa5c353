#pragma once
// DebugViewLink: how debug control reaches the debugger window: bind it at the start, rebuild it at each stop, hide it at the end.

#include "linker/linked_program.h"

class TSXComm;

// The debugger window as the debug control sees it.
class DebugViewLink {
public:
    virtual ~DebugViewLink() = default;
    // Debugging starts on this connection with this program: the window binds to
    // them, forgets which lines were open and reads the module's total memory.
    // The caller shows the window. The connection must outlive the binding (until
    // Hide or the next Start).
    virtual void Start(TSXComm& link, const LinkedProgram& program) = 0;
    // The module stopped; javaPos is the method-relative Java position of the
    // current frame. Rebuilds the trees from a new stack snapshot.
    virtual void Refresh(int javaPos) = 0;
    // The session ended: the window hides and lets go of the connection; it keeps
    // the last trees.
    virtual void Hide() = 0;
};
