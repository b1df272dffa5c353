#pragma once
// TDebugMethod: one frame of the module's call stack, whose line opens to the method's local variables.

#include "debugger/tdebug_node.h"

class CJavaClass;
class TJVMStack;

class TDebugMethod : public TDebugNode {
public:
    // framePointer: relative to the stack base; method: the method record's image
    // address; javaPc: the frame's position in the method's Java code.
    TDebugMethod(DebugTree& tree, DebugNodeContext& context, const TJVMStack& stack, int framePointer, int method,
                 int javaPc);
    // Adds "Class::method()" as the first top-level line (IDE 15 for an unknown method).
    DebugTree::Line CreateNode(DebugTree::Line parent) override;

    CJavaClass* JavaClass() const { return class_; }
    int MethodIndex() const { return methodIndex_; }
    int JavaPc() const { return javaPc_; }
    // Whether a local variable of slot k is in scope at the frame's position.
    bool LocalInScope(int slot) const;

private:
    void AddChildren() override;

    const TJVMStack& stack_;
    int method_;
    int javaPc_;
    CJavaClass* class_ = nullptr;
    int methodIndex_ = 0;
};
