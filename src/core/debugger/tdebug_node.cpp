// TDebugNode: the one-time expansion shared by every node.
#include "debugger/tdebug_node.h"

// Fills a node when it is first opened. Expanded is set before AddChildren runs, so a repeated or
// nested call returns at once.
void TDebugNode::Expand()
{
    if (Expanded)
        return;
    Expanded = true;
    if (Placeholder) {
        tree.DeleteLine(Placeholder);
        Placeholder = nullptr;
    }
    AddChildren();
}

void TDebugNode::AddPlaceholder() { Placeholder = tree.AddLine(Node, "", kImageNone); }

void TDebugNode::Attach(DebugTree::Line line)
{
    Node = line;
    tree.SetLineNode(line, this);
}
