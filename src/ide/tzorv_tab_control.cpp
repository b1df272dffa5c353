/*
 * Sets the tab icons by asking a callback for the image index of each page, and keeps the answer
 * as a property on the page so it can be read back without asking again.
 */
#include "tzorv_tab_control.h"

#include <QTabBar>

namespace {
constexpr const char* kImageProperty = "corvaneImageIndex";
}

TZORVTabControl::TZORVTabControl(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("EditorTab"));
    setDocumentMode(true);
    setMovable(false);
    setUsesScrollButtons(true);
}

void TZORVTabControl::UpdateImages()
{
    for (int i = 0; i < count(); ++i) {
        int image = -1;
        if (OnGetImageIndex)
            image = OnGetImageIndex(i);
        widget(i)->setProperty(kImageProperty, image);
        setTabIcon(i, image >= 0 && ImageIcon ? ImageIcon(image) : QIcon());
    }
}

int TZORVTabControl::ShownImageIndex(int tab) const
{
    QWidget* page = widget(tab);
    if (!page)
        return -1;
    const QVariant v = page->property(kImageProperty);
    // A page that UpdateImages has not visited yet has no property and reads as -1, like a tab
    // without an image.
    return v.isValid() ? v.toInt() : -1;
}
