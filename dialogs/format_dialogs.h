// Gives the formatting actions (commands/format_dialogs_link.h) their
// dialogs: character, paragraph, paragraph border, styles, the style
// gallery and format copy. Start-up calls it once.
#pragma once

void Dlg_InstallFormatDialogs();
