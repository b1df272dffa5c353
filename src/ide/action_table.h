#pragma once
// The command vocabulary: caption, short cut, hint, category and icons of every action.

#include "action_ids.h"

struct CActionRow {
    ActionId id;
    const char* name;      // the action's name in code ("NewFile")
    const char* caption;   // menu text
    const char* shortcut;  // portable key text ("Ctrl+N"), empty for none
    const char* hint;      // status-bar hint and tool tip
    const char* category;  // "File Handling", "Editing", "Search", "Project", "Debugging", "Help"
    const char* themeIcon; // desktop icon theme name
    const char* icon;      // bundled icon, ":/icons/<icon>.png"
};

// The row of one action; rows are in ActionId order.
const CActionRow& ActionRowOf(ActionId id);

// The id of the action with that name, or ActionId::Count.
ActionId ActionIdByName(const char* name);
