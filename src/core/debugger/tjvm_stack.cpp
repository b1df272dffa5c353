// TJVMStack: the stack snapshot and its byte reads.
#include "debugger/tjvm_stack.h"

#include "app/eerror.h"
#include "debugger/module_memory_reader.h"

// Takes a snapshot of the module's stack and serves range-checked reads from it. The old snapshot
// is cleared before the query, so if the reader throws, no values of an earlier stop remain.
void TJVMStack::QueryStack(ModuleMemoryReader& reader)
{
    Contents.clear();
    StackPointer = FramePointer = CurrentMethod = 0;
    TStackReply reply;
    reader.QueryStack(StackBase, reply);
    Contents = std::move(reply.memory);
    StackPointer = reply.stackPointer;
    FramePointer = reply.framePointer;
    CurrentMethod = reply.currentMethod;
}

uint8_t TJVMStack::ByteAt(int offset) const
{
    if (offset < 0 || offset >= size())
        throw EError(ecIDE, 1, 98);
    return Contents[static_cast<size_t>(offset)];
}
