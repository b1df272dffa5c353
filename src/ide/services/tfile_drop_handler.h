#pragma once
// TFileDropHandler: opens the files dropped from the desktop onto the main window or its editors.

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

class TFileDropHandler : public QObject {
    Q_OBJECT
public:
    // open: OpenOrActivate; afterDrop: brings the window forward and focuses the active editor.
    TFileDropHandler(QWidget* mainWindow, std::function<void(const QString&)> open,
                     std::function<void()> afterDrop);

    // Opens each file in order; an error on one is reported and the next one follows.
    void DropFiles(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void(const QString&)> open_;
    std::function<void()> afterDrop_;
};
