// The find and replace dialogs (modeless, one procedure, at most one of
// them open) and the go-to dialog. The find dialogs edit a working copy of
// the current search and hand it to the engine through action 101 before
// every command; their text boxes keep histories of eight entries.
#pragma once

#include "layout/text/find.h"
#include "platform/ui/window.h"

// Opens the find (replace) dialog on the search, or focuses an open one;
// an open dialog of the other kind is closed first.
HWND DlgFindReplace_OpenFind(FindState* state);
HWND DlgFindReplace_OpenReplace(FindState* state);
// The open dialogs' windows; null when closed.
HWND DlgFindReplace_FindWindow();
HWND DlgFindReplace_ReplaceWindow();
// Closes whichever is open.
void DlgFindReplace_CloseAll();

// 1 OK, 2 Cancel.
int DlgGoto_Run(GotoRecord* record);

// Gives the command system these dialogs (commands/find_dialogs_link.h).
void Dlg_InstallFindDialogs();
