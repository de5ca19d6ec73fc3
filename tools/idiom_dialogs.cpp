// The idiom list (template 590, action 111) and the idiom edit dialog
// (template 665), and the idiom key (action 112).
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "layout/edit/block.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"
#include "tools/idioms.h"

namespace {

using namespace dlg;

// Shows the idiom table for choosing and editing, and expands or registers idioms in the document.
// The list dialog works straight on the shared table through its record, while the edit dialog
// works on a copy that is written back on OK. Changes set the record's `changed` flag, and
// actIdiomList saves the table after the dialog closes. A chosen idiom is moved to the front of
// the table, and the action then expands entry 0. Used entries must stay packed at the front,
// since the first empty key ends the list.
constexpr int kListTemplate = RES_DIALOG(590);
constexpr int kEditTemplate = RES_DIALOG(665);
constexpr int kActIdiomList = 111;
constexpr int kActIdiomExpand = 112;
constexpr int kKeyLine = 1000;
constexpr int kList = 1001;
// listProc tests for these as one range from kAdd to kSave, so they must stay consecutive.
constexpr int kAdd = 10001, kEdit = 10002, kDelete = 10003, kLoad = 10004, kSave = 10005;
// These belong to the edit template; 1001 there is a different control from the list's 1001.
constexpr int kKeyField = 1001, kPhraseField = 1002;
constexpr int kAddTitle = RES_TEXT(9465);
constexpr int kLongText = RES_TEXT(9469);
constexpr int kPlainText = RES_TEXT(9955);
constexpr int kKeyLineForm = RES_TEXT(9720);
constexpr int kFileKind = RES_TEXT(9721);
constexpr int kPhraseRecordUnits = kIdiomPhraseUnits;

// Action 111's record: the table, its size, whether it changed, and the
// phrase chosen (empty for none).
struct IdiomListRecord {
    // Points at the shared table, not at a copy: what the list dialog changes is changed at once.
    IdiomEntry* table = nullptr;
    std::int32_t count = kIdiomCount;
    std::int32_t changed = 0;
    HChar phrase[kPhraseRecordUnits] = {};
};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

std::string utf8(const HChar* units, std::size_t max) {
    // The limit covers a field filled to its last unit, with no zero to stop at.
    std::size_t n = 0;
    while (n < max && units[n] != 0) ++n;
    return Code_HStrToUtf8(HStringView(units, n));
}

int usedCount(const IdiomEntry* t) {
    int n = 0;
    while (n < kIdiomCount && t[n].key[0] != 0) ++n;
    return n;
}

// ---- The edit dialog ---------------------------------------------------------------------------

struct EditState {
    IdiomEntry entry;
    bool adding = false;
};

// Whether a long idiom given the key `key` would move its document onto
// the document of another long idiom.
bool movesOntoOtherDocument(const IdiomEntry& entry, const HString& key) {
    // Only long idioms have a document to move.
    if (!(entry.flags & kIdiomLong)) return false;
    IdiomEntry moved = entry;
    // Clears what a longer old key would leave behind. Without it, changing "abc" to "ab" would
    // keep the "c", and the comparison of whole arrays below would be wrong too.
    std::fill(std::begin(moved.key), std::end(moved.key), HChar{0});
    std::copy(key.begin(), key.end(), moved.key);
    // With the key unchanged, the document found at the path would be the idiom's own.
    if (std::equal(std::begin(entry.key), std::end(entry.key), moved.key)) return false;
    std::error_code ec;
    return std::filesystem::exists(Idiom_MakeFilePath(&moved), ec);
}

LRESULT editProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    auto* s = reinterpret_cast<EditState*>(GetWindowLongPtr(d, GWLP_USERDATA));
    if (m == WM_INITDIALOG) {
        s = reinterpret_cast<EditState*>(l);
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        if (s->adding) SetWindowText(d, resText(kAddTitle).c_str());
        // One unit less than the field holds, leaving room for the closing zero; the reads at OK
        // use the same limits.
        SendDlgItemMessage(d, kKeyField, kEditLimitText, kIdiomKeyUnits - 1, 0);
        SendDlgItemMessage(d, kPhraseField, kEditLimitText, kIdiomPhraseUnits - 1, 0);
        L20_SetCtlHText(GetDlgItem(d, kKeyField), s->entry.key);
        L20_SetCtlHText(GetDlgItem(d, kPhraseField), s->entry.phrase);
        // A long idiom's text is its document.
        enable(d, kPhraseField, !(s->entry.flags & kIdiomLong));
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        const HString key = editHText(d, kKeyField, kIdiomKeyUnits - 1);
        const HString phrase = editHText(d, kPhraseField, kIdiomPhraseUnits - 1);
        // An idiom needs its key and, unless it is long, its phrase.
        if (key.empty() || (phrase.empty() && !(s->entry.flags & kIdiomLong))) return 1;
        // Kept because the key is overwritten below, and the old key is needed to find the
        // document's old path.
        const IdiomEntry before = s->entry;
        if (movesOntoOtherDocument(before, key)) {
            // Another long idiom's document stands at the new key's path:
            // moving this one there would overwrite it.
            MessageBeep(0);
            SetFocus(GetDlgItem(d, kKeyField));
            return 1;
        }
        // A new idiom starts as plain text, whatever entry its fields were copied from.
        if (s->adding) s->entry.slot = s->entry.flags = 0;
        std::fill(std::begin(s->entry.key), std::end(s->entry.key), HChar{0});
        std::copy(key.begin(), key.end(), s->entry.key);
        if (!(s->entry.flags & kIdiomLong)) {
            std::fill(std::begin(s->entry.phrase), std::end(s->entry.phrase), HChar{0});
            std::copy(phrase.begin(), phrase.end(), s->entry.phrase);
        } else if (!std::equal(std::begin(before.key), std::end(before.key), s->entry.key)) {
            // The document follows its key.
            std::error_code ec;
            // The new path is built from the entry, so its key must already be in place.
            std::filesystem::rename(Idiom_MakeFilePath(&before), Idiom_MakeFilePath(&s->entry), ec);
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    // Messages can arrive before WM_INITDIALOG has stored the state, hence the test of `s`.
    return Dlg_EndOrHelp(d, id, s && s->adding ? "ADD_IDIOM_HELP" : "EDIT_IDIOM_HELP", 0);
}

bool runEdit(HWND owner, IdiomEntry* entry, bool adding) {
    // The dialog edits this copy, so the caller's entry changes only when OK ends it.
    EditState s{*entry, adding};
    if (Dlg_RunModal(kEditTemplate, owner, &editProc, &s) != 1) return false;
    *entry = s.entry;
    return true;
}

// ---- The list ------------------------------------------------------------------------------

std::array<char, 260> g_fileDir{};

void fill(HWND d, const IdiomListRecord& r, int selected) {
    SendDlgItemMessage(d, kList, kListReset, 0, 0);
    const int n = usedCount(r.table);
    for (int i = 0; i < n; ++i) {
        const IdiomEntry& e = r.table[i];
        // The three columns, key, phrase and kind, are separated by tabs.
        addItem(d, kList,
                utf8(e.key, kIdiomKeyUnits) + "\t" + utf8(e.phrase, kIdiomPhraseUnits) + "\t" +
                    resText((e.flags & kIdiomLong) ? kLongText : kPlainText));
    }
    // After the last row is deleted, `selected` lies one past the end: with 4 entries left, 4
    // becomes 3. The test of n keeps clamp from getting an upper bound below its lower one.
    if (n > 0) select(d, kList, std::clamp(selected, 0, n - 1));
    enable(d, kAdd, n < kIdiomCount);
    enable(d, kEdit, n > 0);
    enable(d, kDelete, n > 0);
}

std::string askFile(HWND d, bool save) {
    OneKindFileQuestion q;
    q.owner = d;
    q.kind = resText(kFileKind) + " (*.ido)";
    q.pattern = "*.ido";
    if (g_fileDir[0] == 0) std::snprintf(g_fileDir.data(), g_fileDir.size(), "*.ido");
    q.dirPattern = g_fileDir;
    if (save) q.suggested = "noname01.ido";
    q.defaultExt = "ido";
    // Saving asks before it replaces a file; loading takes only a file that exists.
    q.options = save ? kFdHideReadOnly | kFdConfirmOverwrite : kFdMustExist | kFdHideReadOnly;
    q.save = save;
    q.name = save ? "IdiomSave" : "IdiomOpen";
    return Dlg20_AskOneKindFile(q);
}

void listCommand(HWND d, IdiomListRecord& r, int id) {
    const int n = usedCount(r.table);
    const int sel = selection(d, kList);
    switch (id) {
        case kAdd: {
            // The shift below writes one entry past the used ones, so a full table must stop here.
            if (n >= kIdiomCount) return;
            // The new idiom is offered with the selected one's key and phrase as a start. Clearing
            // the flags makes a copy of a long idiom plain, so its phrase can be edited.
            IdiomEntry fresh = sel >= 0 && sel < n ? r.table[sel] : IdiomEntry{};
            fresh.flags = 0;
            if (!runEdit(d, &fresh, true)) return;
            const int at = sel >= 0 && sel < n ? sel : 0;
            // Opens a gap at `at`, working from the back because the ranges overlap: with n = 3
            // and at = 1, entry 2 goes to 3, then 1 to 2.
            std::copy_backward(r.table + at, r.table + n, r.table + n + 1);
            r.table[at] = fresh;
            r.changed = 1;
            fill(d, r, at);
            return;
        }
        case kEdit:
            if (sel < 0 || sel >= n || !runEdit(d, &r.table[sel], false)) return;
            r.changed = 1;
            fill(d, r, sel);
            return;
        case kDelete:
            if (sel < 0 || sel >= n) return;
            // Must come before the shift, which overwrites this row with the next one.
            Idiom_ClearEntry(r.table[sel]);
            std::copy(r.table + sel + 1, r.table + kIdiomCount, r.table + sel);
            // The shift leaves the last entry in place as well; unless it is blanked, a full table
            // would show it twice.
            r.table[kIdiomCount - 1] = IdiomEntry{};
            r.changed = 1;
            fill(d, r, sel);
            return;
        case kLoad: {
            const std::string path = askFile(d, false);
            int read = 0;
            // A cancelled question or a failed read ends here without setting `changed`.
            if (path.empty() || !Idiom_ReadFile(r.table, kIdiomCount, path, &read)) return;
            r.changed = 1;
            fill(d, r, 0);
            return;
        }
        case kSave: {
            const std::string path = askFile(d, true);
            if (path.empty()) return;
            Idiom_WriteFile(r.table, kIdiomCount, path);
            // Writing the chosen file does not alter the table, but the flag still makes the
            // action save the table when the dialog closes.
            r.changed = 1;
            return;
        }
        default:
            return;
    }
}

LRESULT listProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    auto* r = reinterpret_cast<IdiomListRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
    if (m == WM_INITDIALOG) {
        r = reinterpret_cast<IdiomListRecord*>(l);
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        char key[64] = {};
        Key_IdiomKeyText(key, sizeof key);
        std::string line = resText(kKeyLineForm);
        // Puts the key's name in place of the first "%s"; a text without one is shown as it is.
        if (const auto at = line.find("%s"); at != std::string::npos) line.replace(at, 2, key);
        SetDlgItemText(d, kKeyLine, line.c_str());
        fill(d, *r, 0);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id >= kAdd && id <= kSave) {
        listCommand(d, *r, id);
        return 1;
    }
    if (id == IDOK || (id == kList && HIWORD(w) == LBN_DBLCLK)) {
        const int sel = selection(d, kList);
        // Cleared first, so that OK with nothing selected leaves an empty phrase and the action
        // expands nothing.
        std::fill(std::begin(r->phrase), std::end(r->phrase), HChar{0});
        if (sel >= 0 && sel < usedCount(r->table)) {
            // Copied before the move, after which `sel` stands for another entry. The new order is
            // itself a change to be saved.
            std::copy(std::begin(r->table[sel].phrase), std::end(r->table[sel].phrase), r->phrase);
            Idiom_MoveToFront(sel);
            r->changed = 1;
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "IDIOM_HELP", 0);
}

void actIdiomList() {
    Cmd_SetResult(0);
    Document* const doc = g_curDoc;
    IdiomListRecord local;
    auto* rec = static_cast<IdiomListRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    rec->table = Idiom_GetTable();
    rec->count = kIdiomCount;
    if (!rec->table) return;
    const int answer = Dlg_RunModal(kListTemplate, nullptr, &listProc, rec);
    // Does not depend on the answer: the edits are already in the table, so they are saved after
    // Cancel too.
    if (rec->changed) {
        Idiom_SetModified();
        Idiom_Save();
    }
    if (answer != 1 || rec->phrase[0] == 0 || !doc) return;
    // Index 0 is the chosen idiom, which listProc has moved to the front.
    Cmd_SetResult(Idiom_Expand(*doc, 0));
}

// Action 112: with a block, registers it; else expands the key before the
// caret.
void actIdiomExpand() {
    Document* const doc = g_curDoc;
    if (!doc) {
        Cmd_SetResult(0);
        return;
    }
    if (Block_HasTextBlock()) {
        Cmd_SetResult(Idiom_AddSelection(doc));
        // The block ends whether or not the idiom was registered.
        Block_End(0);
        return;
    }
    // Unlike the 0 passed by the list action, -1 names no entry; the idiom is looked up by the key
    // before the caret.
    Cmd_SetResult(Idiom_Expand(*doc, -1));
}

}  // namespace

void Tools_InstallIdiomActions() {
    Cmd_InstallHandler(kActIdiomList, &actIdiomList, sizeof(IdiomListRecord));
    Cmd_InstallHandler(kActIdiomExpand, &actIdiomExpand);
}
