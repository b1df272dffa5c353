#pragma once
// TDebugArray: an array on the module's heap, whose line opens to its first 300 elements.

#include <string>

#include "debugger/tdebug_node.h"

class TDebugArray : public TDebugNode {
public:
    static constexpr int kMaxElements = 300;

    // reference: the array's module address; descriptor: the array type ("[I").
    TDebugArray(DebugTree& tree, DebugNodeContext& context, int reference, std::string descriptor);
    // The line is made by AddVariable; this makes nothing.
    DebugTree::Line CreateNode(DebugTree::Line) override { return Node; }
    // Binds the node to the line AddVariable made and makes it openable.
    void TakeLine(DebugTree::Line line);

private:
    void AddChildren() override;
    std::string descriptor_;
};
