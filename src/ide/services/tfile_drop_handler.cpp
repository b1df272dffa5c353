/*
 * Takes files dropped anywhere in the main window through an event filter on the whole
 * application, and hands each local path to the open callback. Drag enter, drag move and the drop
 * itself pass the same tests, so what is accepted while dragging is also taken on release.
 */
#include "services/tfile_drop_handler.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "app/eerror.h"

namespace {

QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << QDir::toNativeSeparators(url.toLocalFile());
    return files;
}

}  // namespace

TFileDropHandler::TFileDropHandler(QWidget* mainWindow, std::function<void(const QString&)> open,
                                   std::function<void()> afterDrop)
    : QObject(mainWindow), window_(mainWindow), open_(std::move(open)), afterDrop_(std::move(afterDrop))
{
    window_->setAcceptDrops(true);
    // Drops land on the widget under the mouse (an editor accepts drops of
    // its own), so files are taken wherever they land in the window.
    qApp->installEventFilter(this);
}

void TFileDropHandler::DropFiles(const QStringList& files)
{
    for (const QString& file : files) {
        try {
            if (open_)
                open_(file);
        } catch (const EError& e) {
            e.Report();
        }
    }
    if (afterDrop_)
        afterDrop_();
}

bool TFileDropHandler::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A dialog is a window of its own, so drops on it are left to it.
    if (!widget || widget->window() != window_)
        return false;
    // The enter and move events derive from QDropEvent, so one cast serves all three types let
    // through above.
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = LocalFiles(drop->mimeData());
    // A drag without local files, such as text moved within an editor, goes on to the widget.
    if (files.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        DropFiles(files);
    return true;
}
