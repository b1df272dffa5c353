// The plotter window's place among the main window's windows and commands.

#include "plotter/plotter_window.h"

#include <QPointer>

#include "plotter/tplotter_form.h"
#include "teditor_form.h"
#include "terminal/tmessage_form.h"

// The main window's child list serves as the register: the plotter is made with the form as
// parent, so a later call finds it by the name "PlotterForm" and skips the set-up. The
// TPlotterForm constructor sets that same name, and the two must stay equal.
TPlotterForm& ShowPlotterWindow(TEditorForm& form)
{
    auto* plotter = form.findChild<TPlotterForm*>(QStringLiteral("PlotterForm"));
    if (!plotter) {
        plotter = new TPlotterForm(&form, &form.Prompter());
        form.addDockWidget(Qt::RightDockWidgetArea, plotter);
        plotter->setFloating(true);
        plotter->resize(640, 380);
        // The plotter reads what the terminal receives from now on.
        if (TMessageForm* terminal = form.MessageForm) {
            // The hooks stay with the terminal, so they hold a QPointer, which turns null when the
            // plotter is destroyed; the call then does nothing.
            const QPointer<TPlotterForm> shown(plotter);
            terminal->ReceivedTextHook = [shown](const std::string& text) {
                if (shown)
                    shown->Receive(text);
            };
            terminal->TextBreakHook = [shown] {
                if (shown)
                    shown->EndLine();
            };
        }
    }
    plotter->show();
    plotter->raise();
    return *plotter;
}

void InstallPlotterWindow(TEditorForm& form)
{
    TEditorForm* f = &form;
    form.SetActionHandler(ActionId::ShowPlotter, [f] { ShowPlotterWindow(*f); });
}
