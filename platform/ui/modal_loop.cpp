// Nested modal loops, minimal dialog-message routing and the UI library's
// list of modeless windows.
#include <algorithm>

#include "platform/input/keys.h"
#include "platform/ui/ui_internal.h"

namespace {

// Disables the owner's top-level window for a modal loop and enables it
// again on every way out, exceptions included.
class OwnerDisabled {
  public:
    explicit OwnerDisabled(HWND owner) {
        HWND top = Ui_TopLevelOf(owner);
        if (IsWindow(top) && IsWindowEnabled(top)) {
            owner_ = top;
            EnableWindow(owner_, FALSE);
        }
    }
    ~OwnerDisabled() {
        if (owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

  private:
    HWND owner_ = nullptr;
};

class DepthCount {
  public:
    DepthCount() { ++Ui_State().modalDepth; }
    ~DepthCount() { --Ui_State().modalDepth; }
    DepthCount(const DepthCount&) = delete;
    DepthCount& operator=(const DepthCount&) = delete;
};

// The WS_TABSTOP children of a dialog in z-order (creation order for
// controls made from a template), visible and enabled.
std::vector<HWND> tabStops(HWND dialog) {
    std::vector<HWND> out;
    UiWindow* d = Ui_Find(dialog);
    if (!d) return out;
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
        HWND c = *it;
        if ((c->style & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c)) out.push_back(c);
    }
    return out;
}

void moveDialogFocus(HWND dialog, bool backwards) {
    std::vector<HWND> stops = tabStops(dialog);
    if (stops.empty()) return;
    HWND focus = GetFocus();
    auto it = std::find_if(stops.begin(), stops.end(),
                           [focus](HWND c) { return c == focus || IsChild(c, focus); });
    std::size_t index = 0;
    if (it != stops.end()) {
        const std::size_t at = static_cast<std::size_t>(it - stops.begin());
        index = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
    } else if (backwards) {
        index = stops.size() - 1;
    }
    SetFocus(stops[index]);
}

}  // namespace

ModalEnd Ui_RunModalLoop(HWND owner, HWND dialog, const std::function<bool()>& done) {
    OwnerDisabled disabled(owner);
    DepthCount depth;
    while (!done()) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The outer loop must see it too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return ModalEnd::Quit;
        }
        if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return ModalEnd::Done;
}

int Ui_ModalDepth() {
    return Ui_State().modalDepth;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || !msg->hwnd) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    const LRESULT wants = msg->hwnd != dialog ? SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam,
                                                            reinterpret_cast<LPARAM>(msg))
                                              : 0;
    if (msg->message == WM_KEYDOWN && !(wants & DLGC_WANTALLKEYS)) {
        switch (msg->wParam) {
            case VK_ESCAPE:
                SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            case VK_RETURN:
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
                return TRUE;
            case VK_TAB:
                if (wants & DLGC_WANTTAB) break;
                moveDialogFocus(dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return TRUE;
            default:
                break;
        }
    }
    // The characters of the keys taken above must not reach the controls.
    if (msg->message == WM_CHAR && !(wants & DLGC_WANTALLKEYS) &&
        (msg->wParam == 0x1B || msg->wParam == 0x0D ||
         (msg->wParam == 0x09 && !(wants & DLGC_WANTTAB))))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

void L20_ModelessAdd(int kind, HWND hwnd) {
    auto& list = Ui_State().modeless;
    std::erase_if(list, [hwnd](const auto& e) { return e.first == hwnd; });
    if (kind != 0 && IsWindow(hwnd)) list.emplace_back(hwnd, kind);
}

void L20_SetActiveModeless(HWND hwnd) {
    Ui_State().activeModeless = IsWindow(hwnd) ? hwnd : nullptr;
}

void L20_ClearActiveModeless(HWND hwnd) {
    UiState& ui = Ui_State();
    if (ui.activeModeless == hwnd) ui.activeModeless = nullptr;
}

int L20_Query1815(MSG* msg) {
    UiState& ui = Ui_State();
    if (IsWindow(ui.activeModeless) && IsDialogMessage(ui.activeModeless, msg)) return 1;
    const auto list = ui.modeless;  // a dialog may take itself out while routing
    for (const auto& [hwnd, kind] : list)
        if (kind == 1 && hwnd != ui.activeModeless && IsDialogMessage(hwnd, msg)) return 1;
    return 0;
}
