#pragma once
// TZORVTabControl: the tab control of the documents, one page per document, each tab with its image.

#include <QTabWidget>
#include <functional>

class TZORVTabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TZORVTabControl(QWidget* parent = nullptr);

    // Answers the image index of a tab (-1 for none): EditorTabGetImageIndex.
    std::function<int(int tab)> OnGetImageIndex;
    // Icon of an image index of the tool icons.
    std::function<QIcon(int image)> ImageIcon;

    // Asks again for the image of every tab.
    void UpdateImages();
    // The image index each tab shows now (as last asked).
    int ShownImageIndex(int tab) const;
};
