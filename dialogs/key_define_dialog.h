// The key-definition dialog (action 246, template 658): the list of key
// maps, the definable actions by category with their keys, and the hot-key
// control to capture a new one. Only the user's own map ("My keys") is
// edited; OK writes it as "USER.JKM" and makes the chosen map the active
// shortcut table, Cancel puts back the map that was active. The reset
// button starts the user's keys from the built-in table, or from a map
// chosen in template 660 when presets exist.
#pragma once

#include "platform/ui/window.h"

// 1 OK, 0 Cancel or a failure shown to the user.
int KeyMap_RunDialog(HWND owner);

// Makes the dialog action 246's handler.
void Dlg_InstallKeyDefineDialog();
