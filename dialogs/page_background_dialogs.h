// The page border and background sheet (693: the border page 694 and the
// background page 695) and the background picture dialog (690). Both edit
// the document's background record: a colour, a picture from the recent
// pictures ("Background Picture History") or the picture file dialog,
// linked or kept in the document, its place, look and pages.
#pragma once

#include <cstddef>

#include "commands/page_background_link.h"

// 1 on OK with the record changed, 0 on Cancel.
int DlgPageBorderBack_Run(PageBorderBackRecord* record);
int DlgBackPicture_Run(std::byte* record);
// The sheet's page at the last OK (0 border, 1 background).
int DlgPageBorderBack_LastPage();
// Actions 122 and 523 reach the dialogs through this.
void Dlg_InstallPageBackgroundDialogs();
