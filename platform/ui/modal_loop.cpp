// Nested modal loops, minimal dialog-message routing and the UI library's
// list of modeless windows.
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/keys.h"
#include "platform/ui/host_widget.h"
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

// Whether a control can be reached from the keyboard: visible, enabled and
// inside its parent's client area (a collapsed dialog keeps its expandable
// part outside).
bool reachable(HWND c) {
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) return false;
    UiWindow* parent = Ui_Find(c->parent);
    if (!parent || !parent->widget || !c->widget) return true;
    return parent->widget->rect().intersects(c->widget->geometry());
}

// The controls of a dialog in creation order, the children of pages
// (WS_EX_CONTROLPARENT) in their place.
void collectControls(HWND parent, std::vector<HWND>& out) {
    UiWindow* d = Ui_Find(parent);
    if (!d) return;
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
        HWND c = *it;
        if (!reachable(c)) continue;
        if (c->exStyle & WS_EX_CONTROLPARENT)
            collectControls(c, out);
        else
            out.push_back(c);
    }
}

bool isRadio(HWND c) {
    return (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// The control that starts the group of `at` (the nearest WS_GROUP at or
// before it).
std::size_t groupStart(const std::vector<HWND>& all, std::size_t at) {
    while (at > 0 && !(all[at]->style & WS_GROUP)) --at;
    return at;
}

// Entering a group of radio buttons lands on the checked one, as a person
// expects the arrows to go on from the choice shown.
HWND checkedRadioOfGroup(const std::vector<HWND>& all, std::size_t at) {
    if (!isRadio(all[at])) return all[at];
    for (std::size_t i = groupStart(all, at); i < all.size(); ++i) {
        if (i > at && (all[i]->style & WS_GROUP)) break;
        if (isRadio(all[i]) && SendMessage(all[i], kBtnGetCheck, 0, 0) == 1) return all[i];
    }
    return all[at];
}

// Tab goes from the focused control, tab stop or not (the radio buttons of
// a group after its first have none), to the next tab stop in creation
// order; Shift+Tab to the tab stop before, from a radio button the one
// before its group.
void moveDialogFocus(HWND dialog, bool backwards) {
    std::vector<HWND> all;
    collectControls(dialog, all);
    if (std::none_of(all.begin(), all.end(), [](HWND c) { return (c->style & WS_TABSTOP) != 0; }))
        return;
    HWND focus = GetFocus();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [focus](HWND c) { return c == focus || IsChild(c, focus); });
    const std::size_t n = all.size();
    std::size_t at = 0;
    if (it == all.end()) {
        at = backwards ? 0 : n - 1;
    } else {
        at = static_cast<std::size_t>(it - all.begin());
        if (backwards && isRadio(all[at])) at = groupStart(all, at);
    }
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = backwards ? (at + n - step) % n : (at + step) % n;
        if (all[i]->style & WS_TABSTOP) {
            SetFocus(checkedRadioOfGroup(all, i));
            return;
        }
    }
}

// The arrow keys move among the radio buttons of one group (from a
// WS_GROUP control to the next), checking the one they reach.
bool moveInRadioGroup(HWND control, bool backwards) {
    UiWindow* c = Ui_Find(control);
    UiWindow* parent = c ? Ui_Find(c->parent) : nullptr;
    if (!parent) return false;
    std::vector<HWND> order(parent->children.rbegin(), parent->children.rend());
    auto at = std::find(order.begin(), order.end(), control);
    if (at == order.end()) return false;
    auto first = at;
    while (first != order.begin() && !((*first)->style & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != order.end() && !((*last)->style & WS_GROUP)) ++last;
    std::vector<HWND> group;
    for (auto g = first; g != last; ++g)
        if (reachable(*g) && (SendMessage(*g, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            group.push_back(*g);
    auto pos = std::find(group.begin(), group.end(), control);
    if (group.size() < 2 || pos == group.end()) return false;
    const std::size_t i = static_cast<std::size_t>(pos - group.begin());
    HWND next = group[backwards ? (i + group.size() - 1) % group.size() : (i + 1) % group.size()];
    SetFocus(next);
    SendMessage(next, BM_CLICK, 0, 0);
    return true;
}

// Enter: a focused push button presses itself; otherwise the dialog's
// default button (DM_GETDEFID), or IDOK for a window that names none.
void pressDefault(HWND dialog, HWND focus, LRESULT focusCode) {
    if (focus != dialog && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendMessage(focus, BM_CLICK, 0, 0);
        return;
    }
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    const int id = HIWORD(static_cast<std::uint64_t>(def)) == DC_HASDEFID
                       ? LOWORD(static_cast<std::uint64_t>(def))
                       : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(button));
}

// The title and texts of a box or dialog and its controls.
std::string textsOf(HWND window) {
    std::string out;
    char text[512];
    if (GetWindowText(window, text, sizeof text) > 0) out += std::string("\"") + text + "\"";
    UiWindow* w = Ui_Find(window);
    if (!w) return out;
    for (HWND child : w->children) {
        const std::string inner = textsOf(child);
        if (!inner.empty()) out += " " + inner;
    }
    // A message box shows its text in a label of its own, not a child window.
    if (w->widget)
        for (const QLabel* label : w->widget->findChildren<QLabel*>())
            if (!label->text().isEmpty()) out += " \"" + label->text().toStdString() + "\"";
    return out;
}

// Tests set JWDW_UNANSWERED_LIMIT (seconds): a box or dialog that nothing
// answers within it ends the test with its texts, where it would wait for
// a person for ever.
class UnansweredLimit {
  public:
    explicit UnansweredLimit(HWND dialog) : dialog_(dialog) {
        const char* limit = std::getenv("JWDW_UNANSWERED_LIMIT");
        if (!dialog || !limit || std::atoi(limit) <= 0) return;
        seconds_ = std::atoi(limit);
        start_ = std::chrono::steady_clock::now();
        // Wakes the loop when nothing else would.
        timer_ = SetTimer(nullptr, 0, 1000, nullptr);
    }
    ~UnansweredLimit() {
        if (timer_) KillTimer(nullptr, timer_);
    }
    UnansweredLimit(const UnansweredLimit&) = delete;
    UnansweredLimit& operator=(const UnansweredLimit&) = delete;

    void check() const {
        if (seconds_ == 0 || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(seconds_))
            return;
        std::fprintf(stderr, "Nothing answered this box or dialog within %d s: %s\n", seconds_,
                     textsOf(dialog_).c_str());
        std::fflush(stderr);
        std::abort();
    }

  private:
    HWND dialog_;
    int seconds_ = 0;
    std::chrono::steady_clock::time_point start_;
    UINT_PTR timer_ = 0;
};

}  // namespace

ModalEnd Ui_RunModalLoop(HWND owner, HWND dialog, const std::function<bool()>& done) {
    OwnerDisabled disabled(owner);
    DepthCount depth;
    const UnansweredLimit limit(dialog);
    while (!done()) {
        limit.check();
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

HWND Ui_ModalOwner(HWND owner) {
    HWND top = Ui_TopLevelOf(owner);
    if (top && IsWindowVisible(top)) return top;
    if (HWND active = GetActiveWindow(); active && IsWindowVisible(active)) return active;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && IsWindowEnabled(w)) return w;
    return top;
}

HWND Ui_EnabledPopupOf(HWND top) {
    if (!Ui_FindAlive(top)) return nullptr;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == top || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
        for (HWND o = w->owner; o; o = Ui_Find(o) ? o->owner : nullptr)
            if (o == top) return w;
    }
    return nullptr;
}

void Ui_PumpWhileBusy(HWND progress, bool* cancelled) {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            *cancelled = true;
            break;
        }
        if (progress && IsDialogMessage(progress, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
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
                SendMessage(dialog, WM_COMMAND, IDCANCEL,
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            case VK_RETURN:
                pressDefault(dialog, msg->hwnd, wants);
                return TRUE;
            case VK_TAB:
                if (wants & DLGC_WANTTAB) break;
                moveDialogFocus(dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return TRUE;
            case VK_F1:
                SendMessage(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(msg->hwnd));
                return TRUE;
            case VK_UP:
            case VK_DOWN:
            case VK_LEFT:
            case VK_RIGHT:
                if ((wants & DLGC_RADIOBUTTON) && !(wants & DLGC_WANTARROWS) &&
                    moveInRadioGroup(msg->hwnd, msg->wParam == VK_UP || msg->wParam == VK_LEFT))
                    return TRUE;
                break;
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

HWND Ui_CoveringWindow(HWND window, RECT* cover) {
    RECT area;
    if (!IsWindow(window) || !IsWindowVisible(window) || !GetWindowRect(window, &area))
        return nullptr;
    const UiState& ui = Ui_State();
    std::vector<HWND> candidates;
    if (IsWindow(ui.activeModeless)) candidates.push_back(ui.activeModeless);
    for (const auto& entry : ui.modeless) candidates.push_back(entry.first);
    for (HWND w : candidates) {
        RECT r;
        if (w == window || !IsWindow(w) || !IsWindowVisible(w) || !GetWindowRect(w, &r)) continue;
        if (r.left < area.right && area.left < r.right && r.top < area.bottom &&
            area.top < r.bottom) {
            *cover = r;
            return w;
        }
    }
    return nullptr;
}

int L20_ModelessClaimsMessage(MSG* msg) {
    UiState& ui = Ui_State();
    if (IsWindow(ui.activeModeless) && IsDialogMessage(ui.activeModeless, msg)) return 1;
    const auto list = ui.modeless;  // a dialog may take itself out while routing
    for (const auto& [hwnd, kind] : list)
        if (kind == 1 && hwnd != ui.activeModeless && IsDialogMessage(hwnd, msg)) return 1;
    return 0;
}
