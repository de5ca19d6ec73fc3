// The character dialog: face, size, ratio, spacing, colours and attributes
// of a character-shape record. Not built yet: char_attr_dialog_stubs.cpp.
#pragma once

#include "model/shape_format.h"

// Modes: 0 the characters of the document, 1 a replacement's format, 2 a
// format to find (values left unset match anything).
inline constexpr int kCharAttrForReplace = 1;
inline constexpr int kCharAttrForFind = 2;

// Runs the dialog on a copy of `record` and writes it back unless
// cancelled: 1 OK, 2 Cancel, 50 a second pass asked for; 0 when it could
// not be shown.
int DlgCharAttr_Run(CharShapeDlgData* record, int mode);
