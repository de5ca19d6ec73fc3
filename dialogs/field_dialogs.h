// The dialogs of new fields that the command system asks for
// (commands/dialogs_link.h): the ruby text's main text, annotation and
// position.
#pragma once

#include <cstddef>

#include "platform/hstring.h"

struct RubyRecord;
struct FieldRecord;

// Edits the record; 1 confirmed, 0 cancelled.
int DlgRuby_Run(RubyRecord* record);

// A field's name, text and help or source. action 0: a new click-here
// field; 431 or 433: the properties of the field at the caret. 1
// confirmed, 0 cancelled.
int DlgField_Run(FieldRecord* record, int action);
// The name of a field or table cell, `units` units with the terminator.
int DlgFieldName_Run(HChar* name, std::size_t units);

// Gives the command system these dialogs. Start-up calls it once.
void Dlg_InstallFieldDialogs();
