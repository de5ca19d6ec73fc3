// The dialogs about the document as a whole: its summary (594), shown
// read-only for a document opened read-only or a found file, and the
// document that continues it (698). Each answers 1 on OK with the record
// edited and 0 otherwise.
#pragma once

#include "files/actions/document_dialogs_link.h"

int DlgSummary_Run(SummaryRecord* record);
int DlgDocLink_Run(DocLinkRecord* record);

// The wire the document actions ask through.
void Dlg_InstallDocumentDialogs();
