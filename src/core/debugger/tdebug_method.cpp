// TDebugMethod: frame lines and the local variables in scope.
#include "debugger/tdebug_method.h"

#include "app/eerror.h"
#include "classfile/cjava_class.h"
#include "debugger/add_variable.h"
#include "debugger/second_word.h"
#include "debugger/tjvm_stack.h"
#include "linker/ctov_linker.h"

TDebugMethod::TDebugMethod(DebugTree& tree, DebugNodeContext& context, const TJVMStack& stack, int framePointer,
                           int method, int javaPc)
    : TDebugNode(tree, context, framePointer), stack_(stack), method_(method), javaPc_(javaPc)
{
}

bool TDebugMethod::LocalInScope(int slot) const { return class_->IsLocalVariableLive(methodIndex_, slot, javaPc_); }

DebugTree::Line TDebugMethod::CreateNode(DebugTree::Line)
{
    const MethodLocation where = context.linker.MethodOfRecordOffset(method_);
    class_ = where.javaClass;
    methodIndex_ = where.methodIndex;
    Attach(tree.AddLine(nullptr,
                        DebugFormat("%s::%s()", class_->ClassName().c_str(), class_->MethodName(methodIndex_).c_str()),
                        kImageFrame, true));
    const int locals = class_->Method(methodIndex_).maxLocals;
    for (int k = 0; k < locals; ++k)
        if (LocalInScope(k)) {
            AddPlaceholder();
            break;
        }
    return Node;
}

void TDebugMethod::AddChildren()
{
    const MethodInfo& method = class_->Method(methodIndex_);
    for (int k = 0; k < method.maxLocals; ++k) {
        if (LocalInScope(k)) {
            const LocalVariableEntry& entry = class_->LocalVariable(methodIndex_, k, javaPc_);
            const std::string& descriptor = class_->Utf8(entry.descriptorIndex);
            const int at = Address + 2 * k;
            const int w = NeedsSecondWord(descriptor) ? stack_.WordAt(at + 2) : 0;
            AddVariable(tree, context, Node, stack_.WordAt(at), false, descriptor, class_->Utf8(entry.nameIndex), w);
            continue;
        }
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
