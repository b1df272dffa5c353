#pragma once
// TDebugTreeView: a read-only tree view of the debugger window that the variable-tree nodes write their lines into.

#include <QPoint>
#include <QTreeWidget>

#include "debugger/debug_tree.h"

class TDebugTreeView : public QTreeWidget, public DebugTree {
    Q_OBJECT
public:
    static constexpr int kIndent = 19;
    // The node images, by the image numbers of the lines.
    static QIcon TypeImage(int image);

    explicit TDebugTreeView(QWidget* parent = nullptr);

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

    static QTreeWidgetItem* ItemOf(Line line) { return reinterpret_cast<QTreeWidgetItem*>(line); }
    static Line LineOf(QTreeWidgetItem* item) { return reinterpret_cast<Line>(item); }
    // Where the user last pressed a mouse button, in the viewport (StackTreeMouseDown).
    QPoint LastMouseDown() const { return lastMouseDown_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPoint lastMouseDown_;
};
