// The document's statistics (action 90), counted by document_statistics.h
// and shown in dialog 538.
#pragma once

#include "dialogs/document_statistics.h"

// Shows a record: 1 on OK, 0 on Cancel.
int DlgDocStat_Run(DocStatRecord* rec);

// Start-up: installs action 90.
void Dlg_InstallStatistics();
