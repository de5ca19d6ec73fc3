// Calls the command system makes into parts of the program that stand
// above it or are not built yet. Every such call goes through this file, so
// the next developer finds them in one place.
//
// Upward calls (the shell, tables and drawing objects, interoperation and
// the writing tools) are hooks of CommandHooks that those subsystems
// install at start-up with Cmd_SetHook; until one is installed its
// stand-in runs, described beside each line. Each is called here through a
// CmdHook_ function, named after the call it stands for.
//
// Calls into later Parts of the layers below (the UI library, the model's
// fields and tracked positions, the caret and the selection of layout) are
// plain functions, defined in seams.cpp; the Part that builds one deletes
// its stand-in there.
//
// Handlers of actions whose subsystem is not built yet are stand-ins that
// record kErrFeatureUnavailable (action_table.cpp); subsystems above the
// command system install theirs with Cmd_InstallHandler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "platform/hstring.h"

struct Paragraph;
struct PasteParams;

// ============================================================================
// Upward calls (hooks of CommandHooks).
// ============================================================================

//   CmdHook_CountDocWindows: DocWnd_CountNotMinimized.
//                        document windows that are not minimised.
//                        Stand-in: every registered document window.
int CmdHook_CountDocWindows();
//   CmdHook_AppExiting: App_IsExiting.
//                        g_appExiting: the program is closing. Stand-in: no.
bool CmdHook_AppExiting();
//   CmdHook_NoteInput: App_NoteInput.
//                        notes the time of the latest input. Stand-in: nothing.
void CmdHook_NoteInput(int countRate);
//   CmdHook_TblFlushLayout: Tbl_FlushLayout.
//                        lays the current table out again when it is
//                        marked. Stand-in: nothing.
void CmdHook_TblFlushLayout();
//   CmdHook_TblRestricted: Tbl_Restricted.
//                        the current table's first (1) or second (2)
//                        restriction word. Stand-in: 0.
int CmdHook_TblRestricted(int which);
//   CmdHook_TblCellClipboardHasCells: Tbl_CellClipboardHasCells.
//                        Stand-in: 0 (no cell clipboard yet).
int CmdHook_TblCellClipboardHasCells();
//   CmdHook_DrawObjAutoGrow: DrawObj_AutoGrowTextBox.
//                        a growing text box fits its text. Stand-in:
//                        nothing.
void CmdHook_DrawObjAutoGrow();
//   CmdHook_DrawObjCommandEnabled: DrawObj_IsCommandEnabled.
//                        the drawing code's own test of an action.
//                        Stand-in: 1 (the other conditions decide).
int CmdHook_DrawObjCommandEnabled(int action);
//   CmdHook_OleHasLinkedObjects: Ole_HasLinkedObjects.
//                        Stand-in: 0.
int CmdHook_OleHasLinkedObjects();
//   CmdHook_TransAvailable: Trans_IsAvailable.
//                        a translator is configured. Stand-in: 0.
int CmdHook_TransAvailable();
//   CmdHook_SpellAutoTextFlag: Spell_GetAutoTextFlag.
//                        the quick-correct add-on's flag. Stand-in: 0
//                        (no add-on).
int CmdHook_SpellAutoTextFlag(int flag);
//   CmdHook_DdeActionLocked: Dde_IsActionLocked.
//                        the automation client that owns the current
//                        document window locked the action. Stand-in: 0.
int CmdHook_DdeActionLocked(int action);

//   CmdHook_TblCellBlockOperation: Tbl_CellBlockOperation.
//                        copies, cuts or empties the cells of the cell
//                        block (ScrapOp bits). Stand-in: 0 with the feature
//                        missing (no cell blocks without tables).
int CmdHook_TblCellBlockOperation(int op);
//   CmdHook_TblPasteCells: Tbl_CheckPasteFits and Tbl_InsertCellClipboard.
//                        lays the cell clipboard into the table as the
//                        paste record says and makes it the cell block.
//                        Stand-in: 0 with the feature missing.
int CmdHook_TblPasteCells(const PasteParams& rec);
//   CmdHook_DlgPasteCode: DlgPasteCode_Run.
//                        asks the character code of a copy or paste; 1 OK.
//                        Stand-in: 0 with the dialog missing.
int CmdHook_DlgPasteCode(std::int32_t* code);
//   CmdHook_DlgPasteType: DlgPasteType_Run.
//                        asks whether to paste as a linear (0) or a column
//                        (1) block; 1 OK. Stand-in: 0 with the dialog
//                        missing.
int CmdHook_DlgPasteType(std::int32_t* column);
//   CmdHook_DlgTableBlockDir: DlgTableBlockDir_Run.
//                        asks how pasted cells are laid in; 1 OK.
//                        Stand-in: 0 with the dialog missing.
int CmdHook_DlgTableBlockDir(PasteParams* rec);

struct CommandHooks {
    std::function<int()> countDocWindowsNotMinimized;
    std::function<bool()> appIsExiting;
    std::function<void(int)> appNoteInput;
    std::function<void()> tblFlushLayout;
    std::function<int(int)> tblRestricted;
    std::function<int()> tblCellClipboardHasCells;
    std::function<void()> drawObjAutoGrowTextBox;
    std::function<int(int)> drawObjIsCommandEnabled;
    std::function<int()> oleHasLinkedObjects;
    std::function<int()> transIsAvailable;
    std::function<int(int)> spellGetAutoTextFlag;
    std::function<int(int)> ddeIsActionLocked;
    std::function<int(int)> tblCellBlockOperation;
    std::function<int(const PasteParams&)> tblPasteCells;
    std::function<int(std::int32_t*)> dlgPasteCode;
    std::function<int(std::int32_t*)> dlgPasteType;
    std::function<int(PasteParams*)> dlgTableBlockDir;
};
CommandHooks& Cmd_Hooks();
// Installs one hook and keeps the others:
//   Cmd_SetHook(&CommandHooks::appIsExiting, isClosing);
template <class Fn>
void Cmd_SetHook(Fn CommandHooks::*hook, std::type_identity_t<Fn> fn) {
    Cmd_Hooks().*hook = std::move(fn);
}

// ============================================================================
// Later Parts of the layers below: plain stand-ins in seams.cpp.
// ============================================================================

// The UI library.
//   L20_ImeShowStatus    hands a special input mode a key result; 1 when the
//                        mode took it. Stand-in: 0 (no special modes here).
int L20_ImeShowStatus(int mode, int kind, int code, int advance, int vkey, void* data);
//   L20_ImeOp1673        tells the input library the caret moved (0) or text
//                        was deleted (1). Stand-in: nothing.
void L20_ImeOp1673(int op);
//   L20_ImeModifierKey   refreshes the library's view of Shift, Ctrl and Alt.
//                        Stand-in: nothing (the key state is read live).
void L20_ImeModifierKey(int released);
//   L20_IsSharedInstall  the program runs from a shared installation.
//                        Stand-in: 0.
int L20_IsSharedInstall();
//   L20_GetInputCountry  the keyboard's input country. Stand-in: 0.
int L20_GetInputCountry();

// The model: click-here fields, hyperlinks, words.
//   Field_SaveCaret, Field_OnCaretMove, Field_LeaveClickHere  click-here
//                        field tracking around an action. Stand-ins: nothing.
void Field_SaveCaret();
int Field_OnCaretMove(int cleanup);
int Field_LeaveClickHere();
//   Field_CanEditHere    a field command may run at the caret. Stand-in: 0.
int Field_CanEditHere();
//   Mark_HasHyperlink    the object at the caret carries a hyperlink.
//                        Stand-in: 0.
int Mark_HasHyperlink();
//   Mark_HyperlinkMode   g_hyperlinkMode: following links is on. Stand-in: 0.
int Mark_HyperlinkMode();
//   Text_WordAtCaret     the word at the caret, at most 81 characters.
//                        Stand-in: empty.
HString Text_WordAtCaret();
//   Field_RefreshClickHere  refreshes the click-here fields and the field
//                        objects that show them. Stand-in: nothing (no
//                        such fields yet).
void Field_RefreshClickHere();

// Layout: the caret, editing locations and the selection are the editing
// code's own (layout/edit/caret.h, caret_display.h, block.h).
