// The dialogs of new fields that the command system asks for
// (commands/dialogs_link.h): the ruby text's main text, annotation and
// position.
#pragma once

struct RubyRecord;

// Edits the record; 1 confirmed, 0 cancelled.
int DlgRuby_Run(RubyRecord* record);

// Gives the command system these dialogs. Start-up calls it once.
void Dlg_InstallFieldDialogs();
