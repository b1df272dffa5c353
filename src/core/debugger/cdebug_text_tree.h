#pragma once
// CDebugTextTree: a debug tree held as plain texts, for a value written away from the windows (tool tips, tests).

#include <memory>
#include <string>
#include <vector>

#include "debugger/debug_tree.h"

class CDebugTextTree : public DebugTree {
public:
    CDebugTextTree();
    ~CDebugTextTree() override;

    Line AddLine(Line parent, const std::string& text, int image, bool first = false) override;
    void DeleteLine(Line line) override;
    void SetLineNode(Line line, TDebugNode* node) override;
    TDebugNode* LineNode(Line line) const override;
    std::string LineText(Line line) const override;
    std::vector<Line> Children(Line parent) const override;
    void OpenLine(Line line) override;
    void CloseLine(Line line) override;
    bool IsOpen(Line line) const override;
    void Clear() override;

    int LineImage(Line line) const;
    // The lines under parent, in order, one text a line; each level indented by two blanks
    // and prefixed "+ " when open, "> " when openable and closed.
    std::string Dump(Line parent = nullptr) const;
    // The first line whose text begins with prefix, searched depth first; nullptr when none.
    Line Find(const std::string& prefix, Line parent = nullptr) const;

private:
    struct Item;
    Item& ItemOf(Line line) const;
    void DumpInto(std::string& out, Line parent, int depth) const;
    std::unique_ptr<Item> root_;
};
