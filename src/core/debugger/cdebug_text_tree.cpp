// CDebugTextTree: lines as a tree of owned items.
#include "debugger/cdebug_text_tree.h"

#include <algorithm>

#include "debugger/tdebug_node.h"

// Holds debug lines in memory as a tree of items, each owned by its parent's child list. A Line
// handle is the item's address, which stays the same when a list grows or shifts because the lists
// hold pointers. A hidden root item stands for the null handle, so top-level lines are handled
// like any others. Node objects are only pointed at, not owned.
struct CDebugTextTree::Item {
    std::string text;
    int image = kImageNone;
    bool open = false;
    TDebugNode* node = nullptr;
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;
};

CDebugTextTree::CDebugTextTree() : root_(std::make_unique<Item>()) {}
// Defined here because destroying root_ needs the complete Item type.
CDebugTextTree::~CDebugTextTree() = default;

CDebugTextTree::Item& CDebugTextTree::ItemOf(Line line) const
{
    return line ? *reinterpret_cast<Item*>(line) : *root_;
}

DebugTree::Line CDebugTextTree::AddLine(Line parent, const std::string& text, int image, bool first)
{
    Item& p = ItemOf(parent);
    auto item = std::make_unique<Item>();
    item->text = text;
    item->image = image;
    item->parent = &p;
    // The address is taken before the move empties the pointer.
    Item* raw = item.get();
    if (first)
        p.children.insert(p.children.begin(), std::move(item));
    else
        p.children.push_back(std::move(item));
    // Lines are the items' addresses; the handle type only names them.
    return reinterpret_cast<Line>(raw);
}

void CDebugTextTree::DeleteLine(Line line)
{
    // The line must be a real one still in the tree: the null handle means the root, which has no
    // parent. Erasing the item also destroys all lines below it.
    Item& item = ItemOf(line);
    auto& siblings = item.parent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &item; }));
}

void CDebugTextTree::SetLineNode(Line line, TDebugNode* node) { ItemOf(line).node = node; }
TDebugNode* CDebugTextTree::LineNode(Line line) const { return ItemOf(line).node; }
std::string CDebugTextTree::LineText(Line line) const { return ItemOf(line).text; }
int CDebugTextTree::LineImage(Line line) const { return ItemOf(line).image; }

std::vector<DebugTree::Line> CDebugTextTree::Children(Line parent) const
{
    std::vector<Line> lines;
    for (const auto& c : ItemOf(parent).children)
        lines.push_back(reinterpret_cast<Line>(c.get()));
    return lines;
}

void CDebugTextTree::OpenLine(Line line)
{
    Item& item = ItemOf(line);
    // Expansion comes first, so if it throws the line stays closed; the node may add children to
    // this very item meanwhile.
    if (item.node && !item.node->Expanded)
        item.node->Expand();
    item.open = true;
}

void CDebugTextTree::CloseLine(Line line) { ItemOf(line).open = false; }
bool CDebugTextTree::IsOpen(Line line) const { return ItemOf(line).open; }
void CDebugTextTree::Clear() { root_->children.clear(); }

void CDebugTextTree::DumpInto(std::string& out, Line parent, int depth) const
{
    for (Line line : Children(parent)) {
        const Item& item = ItemOf(line);
        out.append(static_cast<size_t>(depth) * 2, ' ');
        // An open line gets the plus sign even without children, and only open lines are descended
        // into, so closed contents never appear in the dump.
        out += item.open ? "+ " : item.children.empty() ? "  " : "> ";
        out += item.text;
        out += '\n';
        if (item.open)
            DumpInto(out, line, depth + 1);
    }
}

std::string CDebugTextTree::Dump(Line parent) const
{
    std::string out;
    DumpInto(out, parent, 0);
    return out;
}

DebugTree::Line CDebugTextTree::Find(const std::string& prefix, Line parent) const
{
    for (Line line : Children(parent)) {
        // Searching backwards from position 0 can match only at the start of the text. A line is
        // tested before its children, and those before its next sibling.
        if (ItemOf(line).text.rfind(prefix, 0) == 0)
            return line;
        if (Line inner = Find(prefix, line))
            return inner;
    }
    return nullptr;
}
