// TDebugMethod: frame lines and the local variables in scope.
#include "debugger/tdebug_method.h"

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "classfile/java_opcodes.h"
#include "debugger/add_variable.h"
#include "debugger/second_word.h"
#include "debugger/tjvm_stack.h"
#include "linker/ctov_linker.h"
#include "linker/tov_layout.h"

// Shows a stack frame as a line that opens to the method's local variables. CreateNode has to run
// first, since it turns the method record into class_ and methodIndex_, on which the lookups
// depend. ShownVariable picks the table entry for a slot, LocalOfSlot adds the value from the
// stack snapshot, and AddChildren turns the results into lines.
TDebugMethod::TDebugMethod(DebugTree& tree, DebugNodeContext& context, const TJVMStack& stack, int framePointer,
                           int method, int javaPc)
    : TDebugNode(tree, context, framePointer), stack_(stack), method_(method), javaPc_(javaPc)
{
}

bool TDebugMethod::LocalInScope(int slot) const { return class_->IsLocalVariableLive(methodIndex_, slot, javaPc_); }

int TDebugMethod::CaughtExceptionSlot(int& storeLength) const
{
    // Only the current frame's operand stack lies at the stack pointer.
    if (Address != stack_.FramePointer || javaPc_ < 0)
        return -1;
    const MethodInfo& method = class_->Method(methodIndex_);
    const int pc = javaPc_;
    // Being at a handler's address is not enough, as a jump could also lead there. The stack
    // pointer must also show exactly one operand word above the locals and link words: with 3
    // locals, Address + 6 + kFrameLinkSize + 2.
    bool handler = false;
    for (int e = 0; e < class_->ExceptionTableLength(methodIndex_); ++e)
        handler |= class_->ExceptionEntryAt(methodIndex_, e).handlerPc == pc;
    // On a handler's first instruction the operand stack holds the exception alone.
    if (!handler || stack_.StackPointer != Address + 2 * method.maxLocals + tov::kFrameLinkSize + 2)
        return -1;
    const std::vector<uint8_t>& code = method.code;
    const size_t at = static_cast<size_t>(pc);
    if (at >= code.size())
        return -1;
    const int op = code[at];
    // The short forms carry the slot in the opcode itself, so astore_2 gives slot 2 and a length
    // of 1.
    if (op >= op_astore_0 && op <= op_astore_3) {
        storeLength = 1;
        return op - op_astore_0;
    }
    if (op == op_astore && at + 1 < code.size()) {
        storeLength = 2;
        return code[at + 1];
    }
    // The wide form has a two-byte slot number, high byte first: the bytes 1 and 4 give slot 260.
    if (op == op_wide && at + 3 < code.size() && code[at + 1] == op_astore) {
        storeLength = 4;
        return code[at + 2] << 8 | code[at + 3];
    }
    return -1;  // the handler drops the exception (pop) or keeps it on the stack
}

const LocalVariableEntry* TDebugMethod::ShownVariable(int slot, bool& caught) const
{
    caught = false;
    if (LocalInScope(slot))
        return &class_->LocalVariable(methodIndex_, slot, javaPc_);
    int storeLength = 0;
    if (CaughtExceptionSlot(storeLength) != slot)
        return nullptr;
    // The variable may become live only after the store, so the table is asked about the position
    // behind it: for a handler at 20 that starts with astore_2, position 21.
    const int stored = javaPc_ + storeLength;
    if (!class_->IsLocalVariableLive(methodIndex_, slot, stored))
        return nullptr;
    caught = true;
    return &class_->LocalVariable(methodIndex_, slot, stored);
}

FrameLocal TDebugMethod::LocalOfSlot(int slot) const
{
    FrameLocal local;
    bool caught = false;
    local.entry = ShownVariable(slot, caught);
    if (!local.entry)
        return local;
    if (caught) {
        // The stack pointer lies just past the top word, so the caught exception is the word 2
        // bytes below it. The local's own slot has not received it yet.
        local.high = stack_.WordAt(stack_.StackPointer - 2);
        return local;
    }
    const int at = Address + 2 * slot;
    local.high = stack_.WordAt(at);
    if (NeedsSecondWord(class_->Utf8(local.entry->descriptorIndex)))
        local.low = stack_.WordAt(at + 2);
    return local;
}

DebugTree::Line TDebugMethod::CreateNode(DebugTree::Line)
{
    const MethodLocation where = context.linker.MethodOfRecordOffset(method_);
    class_ = where.javaClass;
    methodIndex_ = where.methodIndex;
    Attach(tree.AddLine(nullptr,
                        DebugFormat("%s::%s()", class_->ClassName().c_str(), class_->MethodName(methodIndex_).c_str()),
                        kImageFrame, true));
    const int locals = class_->Method(methodIndex_).maxLocals;
    bool caught = false;
    // One shown variable is enough to make the line openable. The check reads no stack memory, and
    // a frame whose variables are all out of scope gets no placeholder.
    for (int k = 0; k < locals; ++k)
        if (ShownVariable(k, caught)) {
            AddPlaceholder();
            break;
        }
    return Node;
}

void TDebugMethod::AddChildren()
{
    const MethodInfo& method = class_->Method(methodIndex_);
    for (int k = 0; k < method.maxLocals; ++k) {
        const FrameLocal local = LocalOfSlot(k);
        if (local.entry) {
            AddVariable(tree, context, Node, local.high, false, class_->Utf8(local.entry->descriptorIndex),
                        class_->Utf8(local.entry->nameIndex), local.low);
            continue;
        }
        // Without a local variable table there is no name to report as out of scope.
        if (!method.hasLocalVariables)
            continue;
        std::string name;
        try {
            name = class_->LocalVariableName(methodIndex_, k);
        } catch (const EError&) {
            continue;  // no variable of this slot: nothing to show
        }
        tree.AddLine(Node, DebugFormat("%s out of scope", name.c_str()), kImageOutOfScope);
    }
}
