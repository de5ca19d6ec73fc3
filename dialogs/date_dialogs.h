// The date dialogs: the date form that a date-format control holds, and
// what is inserted with it; the form's tokens; and whether a file name or
// a full path is inserted. Each answers 1 (OK) or 0 (Cancel) and edits its
// record only on OK.
#pragma once

#include <cstdint>

#include "model/objects/date_controls.h"
#include "platform/hstring.h"
#include "platform/ui/dialogs/dialog.h"

// The preset forms of the date dialog's list, in order.
inline constexpr int kDatePresetCount = 22;
HString DlgDate_Preset(int row);

int DlgDate_Run(DateFormatRecord* record);
// Edits a form of at most 40 units (form holds 41 with its zero).
int DlgDateForm_Run(HWND owner, HChar* form);
// choice: 0 the file name, 1 the full path.
int DlgDateFileName_Run(std::int32_t* choice);

// Gives the command system these dialogs (commands/dialogs_link.h).
// Start-up calls it once.
void Dlg_InstallDateDialogs();
