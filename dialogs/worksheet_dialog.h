// The worksheet import's dialog: how many columns and rows of the sheet to
// take and the code of its text; and the wire through which the worksheet
// and dBASE imports reach it and the dBASE field dialog.
#pragma once

#include "files/worksheet/worksheet.h"

// Template 515 on the range: the spins open on the sheet's whole size
// (at most 30 each way). 1 OK, 0 Cancel.
int DlgWorksheetOpen_Run(WorksheetRange* range);

void Dlg_InstallWorksheetDialogs();
