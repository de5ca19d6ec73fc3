// The handlers of the automation functions, each in the file of what it
// works on.
#pragma once

#include "interop/automation/api_table.h"

// Declares the functions a client can call by name, along with the calls that apply and release a
// client's toolbar and menu sets. The handlers share one signature so that kApiTable in
// api_table.cpp can hold their addresses, and a request reaches them through the row Api_Find
// returns. Arguments are read from the ApiCall with arg(), and a refusal can be left in its error
// member, as Dde_SelectDocArg does. A new handler needs a declaration, a table row in sorted
// position and a higher count in the table's static_assert.
int Api_ActivateDocument(ApiCall& call);
int Api_CheckCBlockRect(ApiCall& call);
int Api_CheckCurFieldState(ApiCall& call);
int Api_CheckModified(ApiCall& call);
int Api_CopySelection(ApiCall& call);
int Api_CreateField(ApiCall& call);
int Api_CreatePageImage(ApiCall& call);
int Api_CutSelection(ApiCall& call);
int Api_DeleteSelection(ApiCall& call);
int Api_EnableMenu(ApiCall& call);
// api_stubs.cpp has a JW_STUB for this handler and for Init, IsEnabled, IsShown, Modify and
// ShowToolbar, each with -1 as its value.
int Api_EnableToolbar(ApiCall& call);
int Api_EnterUserPointingMode(ApiCall& call);
int Api_FindReplaceText(ApiCall& call);
// Looked up by whole name, so FindText and FindTextEx stay separate although one begins with the
// other.
int Api_FindText(ApiCall& call);
int Api_FindTextEx(ApiCall& call);
int Api_FreeLibrary(ApiCall& call);
int Api_GetCaption(ApiCall& call);
int Api_GetCurFieldName(ApiCall& call);
int Api_GetDocumentInfo(ApiCall& call);
int Api_GetDocumentViewRatio(ApiCall& call);
int Api_GetDocumentWindowInfo(ApiCall& call);
int Api_GetEnvironment(ApiCall& call);
int Api_GetFieldList(ApiCall& call);
int Api_GetFieldText(ApiCall& call);
int Api_GetFilename(ApiCall& call);
int Api_GetMenuState(ApiCall& call);
int Api_GetTablePos(ApiCall& call);
int Api_GetVersion(ApiCall& call);
int Api_InitMenu(ApiCall& call);
int Api_InitToolbar(ApiCall& call);
int Api_InsertDocument(ApiCall& call);
int Api_InsertHeaderFooter(ApiCall& call);
int Api_InsertPicture(ApiCall& call);
int Api_InvokeFunction(ApiCall& call);
int Api_IsDocumentWindowShown(ApiCall& call);
int Api_IsToolbarEnabled(ApiCall& call);
int Api_IsToolbarShown(ApiCall& call);
int Api_LoadLibrary(ApiCall& call);
int Api_ModifyMenu(ApiCall& call);
int Api_ModifyToolbar(ApiCall& call);
int Api_MoveDocumentWindow(ApiCall& call);
int Api_MovePos(ApiCall& call);
int Api_MoveToField(ApiCall& call);
int Api_MoveToGetNext(ApiCall& call);
int Api_OpenBrowserUrl(ApiCall& call);
int Api_Paste(ApiCall& call);
int Api_PrintDocument(ApiCall& call);
int Api_PutFieldText(ApiCall& call);
int Api_RenameField(ApiCall& call);
// Spelled with JWD where the lock functions in the table have Jwd; the lookup ignores case, so
// clients may write either.
int Api_RunJWDCommand(ApiCall& call);
int Api_SelectTable(ApiCall& call);
int Api_SelectText(ApiCall& call);
int Api_SetBackgroundPic(ApiCall& call);
int Api_SetCaption(ApiCall& call);
int Api_SetCellFieldName(ApiCall& call);
int Api_SetCurFieldName(ApiCall& call);
int Api_SetDocumentViewRatio(ApiCall& call);
int Api_SetDocumentWindowPos(ApiCall& call);
int Api_SetEnvironment(ApiCall& call);
int Api_SetFocusingMode(ApiCall& call);
int Api_SetModified(ApiCall& call);
int Api_SetParaAttribute(ApiCall& call);
int Api_SetTablePos(ApiCall& call);
int Api_SetTableSpace(ApiCall& call);
int Api_ShowDocumentWindow(ApiCall& call);
int Api_ShowToolbar(ApiCall& call);
int Api_SplitTableRow(ApiCall& call);
int Api_UnselectText(ApiCall& call);
int Api_UpdateDocumentWindow(ApiCall& call);

// Gives a document window a client's toolbar set and menu set (-1 none).
void Api_ApplyClientSets(WindowHandle docWindow, int toolbarSet, int menuSet);
// Takes no menu set, for callers that have just a toolbar set to apply.
void Api_ApplyClientToolSet(WindowHandle docWindow, int toolbarSet);
// Forgets the client's bitmap, tooltips and sets (when the server stops).
void Api_FreeClientButtons();

// The handlers of document_functions.cpp.
int Api_OpenDocument(ApiCall& call);
// These handlers are reached through the same table as the ones above; the grouping here has no
// effect on the lookup.
int Api_InitDocument(ApiCall& call);
int Api_CloseDocument(ApiCall& call);
int Api_SaveDocument(ApiCall& call);
int Api_Quit(ApiCall& call);
int Api_GetText(ApiCall& call);
int Api_PutText(ApiCall& call);
