// The registered external applications: loaded at start-up, their start
// and end hooks, and running one from its menu item. Not built yet:
// external_apps_stubs.cpp.
#pragma once

#include <string>

void ExtApp_Load();
void ExtApp_RunOnStart();
void ExtApp_RunOnEnd();
void ExtApp_Free();
void ExtApp_Run(int index);
// The name of external application `index` (its toolbar button's tip);
// empty when there is none.
std::string ExtApp_GetKey(int index);
// The menu items that the external application named like an automation
// client's event service lists under "ClientDisableMenu": greyed (enable
// false) while the client edits a document, enabled again after.
void ExtApp_ClientDisableMenu(const std::string& clientService, bool enable);
