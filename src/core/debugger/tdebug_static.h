#pragma once
// TDebugStatic: the "Static Fields" root of the statics tree, which opens to one line per class owning static slots.

#include "debugger/tdebug_node.h"

class TDebugStatic : public TDebugNode {
public:
    // At most this many classes (the image's class limit).
    static constexpr int kMaxClasses = 127;

    // staticsBase: the module address of static slot 0.
    TDebugStatic(DebugTree& tree, DebugNodeContext& context, int staticsBase);
    DebugTree::Line CreateNode(DebugTree::Line parent) override;

private:
    void AddChildren() override;
};
