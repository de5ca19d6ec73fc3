// The toolbar customisation dialog (action 435).
#pragma once

#include "platform/ui/window.h"

LRESULT Toolbar_CustomizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog over `owner`; answers 1 for OK, 0 for Cancel, -1 when it
// could not be made.
int Toolbar_RunCustomizeDialog(HWND owner);
