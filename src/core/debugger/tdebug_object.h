#pragma once
// TDebugObject: an object on the module's heap, whose line opens to its instance fields; a String shows its text.

#include <string>

#include "debugger/tdebug_node.h"

class CJavaClass;

class TDebugObject : public TDebugNode {
public:
    // The longest object line; a longer String line is cut and ends in " ...\"".
    static constexpr size_t kMaxLineLength = 199;

    // reference: the object's module address; type: the variable's type text (empty for an element).
    TDebugObject(DebugTree& tree, DebugNodeContext& context, int reference, std::string descriptor, std::string name,
                 std::string type);
    // Reads the object's class and adds its line (IDE 29 for an unknown class offset).
    DebugTree::Line CreateNode(DebugTree::Line parent) override;

private:
    void AddChildren() override;

    CJavaClass* class_ = nullptr;
    std::string descriptor_;
    std::string name_;
    std::string type_;
};
