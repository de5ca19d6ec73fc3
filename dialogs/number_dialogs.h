// The insert-number dialog: which running number goes in at the caret
// (the page's, or a footnote's, endnote's, figure's, table's or
// equation's). Answers 1 (OK) or 0 (Cancel) and edits the kind only on OK.
#pragma once

#include <cstdint>

// kind: 0-5 as the radio buttons list them; another value checks none.
int DlgInsertNum_Run(std::int32_t* kind);

// Gives the command system this dialog (commands/dialogs_link.h). Start-up
// calls it once.
void Dlg_InstallNumberDialogs();
