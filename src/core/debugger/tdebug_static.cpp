// TDebugStatic: the statics root and its classes, in the order of their first slot.
#include "debugger/tdebug_static.h"

#include <algorithm>
#include <vector>

#include "debugger/tdebug_class.h"
#include "linker/ctov_linker.h"

// Builds the root line of the statics tree and, when it is opened, a line for each class found in
// the linker's static field list. The class nodes share this node's Address as their statics base.
// Own places them in context.nodes, which keeps them alive after AddChildren returns.
TDebugStatic::TDebugStatic(DebugTree& tree, DebugNodeContext& context, int staticsBase)
    : TDebugNode(tree, context, staticsBase)
{
}

DebugTree::Line TDebugStatic::CreateNode(DebugTree::Line)
{
    Attach(tree.AddLine(nullptr, "Static Fields", kImageObject));
    if (context.linker.StaticFieldCount() > 0)
        AddPlaceholder();
    return Node;
}

void TDebugStatic::AddChildren()
{
    std::vector<const CJavaClass*> classes;
    // Fields declared by Counter, Timer and Counter again give two lines, Counter before Timer.
    for (int s = 0; s < context.linker.StaticFieldCount() && static_cast<int>(classes.size()) < kMaxClasses; ++s) {
        const CJavaClass* owner = context.linker.StaticField(s).declaringClass;
        if (std::find(classes.begin(), classes.end(), owner) == classes.end())
            classes.push_back(owner);
    }
    for (const CJavaClass* cls : classes)
        Own(std::make_unique<TDebugClass>(tree, context, Address, *cls)).CreateNode(Node);
}
