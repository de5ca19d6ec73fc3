// The dialogs of the small controls: the header or footer to insert, a
// new number, what a page hides, where the page number stands, a
// mail-merge field's name, overlapped characters and an index mark. Each
// edits its record only on OK.
#pragma once

#include <cstdint>

#include "commands/control_dialogs_link.h"

int DlgHeaderFooter_Run(HeadFootRecord* rec);
int DlgNewPageNum_Run(NewNumRecord* rec);
int DlgHidePageNum_Run(std::int32_t* bits);
// 1 OK, 2 Cancel.
int DlgPageNumPos_Run(PageNumPosRecord* rec);
int DlgMergeField_Run(MergeFieldRecord* rec);
int DlgCharCompose_Run(ComposeRecord* rec);
int DlgIndexMark_Run(IndexMarkRecord* rec);

// The page-number sample's text for a format (0-2) with or without dashes.
const char* DlgPageNumPos_SampleText(int format, bool dash);

// Gives the command system these dialogs. Start-up calls it once.
void Dlg_InstallControlDialogs();
