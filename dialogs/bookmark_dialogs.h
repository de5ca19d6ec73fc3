// The bookmark dialog: lists the document's bookmarks, adds one, renames
// or deletes one, or picks one to go to; and the small dialog that asks
// for a bookmark's new name.
#pragma once

#include <functional>

#include "model/marks/bookmarks.h"
#include "platform/ui/dialogs/dialog.h"

// The operations the dialog asks of a bookmark list (the current
// document's through Mark_DialogOp).
using BookmarkOps = std::function<int(MarkOp, std::int32_t index, MarkName* name, int* block)>;

// startIndex -1 opens the dialog to add a bookmark, else on that one.
// Answers the index of the bookmark to go to, or -1 (Cancel, or after an
// insert or a rename).
int DlgBookmark_Run(std::int32_t startIndex, const BookmarkOps& ops);
// Edits `name`; 1 on OK, 0 on Cancel (the name unchanged).
int DlgBookmarkName_Run(HWND owner, MarkName* name);

// Puts the dialogs the actions of bookmarks and cross references ask in
// place.
void Dlg_InstallMarkDialogs();
