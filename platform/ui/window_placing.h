// Placing top-level windows: keeping one above the other windows of the
// desktop, and whether the desktop lets the program place them at all.
#pragma once

#include "platform/ui/window.h"

// Keeps the window above the others (TRUE) or no longer; FALSE for a
// window that is not top-level. The window stays shown or hidden as it was.
BOOL Ui_SetTopmost(HWND hwnd, BOOL on);
// False on a desktop that places windows itself and ignores a program's
// positions (Wayland without XWayland).
bool Ui_CanPlaceWindows();
