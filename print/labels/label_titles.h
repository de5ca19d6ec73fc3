// The title of the label print dialogs: the dialog's own title and the
// printer jobs go to ("%s - %s").
#pragma once

#include "platform/ui/types.h"

void Label_SetPrinterTitle(HWND dialog);
// The dialog closes: its kept title goes.
void Label_ForgetTitle(HWND dialog);
