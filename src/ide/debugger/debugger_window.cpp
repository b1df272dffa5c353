// InstallDebuggerWindow: the debugger window as a dock of the main window.
#include "debugger/debugger_window.h"

#include "debugger/tdata_view_form.h"
#include "debugger/teditor_value_tips.h"
#include "services/desktop_layout.h"
#include "teditor_form.h"

TDataViewForm* InstallDebuggerWindow(TEditorForm& form)
{
    auto* view = new TDataViewForm(&form);
    form.addDockWidget(Qt::LeftDockWidgetArea, view);
    view->setFloating(true);
    view->hide();
    form.DataViewForm = view;
    using A = ActionId;
    view->SetToolActions({form.action(A::Run), form.action(A::Stop), form.action(A::StepInto),
                          form.action(A::StepOver), form.action(A::ToggleBreakpoint), form.action(A::Reset),
                          form.action(A::ShowMessage)});
    // The view is its parent and deletes it, so no pointer is kept.
    new TEditorValueTips(*view, view);

    // The hook set earlier is captured and runs first, so installing this window adds a step to
    // the chain instead of replacing it. Only the view is passed on here; the other arguments stay
    // null.
    form.ApplyPlacementHook = [view, previous = form.ApplyPlacementHook](const TDesktopPlacement& placement) {
        if (previous)
            previous(placement);
        ApplyDesktopPlacement(placement, nullptr, view, nullptr);
    };
    // An action that is already available keeps its handler. In the new one, raise brings a window
    // that is open but covered to the front.
    if (!form.IsActionAvailable(ActionId::ShowDebugger))
        form.SetActionHandler(ActionId::ShowDebugger, [view] {
            view->show();
            view->raise();
        });
    return view;
}
