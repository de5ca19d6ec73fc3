// The list of line kinds some dialogs offer: none, thin, thick, dotted
// and double, in that order of their values.
#pragma once

#include "platform/ui/window.h"

inline constexpr int kDlgLineKinds = 5;

// Fills the list and selects `lineType` (out of range: none).
void DlgUtil_FillLineTypeList(HWND dialog, int listId, int lineType);
