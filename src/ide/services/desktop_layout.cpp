#include "services/desktop_layout.h"

#include <QWidget>

#include "app/options_store.h"

namespace {

TWindowPlacement Of(const QWidget* w)
{
    // The window's own area, as setGeometry takes it back (the main
    // window's restore places itself the same way). A window docked into the
    // main window has its area relative to it: stored on the screen, where
    // the restore (which makes it floating) puts it back.
    if (!w->isWindow()) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return {at.x(), at.y(), w->width(), w->height()};
    }
    const QRect g = w->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void Put(QWidget* w, const TWindowPlacement& p)
{
    if (!w)
        return;
    if (p.width > 0 && p.height > 0)
        w->setGeometry(p.left, p.top, p.width, p.height);
    else
        w->move(p.left, p.top);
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
    // The load reads the layout only from a store that holds the whole
    // record; before anything else was ever saved (a first start), the
    // record goes in first, or the layout would be ignored at the next start.
    if (!StoreHoldsOptions(store))
        SaveOptions(store);
    return SaveDesktopPlacement(store, DesktopPlacement);
}
