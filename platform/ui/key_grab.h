// A pop-up that takes the keys while it is open without being activated
// (a picker under a toolbar button): the keys typed go to it instead of the
// window with the focus, which keeps its focus and its caret.
#pragma once

#include "platform/ui/window.h"

// Null gives the keys back; a window that is gone holds them no more.
void Ui_SetKeyGrab(HWND hwnd);
HWND Ui_KeyGrab();
