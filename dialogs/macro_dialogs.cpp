/*
 * Runs the dialogs that choose a macro slot to record into or to play, and carries out their
 * actions. The slots live in the macro module and are read through Macro_Slot; they are loaded
 * before either dialog opens. A dialog only gives back its choice through a record on the caller's
 * stack, and actRecord or actManage starts the recording or the play after the window has closed.
 * Renaming, deleting and loading work on the slots directly from the manage dialog, and
 * DlgMacroManage_Run writes them when it ends.
 */
#include "dialogs/macro_dialogs.h"

#include <cstdio>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/macros.h"
#include "commands/shortcut_keys.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "platform/charcode/convert.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

using namespace dlg;

constexpr int kDefineTemplate = RES_DIALOG(616);
constexpr int kManageTemplate = RES_DIALOG(638);
constexpr int kRenameTemplate = RES_DIALOG(692);

// The same id in 616 and 638, which lets fillSlots serve both dialogs.
constexpr int kSlotList = 101;
constexpr int kNameEdit = 102;  // 616
constexpr int kPathText = 102;  // 638
constexpr int kRepeatSpin = 103;
constexpr int kPlay = 104;
constexpr int kLoad = 105;
constexpr int kSave = 106;
constexpr int kRename = 107;
constexpr int kDelete = 108;
constexpr int kRenameEdit = 101;  // 692
constexpr int kKeyCombo = 102;

constexpr int kTextTitle = RES_TEXT(6057);
constexpr int kTextRepeatRange = RES_TEXT(6058);
constexpr int kTextNeedsName = RES_TEXT(6059);
constexpr int kTextDeleteTitle = RES_TEXT(6060);
constexpr int kTextChooseSlot = RES_TEXT(6061);
constexpr int kTextRecording = RES_TEXT(6063);
constexpr int kTextPlaying = RES_TEXT(6064);
constexpr int kTextDeleteQuestion = RES_TEXT(6065);  // %s the name
constexpr int kTextEmptyName = RES_TEXT(6069);
constexpr int kTextEmptySlot = RES_TEXT(6072);
constexpr int kTextDeleteButton = RES_TEXT(6074);
constexpr int kTextLoadTitle = RES_TEXT(6075);
constexpr int kTextCancelButton = RES_TEXT(6076);
constexpr int kTextReplaceQuestion = RES_TEXT(6077);
constexpr int kTextNameUsed = RES_TEXT(6078);
constexpr int kTextReplaceButton = RES_TEXT(6079);
constexpr int kTextFileKind = RES_TEXT(6050);
constexpr int kTextLoadFileTitle = RES_TEXT(6051);
constexpr int kTextSaveFileTitle = RES_TEXT(6052);
constexpr int kTextNoKey = RES_TEXT(6053);
constexpr int kTextNotMacroFile = RES_TEXT(6055);  // %s the file
constexpr int kTextNotSaved = RES_TEXT(6056);      // %s the file
constexpr int kOkButton = RES_TEXT(5943);

constexpr int kActRecord = 357;
constexpr int kActManage = 358;
constexpr const char* kManageExtendKey = "MacroRepeat";
constexpr int kKeyChoices = 12;  // none, then slots 0-10

// Kept between runs of the manage dialog as its first value. It is set only after the range check,
// so it stays within 1 to kMacroRepeatMax.
int g_lastRepeat = 1;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// More than one button makes the box a question, a single one a warning. The result is the box's
// own answer, which callers compare with kMessageBoxFirst.
int box(HWND d, const std::string& text, int title, std::initializer_list<int> buttons) {
    std::vector<int> ids(buttons);
    const MessageBoxRequest request = Dlg_BoxRequest(ids);
    return L20_MessageBox(d, text.c_str(), resText(title).c_str(),
                          ids.size() > 1 ? MB_ICONQUESTION : MB_ICONWARNING, &request);
}

void tell(HWND d, int textId) {
    box(d, resText(textId), kTextTitle, {kOkButton});
}

// A message naming a file.
void tellAbout(HWND d, int textId, const std::string& path) {
    std::string text = resText(textId);
    // Only the first "%s" is replaced; a text without one is shown as it is.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
    box(d, text, kTextTitle, {kOkButton});
}

// A name alone is not enough: a slot without events counts as holding nothing, so it cannot be
// renamed, deleted or saved and is loaded over without a question.
bool holdsMacro(const MacroSlot& s) {
    return !s.name.empty() && !s.record.events.empty();
}

std::string slotKey(int slot) {
    // Slots from kMacroKeyedSlots on have no key and give an empty text.
    if (slot >= kMacroKeyedSlots) return {};
    HChar key[64] = {};
    // The key text is asked for by a number counted from 1: slot 0 passes 1, slot 10 passes 11.
    Key_MacroSlotKeyText(slot + 1, key, 64);
    return Code_HStrToUtf8(key);
}

// The slots as the lists show them: the name (or the empty text) and the
// key of slots 0-10; the list ends after the first empty slot beyond 10.
void fillSlots(HWND d) {
    // Remembered because the reset loses the selection; it is put back below if that row still
    // exists, otherwise row 0 is chosen.
    const int chosen = selection(d, kSlotList);
    SendDlgItemMessage(d, kSlotList, kListReset, 0, 0);
    // No slot is skipped, so a row number is also the slot number; every caller that reads the
    // selection relies on this.
    for (int i = 0; i < kMacroSlots; ++i) {
        const MacroSlot& s = Macro_Slot(i);
        std::string line = s.name.empty() ? resText(kTextEmptySlot) : Code_HStrToUtf8(s.name);
        // The tab moves the key into the second column, at the tab stop both dialogs set before
        // filling the list.
        if (i < kMacroKeyedSlots) line += "\t" + slotKey(i);
        addItem(d, kSlotList, line);
        // One empty row stays visible as a place for the next macro. With slots 11 and 12 named
        // and 13 empty, the list ends with row 13.
        if (i >= kMacroKeyedSlots && s.name.empty()) break;
    }
    const int count = static_cast<int>(SendDlgItemMessage(d, kSlotList, kListCount, 0, 0));
    select(d, kSlotList, chosen >= 0 && chosen < count ? chosen : 0);
}

// A name for slot `slot`: not empty, and no other slot's.
bool nameAccepted(HWND d, const HString& name, int slot) {
    if (name.empty()) {
        tell(d, kTextEmptyName);
        return false;
    }
    // The search answers with the slot number plus one, and 0 for no match. A slot may keep its
    // own name: for slot 4 the answer 5 gives 5 - 1 = 4 and passes.
    const int other = Macro_FindSlotByName(name);
    if (other != 0 && other - 1 != slot) {
        tell(d, kTextNameUsed);
        return false;
    }
    return true;
}

// ---- Recording into a place (616) --------------------------------------------------------

struct DefineRecord {
    // Filled by defineProc only when OK is accepted.
    int slot = -1;
    HString name;
};

// Puts the slot's name into the edit box, or a proposal built from the row counted from 1, such as
// "Macro-3" for slot 2. It runs on each change of selection and replaces what was typed.
void showSlotName(HWND d) {
    const int slot = selection(d, kSlotList);
    if (slot < 0) return;
    const MacroSlot& s = Macro_Slot(slot);
    const std::string name =
        s.name.empty() ? "Macro-" + std::to_string(slot + 1) : Code_HStrToUtf8(s.name);
    SetDlgItemText(d, kNameEdit, name.c_str());
}

LRESULT defineProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        static const int kKeyColumn[] = {120};
        SendDlgItemMessage(d, kSlotList, kListSetTabStops, 1,
                           reinterpret_cast<LPARAM>(kKeyColumn));
        // The same limit is used when OK reads the text back.
        SendDlgItemMessage(d, kNameEdit, kEditLimitText, kMacroNameMax, 0);
        fillSlots(d);
        showSlotName(d);
        SetFocus(GetDlgItem(d, kSlotList));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kSlotList && HIWORD(w) == LBN_SELCHANGE) {
        showSlotName(d);
        return 1;
    }
    if (id == IDOK) {
        auto* r = reinterpret_cast<DefineRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
        const int slot = selection(d, kSlotList);
        if (slot < 0) {
            tell(d, kTextChooseSlot);
            return 1;
        }
        const HString name = editHText(d, kNameEdit, kMacroNameMax);
        // A refused name has already been explained by a message; returning without ending the
        // dialog lets the user correct it.
        if (!nameAccepted(d, name, slot)) return 1;
        r->slot = slot;
        r->name = name;
        // The answer is counted from 1 so that slot 0 differs from a cancelled dialog's 0.
        L20_EndDialog(d, slot + 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "MACRO_DEFINE_HELP", 0);
}

// ---- Renaming (692) ------------------------------------------------------------------------

struct RenameRecord {
    int slot = 0;
    // The present name on the way in, the accepted one on the way out.
    HString name;
    // The slot whose key was chosen, or -1 for no key.
    int keySlot = -1;
};

LRESULT renameProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        auto* r = reinterpret_cast<RenameRecord*>(l);
        SendDlgItemMessage(d, kRenameEdit, kEditLimitText, kMacroNameMax, 0);
        SetDlgItemText(d, kRenameEdit, Code_HStrToUtf8(r->name).c_str());
        addItem(d, kKeyCombo, resText(kTextNoKey));
        // Row 0 means no key, so slot i stands in row i + 1, up to slot 10 in row 11.
        for (int i = 0; i < kKeyChoices - 1; ++i) addItem(d, kKeyCombo, slotKey(i));
        // Slot 3 selects row 4, and OK turns row 4 back into 3. A slot without a key starts at row
        // 0.
        select(d, kKeyCombo, r->slot < kMacroKeyedSlots ? r->slot + 1 : 0);
        SetFocus(GetDlgItem(d, kRenameEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        auto* r = reinterpret_cast<RenameRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
        const HString name = editHText(d, kRenameEdit, kMacroNameMax);
        if (!nameAccepted(d, name, r->slot)) return 1;
        r->name = name;
        r->keySlot = selection(d, kKeyCombo) - 1;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "EDIT_MACRO_HELP", 0);
}

// ---- Playing and managing (638) ------------------------------------------------------------

struct ManageRecord {
    int slot = -1;
    int repeat = 1;
};

// Asks for the path of a macro file to load or save; callers take an empty result as nothing
// chosen.
std::string askMacroFile(HWND owner, bool save) {
    char dir[1024] = {};
    // The start folder and the file pattern are joined into one text; snprintf cuts it at the
    // buffer's size and still ends it with a zero.
    std::snprintf(dir, sizeof dir, "%s",
                  (Dlg20_StartFolder("MacroOpen", L20_GetDir(kDirDocuments)) + "*.mcr").c_str());
    OneKindFileQuestion q;
    q.owner = owner;
    q.kind = resText(kTextFileKind) + " (*.mcr)";
    q.pattern = "*.mcr";
    q.dirPattern = dir;
    if (save) q.suggested = "noname01.mcr";
    q.title = resText(save ? kTextSaveFileTitle : kTextLoadFileTitle);
    q.defaultExt = "mcr";
    // Saving asks before it overwrites a file, loading accepts only a file that exists.
    q.options = save ? kFdHideReadOnly | kFdConfirmOverwrite : kFdMustExist | kFdHideReadOnly;
    q.save = save;
    q.name = "MacroOpen";
    return Dlg20_AskOneKindFile(q);
}

// Has to follow each change of the selection or of the slots, as the three buttons need a slot
// that holds a macro.
void enableManage(HWND d) {
    const int slot = selection(d, kSlotList);
    const bool holds = slot >= 0 && holdsMacro(Macro_Slot(slot));
    enable(d, kRename, holds);
    enable(d, kDelete, holds);
    enable(d, kSave, holds);
}

void renameSlot(HWND d) {
    const int slot = selection(d, kSlotList);
    if (slot < 0 || !holdsMacro(Macro_Slot(slot))) return;
    RenameRecord r{slot, Macro_Slot(slot).name, -1};
    if (Dlg_RunModal(kRenameTemplate, d, renameProc, &r) != 1) return;
    // Choosing another key can move the macro to another slot, so the call returns where it is
    // now.
    const int now = Macro_RenameSlot(slot, r.name, r.keySlot);
    fillSlots(d);
    // fillSlots has put back the old row; the selection then follows the macro, and only after
    // that are the buttons set for it.
    select(d, kSlotList, now);
    enableManage(d);
}

void deleteSlot(HWND d) {
    const int slot = selection(d, kSlotList);
    if (slot < 0 || !holdsMacro(Macro_Slot(slot))) return;
    std::string question = resText(kTextDeleteQuestion);
    if (const auto at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, Code_HStrToUtf8(Macro_Slot(slot).name));
    // Any answer but the first button, the delete one, leaves the slot alone.
    if (box(d, question, kTextDeleteTitle, {kTextDeleteButton, kTextCancelButton}) !=
        kMessageBoxFirst)
        return;
    Macro_DeleteSlot(slot);
    fillSlots(d);
    enableManage(d);
}

void loadSlot(HWND d) {
    const int slot = selection(d, kSlotList);
    if (slot < 0) return;
    // Asked before the file is chosen, and only when there is a macro to lose.
    if (holdsMacro(Macro_Slot(slot)) &&
        box(d, resText(kTextReplaceQuestion), kTextLoadTitle,
            {kTextReplaceButton, kTextCancelButton}) != kMessageBoxFirst)
        return;
    const std::string path = askMacroFile(d, false);
    if (path.empty()) return;
    if (!Macro_LoadMcrIntoSlot(path, slot)) tellAbout(d, kTextNotMacroFile, path);
    // Refilled after a failure too, so the list shows the slot as it is now. Loading into the
    // empty last row can also make a further empty row appear.
    fillSlots(d);
    enableManage(d);
}

void saveSlot(HWND d) {
    const int slot = selection(d, kSlotList);
    if (slot < 0 || !holdsMacro(Macro_Slot(slot))) return;
    const std::string path = askMacroFile(d, true);
    // Saving does not change the slot, so neither the list nor the buttons need refreshing.
    if (!path.empty() && !Macro_WriteMcrFile(path, Macro_Slot(slot)))
        tellAbout(d, kTextNotSaved, path);
}

LRESULT manageProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        static const int kKeyColumn[] = {120};
        SendDlgItemMessage(d, kSlotList, kListSetTabStops, 1,
                           reinterpret_cast<LPARAM>(kKeyColumn));
        fillSlots(d);
        SetDlgItemText(d, kPathText, Macro_AllSlotsPath().c_str());
        // The control lets 0 through, which is no valid count, so the value is checked again
        // before playing.
        SendDlgItemMessage(d, kRepeatSpin, kSpinSetRange, static_cast<WPARAM>(-1),
                           MAKELPARAM(0, 9999));
        setSpin(d, kRepeatSpin, g_lastRepeat);
        enableManage(d);
        SetFocus(GetDlgItem(d, kSlotList));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        case kSlotList:
            if (HIWORD(w) == LBN_SELCHANGE) enableManage(d);
            // A double click on a slot goes on as the play button does; other notifications of the
            // list stop here.
            if (HIWORD(w) != LBN_DBLCLK) return 1;
            [[fallthrough]];
        case kPlay:
        case IDOK: {
            auto* r = reinterpret_cast<ManageRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
            const int slot = selection(d, kSlotList);
            // Playing asks only for a name here, not for recorded events.
            if (slot < 0 || Macro_Slot(slot).name.empty()) {
                tell(d, kTextNeedsName);
                return 1;
            }
            const int repeat = spinValue(d, kRepeatSpin);
            if (repeat < 1 || repeat > kMacroRepeatMax) {
                tell(d, kTextRepeatRange);
                return 1;
            }
            // Stored only now that the value has passed, so a refused count does not come back
            // next time.
            g_lastRepeat = repeat;
            r->slot = slot;
            r->repeat = repeat;
            L20_EndDialog(d, 1);
            return 1;
        }
        case kLoad:
            loadSlot(d);
            return 1;
        case kSave:
            saveSlot(d);
            return 1;
        case kRename:
            renameSlot(d);
            return 1;
        case kDelete:
            deleteSlot(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "macro_rep_help", 0);
    }
}

// ---- The actions ---------------------------------------------------------------------------

void actRecord() {
    // One action both starts and stops: while recording, it ends the recording and opens no
    // dialog.
    const int macroState = L20_MacroState();
    if (macroState == kMacroRecording) {
        Macro_StopRecording();
        Cmd_SetResult(1);
        return;
    }
    if (macroState != kMacroIdle) {  // playing: a play is no time to record
        Macro_ShowPlayingNote();
        return;
    }
    // The define dialog shows the slots, so they are loaded before it opens.
    Macro_LoadAll();
    int slot = -1;
    HString name;
    // A cancelled dialog leaves without setting a command result.
    if (DlgMacroDefine_Run(nullptr, &slot, &name) != 1) return;
    Cmd_SetResult(Macro_StartRecording(nullptr, slot, name));
}

void actManage() {
    // Overwritten only when the dialog answers 1, and then slot is a named one and repeat is in
    // range.
    int slot = -1;
    int repeat = 1;
    if (DlgMacroManage_Run(nullptr, &slot, &repeat) != 1) return;
    Cmd_SetResult(Macro_PlaySlotRepeat(nullptr, slot, repeat));
}

}  // namespace

int DlgMacroDefine_Run(HWND owner, int* slot, HString* name) {
    DefineRecord r;
    const int answer = Dlg_RunModal(kDefineTemplate, owner, defineProc, &r);
    // Accepts 1 to kMacroSlots, the slot counted from 1 as defineProc returns it. Anything else
    // leaves the caller's variables untouched.
    if (answer < 1 || answer > kMacroSlots) return 0;
    *slot = r.slot;
    *name = r.name;
    return 1;
}

int DlgMacroManage_Run(HWND owner, int* slot, int* repeat) {
    // The dialog can change and replace slots, so it does not open while a macro is being recorded
    // or played; the message says which of the two it is.
    if (L20_MacroState() != kMacroIdle) {
        tell(owner, L20_MacroState() == kMacroRecording ? kTextRecording : kTextPlaying);
        return 0;
    }
    Macro_LoadAll();
    ManageRecord r;
    const int answer = Dlg_RunExpandable(kManageTemplate, kManageExtendKey, 0, owner, manageProc, &r);
    // What the dialog changed is kept at once.
    Macro_WriteAll();
    // Cancelling only means that nothing is played: renames, deletions and loads made in the
    // dialog have been written by now.
    if (answer != 1) return 0;
    *slot = r.slot;
    *repeat = r.repeat;
    return 1;
}

void Dlg_InstallMacroDialogs() {
    Cmd_InstallHandler(kActRecord, &actRecord);
    Cmd_InstallHandler(kActManage, &actManage);
    Macro_InstallActions();
}
