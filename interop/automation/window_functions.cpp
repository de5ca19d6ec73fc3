// The automation functions that place, show and describe document windows,
// and the placement a client asks for its next document window.
#include <algorithm>
#include <cstdint>

#include "interop/automation.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "model/doc_windows.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_placing.h"
#include "platform/ui/window.h"

namespace {

HWND windowOf(WindowHandle window) { return static_cast<HWND>(window); }

// A null handle counts as closed even if a record in the list holds null, so stateOf returns
// nullptr for it and creates nothing.
bool isOpenWindow(WindowHandle window) {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (window && g_docWinList.recs[i].docWindow == window) return true;
    return false;
}

// The state a client set for an open document window; windows that have
// closed are forgotten first.
WindowState* stateOf(WindowHandle window) {
    // Erasing and appending can both move the records, so a pointer from an earlier call must not
    // be kept across another call to stateOf or stateOfCurrent.
    auto& states = g_automation.windowStates;
    std::erase_if(states, [](const WindowState& s) { return !isOpenWindow(s.window); });
    if (!isOpenWindow(window)) return nullptr;
    for (WindowState& s : states)
        if (s.window == window) return &s;
    // The first request for an open window creates its record with no flags, which reads as shown
    // and not topmost.
    return &states.emplace_back(WindowState{window, 0});
}

WindowState* stateOfCurrent() { return stateOf(Dde_CurrentDocWindow()); }

void setFlag(WindowState& state, std::uint32_t bit, bool on) {
    if (on) state.flags |= bit;
    else state.flags &= ~bit;
}

// Any other word, "restore" and a missing argument included, gives 0, which Dde_PlaceDocWindow
// turns into SW_RESTORE.
int showWordOf(const DdeArg& arg) {
    if (Dde_IsWord(arg, "minimize")) return 1;
    if (Dde_IsWord(arg, "maximize")) return 2;
    if (Dde_IsWord(arg, "hide")) return 3;
    return 0;
}

// The three answers differ in effect: 8 carries the bit that the placing functions test, 0 asks
// for topmost to be taken away, and -1 asks for no change.
int zOrderWordOf(const DdeArg& arg) {
    if (Dde_IsWord(arg, "topmost")) return 8;
    if (Dde_IsWord(arg, "normal")) return 0;
    return -1;
}

// The window and its flag change together here; setting only one would leave the record
// disagreeing with the screen.
void setTopmost(WindowState& state, bool on) {
    Ui_SetTopmost(windowOf(state.window), on ? TRUE : FALSE);
    setFlag(state, kWindowTopmost, on);
}

int numberOr(const DdeArg& arg, int otherwise) { return arg.kind == ArgKind::Number ? arg.number : otherwise; }

}  // namespace

// ---- The placement of a client's next window -----------------------------------------

bool Dde_GetClientPlacement(int* x, int* y, int* w, int* h, int* show, int* zOrder) {
    const ClientPlacement& p = g_automation.pendingPlacement;
    // Without a set placement none of the outputs is written. With one, a field of -1 leaves the
    // caller's own value in place, so the caller must fill in x, y, w and h beforehand.
    if (!p.set) return false;
    if (p.x != -1) *x = p.x;
    if (p.y != -1) *y = p.y;
    if (p.width != -1) *w = p.width;
    if (p.height != -1) *h = p.height;
    *show = p.show;
    *zOrder = p.zOrder == -1 ? 0 : p.zOrder;
    return true;
}

void Dde_NoteWindowPlacement(WindowHandle docWindow, const ClientPlacement& p) {
    // Only the record is updated, not the window itself: this suits a window that already has the
    // placement, while Dde_PlaceDocWindow moves the window as well.
    if (WindowState* state = stateOf(docWindow)) {
        setFlag(*state, kWindowHidden, p.show == 3);
        setFlag(*state, kWindowTopmost, p.zOrder != -1 && (p.zOrder & 8) != 0);
    }
}

void Dde_PlaceDocWindow(WindowHandle docWindow, const ClientPlacement& p) {
    const HWND window = windowOf(docWindow);
    WindowState* rec = stateOf(docWindow);
    if (!rec || !IsWindow(window)) return;
    WINDOWPLACEMENT placement;
    if (!GetWindowPlacement(window, &placement)) return;
    RECT& r = placement.rcNormalPosition;
    // The left and top edges come first because right and bottom are measured from them. With x
    // 100 and width 400 the window spans 100 to 500; with x alone, a window spanning 50 to 450
    // keeps its right edge and shrinks to 350 wide.
    if (p.x != -1) r.left = p.x;
    if (p.y != -1) r.top = p.y;
    if (p.width != -1) r.right = r.left + p.width;
    if (p.height != -1) r.bottom = r.top + p.height;
    // Hiding comes before the new rectangle is applied, so the move happens while the window is
    // off the screen.
    if (p.show == 3) ShowWindow(window, SW_HIDE);
    placement.showCmd = p.show == 1   ? SW_SHOWMINIMIZED
                        : p.show == 2 ? SW_SHOWMAXIMIZED
                        : p.show == 3 ? SW_HIDE
                                      : SW_RESTORE;
    SetWindowPlacement(window, &placement);
    // A zOrder of -1 keeps the present topmost state, 0 removes it and 8 sets it.
    if (p.zOrder != -1) setTopmost(*rec, (p.zOrder & 8) != 0);
    setFlag(*rec, kWindowHidden, p.show == 3);
}

// ---- Functions -------------------------------------------------------------------------

int Api_MoveDocumentWindow(ApiCall& call) {
    ClientPlacement& next = call.client.placement;
    // Argument 6 is looked at before any document is selected: "default" and "clear" only edit the
    // client's stored placement and touch no open window.
    if (Dde_IsWord(call.arg(6), "default")) {
        next.set = true;
        // Every field is replaced, so a number left out goes back to -1 rather than keeping its
        // earlier value. Nothing is clamped to the screen here, unlike the path for an open
        // window.
        next.x = numberOr(call.arg(1), -1);
        next.y = numberOr(call.arg(2), -1);
        next.width = numberOr(call.arg(3), -1);
        next.height = numberOr(call.arg(4), -1);
        next.show = showWordOf(call.arg(5));
        next.zOrder = zOrderWordOf(call.arg(7));
        return 0;
    }
    if (Dde_IsWord(call.arg(6), "clear")) {
        next.set = false;
        return 0;
    }
    // Declared ahead of the selection so that its scope covers every return below; stateOfCurrent
    // then works on whichever window is current after the selection.
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    WindowState* rec = stateOfCurrent();
    const HWND window = rec ? windowOf(rec->window) : nullptr;
    WINDOWPLACEMENT placement;
    // A missing record gives a null window and ends here, so rec can be dereferenced further down.
    if (!window || !Ui_CanPlaceWindows() || !GetWindowPlacement(window, &placement)) {
        call.error = kApiFailed;
        return -1;
    }
    const int screenW = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenH = GetSystemMetrics(SM_CYFULLSCREEN);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    RECT& r = placement.rcNormalPosition;
    const int oldRight = r.right, oldBottom = r.bottom;
    // std::clamp needs its upper bound to be no less than its lower one, which the inner max
    // ensures if the metric is 0. On a screen 1920 wide, left may run from 0 to 1919.
    if (call.arg(1).kind == ArgKind::Number) r.left = std::clamp(call.arg(1).number, 0, std::max(0, screenW - 1));
    if (call.arg(2).kind == ArgKind::Number) r.top = std::clamp(call.arg(2).number, 0, std::max(0, screenH - 1));
    // Leaving out the width keeps the old right edge, not the old width: a window from 100 to 500
    // moved to 200 ends up 300 wide.
    r.right = call.arg(3).kind == ArgKind::Number ? r.left + std::clamp(call.arg(3).number, 0, screenW) : oldRight;
    // The height is at least one caption bar: with a caption of 23 and a screen height of 1000, a
    // request for 5 gives 23.
    r.bottom = call.arg(4).kind == ArgKind::Number
                   ? r.top + std::clamp(call.arg(4).number, std::min(caption, screenH), screenH)
                   : oldBottom;
    int command = SW_SHOWNORMAL;
    if (Dde_IsWord(call.arg(5), "minimize")) command = SW_SHOWMINIMIZED;
    else if (Dde_IsWord(call.arg(5), "maximize")) command = SW_SHOWMAXIMIZED;
    else if (Dde_IsWord(call.arg(5), "restore")) command = SW_RESTORE;
    else if (Dde_IsWord(call.arg(5), "hide")) command = SW_HIDE;
    // A window already shown as asked is left alone.
    if ((command == SW_SHOWMINIMIZED && IsIconic(window)) || (command == SW_SHOWMAXIMIZED && IsZoomed(window)))
        return 0;
    // Any call that gets this far without "hide" clears the hidden flag, even one that only moves
    // the window.
    setFlag(*rec, kWindowHidden, command == SW_HIDE);
    placement.showCmd = static_cast<UINT>(command);
    SetWindowPlacement(window, &placement);
    return 0;
}

int Api_SetDocumentWindowPos(ApiCall& call) {
    if (Dde_IsWord(call.arg(1), "default")) {
        // A later Api_MoveDocumentWindow with "default" overwrites this value from its own seventh
        // argument, so this call has to come after it to take effect.
        call.client.placement.zOrder = zOrderWordOf(call.arg(2));
        return 0;
    }
    if (Dde_IsWord(call.arg(1), "clear")) {
        call.client.placement.zOrder = -1;
        return 0;
    }
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    WindowState* rec = stateOfCurrent();
    if (!rec) return 0;
    if (Dde_IsWord(call.arg(2), "topmost")) {
        // Floating bars are tool windows of the frame and stay above the
        // document windows: they need not be docked.
        setTopmost(*rec, true);
    } else if (Dde_IsWord(call.arg(2), "normal")) {
        setTopmost(*rec, false);
    }
    return 0;
}

int Api_ShowDocumentWindow(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    WindowState* rec = stateOfCurrent();
    if (!rec) return 0;
    // Any word other than "hide", or none, shows the window.
    const bool hide = Dde_IsWord(call.arg(1), "hide");
    ShowWindow(windowOf(rec->window), hide ? SW_HIDE : SW_SHOW);
    setFlag(*rec, kWindowHidden, hide);
    return 0;
}

int Api_IsDocumentWindowShown(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const WindowState* rec = stateOfCurrent();
    // The answer comes from the recorded flag, not from the window, so code that hides or shows a
    // window must update the flag too. A failed selection gives -1 instead of 0 or 1.
    return rec && (rec->flags & kWindowHidden) == 0 ? 1 : 0;
}

int Api_SetFocusingMode(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    WindowState* rec = stateOfCurrent();
    const DdeArg& mode = call.arg(1);
    // Any number but 0 or 1 leaves the mode unchanged and still returns 0.
    if (rec && mode.kind == ArgKind::Number && (mode.number == 0 || mode.number == 1))
        setFlag(*rec, kWindowFocusing, mode.number == 1);
    return 0;
}

int Api_GetDocumentWindowInfo(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const WindowState* rec = stateOfCurrent();
    const HWND window = rec ? windowOf(rec->window) : nullptr;
    RECT r{};
    if (!window || !GetWindowRect(window, &r)) {
        call.error = kApiFailed;
        return -1;
    }
    const std::int32_t state = IsIconic(window) ? 1 : IsZoomed(window) ? 2 : 0;
    // The handle is only a name for the window: its low 32 bits.
    const auto handle = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(window));
    Reply reply{ReplyKind::Copy, ReplyLayout::SixInts, 0, {}, {}, false};
    for (const std::int32_t v : {handle, static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                                 static_cast<std::int32_t>(r.right - r.left),
                                 static_cast<std::int32_t>(r.bottom - r.top), state, std::int32_t{0}}) {
        // Going through an unsigned value makes the shifts well defined for negative coordinates.
        // Bytes go out lowest first on any host: a width of 800 (0x320) becomes 20 03 00 00 in
        // hex.
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) reply.data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    Dde_SetReply(call, std::move(reply));
    return 0;
}
