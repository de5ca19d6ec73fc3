// The questions of copying and pasting that the command system asks
// (commands/dialogs_link.h): the character code of a copy or a paste
// (text_code_dialogs.h), the kind of block to paste, and how pasted cells
// are laid into a table (table_dialogs.h).
#pragma once

// Gives the command system these dialogs. Start-up calls it once.
void Dlg_InstallScrapDialogs();
