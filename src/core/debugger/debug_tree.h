#pragma once
// DebugTree: the tree of lines the debugger's nodes write into: the window's tree views, or a tree of texts.

#include <string>
#include <vector>

class TDebugNode;
struct DebugTreeLine;

// The node images of the variable tree.
enum DebugImage {
    kImageNone = -1,  // the placeholder line
    kImageFrame = 0,
    kImageArray = 1,
    kImageNotShown = 2,
    kImageObject = 3,
    kImageValue = 4,
    kImageString = 5,
    kImageOutOfScope = 6,
};

// One tree of lines; a line is a handle that stays valid until it is deleted or the tree cleared.
class DebugTree {
public:
    using Line = DebugTreeLine*;  // nullptr: none, or the top level as a parent

    virtual ~DebugTree() = default;
    // Adds a line under parent (nullptr: at the top level), after its siblings or, with first, before them.
    virtual Line AddLine(Line parent, const std::string& text, int image, bool first = false) = 0;
    virtual void DeleteLine(Line line) = 0;
    // The node object behind a line (null: a plain line).
    virtual void SetLineNode(Line line, TDebugNode* node) = 0;
    virtual TDebugNode* LineNode(Line line) const = 0;
    virtual std::string LineText(Line line) const = 0;
    // The line's children, in order (nullptr: the top-level lines).
    virtual std::vector<Line> Children(Line parent) const = 0;
    // Shows or hides a line's children. Opening a line with a node object that is
    // not expanded expands it, as the user's opening does.
    virtual void OpenLine(Line line) = 0;
    virtual void CloseLine(Line line) = 0;
    virtual bool IsOpen(Line line) const = 0;
    // Deletes every line.
    virtual void Clear() = 0;
};
