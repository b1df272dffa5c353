// TDebugTreeView: lines as tree items, each item's node object kept in its data.
#include "debugger/tdebug_tree_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "debugger/tdebug_node.h"

namespace {
// Item data role for a line's node, above Qt::UserRole so that it cannot collide with the roles Qt
// uses for text and icon.
constexpr int kNodeRole = Qt::UserRole + 1;

// Small drawn pictures; only their numbers and meanings are fixed.
QIcon Picture(int image)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case kImageFrame:  // a stack of frames
        p.setBrush(QColor(70, 110, 200));
        p.drawRect(2, 3, 12, 3);
        p.drawRect(2, 9, 12, 3);
        break;
    case kImageArray:  // cells in a row
        p.setBrush(QColor(230, 160, 40));
        // Gives x = 1, 6 and 11: three cells 4 wide with a gap of 1.
        for (int x = 1; x < 15; x += 5)
            p.drawRect(x, 5, 4, 6);
        break;
    case kImageNotShown:  // an ellipsis
        p.setBrush(Qt::gray);
        for (int x = 2; x < 15; x += 5)
            p.drawEllipse(x, 7, 3, 3);
        break;
    case kImageObject:  // a box
        p.setBrush(QColor(140, 90, 180));
        p.drawRect(3, 3, 10, 10);
        break;
    case kImageValue:  // a dot
        p.setBrush(QColor(40, 150, 70));
        p.drawEllipse(4, 4, 8, 8);
        break;
    case kImageString:  // quotes
        p.setPen(QPen(QColor(180, 60, 60), 2));
        p.drawLine(4, 3, 4, 8);
        p.drawLine(10, 3, 10, 8);
        break;
    case kImageOutOfScope:  // a hollow dot
        p.setPen(QPen(Qt::gray, 2));
        p.drawEllipse(4, 4, 8, 8);
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}
}  // namespace

QIcon TDebugTreeView::TypeImage(int image)
{
    // Built on the first call and then shared by every tree. QPixmap needs a running GUI
    // application, so this cannot be a namespace-level constant. The position in the array is the
    // image number.
    static const QIcon images[] = {Picture(0), Picture(1), Picture(2), Picture(3), Picture(4), Picture(5), Picture(6)};
    // A number outside 0 to 6 gives an empty icon, and the line shows its text alone.
    return image >= 0 && image < 7 ? images[image] : QIcon();
}

TDebugTreeView::TDebugTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(kIndent);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    // The column grows with its longest line, and with no stretched last section the view scrolls
    // sideways instead of cutting the text off.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

// A null parent puts the line at the top level, under the invisible root. With first set, the line
// goes before its siblings, otherwise after them. The returned Line is the item's own address, so
// it is valid only while the item exists.
DebugTree::Line TDebugTreeView::AddLine(Line parent, const std::string& text, int image, bool first)
{
    auto* item = new QTreeWidgetItem;
    // Texts from class files stay as stored: one byte a character.
    item->setText(0, QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    item->setIcon(0, TypeImage(image));
    QTreeWidgetItem* owner = parent ? ItemOf(parent) : invisibleRootItem();
    if (first)
        owner->insertChild(0, item);
    else
        owner->addChild(item);
    return LineOf(item);
}

// Deleting the item takes it out of the tree together with its child lines, so their Line values
// dangle too. The node objects are not deleted here, since the item keeps only their address.
void TDebugTreeView::DeleteLine(Line line) { delete ItemOf(line); }

void TDebugTreeView::SetLineNode(Line line, TDebugNode* node)
{
    // The address is stored as an integer; the tree takes no ownership, so the node must outlive
    // its use through LineNode.
    ItemOf(line)->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
}

// A line that never got a node has no data under the role, which converts to 0 and so to a null
// pointer.
TDebugNode* TDebugTreeView::LineNode(Line line) const
{
    return reinterpret_cast<TDebugNode*>(ItemOf(line)->data(0, kNodeRole).value<quintptr>());
}

std::string TDebugTreeView::LineText(Line line) const { return ItemOf(line)->text(0).toLatin1().toStdString(); }

// Returns a copy of the list, so a caller may delete lines while walking it. Only direct children
// are included.
std::vector<DebugTree::Line> TDebugTreeView::Children(Line parent) const
{
    QTreeWidgetItem* owner = parent ? ItemOf(parent) : invisibleRootItem();
    std::vector<Line> lines;
    for (int i = 0; i < owner->childCount(); ++i)
        lines.push_back(LineOf(owner->child(i)));
    return lines;
}

void TDebugTreeView::OpenLine(Line line)
{
    // A node is filled before its line opens, as the user's opening does.
    if (TDebugNode* node = LineNode(line); node && !node->Expanded)
        node->Expand();
    ItemOf(line)->setExpanded(true);
}

void TDebugTreeView::CloseLine(Line line) { ItemOf(line)->setExpanded(false); }
bool TDebugTreeView::IsOpen(Line line) const { return ItemOf(line)->isExpanded(); }
void TDebugTreeView::Clear() { clear(); }

void TDebugTreeView::mousePressEvent(QMouseEvent* event)
{
    // Stored before the base class handles the press, so that handlers it triggers already see the
    // new position.
    lastMouseDown_ = event->position().toPoint();
    QTreeWidget::mousePressEvent(event);
}
