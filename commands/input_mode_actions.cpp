// Input-mode actions: the Korean/English toggles and choosing a mode from
// the input-mode menu (actions 58, 59, 605).
#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "model/document.h"
#include "platform/input/ime.h"
#include "platform/ui/window.h"

namespace {

constexpr UINT kMsgImeLib = 2362;
constexpr WPARAM kImeModeChanged = 544;

// Tells the document window of the switch and shows the new mode.
void notifySwitch(int oldMode, int newMode) {
    if (auto* edit = static_cast<HWND>(g_screen->window)) {
        HWND target = GetParent(edit) ? GetParent(edit) : edit;
        SendMessage(target, kMsgImeLib, kImeModeChanged,
                    static_cast<LPARAM>((static_cast<std::uint32_t>(newMode & 0xFFFF) << 16) |
                                        static_cast<std::uint32_t>(oldMode & 0xFFFF)));
    }
    View_MarkStatusDirty();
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
    const int oldMode = L20_ImeGetMode();
    if (mode == 0 || mode == oldMode) {
        Cmd_SetResult(mode != 0);
        return;
    }
    Ime_FlushComposition(0);
    if (!L20_ImeSetMode(mode)) return;
    notifySwitch(oldMode, mode);
    Cmd_SetResult(1);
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
    View_MarkStatusDirty();
}

void Cmd_InstallInputModeHandlers() {
    Cmd_InstallHandler(58, &actToggle);
    Cmd_InstallHandler(59, &actToggle);
    Cmd_InstallHandler(605, &actSetMode, sizeof(InputModeParams));
    // The keyboard set-up rows have no effect.
    for (int action : {110, 215}) Cmd_InstallHandler(action, [] { Cmd_SetResult(1); });
}
