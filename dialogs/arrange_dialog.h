// The align-and-distribute dialog of the selected drawing objects.
#pragma once

#include "objects/drawing/arrange_dialog_link.h"

// Edits the record for `selected` objects (spacing needs three or more):
// 1 OK, 0 Cancel with the record cleared. The record starts cleared.
int DlgDrawArray_Run(ArrangeRecord* record, int selected);
// The arrange command reaches the dialog through this.
void Dlg_InstallArrangeDialog();
