// A symbol from the character map put into a dialog's edit, in place of its
// selection: the dialogs whose fields take symbols (a date form) offer it.
#pragma once

#include "platform/ui/window.h"

// Runs the character map; the character chosen replaces the selection of
// `edit` (the dialog's focused control when none is given), the caret
// after it, and the edit gets the focus. 1 when a character went in.
int DlgUtil_PickSymbolIntoEdit(HWND dialog, HWND edit = nullptr);
