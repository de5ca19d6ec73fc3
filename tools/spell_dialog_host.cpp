// The program's side of the speller add-on's dialogs: the spelling
// template (730, in the interface language) made as a modeless dialog, the
// quick-correct list (732) run modally, their controls reached by id, and
// what happens to them told to the add-on's procedure.
#include <map>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "tools/spell_binding.h"

namespace {

constexpr int kTemplate = RES_DIALOG(730);
constexpr int kQuickCorrectTemplate = RES_DIALOG(732);

// One procedure per open dialog; the one being made waits in `g_making`
// until its WM_INITDIALOG.
std::map<HWND, SpellDialogProc> g_procs;
SpellDialogProc g_making = nullptr;

HWND windowOf(void* dialog) {
    return static_cast<HWND>(dialog);
}

// Events for a window without an entry are dropped. The iterator is not touched after the call,
// because the procedure may destroy the dialog and thereby erase its own entry.
void tell(HWND d, std::int32_t event, std::int32_t a, std::int32_t b) {
    const auto it = g_procs.find(d);
    if (it != g_procs.end()) it->second(d, event, a, b);
}

LRESULT dialogProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // The entry has to be made before the init event is told, or tell would find no
            // procedure for this window.
            g_procs[d] = g_making;
            tell(d, kSpellDlgInit, 0, 0);
            return TRUE;
        case WM_COMMAND:
            // The low word is the control's id and the high word its notification code.
            tell(d, kSpellDlgCommand, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            // Closing is only reported. The window stays open until the add-on calls destroyDialog
            // or, for the modal list, endDialog.
            tell(d, kSpellDlgClose, 0, 0);
            return TRUE;
        case kMsgSpellerNotice:
            tell(d, kSpellDlgNotice, 0, 0);
            return TRUE;
        case WM_DESTROY:
            // The last event goes out before the entry is erased; in the other order it would
            // reach nobody.
            tell(d, kSpellDlgGone, 0, 0);
            g_procs.erase(d);
            return FALSE;
        default:
            return FALSE;
    }
}

void* createDialog(void*, SpellDialogProc proc) {
    if (!proc) return nullptr;
    g_making = proc;
    HWND d = L20_CreateDialogParam(L20_CurrentResModule(), kTemplate, GetActiveWindow(), &dialogProc, 0);
    // The procedure was needed only until WM_INITDIALOG; clearing it keeps a later dialog from
    // inheriting it.
    g_making = nullptr;
    // Only a window that was really made joins the modeless list, and destroyDialog takes it off
    // again.
    if (d) L20_ModelessAdd(1, d);
    return d;
}

// Answers -1 without opening anything when the procedure is missing or another template kind is
// asked for; otherwise the answer is that of the modal run.
std::int32_t runDialog(void* owner, std::int32_t templateKind, SpellDialogProc proc) {
    if (!proc || templateKind != kSpellTemplateQuickCorrect) return -1;
    g_making = proc;
    const int answer = L20_DialogBoxParam(L20_CurrentResModule(), kQuickCorrectTemplate,
                                          static_cast<HWND>(owner), &dialogProc, 0);
    g_making = nullptr;
    return answer;
}

void endDialog(void* dialog, std::int32_t code) {
    L20_EndDialog(windowOf(dialog), code);
}

std::int32_t checked(void* dialog, std::int32_t id) {
    return IsDlgButtonChecked(windowOf(dialog), id);
}

void check(void* dialog, std::int32_t id, std::int32_t on) {
    CheckDlgButton(windowOf(dialog), id, on);
}

void listDelete(void* dialog, std::int32_t id, std::int32_t index) {
    SendDlgItemMessage(windowOf(dialog), id, kListDelete, static_cast<WPARAM>(index), 0);
}

void destroyDialog(void* dialog) {
    HWND d = windowOf(dialog);
    // A handle that no longer names a window is ignored. A live one leaves the modeless list
    // before it is destroyed, so that the list does not keep a dead window.
    if (!IsWindow(d)) return;
    L20_ModelessRemove(d);
    DestroyWindow(d);
}

void setText(void* dialog, std::int32_t id, const char* text) {
    SetDlgItemText(windowOf(dialog), id, text ? text : "");
}

// Copies at most size - 1 bytes and closes them with a zero. The answer leaves the zero out: with
// size 4, "speller" gives "spe" and 3.
std::int32_t getText(void* dialog, std::int32_t id, char* text, std::int32_t size) {
    if (!text || size <= 0) return 0;
    const std::string value = Dlg_ItemText(windowOf(dialog), id);
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(value.size(), static_cast<std::size_t>(size - 1)));
    value.copy(text, static_cast<std::size_t>(n));
    text[n] = 0;
    return n;
}

void enable(void* dialog, std::int32_t id, std::int32_t on) {
    dlg::enable(windowOf(dialog), id, on != 0);
}

void listReset(void* dialog, std::int32_t id) {
    SendDlgItemMessage(windowOf(dialog), id, kListReset, 0, 0);
}

void listAdd(void* dialog, std::int32_t id, const char* text) {
    dlg::addItem(windowOf(dialog), id, text ? text : "");
}

std::int32_t listSelection(void* dialog, std::int32_t id) {
    return dlg::selection(windowOf(dialog), id);
}

void listSelect(void* dialog, std::int32_t id, std::int32_t index) {
    dlg::select(windowOf(dialog), id, index);
}

// Id 0, or an id the dialog has no control for, gives the focus to the dialog itself.
void focus(void* dialog, std::int32_t id) {
    HWND d = windowOf(dialog);
    if (HWND item = id ? GetDlgItem(d, id) : nullptr) SetFocus(item);
    else SetFocus(d);
}

// Only the texts the dialog shows are the add-on's to ask for.
const char* text(std::int32_t number) {
    static constexpr int kTexts[] = {RES_TEXT(9527), RES_TEXT(9528), RES_TEXT(9529)};
    // Static, so that the returned pointer outlives the call. It holds until the next call, which
    // overwrites the string; a number outside the list gives an empty text.
    static std::string kept;
    kept.clear();
    for (const int id : kTexts)
        if (id == number) kept = L20_LoadResString(L20_CurrentResModule(), id);
    return kept.c_str();
}

}  // namespace

const SpellHostUi& Spell_HostUi() {
    // The entries are matched by position and must follow the order of the members in SpellHostUi.
    // Some share a signature, such as enable, check and listDelete, so a swap among them would
    // still compile.
    static const SpellHostUi ui{&createDialog, &destroyDialog, &setText, &getText,
                                &enable,       &listReset,     &listAdd, &listSelection,
                                &listSelect,   &focus,         &text,    &runDialog,
                                &endDialog,    &checked,       &check,   &listDelete};
    return ui;
}
