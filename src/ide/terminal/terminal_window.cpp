// The terminal window's place among the main window's windows and commands.

#include "terminal/terminal_window.h"

#include <QToolBar>

#include "teditor_form.h"
#include "services/desktop_layout.h"
#include "terminal/tmessage_form.h"

TMessageForm* InstallTerminalWindow(TEditorForm& form)
{
    auto* message = new TMessageForm(&form, &form.Prompter());
    form.addDockWidget(Qt::RightDockWidgetArea, message);
    message->setFloating(true);
    message->hide();
    form.MessageForm = message;
    // The plotter draws the numbers in the text this window receives.
    message->ToolBar->addAction(form.action(ActionId::ShowPlotter));

    form.ApplyPlacementHook = [message, previous = form.ApplyPlacementHook](const TDesktopPlacement& placement) {
        if (previous)
            previous(placement);
        ApplyDesktopPlacement(placement, nullptr, nullptr, message);
    };
    // Attaching to a module that already runs a program comes with the
    // program commands, which then show the window themselves; without
    // them, showing the window is this command's own part.
    if (!form.IsActionAvailable(ActionId::ShowMessage))
        form.SetActionHandler(ActionId::ShowMessage, [message] {
            message->show();
            message->raise();
        });
    return message;
}
