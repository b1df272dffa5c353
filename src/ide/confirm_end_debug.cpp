// Ending a debug session on request.

#include "confirm_end_debug.h"

#include "teditor_form.h"
#include "tide_prompter.h"

bool ConfirmEndDebug(TEditorForm& form)
{
    TEditorFormServices& services = form.Services();
    // The service is tested before it is called, so a window that never set it counts as having no
    // device link and the command goes on without asking the user anything.
    if (!services.SessionState || !services.SessionState().hasDeviceLink)
        return true;
    const QMessageBox::StandardButton answer =
        form.Prompter().Question(&form, "Information", "A debug session is in progress. Abort debugging?",
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes || !services.EndDebug)
        return false;
    services.EndDebug();
    return true;
}
