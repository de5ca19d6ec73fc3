/*
 * Routes the command system's upward calls through one shared set of hooks and gives a fixed
 * answer where a hook is empty. Questions about state fall back quietly to a neutral value, while
 * cell operations and dialogs also leave an error pending, so their 0 can be told from a cancel.
 * The hooks are looked up at the moment of the call, so one installed later takes effect at once.
 * The plain functions at the end have no hook and return constants.
 */
#include "commands/seams.h"

#include "commands/edit_actions.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/errors.h"

namespace {

CommandHooks g_hooks;

// The result type comes from the fallback, not from the hook, so the fallback must have the type
// the caller returns. It is worked out before the call even when a hook is installed, and so
// should be cheap and free of side effects.
template <class R, class Fn, class... Args>
R callOr(const Fn& hook, R fallback, Args&&... args) {
    return hook ? hook(std::forward<Args>(args)...) : fallback;
}

}  // namespace

CommandHooks& Cmd_Hooks() {
    return g_hooks;
}

// ---- Upward calls -------------------------------------------------------------

int CmdHook_CountDocWindows() {
    return callOr(g_hooks.countDocWindowsNotMinimized, g_docWinList.count);
}
bool CmdHook_AppExiting() {
    return callOr(g_hooks.appIsExiting, false);
}
void CmdHook_NoteInput(int countRate) {
    if (g_hooks.appNoteInput) g_hooks.appNoteInput(countRate);
}
void CmdHook_TblFlushLayout() {
    if (g_hooks.tblFlushLayout) g_hooks.tblFlushLayout();
}
int CmdHook_TblRestricted(int which) {
    return callOr(g_hooks.tblRestricted, 0, which);
}
int CmdHook_TblCellClipboardHasCells() {
    return callOr(g_hooks.tblCellClipboardHasCells, 0);
}
void CmdHook_DrawObjAutoGrow() {
    if (g_hooks.drawObjAutoGrowTextBox) g_hooks.drawObjAutoGrowTextBox();
}
int CmdHook_DrawObjCommandEnabled(int action) {
    // The fallback is 1 here, where the other queries use 0 or false: a 0 would switch the action
    // off before the drawing code is present.
    return callOr(g_hooks.drawObjIsCommandEnabled, 1, action);
}
int CmdHook_OleHasLinkedObjects() {
    return callOr(g_hooks.oleHasLinkedObjects, 0);
}
int CmdHook_TransAvailable() {
    return callOr(g_hooks.transIsAvailable, 0);
}
int CmdHook_SpellAutoTextFlag(int flag) {
    return callOr(g_hooks.spellGetAutoTextFlag, 0, flag);
}
int CmdHook_DdeActionLocked(int action) {
    return callOr(g_hooks.ddeIsActionLocked, 0, action);
}

namespace {

// A dialog or table operation that is not there yet answers as cancelled
// and says so.
int missing(const char* name) {
    // The name goes into the error, so the message can tell which operation was asked for.
    L20_SetErrorStr(kErrFeatureUnavailable, name);
    return 0;
}

}  // namespace

int CmdHook_TblCellBlockOperation(int op) {
    return g_hooks.tblCellBlockOperation ? g_hooks.tblCellBlockOperation(op)
                                         : missing("Tbl_CellBlockOperation");
}
int CmdHook_TblPasteCells(const PasteParams& rec) {
    return g_hooks.tblPasteCells ? g_hooks.tblPasteCells(rec) : missing("Tbl_InsertCellClipboard");
}
int CmdHook_DlgPasteCode(std::int32_t* code) {
    return g_hooks.dlgPasteCode ? g_hooks.dlgPasteCode(code) : missing("DlgPasteCode_Run");
}
int CmdHook_DlgPasteType(std::int32_t* column) {
    return g_hooks.dlgPasteType ? g_hooks.dlgPasteType(column) : missing("DlgPasteType_Run");
}
int CmdHook_DlgTableBlockDir(PasteParams* rec) {
    return g_hooks.dlgTableBlockDir ? g_hooks.dlgTableBlockDir(rec)
                                    : missing("DlgTableBlockDir_Run");
}

// ---- The UI library -----------------------------------------------------------

int L20_ImeShowStatus(int, int, int, int, int, void*) {
    return 0;
}
void L20_ImeOp1673(int) {}
void L20_ImeModifierKey(int) {}
int L20_IsSharedInstall() {
    return 0;
}
int L20_GetInputCountry() {
    return 0;
}

// ---- The model ----------------------------------------------------------------

void Field_SaveCaret() {}
int Field_OnCaretMove(int) {
    return 0;
}
int Field_LeaveClickHere() {
    return 0;
}
int Field_CanEditHere() {
    return 0;
}
int Mark_HasHyperlink() {
    return 0;
}
int Mark_HyperlinkMode() {
    return 0;
}
HString Text_WordAtCaret() {
    return {};
}
void Field_RefreshClickHere() {}
