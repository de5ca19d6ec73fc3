/*
 * Lets the user pick the active key map and edit the keys of one of them, map 1. KeyMap_RunDialog
 * builds the list of maps, keeps a KeyDefineState on its stack and runs keyDefineProc, which finds
 * that state again through the window's user data. Choosing a map goes through loadType, which
 * switches the program's map at once and collects its keys into the state's lists; assigning,
 * removing and resetting then change those lists in memory. OK hands them to applyChoice, which
 * writes and activates them, while Cancel has to undo the switching with restoreOpenedType.
 */
#include "dialogs/key_define_dialog.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/hot_key_control.h"
#include "commands/key_def_items.h"
#include "commands/key_maps.h"
#include "commands/key_names.h"
#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(658);
constexpr int kChooseTemplate = RES_DIALOG(660);
constexpr const char* kExtendKey = "UserKeyDefine";
constexpr const char* kHelpTopic = "USER_KEY_DEFINE_HELP";
constexpr const char* kChooseHelpTopic = "USER_KEY_DEFINE_INIT_HELP";

// Controls of 658 (and the list of 660).
constexpr int kMaps = 101;
constexpr int kCategories = 102;
constexpr int kActions = 103;
constexpr int kKeys = 104;
constexpr int kCapture = 10201;
constexpr int kAssign = 10202;
constexpr int kRemove = 10203;
constexpr int kReset = 10204;
constexpr int kHint1 = 15006;
constexpr int kHint2 = 15007;

// Texts.
constexpr int kHintAssign = RES_TEXT(7130);
constexpr int kHintFree = RES_TEXT(7131);
constexpr int kHintConflict = RES_TEXT(7132);  // %s category, %s action
constexpr int kHintFull = RES_TEXT(7133);
constexpr int kResetTitle = RES_TEXT(7134);
constexpr int kResetQuestion = RES_TEXT(7135);
constexpr int kHintFixed1 = RES_TEXT(7136);
constexpr int kHintFixed2 = RES_TEXT(7137);
constexpr int kResetYes = RES_TEXT(7138);
constexpr int kResetNo = RES_TEXT(7139);
constexpr int kNoList = RES_TEXT(7030);
constexpr int kWriteFailed = RES_TEXT(7032);
constexpr int kNothingBound = RES_TEXT(7033);
constexpr int kPresetUnreadable = RES_TEXT(7034);
constexpr int kChosenUnreadable = RES_TEXT(7035);
constexpr int kChooseMapButton = RES_TEXT(7060);
constexpr int kOkButton = RES_TEXT(5943);
constexpr int kCaptionText = RES_TEXT(8246);

constexpr int kActUserKeyDefine = 246;
// What L20_MessageBox answers for the first button of a request; in resetKeys that is kResetYes.
constexpr int kFirstButton = 101;

struct KeyDefineState {
    // Also an index into KeyMap_FileList and the row in the list of maps: 0 is the built-in table,
    // 1 the user's own map, 2 and up the presets.
    int type = 0;        // the map chosen in the list
    int openedType = 0;  // the map active when the dialog opened
    // Holds one list of keys per entry of KeyDef_Items, under the same index; initDialog sizes it
    // before anything reads it.
    KeyDefBindingLists lists;
    bool builtInSource = true;  // the lists came from the built-in table
    bool edited = false;
    // Row of the action list to index in KeyDef_Items. With items of categories A, B, A and A
    // chosen it holds {0, 2}, so row 1 means item 2.
    std::vector<std::size_t> shown;  // the items the action list shows
};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

KeyDefineState* stateOf(HWND d) {
    return reinterpret_cast<KeyDefineState*>(GetWindowLongPtr(d, GWLP_USERDATA));
}

void showMessage(HWND d, int textId) {
    const int buttons[] = {kOkButton};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    L20_MessageBox(d, resText(textId).c_str(), resText(kCaptionText).c_str(), MB_ICONWARNING,
                   &request);
}

void setHints(HWND d, const std::string& first, const std::string& second) {
    SetDlgItemText(d, kHint1, first.c_str());
    SetDlgItemText(d, kHint2, second.c_str());
}

// The text with each "%s" replaced, in order, by the next of `parts`.
std::string withTexts(std::string text, std::initializer_list<std::string> parts) {
    std::size_t from = 0;
    for (const std::string& part : parts) {
        const std::size_t at = text.find("%s", from);
        // Parts beyond the last "%s" are dropped; a "%s" beyond the last part stays in the text.
        if (at == std::string::npos) break;
        text.replace(at, 2, part);
        // The search goes on behind the inserted text, so a "%s" inside a part is not replaced
        // itself. For "%s: %s" with "File" and "Open", the second search starts at 4 and finds 6.
        from = at + part.size();
    }
    return text;
}

std::string itemName(const KeyDefItem& item) {
    return resText(static_cast<int>(item.nameText));
}

// The item chosen in the action list, or -1.
int chosenItem(HWND d, const KeyDefineState& s) {
    const int at = selection(d, kActions);
    if (at < 0 || static_cast<std::size_t>(at) >= s.shown.size()) return -1;
    return static_cast<int>(s.shown[static_cast<std::size_t>(at)]);
}

// An empty record takes the captured stroke away, and with nothing captured there is nothing to
// assign. The hints are left to the caller.
void clearCapture(HWND d) {
    HotKeyRecord none;
    SendDlgItemMessage(d, kCapture, kHotKeySet, 0, reinterpret_cast<LPARAM>(&none));
    enable(d, kAssign, false);
}

// Shows the keys of the chosen action and readies the capture control for it. The rows follow the
// order of the item's list because removeKey uses the row number as the index of the pair to
// remove.
void fillKeys(HWND d, const KeyDefineState& s) {
    SendDlgItemMessage(d, kKeys, kListReset, 0, 0);
    const int item = chosenItem(d, s);
    if (item >= 0)
        for (const KeyPair& pair : s.lists[static_cast<std::size_t>(item)])
            addItem(d, kKeys, HotKey_FormatKeyPair(pair.first, pair.second));
    const bool editable = s.type == 1;
    if (SendDlgItemMessage(d, kKeys, kListCount, 0, 0) > 0) select(d, kKeys, 0);
    enable(d, kRemove, editable && SendDlgItemMessage(d, kKeys, kListCount, 0, 0) > 0);
    // The kind of stroke the control accepts depends on the item, so the mode is set anew whenever
    // another action may be chosen.
    if (item >= 0)
        SendDlgItemMessage(d, kCapture, kHotKeySetMode,
                           static_cast<WPARAM>(KeyDef_HotKeyMode(KeyDef_Items()[item])), 0);
    clearCapture(d);
}

// Rebuilds the action list for the chosen category. The shown vector is cleared and filled
// together with the list, since chosenItem translates a row through it; the keys in the state's
// lists are not touched, so edits survive a change of category.
void fillActions(HWND d, KeyDefineState* s) {
    SendDlgItemMessage(d, kActions, kListReset, 0, 0);
    s->shown.clear();
    const int at = selection(d, kCategories);
    const std::span<const KeyDefCategory> categories = KeyDef_Categories();
    if (at >= 0 && static_cast<std::size_t>(at) < categories.size()) {
        const std::span<const KeyDefItem> items = KeyDef_Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].category != categories[static_cast<std::size_t>(at)].category) continue;
            s->shown.push_back(i);
            addItem(d, kActions, itemName(items[i]));
        }
    }
    // The keys shown belong to the chosen action, so a row is selected before fillKeys asks for
    // it. An empty category leaves chosenItem at -1 and the key list empty.
    if (!s->shown.empty()) select(d, kActions, 0);
    fillKeys(d, *s);
}

// Editing controls only for the user's own map; the hints say why not.
void enableEditing(HWND d, const KeyDefineState& s) {
    const bool editable = s.type == 1;
    enable(d, kCapture, editable);
    enable(d, kReset, editable);
    enable(d, kAssign, false);
    // Counts the rows of the key list, so fillKeys has to run first, as it does in loadType.
    enable(d, kRemove, editable && SendDlgItemMessage(d, kKeys, kListCount, 0, 0) > 0);
    if (editable)
        setHints(d, "", "");
    else
        setHints(d, resText(kHintFixed1), resText(kHintFixed2));
}

// Loads the map of the chosen type and shows its keys. The user's own map
// without a file starts from the built-in keys.
void loadType(HWND d, KeyDefineState* s, int type) {
    // A failure for type 1 is not reported: it is the normal case of a user who has no key file
    // yet, and is handled below. Only a preset, type 2 or more, gives the message and falls back
    // to type 0.
    if (KeyMap_SetType(type) != 1 && type >= 2) {
        showMessage(d, kPresetUnreadable);
        type = 0;
    }
    s->type = type;
    // The row is set from here because the type may just have fallen back to 0, and because the
    // first call, from initDialog, has no row selected yet.
    select(d, kMaps, type);
    // The user's map is chosen but could not be made active, so the lists are filled from the
    // built-in table while the type stays 1 and editing stays possible.
    if (type == 1 && KeyMap_GetType() != 1) {
        Key_CollectBindings(false, &s->lists);
        s->builtInSource = true;
    } else {
        Key_CollectBindings(true, &s->lists);
        s->builtInSource = KeyMap_GetType() == 0;
    }
    s->edited = false;
    // Both calls read s->type, so it must be settled before them.
    fillKeys(d, *s);
    enableEditing(d, *s);
}

void captureChanged(HWND d, KeyDefineState* s) {
    HotKeyRecord captured;
    const int count = static_cast<int>(
        SendDlgItemMessage(d, kCapture, kHotKeyGet, 0, reinterpret_cast<LPARAM>(&captured)));
    const int item = chosenItem(d, *s);
    // Disabled first, so that each early return below leaves the button off; only a stroke without
    // a conflict turns it on.
    enable(d, kAssign, false);
    if (count <= 0 || item < 0) {
        setHints(d, "", "");
        return;
    }
    // The search runs over the lists as edited so far, not over the map in force, so a key removed
    // a moment ago in this dialog is free again.
    const int other = KeyMap_FindConflict(s->lists, static_cast<std::size_t>(item),
                                          {captured.first, captured.second});
    if (other >= 0) {
        const KeyDefItem& clash = KeyDef_Items()[static_cast<std::size_t>(other)];
        const std::string category = resText(static_cast<int>(KeyDef_CategoryText(clash.category)));
        setHints(d, withTexts(resText(kHintConflict), {category, itemName(clash)}), "");
        MessageBeep(0);
        return;
    }
    enable(d, kAssign, true);
    setHints(d, resText(kHintFree), resText(kHintAssign));
}

void assignKey(HWND d, KeyDefineState* s) {
    HotKeyRecord captured;
    const int item = chosenItem(d, *s);
    if (item < 0 ||
        SendDlgItemMessage(d, kCapture, kHotKeyGet, 0, reinterpret_cast<LPARAM>(&captured)) <= 0)
        return;
    // The conflict test is repeated here, so the lists are protected even if the command arrives
    // without captureChanged having approved the stroke.
    if (KeyMap_FindConflict(s->lists, static_cast<std::size_t>(item),
                            {captured.first, captured.second}) >= 0)
        return;
    // A refusal leaves the key list and the captured stroke as they are and only shows the hint.
    if (!KeyMap_AddItemKey(&s->lists[static_cast<std::size_t>(item)],
                           {captured.first, captured.second}, s->builtInSource)) {
        setHints(d, resText(kHintFull), "");
        MessageBeep(0);
        return;
    }
    s->edited = true;
    fillKeys(d, *s);
    // fillKeys has selected row 0; the selection moves to the last row, count - 1. With three keys
    // after the assignment that is row 2.
    const int last = static_cast<int>(SendDlgItemMessage(d, kKeys, kListCount, 0, 0)) - 1;
    if (last >= 0) select(d, kKeys, last);
    setHints(d, "", "");
}

void removeKey(HWND d, KeyDefineState* s) {
    const int item = chosenItem(d, *s);
    const int at = selection(d, kKeys);
    if (item < 0 || at < 0) return;
    // The row number serves directly as the index in the item's list, as fillKeys adds one row per
    // pair in order.
    if (!KeyMap_RemoveItemKey(&s->lists[static_cast<std::size_t>(item)],
                              static_cast<std::size_t>(at)))
        return;
    s->edited = true;
    fillKeys(d, *s);
}

// ---- Choosing the map the user's keys start from (660) ---------------------------------

struct ChooseRecord {
    std::vector<std::size_t> entries;  // list index -> entry of the list of maps
    // A row of the list in 660, not yet an index of a map; resetKeys translates it through
    // entries.
    int chosen = -1;
};

LRESULT chooseProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        auto* r = reinterpret_cast<ChooseRecord*>(l);
        const std::vector<KeyMapEntry>& maps = KeyMap_FileList();
        // Uses the same control id as the list of maps in 658, here filled only with the entries
        // the caller allows.
        for (std::size_t index : r->entries) addItem(d, kMaps, maps[index].name);
        select(d, kMaps, 0);
        SetFocus(GetDlgItem(d, kMaps));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK || (id == kMaps && HIWORD(w) == LBN_DBLCLK)) {
        auto* r = reinterpret_cast<ChooseRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
        r->chosen = selection(d, kMaps);
        // Without a selected row the dialog ends as if cancelled, so an answer of 1 comes with a
        // usable row.
        L20_EndDialog(d, r->chosen >= 0 ? 1 : 0);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, kChooseHelpTopic, 0);
}

// The reset button: the user's keys start again from a chosen map, or from
// the built-in keys. False when the dialog must end.
bool resetKeys(HWND d, KeyDefineState* s) {
    const std::vector<KeyMapEntry>& maps = KeyMap_FileList();
    std::size_t source = 0;
    // Two entries mean the built-in table and the user's own map, so there is nothing to choose
    // and a question is enough. More than two means presets exist.
    if (maps.size() > 2) {
        ChooseRecord choice;
        // Entry 1 is the map being reset and cannot be its own source. With four maps the entries
        // are {0, 2, 3}, so choosing row 1 gives source 2.
        for (std::size_t i = 0; i < maps.size(); ++i)
            if (i != 1) choice.entries.push_back(i);
        // Cancelling the choice, like answering no below, returns true: the dialog goes on with
        // the lists unchanged.
        if (Dlg_RunModal(kChooseTemplate, d, chooseProc, &choice) != 1 || choice.chosen < 0)
            return true;
        source = choice.entries[static_cast<std::size_t>(choice.chosen)];
    } else {
        const int buttons[] = {kResetYes, kResetNo};
        const MessageBoxRequest request = Dlg_BoxRequest(buttons);
        if (L20_MessageBox(d, resText(kResetQuestion).c_str(), resText(kResetTitle).c_str(),
                           MB_ICONQUESTION, &request) != kFirstButton)
            return true;
    }
    std::vector<KeyBinding> rows;
    // The rows are read before the lists are touched; on failure the caller puts back the opened
    // map and ends the dialog with 0.
    if (!KeyMap_ReadEntryRows(source, &rows)) {
        showMessage(d, kChosenUnreadable);
        return false;
    }
    s->builtInSource = source == 0;
    // Replaces the keys in memory only. The user's file is written later, by applyChoice, so
    // Cancel still drops the reset.
    KeyDef_CollectFrom(rows, s->builtInSource, &s->lists);
    s->edited = true;
    fillKeys(d, *s);
    return true;
}

// OK: the user's own map is written, a preset read again; either failure
// leaves the built-in keys.
void applyChoice(HWND d, KeyDefineState* s) {
    if (s->type == 1) {
        // The lists per item are turned back into the rows of a shortcut table. An empty table is
        // not written; the built-in keys become active instead.
        const std::vector<KeyBinding> rows = KeyMap_BuildTable(KeyDef_ForTable(s->lists));
        if (rows.empty()) {
            showMessage(d, kNothingBound);
            KeyMap_SetType(0);
        } else if (KeyMap_WriteUserFile(KeyMap_FileList()[1].name, rows) != 1) {
            showMessage(d, kWriteFailed);
            KeyMap_SetType(0);
        } else {
            // Comes after the file has been written, since selecting type 1 is what makes the new
            // keys the active ones.
            KeyMap_SetType(1);
        }
        return;
    }
    if (KeyMap_SetType(s->type) != 1) showMessage(d, kPresetUnreadable);
}

// Needed because loadType switches the active map each time one is chosen. As there, a failure is
// reported only for presets; type 1 may simply have no file.
void restoreOpenedType(HWND d, const KeyDefineState& s) {
    if (KeyMap_SetType(s.openedType) != 1 && s.openedType >= 2) showMessage(d, kPresetUnreadable);
}

void initDialog(HWND d, KeyDefineState* s) {
    // One empty list per item must exist before fillActions, whose call of fillKeys already
    // indexes the lists.
    s->lists.assign(KeyDef_Items().size(), {});
    const std::vector<KeyMapEntry>& maps = KeyMap_FileList();
    for (const KeyMapEntry& entry : maps) addItem(d, kMaps, entry.name);
    for (const KeyDefCategory& c : KeyDef_Categories())
        addItem(d, kCategories, resText(static_cast<int>(c.nameText)));
    select(d, kCategories, 0);
    if (maps.size() > 2) SetDlgItemText(d, kReset, resText(kChooseMapButton).c_str());
    // Runs before loadType so that an action is chosen when the keys are shown; loadType then
    // fills in the real keys.
    fillActions(d, s);
    loadType(d, s, s->openedType);
    SetFocus(GetDlgItem(d, kActions));
}

LRESULT keyDefineProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        initDialog(d, reinterpret_cast<KeyDefineState*>(l));
        return 0;
    }
    KeyDefineState* s = stateOf(d);
    // Messages that arrive before WM_INITDIALOG find no state yet.
    if (!s) return 0;
    if (m == kHotKeyTabDown) {
        // Tab leaves the capture control; Ctrl+Tab and Alt+Tab are strokes.
        if ((GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return 0;
        // Shift+Tab goes back to the key list. Tab goes on to the assign button, or to OK when
        // that is disabled and could not take the focus.
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        SetFocus(GetDlgItem(d, back ? kKeys : (IsWindowEnabled(GetDlgItem(d, kAssign)) ? kAssign
                                                                                       : IDOK)));
        return kHotKeyHandled;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kMaps:
            // Choosing the map already shown must not reload it: loadType collects the keys afresh
            // and would throw away edits not yet written.
            if (code == CBN_SELCHANGE && selection(d, kMaps) >= 0 &&
                selection(d, kMaps) != s->type)
                loadType(d, s, selection(d, kMaps));
            return 1;
        case kCategories:
            if (code == CBN_SELCHANGE) fillActions(d, s);
            return 1;
        case kActions:
            if (code == LBN_SELCHANGE) fillKeys(d, *s);
            // Clears the hint of the previous action. For other maps the hints stay, since they
            // explain why editing is off.
            if (s->type == 1) setHints(d, "", "");
            return 1;
        case kCapture:
            if (code == kHotKeyChanged && s->type == 1) captureChanged(d, s);
            return 1;
        case kAssign:
            if (s->type == 1) assignKey(d, s);
            return 1;
        case kRemove:
            if (s->type == 1) removeKey(d, s);
            return 1;
        case kReset:
            if (s->type == 1 && !resetKeys(d, s)) {
                restoreOpenedType(d, *s);
                L20_EndDialog(d, 0);
            }
            return 1;
        case IDOK:
            // Runs while the window still exists, as it may show messages owned by it.
            applyChoice(d, s);
            L20_EndDialog(d, 1);
            return 1;
        case IDCANCEL:
            restoreOpenedType(d, *s);
            L20_EndDialog(d, 0);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, kHelpTopic, 0);
    }
}

void actUserKeyDefine() {
    Cmd_SetResult(KeyMap_RunDialog(nullptr));
}

}  // namespace

int KeyMap_RunDialog(HWND owner) {
    HotKey_RegisterClass(nullptr);
    // Entry 1, the user's own map, is indexed without a check in applyChoice, so a list of fewer
    // than two entries ends here.
    if (KeyMap_BuildFileList() != 1 || KeyMap_FileList().size() < 2) {
        showMessage(owner, kNoList);
        return 0;
    }
    KeyDefineState state;
    // Read before the dialog runs, because loadType changes the active type while it is open.
    state.openedType = KeyMap_GetType();
    const int answer = Dlg_RunExpandable(kTemplate, kExtendKey, 0, owner, keyDefineProc, &state);
    return answer == 1 ? 1 : 0;
}

void Dlg_InstallKeyDefineDialog() {
    Cmd_InstallHandler(kActUserKeyDefine, &actUserKeyDefine);
}
