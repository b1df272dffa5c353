#pragma once
// TDebugClass: one class under "Static Fields", whose line opens to its static fields.

#include "debugger/tdebug_node.h"

class CJavaClass;

class TDebugClass : public TDebugNode {
public:
    // staticsBase: the module address of static slot 0.
    TDebugClass(DebugTree& tree, DebugNodeContext& context, int staticsBase, const CJavaClass& javaClass);
    DebugTree::Line CreateNode(DebugTree::Line parent) override;
    // Whether a declared field is one the statics tree shows: static, and not a final primitive.
    static bool IsShownStatic(const CJavaClass& javaClass, int fieldIndex);

private:
    void AddChildren() override;
    const CJavaClass& class_;
};
