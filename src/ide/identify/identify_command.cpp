// The Identify command's wiring to the main window.

#include "identify/identify_command.h"

#include "app/options.h"
#include "app/port_list.h"
#include "confirm_end_debug.h"
#include "teditor_form.h"
#include "tide_prompter.h"
#include "identify/tidentify_form.h"

TIdentifyForm* InstallIdentifyCommand(TEditorForm& form)
{
    TEditorForm* f = &form;
    auto controller = std::make_unique<CIdentifyController>([f] { return f->DebugPort(); },
                                                            [] { return DeviceLinkSettingsFrom(Options); },
                                                            [](int number) { return PortDisplayName(number); });
    auto* window = new TIdentifyForm(std::move(controller), f);
    form.SetActionHandler(ActionId::Identify, [f, window] { IdentifyExecute(*f, *window); });
    return window;
}

void IdentifyExecute(TEditorForm& form, TIdentifyForm& window)
{
    if (ConfirmEndDebug(form))
        form.Prompter().ExecDialog(window);
}
