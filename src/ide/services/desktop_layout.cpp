#include "services/desktop_layout.h"

#include <QWidget>

#include "app/options_store.h"

namespace {

TWindowPlacement Of(const QWidget* w)
{
    // Left and top of the frame, the window's own width and height: what
    // move and resize take back.
    return {w->x(), w->y(), w->width(), w->height()};
}

void Put(QWidget* w, const TWindowPlacement& p)
{
    if (!w)
        return;
    w->move(p.left, p.top);
    if (p.width > 0 && p.height > 0)
        w->resize(p.width, p.height);
}

}  // namespace

TDesktopPlacement CurrentDesktopPlacement(const QWidget* main, const QWidget* debug, const QWidget* message,
                                          const TDesktopPlacement& otherwise)
{
    TDesktopPlacement p = otherwise;
    if (main)
        p.main = Of(main);
    if (debug)
        p.debug = Of(debug);
    if (message)
        p.message = Of(message);
    return p;
}

void ApplyDesktopPlacement(const TDesktopPlacement& placement, QWidget* main, QWidget* debug, QWidget* message)
{
    Put(main, placement.main);
    Put(debug, placement.debug);
    Put(message, placement.message);
}

bool SaveDesktopExecute(SettingsStore& store, const QWidget* main, const QWidget* debug, const QWidget* message)
{
    DesktopPlacement = CurrentDesktopPlacement(main, debug, message, DesktopPlacement);
    return SaveDesktopPlacement(store, DesktopPlacement);
}
