// Dialogs built from the resource bundle's templates: modal, expandable,
// modeless and tabbed, and the calls that reach their controls by id.
//
// A dialog is a window of ours; each control of its template is a child
// window of ours holding a Qt widget, placed by the template's dialog units
// scaled with the dialog font's metrics (a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its
// height). Procedures run only from our frames: a control's Qt signals
// post a message to the control, whose procedure (run from our loop) does
// what the click or keystroke means and tells the dialog with WM_COMMAND.
// Only what a user does makes notifications; messages that change a
// control never do.
#pragma once

#include <string>

#include "platform/hstring.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

// ---- Modal and modeless dialogs -----------------------------------------------------

// Runs template `templateId` of the module modally: the owner (the active
// window when null) is disabled, the procedure gets WM_INITDIALOG with
// `record`, and the call answers what the procedure passes to
// L20_EndDialog. A missing template, a null procedure or a dialog that
// cannot be made answers -1 with the pending error recorded; so does a
// dialog ended by WM_QUIT (which is queued again for the outer loop).
int L20_DialogBoxParam(const ResModule* module, int templateId, HWND owner, DLGPROC proc,
                       LPARAM record);

// The same for an expandable dialog. The button with id 10000 expands and
// collapses it; the part of the template below that button is the
// expandable part, outside the client area while collapsed. *state (0
// collapsed, otherwise expanded) chooses how it opens and follows the
// user's changes; the procedure gets 2098 (state) after WM_INITDIALOG and
// 2098 then 2099 (state) on every change, before the button's WM_COMMAND.
int L20_DialogBoxExt(const ResModule* module, int templateId, HWND owner, DLGPROC proc,
                     LPARAM record, int* state);

// Ends a modal dialog with `result` once its procedure returns; hides a
// modeless one. Answers FALSE for a window that is no dialog.
BOOL L20_EndDialog(HWND dialog, int result);

// Marks a dialog's or a page's set-up as finished: from now on the
// library asks it for tooltips (1567). Set-up also ends on its own when
// WM_INITDIALOG returns.
void L20_DialogInitDone(HWND dialog);

// Creates template `templateId` as a modeless dialog owned by `owner`; it
// is shown when the template's style has WS_VISIBLE. Register it with
// L20_ModelessAdd(1, dialog) for the main loop's routing. Null (with the
// pending error) when it cannot be made.
HWND L20_CreateDialogParam(const ResModule* module, int templateId, HWND owner, DLGPROC proc,
                           LPARAM param);
// Takes a window out of the library's modeless list.
void L20_ModelessRemove(HWND hwnd);

// Whether the window is a dialog of ours, and the template it was made
// from (-1 for other windows).
bool Dlg_IsDialog(HWND hwnd);
int Dlg_TemplateId(HWND dialog);
// An expandable dialog's state: 1 expanded, 0 collapsed or not expandable.
int Dlg_IsExpanded(HWND dialog);
// The dialog's default button (DM_GETDEFID); 0 when it has none.
int Dlg_DefaultButton(HWND dialog);

// ---- Controls by id ---------------------------------------------------------------------

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
std::string Dlg_ItemText(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, int state);
int IsDlgButtonChecked(HWND dialog, int id);

// The 16-bit text of an edit, combo or static: at most size - 1 units and
// a zero into buffer; answers the units copied.
int L20_GetCtlHText(HWND control, HChar* buffer, int size);
BOOL L20_SetCtlHText(HWND control, const HChar* text);

// Dialog units of `dialog` to pixels: x and width by the horizontal base
// unit, y and height by the vertical one.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// ---- Tabbed sheets --------------------------------------------------------------------

// Makes `host` a tabbed sheet: tabs with the rows' titles over a page area,
// together `width` by `height` dialog units at (x, y). Pages are made from
// their templates when first shown and then get WM_INITDIALOG with their
// row's param; disabled rows cannot be chosen. Pages get 2373 when shown,
// 2375 when left, 2376 when the host is about to get IDOK (every page made
// so far, in order; a page answering 0 refuses: the sheet stays open on
// that page) and 2377 when the host closes. Answers FALSE with the pending
// error when a page template is missing or no row can be shown.
BOOL L20_TabDlgCreate(HWND host, const ResModule* module, int reserved, int startPage, int x, int y,
                      int width, int height, const TabPageRow* rows, int count);
// The current page's index, -1 when the window is no sheet.
int L20_TabDlgGetPage(HWND host);
// Shows page `index` as a click on its tab would; FALSE for a disabled or
// missing page.
BOOL L20_TabDlgSetPage(HWND host, int index);
// The sheet a page belongs to (null for other windows), and a page's
// window (null until first shown).
HWND L20_TabDlgFromPage(HWND page);
HWND L20_TabDlgPageWindow(HWND host, int index);

// ---- Units -------------------------------------------------------------------------------

// A length of internal units (1/1800 inch) as a number in a unit of
// SpinUnit, without the suffix ("12.7" for 900 in millimetres, "0.5" in
// inches); callers add Spin_UnitSuffix when they want it. An unknown unit
// gives an empty text and *error = 1 (else 0).
std::string L20_FormatUnitValue(int value, int unit, int* error = nullptr);
