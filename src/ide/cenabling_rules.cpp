/*
 * Turns one snapshot of the window's state into a flag per command and three status-bar texts.
 * Nothing is kept between calls, so a changed state needs a new call. All flags start true and the
 * rules overwrite single entries, so a command without a rule stays enabled.
 */
#include "cenabling_rules.h"

CEnablingResult CEnablingRules::Compute(const CEnablingState& s)
{
    CEnablingResult r;
    r.enabled.fill(true);
    auto set = [&r](ActionId id, bool on) { r.enabled[ActionIndex(id)] = on; };

    const bool session = s.debugActive && s.hasDeviceLink;
    const bool busy = s.jogging || (s.hasDeviceLink && s.deviceRunning);

    set(ActionId::MakeProject, !s.hasTab || (s.activeNamed && !s.activeHasProject));
    set(ActionId::SelectProject, s.hasTab && s.activeHasProject);
    set(ActionId::ProjectOptions, s.projectSourceSet);
    // A program that has ended cannot run or step on; Reset starts it again.
    for (ActionId id : {ActionId::Run, ActionId::StepInto, ActionId::StepOver, ActionId::JogInto, ActionId::RunToCursor})
        set(id, session && !busy && !s.programEnded);
    set(ActionId::Stop, session && busy);
    set(ActionId::Reset, session);
    set(ActionId::ShowDebugger, s.debugActive);
    set(ActionId::ShowMessage, true);
    set(ActionId::ExitDebugger, s.hasDeviceLink);
    set(ActionId::SaveFile, s.hasTab && s.activeModified);
    set(ActionId::SaveFileAs, true);
    set(ActionId::SaveAll, s.anyModified);
    set(ActionId::OpenHelp, true);
    r.anyModified = s.anyModified;

    if (s.hasTab)
        r.caretPanel = std::to_string(s.caretColumn) + " : " + std::to_string(s.caretLine);
    // Read only wins over Modified, even while SaveFile is enabled.
    if (s.hasTab && s.activeReadOnly)
        r.statePanel = "Read only";
    else if (r.enabled[ActionIndex(ActionId::SaveFile)])
        r.statePanel = "Modified";
    r.insertPanel = (!s.hasTab || s.activeInsertMode) ? "Insert" : "Overwrite";
    return r;
}
