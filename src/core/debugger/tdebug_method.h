#pragma once
// TDebugMethod: one frame of the module's call stack, whose line opens to the method's local variables.

#include "debugger/tdebug_node.h"

class CJavaClass;
class TJVMStack;
struct LocalVariableEntry;

// A local variable as a frame shows it: its table entry and the words of its value.
struct FrameLocal {
    const LocalVariableEntry* entry = nullptr;  // null: the slot shows no variable
    int high = 0;
    int low = 0;  // long and double only
};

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
    // The variable of slot k the frame shows with its value: one in scope, or, at a stop
    // on a catch handler's first instruction, the handler's exception variable, whose
    // value is the caught exception still on the operand stack (its store comes next).
    FrameLocal LocalOfSlot(int slot) const;

private:
    void AddChildren() override;
    // The slot a catch handler's first instruction stores the caught exception in, when
    // the current frame stands there; -1 otherwise. storeLength: that store's length.
    int CaughtExceptionSlot(int& storeLength) const;
    // The table entry of the variable slot k shows, without reading the stack; caught:
    // it is the handler's exception variable, its value on the operand stack.
    const LocalVariableEntry* ShownVariable(int slot, bool& caught) const;

    const TJVMStack& stack_;
    int method_;
    int javaPc_;
    CJavaClass* class_ = nullptr;
    int methodIndex_ = 0;
};
