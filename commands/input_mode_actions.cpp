// Input-mode actions: the Korean/English toggles, choosing a mode from the
// input-mode menu or the input library's choosers, handing the mode to the
// system input method, and text typed on the keyboard pad (actions 58, 59,
// 109, 110, 210, 215, 347, 408, 605).
#include <algorithm>
#include <iterator>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "platform/input/ime.h"
#include "platform/ui/window.h"

namespace {

constexpr UINT kMsgImeLib = 2362;
constexpr WPARAM kImeModeChanged = 544;

HWND editWindow() {
    return g_curDoc ? static_cast<HWND>(g_screen->window) : nullptr;
}

// The mode goes to the document's window, which takes the system input
// method's compositions or plain keys by it.
void applyToWindow(int mode) {
    if (HWND edit = editWindow()) L20_ImeSetModeForWnd(edit, mode, GetFocus() == edit);
}

// Tells the document window of the switch and shows the new mode.
void notifySwitch(int oldMode, int newMode) {
    if (HWND edit = editWindow()) {
        HWND target = GetParent(edit) ? GetParent(edit) : edit;
        SendMessage(target, kMsgImeLib, kImeModeChanged,
                    static_cast<LPARAM>((static_cast<std::uint32_t>(newMode & 0xFFFF) << 16) |
                                        static_cast<std::uint32_t>(oldMode & 0xFFFF)));
    }
    applyToWindow(newMode);
    View_MarkStatusDirty();
}

// Switches to a mode chosen from a menu or a chooser; nothing when it is
// the current one. 0 when the library refuses the mode.
int switchTo(int mode) {
    const int oldMode = L20_ImeGetMode();
    if (mode == oldMode) return 1;
    Ime_FlushComposition(0);
    if (!L20_ImeSetMode(mode)) return 0;
    notifySwitch(oldMode, mode);
    return 1;
}

void actToggle() {
    if (!Cmd_Performs()) return;
    Ime_FlushComposition(0);
    const int oldMode = L20_ImeGetMode();
    const int newMode = L20_ImeToggleMode(Cmd_GetId() == 58 ? 0 : 1);
    notifySwitch(oldMode, newMode);
    Cmd_SetResult(1);
}

void actSetMode() {
    auto* rec = static_cast<InputModeParams*>(Cmd_GetParam());
    if (!Cmd_Performs() || !rec) return;
    const int mode = Cmd_InputModeOfMenuId(rec->menuId);
    Cmd_SetResult(mode != 0 && switchTo(mode));
}

// The library's choosers: an input method (109) or a keyboard layout (210).
void actChooseMode() {
    if (!Cmd_Performs()) return;
    const ImeChoice choice =
        Cmd_GetId() == 109 ? ImeChoice::kInputMethod : ImeChoice::kKeyboardLayout;
    const int mode = L20_ImeChooseMode(editWindow(), L20_ImeGetMode(), choice);
    Cmd_SetResult(mode != 0 && switchTo(mode));
}

// The current mode handed to the system input method's switch of the
// document's window.
void actImeSwitch() {
    if (!Cmd_Performs()) return;
    Ime_FlushComposition(0);
    applyToWindow(L20_ImeGetMode());
    View_MarkStatusDirty();
    Cmd_SetResult(1);
}

void actKeyboardText() {
    auto* rec = static_cast<KeyboardTextParams*>(Cmd_GetParam());
    if (!rec) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *rec = KeyboardTextParams{};
    if (flags & kPhaseDialog) {
        HString typed;
        if (!L20_ImeKeyboardPad(editWindow(), &typed)) return;
        const std::size_t n = std::min(typed.size(), std::size(rec->text) - 1);
        std::copy_n(typed.begin(), n, rec->text);
        rec->text[n] = 0;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    // The record's text ends at its first 0, or at the record's end.
    const HChar* end = std::find(std::begin(rec->text), std::end(rec->text), HChar{0});
    const HStringView text(rec->text, static_cast<std::size_t>(end - rec->text));
    Cmd_SetResult(text.empty() ? 1 : Text_InsertString(text, 0));
}

}  // namespace

int Cmd_InputModeOfMenuId(int menuId) {
    if (menuId >= 12200 && menuId <= 12205) return L20_VarImeModeTable()[4 + (menuId - 12200)];
    if (menuId >= 12300 && menuId <= 12319) return 30 + (menuId - 12300);
    if (menuId == 12400 || menuId == 12401) return 50 + (menuId - 12400);
    if (menuId >= 12500 && menuId <= 12502) return 70 + (menuId - 12500);
    if (menuId == 12600) return 73;
    if (menuId == 12601) return 74;
    if (menuId >= 12700 && menuId <= 12719) return 90 + (menuId - 12700);
    if (menuId >= 12800 && menuId <= 12807) return 110 + (menuId - 12800);
    if (menuId == 12900) return 130;
    return 0;
}

void Cmd_InputSetDefaultLayout() {
    L20_ImeSetMode(L20_ImeDefaultMode(2, kImeModeEnglish));
    applyToWindow(L20_ImeGetMode());
    View_MarkStatusDirty();
}

void Cmd_InstallInputModeHandlers() {
    Cmd_InstallHandler(act::InputModeToggle, &actToggle);
    Cmd_InstallHandler(act::InputModeToggle2, &actToggle);
    Cmd_InstallHandler(act::InputModeSet, &actSetMode, sizeof(InputModeParams));
    Cmd_InstallHandler(act::InputMethodSelect, &actChooseMode);
    Cmd_InstallHandler(act::InputLayoutChoose, &actChooseMode);
    Cmd_InstallHandler(act::InputImeSwitch, &actImeSwitch);
    Cmd_InstallHandler(act::InputKeyboardText, &actKeyboardText, sizeof(KeyboardTextParams));
    // The keyboard set-up rows have no effect.
    for (int action : {110, 215}) Cmd_InstallHandler(action, [] { Cmd_SetResult(1); });
    // A switch made in a dialog's field is the document's switch too.
    L20_ImeServeDialogFields(&notifySwitch);
}
