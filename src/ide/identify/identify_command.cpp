// The Identify command's wiring to the main window.

#include "identify/identify_command.h"

#include <QPointer>
#include <memory>

#include "app/options.h"
#include "app/port_list.h"
#include "confirm_end_debug.h"
#include "teditor_form.h"
#include "tide_prompter.h"
#include "identify/tidentify_form.h"

std::function<TIdentifyForm*()> InstallIdentifyCommand(TEditorForm& form, std::function<void()> finishJob)
{
    TEditorForm* f = &form;
    // The window is a child of the main window and ends with it.
    auto made = std::make_shared<QPointer<TIdentifyForm>>();
    // Both the action handler and the returned getter hold copies of this function, so the pointer
    // sits behind a shared_ptr to give them one window between them. QPointer turns null when the
    // window is destroyed, and the next call then makes a new one.
    std::function<TIdentifyForm*()> window = [f, made]() -> TIdentifyForm* {
        if (!*made) {
            // The port and the options are fetched by callbacks at each scan, so later changes to
            // them take effect without remaking the window.
            auto controller = std::make_unique<CIdentifyController>([f] { return f->DebugPort(); },
                                                                    [] { return DeviceLinkSettingsFrom(Options); },
                                                                    [](int number) { return PortDisplayName(number); });
            *made = new TIdentifyForm(std::move(controller), f);
        }
        return *made;
    };
    form.SetActionHandler(ActionId::Identify,
                         [f, window, finishJob] { IdentifyExecute(*f, *window(), finishJob); });
    return window;
}

// The user is asked first, so a refusal returns without waiting for the job.
void IdentifyExecute(TEditorForm& form, TIdentifyForm& window, const std::function<void()>& finishJob)
{
    if (!ConfirmEndDebug(form))
        return;
    finishJob();
    form.Prompter().ExecDialog(window);
}
