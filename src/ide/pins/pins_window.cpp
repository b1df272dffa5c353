// The pins window's place among the main window's windows and commands.
// The virtual module's headers come first: they name a member "slots", which Qt's headers make a keyword.
#if __has_include("vm/virtual_port.h")
#include "vm/virtual_port.h"
#define CORVANE_PINS_HAVE_VM 1
#else
#define CORVANE_PINS_HAVE_VM 0
#endif

#include "pins/pins_window.h"

#include "pins/tpins_form.h"
#include "platform/comm_port_router.h"
#include "teditor_form.h"

namespace {

// The virtual module behind the main window's port router, and whether the router leads to hardware now.
PinsTarget TargetOf(TEditorForm& form)
{
    PinsTarget target;
    auto* router = dynamic_cast<CommPortRouter*>(form.DebugPort());
    if (!router)
        return target;
    target.hardware = router->HardwareSelected();
#if CORVANE_PINS_HAVE_VM
    target.port = dynamic_cast<VirtualPort*>(router->VirtualBackend());
#endif
    return target;
}

}  // namespace

TPinsForm& ShowPinsWindow(TEditorForm& form)
{
    auto* pins = form.findChild<TPinsForm*>(QStringLiteral("PinsForm"));
    if (!pins) {
        TEditorForm* f = &form;
        pins = new TPinsForm(&form, [f] { return TargetOf(*f); });
        form.addDockWidget(Qt::RightDockWidgetArea, pins);
        pins->setFloating(true);
        pins->resize(760, 720);
    }
    pins->show();
    pins->raise();
    return *pins;
}

void InstallPinsWindow(TEditorForm& form)
{
    TEditorForm* f = &form;
    form.SetActionHandler(ActionId::ShowPins, [f] { ShowPinsWindow(*f); });
}
