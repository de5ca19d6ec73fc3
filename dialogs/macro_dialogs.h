// The keyboard-macro dialogs: choosing the place and name of a macro to
// record (616), playing and managing the macros (638: play with a repeat
// count, load from and save to ".mcr" files, rename, delete) and renaming
// with a choice of key (692). Actions 357 (record, or stop a recording)
// and 358 (the manage dialog) run them.
#pragma once

#include "platform/hstring.h"
#include "platform/ui/window.h"

// Template 616: the place (0-39) and the name of a macro to record; 1 OK.
int DlgMacroDefine_Run(HWND owner, int* slot, HString* name);
// Template 638: the place and repeat count of the macro to play; 1 play.
int DlgMacroManage_Run(HWND owner, int* slot, int* repeat);

// Makes them actions 357 and 358 and installs the keyed play actions.
void Dlg_InstallMacroDialogs();
