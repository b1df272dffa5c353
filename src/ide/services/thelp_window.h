#pragma once
// THelpWindow: shows the help pages inside the IDE when the desktop has no program that opens them.

#include <QDialog>

class QTextBrowser;

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the page of file, its links followed inside the window; raises
    // IDE 3 with the reason when the file cannot be read.
    void ShowPage(const QString& file);
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};
