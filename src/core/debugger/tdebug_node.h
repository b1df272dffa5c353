#pragma once
// TDebugNode: an expandable line of the debugger's trees that reads its children from module memory when it is opened.

#include <memory>
#include <vector>

#include "debugger/debug_tree.h"

class CTOVLinker;
class TJVMHeap;
class TDebugNode;

// What every node reads from: the memory cache, the linked program, and the list
// that owns the nodes made while the trees are filled and opened.
struct DebugNodeContext {
    TJVMHeap& heap;
    const CTOVLinker& linker;
    std::vector<std::unique_ptr<TDebugNode>>& nodes;
};

class TDebugNode {
public:
    TDebugNode(DebugTree& tree, DebugNodeContext& context, int address)
        : Address(address), tree(tree), context(context) {}
    virtual ~TDebugNode() = default;
    TDebugNode(const TDebugNode&) = delete;
    TDebugNode& operator=(const TDebugNode&) = delete;

    // Makes the node's own line under parent (some nodes leave that to AddVariable).
    virtual DebugTree::Line CreateNode(DebugTree::Line parent) = 0;
    // Fills the children once: deletes the placeholder and adds them.
    void Expand();

    int Address;
    DebugTree& tree;
    DebugTree::Line Node = nullptr;
    DebugTree::Line Placeholder = nullptr;
    bool Expanded = false;

protected:
    virtual void AddChildren() = 0;
    // Adds the empty child that makes the line openable before it is filled.
    void AddPlaceholder();
    // Binds this node to its line.
    void Attach(DebugTree::Line line);
    // Hands a node made during a fill to the owning list.
    template <class T>
    T& Own(std::unique_ptr<T> node)
    {
        T& n = *node;
        context.nodes.push_back(std::move(node));
        return n;
    }

    DebugNodeContext& context;
};
