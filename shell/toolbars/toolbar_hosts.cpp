/*
 * Puts toolbar windows where their ToolbarState says: floating with a caption, stacked across the
 * top of the screen, docked inside document windows, or hidden. Window messages enter through
 * Toolbar_HostProc, which turns clicks into drags, resizes, close box presses or docking changes,
 * and forwards commands to the frame. Showing and hiding goes through Toolbar_ToggleVisible, which
 * changes the state first and then runs the matching layout, because the layouts read the state to
 * find sizes and places. Toolbar_LayoutTopDocked records the room each stacked bar takes in
 * g_struts; Toolbar_StackBottom reads it back, and document windows are pushed below that edge.
 */
#include "shell/toolbars/toolbar_hosts.h"

#include <algorithm>
#include <array>

#include "model/doc_windows.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/toolbar.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/shell_basics.h"
#include "shell/pickers/pickers.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_drag.h"
#include "shell/toolbars/toolbar_internal.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

constexpr int kToolbarMenu = RES_MENU(425);
constexpr int kMenuCaptionText = RES_TEXT(6000);
// Masked off a state before Toolbar_ToggleVisible compares it with the place flags, so these four
// bits do not affect which place is recognised.
constexpr std::uint32_t kLowBits = 0xF;
constexpr int kCloseInset = 2;
constexpr int kCloseSide = 14;
constexpr int kHiddenPos = -2000;

// Indexed by bar. The menu bar's slot is not consulted, since Toolbar_FloatingHost asks the frame
// for that host.
std::array<HWND, kBarCount> g_hosts{};
// The room each top-docked host keeps at the top of the screen (0: none),
// as last told to the window manager for that host.
struct Strut {
    HWND host = nullptr;
    int bottom = 0;
};
std::array<Strut, kBarCount> g_struts{};

// The fixed order of the stack of top-docked bars.
constexpr std::array<Bar, 7> kTopOrder = {Bar::Menu,    Bar::External, Bar::Standard,
                                          Bar::Drawing, Bar::Table,    Bar::Internet,
                                          Bar::Equation};

std::size_t slot(Bar bar) {
    return static_cast<std::size_t>(bar);
}

// The child style is what tells the two kinds of host apart: docked copies are children of a
// document window, floating and top-docked hosts are not.
bool isDockedCopy(HWND host) {
    return (GetWindowLong(host, GWL_STYLE) & WS_CHILD) != 0;
}

// Null for a docked copy, whose window long belongs to the document record instead. Callers also
// use the null to leave docked copies out of caption, close box and sizing work.
ToolbarState* stateOfHost(HWND host) {
    if (!IsWindow(host) || isDockedCopy(host)) return nullptr;
    return reinterpret_cast<ToolbarState*>(GetWindowLongPtr(host, kHostLongState));
}

// The bar a host holds, floating or docked.
bool barOfHost(HWND host, Bar* out) {
    return Toolbar_BarOfBit(Toolbar_GetBarBit(host), out);
}

int fullScreenWidth() {
    return Shell_FullScreen().width;
}

// The bar's own size for a wrap length, without the drag frame's margin.
SIZE barSize(HWND control, int length, int flags) {
    // The struct carries both question and answer: flags goes in as layout flags and comes back as
    // the width. A control that does not handle the message gives (0, 0).
    ToolBarSize q;
    q.length = length;
    q.flags = flags;
    if (!SendMessage(control, kTbBarSize, 0, reinterpret_cast<LPARAM>(&q))) return {0, 0};
    return {q.flags, q.height};
}

// In client coordinates, hung from the right edge. A client 200 wide gives left 184, top 2, right
// 198, bottom 16.
RECT closeBoxRect(HWND host) {
    RECT client{};
    GetClientRect(host, &client);
    return {client.right - kCloseSide - kCloseInset, client.top + kCloseInset,
            client.right - kCloseInset, client.top + kCloseInset + kCloseSide};
}

// Right and bottom edges are outside, as usual for a RECT.
bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

std::string g_externalCaption;  // the automation client's, for its bar

std::string captionOf(Bar bar) {
    if (bar == Bar::External) return g_externalCaption;
    if (bar == Bar::Menu) return L20_LoadResString(L20_CurrentResModule(), kMenuCaptionText);
    const ToolbarKindInfo* info = Toolbar_KindOfBar(bar);
    return info && info->captionText ? L20_LoadResString(L20_CurrentResModule(), info->captionText)
                                     : std::string();
}

// A docked copy is parked off screen with no size instead of being hidden, so its visible style
// stays set and a later move is enough to bring it back. Null or dead handles are ignored, so
// callers may pass a copy that does not exist.
void hideWindow(HWND w) {
    if (!IsWindow(w)) return;
    if (isDockedCopy(w))
        MoveWindow(w, kHiddenPos, kHiddenPos, 0, 0, FALSE);
    else
        ShowWindow(w, SW_HIDE);
}

// The window manager is told only when the host or the edge changes. The host is part of the
// comparison because a recreated host needs its room announced again even at the same height.
void setStrut(Bar bar, HWND host, int bottom) {
    Strut& kept = g_struts[slot(bar)];
    if (kept.host == host && kept.bottom == bottom) return;
    kept = {host, bottom};
    Ui_SetTopStrut(host, bottom);
}

void showTopDocked(Bar bar) {
    HWND host = Toolbar_FloatingHost(bar);
    if (!host) return;
    // The place is set before the window shows, so it does not appear at its old position first.
    Toolbar_LayoutTopDocked();
    ShowWindow(host, SW_SHOWNA);
    // The layout has already made this call, but Toolbar_StackBottom counts visible hosts only and
    // this one was still hidden then. Without the second call document windows could stay under
    // the new bar.
    Toolbar_KeepDocWindowsBelowStack();
}

// Where a command of a host goes: the drawing bar's to the edit window's
// picker handling, the rest to the frame as menu commands.
LRESULT onCommand(WPARAM wParam, LPARAM lParam) {
    HWND frame = MainWnd_Frame();
    if (!frame) return 0;
    const int id = LOWORD(wParam);
    // This id range travels under its own message, with both parameters unchanged; other ids reach
    // the frame as ordinary WM_COMMAND.
    if (id >= 20201 && id <= 20225) return SendMessage(frame, kMsgToolbarForward2, wParam, lParam);
    return SendMessage(frame, WM_COMMAND, wParam, lParam);
}

// Fits the control into the host after a size change. A docked copy gives it the whole client
// area, a top-docked host leaves the grip band free on the left, and a floating host leaves the
// caption free above. A floating host of 200 by 60 puts an ordinary bar at y 20 with height 40;
// the menu bar starts at y 18.
void onSize(HWND host, int width, int height) {
    HWND control = Toolbar_GetControl(host);
    if (!control) return;
    const ToolbarState* s = stateOfHost(host);
    Bar bar = Bar::Menu;
    const bool menu = barOfHost(host, &bar) && bar == Bar::Menu;
    if (isDockedCopy(host)) {
        MoveWindow(control, 0, 0, width, height, TRUE);
    } else if (s && (s->state & kBarTopDocked)) {
        MoveWindow(control, kGripWidth, 0, width - kGripWidth, height, TRUE);
    } else {
        MoveWindow(control, 0, kCaptionHeight + (menu ? 0 : 2), width, height - kCaptionHeight - 2,
                   TRUE);
    }
    // Sent after the move so that the buttons flow into the new width. The menu bar's control is
    // not sent this message.
    if (!menu) SendMessage(control, kTbAutoSize, 0, 0);
}

// The input method's status shows again after a click on a bar.
void refreshImeStatus() {
    const int mode = L20_ImeGetMode();
    if (mode >= 70 && mode <= 74) L20_ImeShowStatus(mode, 6, 284, 1, 0, nullptr);
}

// The pressed look is taken from closePressed in the bar's state when the caption is painted, so
// callers must set that field before calling.
void drawClose(HWND host, bool pressed) {
    ToolbarState* s = stateOfHost(host);
    if (!s || !(s->state & kBarFloating)) return;
    Toolbar_PaintCaption(host);
    (void)pressed;
}

void onLButtonDown(HWND host, LPARAM lParam) {
    refreshImeStatus();
    Bar bar = Bar::Menu;
    // The menu bar and the external bar stay where they are.
    if (!barOfHost(host, &bar) || bar == Bar::External || bar == Bar::Menu) return;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ToolbarState* s = stateOfHost(host);
    // The close box is tested before dragging starts. Capture keeps the mouse messages coming to
    // this host when the pointer leaves it, which onMouseMove and onLButtonUp rely on.
    if (s && (s->state & kBarFloating) && inside(closeBoxRect(host), p)) {
        s->closePressed = 1;
        SetCapture(host);
        drawClose(host, true);
        return;
    }
    // A docked copy can be dragged only from the document window that stands first in the list; a
    // press on a copy in another window does nothing.
    if (isDockedCopy(host)) {
        const DocWndRec* rec = DocWnd_Record(host);
        if (!rec || g_docWinList.count <= 0 ||
            Shell_Window(g_docWinList.recs[0].docWindow) != rec->window)
            return;
    }
    POINT screen = p;
    ClientToScreen(host, &screen);
    Drag_BeginForHost(host, bar, screen.x, screen.y);
}

// While the button is held, the close box follows the pointer: it pops up when the pointer leaves
// and goes down again when it returns. The comparison with closePressed limits repainting to those
// crossings.
void onMouseMove(HWND host, LPARAM lParam) {
    ToolbarState* s = stateOfHost(host);
    if (!s || GetCapture() != host || !(s->state & kBarFloating)) return;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int in = inside(closeBoxRect(host), p) ? 1 : 0;
    if (in == s->closePressed) return;
    s->closePressed = in;
    drawClose(host, in != 0);
}

void onLButtonUp(HWND host, LPARAM lParam) {
    ToolbarState* s = stateOfHost(host);
    if (!s || GetCapture() != host) return;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    s->closePressed = 0;
    ReleaseCapture();
    drawClose(host, false);
    // Acts only if the button is released over the box, so sliding off cancels the press. It comes
    // last because closing may hide or redock the host, after capture and pressed state have been
    // cleared.
    if (inside(closeBoxRect(host), p)) Toolbar_OnCloseBox(host);
}

// A sizing border of a floating bar: the outer few pixels of its host.
int sizingHit(HWND host, POINT p) {
    constexpr int kBorder = 3;
    RECT client{};
    GetClientRect(host, &client);
    if (p.x < kBorder) return 10;
    if (p.x >= client.right - kBorder) return 11;
    if (p.y < kBorder) return 12;
    if (p.y >= client.bottom - kBorder) return 15;
    return 0;
}

// The sizing border under a point of a host, for a bar that floats and
// may be resized (not the menu bar nor the external bar); 0 elsewhere.
int floatingSizingHit(HWND host, POINT p) {
    const ToolbarState* s = stateOfHost(host);
    Bar bar = Bar::Menu;
    if (!s || !(s->state & kBarFloating) || !barOfHost(host, &bar) || bar == Bar::Menu ||
        bar == Bar::External)
        return 0;
    return sizingHit(host, p);
}

// The sizing cursor over a floating bar's borders, as a frame shows it,
// and the arrow elsewhere (a cursor set stays with the window until
// another is).
void showCursor(HWND host) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(host, &p);
    const int hit = floatingSizingHit(host, p);
    const int cursor = hit == 0 ? IDC_ARROW : hit == 10 || hit == 11 ? IDC_SIZEWE : IDC_SIZENS;
    SetCursor(LoadCursor(nullptr, cursor));
}

}  // namespace

// ---- Identity ---------------------------------------------------------------------------------

void Toolbar_SetExternalCaption(const std::string& caption) {
    g_externalCaption = caption;
    if (HWND host = Toolbar_FloatingHost(Bar::External)) InvalidateRect(host, nullptr, TRUE);
}

// On failure *out is left as it was. The zero bit is refused before the search, so a state whose
// barBit is zero cannot match it.
bool Toolbar_BarOfBit(std::uint32_t bit, Bar* out) {
    if (bit == kNoBarBit) return false;
    for (int i = 0; i < kBarCount; ++i)
        if (Toolbar_State(static_cast<Bar>(i)).barBit == bit) {
            *out = static_cast<Bar>(i);
            return true;
        }
    return false;
}

std::uint32_t Toolbar_BitOf(Bar bar) {
    return Toolbar_State(bar).barBit;
}

// Answers null once a stored host has been destroyed, so callers need to test for null but not for
// a stale handle. Top-docked bars use this same host; only docked copies are separate windows.
HWND Toolbar_FloatingHost(Bar bar) {
    if (bar == Bar::Menu) return MainWnd_MenuBarHost();
    HWND host = g_hosts[slot(bar)];
    return IsWindow(host) ? host : nullptr;
}

void Toolbar_SetFloatingHost(Bar bar, HWND host) {
    g_hosts[slot(bar)] = host;
}

HWND Toolbar_DockedCopy(const DocWndRec& rec, Bar bar) {
    switch (bar) {
        case Bar::Menu:
            return rec.menuBar;
        case Bar::Standard:
            return rec.standardBar;
        case Bar::Formatting:
            return rec.formatBar;
        case Bar::Drawing:
            return rec.drawBar;
        case Bar::Internet:
            return rec.internetBar;
        case Bar::Equation:
            return rec.equationBar;
        case Bar::Table:
            return rec.tableBar;
        case Bar::External:
            return rec.toolSet.externalBar;
    }
    return nullptr;
}

// Null for the external bar, which has no such byte, so callers must check before writing.
std::uint8_t* Toolbar_ShownByte(DocWndRec& rec, Bar bar) {
    switch (bar) {
        case Bar::Menu:
            return &rec.shownMenuBar;
        case Bar::Standard:
            return &rec.shownStandard;
        case Bar::Formatting:
            return &rec.shownFormat;
        case Bar::Drawing:
            return &rec.shownDraw;
        case Bar::Internet:
            return &rec.shownInternet;
        case Bar::Equation:
            return &rec.shownEquation;
        case Bar::Table:
            return &rec.shownTable;
        case Bar::External:
            return nullptr;
    }
    return nullptr;
}

// The control is found by child id, trying 1 to 11 and taking the first that exists. This works
// for floating hosts and docked copies alike; null means the host is gone or has no control yet.
HWND Toolbar_GetControl(HWND host) {
    if (!IsWindow(host)) return nullptr;
    for (int id = 1; id <= 11; ++id)
        if (HWND c = GetDlgItem(host, id); IsWindow(c)) return c;
    return nullptr;
}

std::uint32_t Toolbar_GetBarBit(HWND window) {
    // This test also keeps a null window from matching a bar whose floating host is null.
    if (!IsWindow(window)) return kNoBarBit;
    for (int i = 0; i < kBarCount; ++i) {
        const Bar bar = static_cast<Bar>(i);
        if (Toolbar_FloatingHost(bar) == window) return Toolbar_BitOf(bar);
    }
    // Docked copies share child ids, so a copy is known by its handle only.
    const DocWndRec* rec = DocWnd_Record(window);
    if (!rec) return kNoBarBit;
    for (Bar bar : {Bar::Menu, Bar::External, Bar::Standard, Bar::Drawing, Bar::Table,
                    Bar::Formatting, Bar::Internet, Bar::Equation})
        if (HWND copy = Toolbar_DockedCopy(*rec, bar); copy && copy == window)
            return Toolbar_BitOf(bar);
    return kNoBarBit;
}

// Null also when the bar is known but has no floating host, even though its state exists.
ToolbarState* Toolbar_GetBarState(std::uint32_t barBit) {
    Bar bar = Bar::Menu;
    if (!Toolbar_BarOfBit(barBit, &bar) || !Toolbar_FloatingHost(bar)) return nullptr;
    return &Toolbar_State(bar);
}

// For a docked state the answer is the copy in the first document window of the list, so it is
// null when no document is open. Other states, hidden included, give the floating host.
HWND Toolbar_HostOf(std::uint32_t barBit, std::uint32_t state) {
    Bar bar = Bar::Menu;
    if (!Toolbar_BarOfBit(barBit, &bar)) return nullptr;
    if (!(state & kBarDocked)) return Toolbar_FloatingHost(bar);
    if (g_docWinList.count <= 0) return nullptr;
    const DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[0].docWindow));
    return rec ? Toolbar_DockedCopy(*rec, bar) : nullptr;
}

// ---- Sizes and places -------------------------------------------------------------------------

SIZE Toolbar_MeasureBar(HWND control, bool autoSize) {
    if (!IsWindow(control)) return {0, 0};
    if (autoSize) SendMessage(control, kTbAutoSize, 0, 0);
    RECT r{};
    GetWindowRect(control, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Computes the outer size a host needs for the given state, and with moveControl also places the
// control inside it. The control is taken from the bar's floating host even for a docked state, so
// a bar without that host measures 0 by 0. A menu of 300 by 20 gives a floating host of 302 by 39.
void Toolbar_SizeHost(HWND host, std::uint32_t barBit, std::uint32_t state, int* width,
                      int* height, bool moveControl) {
    *width = 0;
    *height = 0;
    Bar bar = Bar::Menu;
    if (!Toolbar_BarOfBit(barBit, &bar)) return;
    HWND control = Toolbar_GetControl(Toolbar_FloatingHost(bar));
    if (!control) return;
    if (bar == Bar::Menu) {
        const SIZE e = L20_MenuBarExtent(control, 0);
        if (state & kBarFloating) {
            if (moveControl) MoveWindow(control, 0, kCaptionHeight, e.cx, e.cy, TRUE);
            *width = e.cx + 2;
            *height = e.cy + 19;
            return;
        }
        if (moveControl)
            MoveWindow(control, (state & kBarTopDocked) ? kGripWidth : 0, 0, e.cx, e.cy, TRUE);
        *width = fullScreenWidth();
        *height = e.cy + 2;
        return;
    }
    (void)host;
    if (state & (kBarTopDocked | kBarDocked)) {
        const bool top = (state & kBarTopDocked) != 0;
        const int x = top ? kGripWidth : 0;
        // The bar is laid out over the screen width less the grip: on a 1920 wide screen a
        // top-docked bar gets 1902 and a docked one the full 1920. The host itself spans the whole
        // width either way.
        const SIZE s = barSize(control, fullScreenWidth() - x, 2);
        if (moveControl) MoveWindow(control, x, 0, s.cx, s.cy, TRUE);
        *width = fullScreenWidth();
        *height = s.cy + (top ? 6 : 1);
        return;
    }
    if (state & kBarFloating) {
        // The wrap length is read after *width was cleared. A caller that passes the address of
        // this same width field therefore measures with length 0, so pass locals to keep the
        // length the user chose.
        const SIZE s = barSize(control, Toolbar_State(bar).width, 6);
        if (moveControl) MoveWindow(control, 0, kCaptionHeight + 2, s.cx, s.cy, TRUE);
        *width = s.cx + 2;
        *height = s.cy + 20;
        return;
    }
    // With no place flag set there is nothing to lay out, so the control's present size is
    // reported as it is.
    const SIZE s = Toolbar_MeasureBar(control, false);
    *width = s.cx;
    *height = s.cy;
}

// Moves a host to where its state puts it, without showing it. Returns 1 when the sizes in s were
// filled in and 0 when s kept its sizes. Width 0 marks a bar that has not been placed before.
int Toolbar_PlaceHost(HWND host, ToolbarState& s, int x, int y) {
    if (!IsWindow(host)) return 0;
    if (s.state & kBarHidden) {
        ShowWindow(host, SW_HIDE);
        return 0;
    }
    if (s.state & kBarDocked) return 0;
    int w = 0;
    int h = 0;
    if (s.state == kBarTopDocked) {
        const int top = Toolbar_TopDockedOffset(s.barBit);
        // A bar placed before is measured into locals, so that the stored width survives as the
        // wrap length for floating.
        if (s.width != 0) {
            Toolbar_SizeHost(host, s.barBit, s.state, &w, &h, true);
            MoveWindow(host, 0, top, w, h, TRUE);
            return 0;
        }
        Toolbar_SizeHost(host, s.barBit, s.state, &s.width, &s.height, true);
        MoveWindow(host, 0, top, s.width, s.height, TRUE);
        // Replaces the screen-wide size just measured. The nonzero value marks the bar as placed,
        // and it is a moderate wrap length should the bar float later.
        s.width = kTopDockedWidthUnplaced;
        return 1;
    }
    if (s.state == kBarFloating) {
        // Passing -1 for both coordinates means keep the stored place, or take the default one if
        // the bar has no width yet. A single -1 is a real coordinate.
        if (x != -1 || y != -1) {
            s.x = x;
            s.y = y;
        } else if (s.width == 0) {
            s.x = kFirstFloatX;
            s.y = kFirstFloatY;
            Toolbar_SizeHost(host, s.barBit, s.state, &s.width, &s.height, true);
            MoveWindow(host, s.x, s.y, s.width + 6, s.height + 6, TRUE);
            return 1;
        }
        Toolbar_SizeHost(host, s.barBit, s.state, &w, &h, true);
        MoveWindow(host, s.x, s.y, w, h, TRUE);
        return 0;
    }
    Toolbar_SizeHost(host, s.barBit, s.state, &s.width, &s.height, false);
    MoveWindow(host, s.x, s.y, s.width, s.height, TRUE);
    return 1;
}

// Stacks the top-docked hosts in kTopOrder and reports the room each takes. Neighbours overlap by
// one pixel: with heights 22 and 32 the first stands at 0 and reserves down to 22, the second
// stands at 21 and reserves down to 53.
void Toolbar_LayoutTopDocked() {
    int y = 0;
    for (Bar bar : kTopOrder) {
        const ToolbarState& s = Toolbar_State(bar);
        // The first three bars take part whenever the top-docked bit is set, whatever other bits
        // go with it; the rest need the state to be exactly that flag.
        const bool takesPart = (bar == Bar::Menu || bar == Bar::External || bar == Bar::Standard)
                                   ? (s.state & kBarTopDocked) != 0
                                   : s.state == kBarTopDocked;
        HWND host = Toolbar_FloatingHost(bar);
        if (!host) continue;
        if (!takesPart) {
            // Gives back the room of a bar that was hidden or moved away; otherwise the window
            // manager would keep the strip empty.
            setStrut(bar, host, 0);
            continue;
        }
        int w = 0;
        int h = 0;
        Toolbar_SizeHost(host, s.barBit, s.state, &w, &h, true);
        MoveWindow(host, 0, y, w, h + 3, TRUE);
        // The window manager keeps the document windows below the bar.
        setStrut(bar, host, y + h);
        y += h - 1;
    }
    Toolbar_KeepDocWindowsBelowStack();
}

// A strut counts only while its host is still the bar's current host and is visible, so leftovers
// of destroyed or hidden hosts do not push windows down. Returns 0 when nothing is stacked.
int Toolbar_StackBottom() {
    int bottom = 0;
    for (Bar bar : kTopOrder) {
        const Strut& kept = g_struts[slot(bar)];
        if (kept.host && kept.host == Toolbar_FloatingHost(bar) && IsWindowVisible(kept.host))
            bottom = std::max(bottom, kept.bottom);
    }
    return bottom;
}

RECT Toolbar_WorkArea(HWND window) {
    RECT area = Ui_WorkAreaAt(window);
    // The window manager may not have taken the bars' room yet.
    area.top = std::max<LONG>(area.top, Toolbar_StackBottom());
    // Keeps the height from going negative when the bars reach below the area's bottom edge.
    if (area.bottom < area.top) area.bottom = area.top;
    return area;
}

// Minimised, maximised and hidden windows are left alone. The others are moved only if their title
// bar reaches above the stack, so windows already clear of it keep the place the user gave them.
void Toolbar_KeepDocWindowsBelowStack() {
    const int bottom = Toolbar_StackBottom();
    if (bottom <= 0) return;
    for (int i = 0; i < g_docWinList.count; ++i) {
        HWND w = Shell_Window(g_docWinList.recs[i].docWindow);
        if (!IsWindow(w) || !IsWindowVisible(w) || IsIconic(w) || IsZoomed(w)) continue;
        WINDOWPLACEMENT p;
        if (!GetWindowPlacement(w, &p)) continue;
        RECT r = p.rcNormalPosition;
        // The title bar above the client area must come out from under
        // the bars too.
        const int caption = GetSystemMetrics(SM_CYCAPTION);
        if (r.top - caption >= bottom) continue;
        const RECT area = Toolbar_WorkArea(w);
        // The frame height includes the caption but is cut to the work area. With the stack ending
        // at 53 and a caption of 23, a window from 60 to 660 has its title at 37, so its frame
        // moves to 53 and ends at 676 if the area is that tall.
        const int height = std::min<int>(r.bottom - r.top + caption, area.bottom - area.top);
        Ui_SetFramePlacement(w, RECT{r.left, area.top, r.right, area.top + height});
    }
}

// For a bar's bit, the y at which that bar stands or would stand; for 0, the height of the whole
// stack. With heights 22 and 32 the second bar's offset is 21 and the total is 53, the same edge
// that Toolbar_LayoutTopDocked reserves.
int Toolbar_TopDockedOffset(std::uint32_t barBit) {
    int y = 0;
    bool first = true;
    for (Bar bar : kTopOrder) {
        const ToolbarState& s = Toolbar_State(bar);
        // Tested before the host and the docked bit, so a bar about to join the stack learns its
        // place too.
        if (barBit != 0 && s.barBit == barBit) return y;
        HWND host = Toolbar_FloatingHost(bar);
        if (!host) {
            // The external bar's host comes late, and the equation bar
            // lives in the equation editor with no host here: neither
            // stands on the stack, so the bars after them still count.
            if (bar == Bar::External || bar == Bar::Equation) continue;
            return 0;
        }
        if (!(s.state & kBarTopDocked)) continue;
        int w = 0;
        int h = 0;
        Toolbar_SizeHost(host, s.barBit, s.state, &w, &h, false);
        // Each bar hides one pixel of its neighbour. Only the total counts the first bar in full,
        // since an offset must include the overlap of the bar that follows.
        y += (barBit == 0 && first) ? h : h - 1;
        first = false;
    }
    return y;
}

// ---- Showing and hiding -----------------------------------------------------------------------

void Toolbar_RelayoutDocWindows() {
    for (int i = g_docWinList.count - 1; i >= 0; --i)
        DocWnd_Layout(Shell_Window(g_docWinList.recs[i].docWindow), 1);
}

void Toolbar_RefitBar(Bar bar) {
    const ToolbarState& s = Toolbar_State(bar);
    // A hidden bar needs nothing now, because it is measured afresh when it is shown.
    if (s.state & kBarHidden) return;
    if (s.state & kBarFloating)
        Toolbar_ShowFloating(bar, s.floatX, s.floatY);
    else if (s.state & kBarTopDocked)
        Toolbar_LayoutTopDocked();
    else if (s.state & kBarDocked)
        Toolbar_RelayoutDocWindows();
}

// Measures the bar at its stored wrap length, then moves the host before showing it. The state
// flags are not touched; the caller sets them. A bar of 232 by 40 gets a host of 234 by 61.
void Toolbar_ShowFloating(Bar bar, int x, int y) {
    HWND host = Toolbar_FloatingHost(bar);
    HWND control = Toolbar_GetControl(host);
    if (!host || !control) return;
    ToolbarState& s = Toolbar_State(bar);
    const SIZE size = barSize(control, s.width, 6);
    // A place on a screen that is gone comes back onto one that is there.
    const RECT r = Ui_KeepRectOnScreen(RECT{x, y, x + size.cx + 2, y + size.cy + kCaptionExtra});
    MoveWindow(host, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    ShowWindow(host, SW_SHOWNA);
    // The corrected place is stored, not the one asked for, so the next show starts from where the
    // bar really is.
    s.x = r.left;
    s.y = r.top;
    s.floatX = r.left;
    s.floatY = r.top;
    InvalidateRect(host, nullptr, TRUE);
}

// Hiding saves the whole state in keptState and showing restores it, so a bar returns to the place
// it left. Returns 0, with nothing changed, when the window holds no bar or the state is not
// exactly one known place apart from its low bits.
int Toolbar_ToggleVisible(HWND floatingHost, HWND dockedCopy) {
    Bar bar = Bar::Menu;
    if (!barOfHost(floatingHost, &bar)) return 0;
    ToolbarState& s = Toolbar_State(bar);
    const std::uint32_t proper = s.state & ~kLowBits;
    HWND affected = nullptr;
    if (proper == kBarTopDocked || proper == kBarFloating) {
        s.keptState = s.state;
        s.state = kBarHidden;
        affected = floatingHost;
    } else if (proper == kBarDocked) {
        s.keptState = s.state;
        s.state = kBarHidden;
        affected = dockedCopy;
    } else if (proper == kBarHidden) {
        s.state = s.keptState;
        // A bar that was never shown may have no place in keptState; it then floats.
        if (!(s.keptState & (kBarTopDocked | kBarFloating))) {
            if (s.keptState & kBarDocked)
                affected = dockedCopy;
            else
                s.state = kBarFloating;
        }
        if (!affected) affected = floatingHost;
    } else {
        return 0;
    }
    if (s.state == kBarHidden) {
        hideWindow(affected);
        // Runs after the window is hidden, so the bars below close the gap and the reserved room
        // is released.
        if (s.keptState & kBarTopDocked) Toolbar_LayoutTopDocked();
    } else if (s.state & kBarFloating) {
        Toolbar_ShowFloating(bar, s.floatX, s.floatY);
    } else if (s.state & kBarTopDocked) {
        showTopDocked(bar);
    }
    // Docked copies are shown, or their room is closed up, by the document windows' own layout.
    // This covers every document window, not only the one whose copy was passed in.
    if ((s.state & kBarDocked) || (s.state == kBarHidden && (s.keptState & kBarDocked)))
        Toolbar_RelayoutDocWindows();
    return 1;
}

// Returns 1 also when the bar was already as asked, and 0 when the window holds no bar.
int Toolbar_SetBarVisible(HWND floatingHost, HWND dockedCopy, bool show) {
    Bar bar = Bar::Menu;
    if (!barOfHost(floatingHost, &bar)) return 0;
    const bool shown = (Toolbar_State(bar).state & kBarHidden) == 0;
    if (shown == show) return 1;
    return Toolbar_ToggleVisible(floatingHost, dockedCopy);
}

int Toolbar_ToggleBar(Bar bar) {
    HWND host = Toolbar_FloatingHost(bar);
    if (!host) return 0;
    if (bar == Bar::Equation) {
        // The equation bar has no docked copy: shown, it floats or stands
        // on the top stack.
        ToolbarState& s = Toolbar_State(bar);
        // A kept state that is docked or empty would leave the bar without a window to show, so it
        // is turned into floating before the toggle.
        if ((s.state & ~kLowBits) == kBarHidden && !(s.keptState & (kBarTopDocked | kBarFloating)))
            s.keptState = kBarFloating;
        return Toolbar_ToggleVisible(host, nullptr);
    }
    HWND copy = nullptr;
    if (g_docWinList.count > 0)
        if (const DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[0].docWindow)))
            copy = Toolbar_DockedCopy(*rec, bar);
    return Toolbar_ToggleVisible(host, copy);
}

// ---- The host window --------------------------------------------------------------------------

void Toolbar_PaintCaption(HWND host) {
    if (!IsWindow(host) || isDockedCopy(host)) return;
    ToolbarState* s = stateOfHost(host);
    Bar bar = Bar::Menu;
    if (!s || !barOfHost(host, &bar)) return;
    RECT client{};
    GetClientRect(host, &client);
    ToolCaption caption;
    if (s->state & kBarFloating) {
        caption.band = {0, 0, client.right, kCaptionHeight};
        caption.title = captionOf(bar);
        if (caption.title.empty()) caption.title = " ";
        caption.closeBox = true;
        caption.closeRect = closeBoxRect(host);
        caption.closePressed = s->closePressed != 0;
    } else if (s->state & kBarTopDocked) {
        caption.band = {0, 0, kGripWidth, client.bottom};
    } else {
        return;
    }
    Ui_DrawToolCaption(host, caption);
}

// An external bar changes its docking instead of being hidden. Other bars send their toggle
// command to the frame, the same route a menu choice takes; a bar without such a command stays
// open.
void Toolbar_OnCloseBox(HWND host) {
    Bar bar = Bar::Menu;
    if (!barOfHost(host, &bar) || bar == Bar::Menu) return;
    if (bar == Bar::External) {
        if (ToolbarDrag* drag = Drag_RecordOf(bar)) Drag_ToggleDock(*drag);
        return;
    }
    const ToolbarKindInfo* info = Toolbar_KindOfBar(bar);
    if (info && info->toggleCommand && MainWnd_Frame())
        SendMessage(MainWnd_Frame(), WM_COMMAND, static_cast<WPARAM>(info->toggleCommand), 0);
}

void Toolbar_ShowContextMenu(HWND host, POINT screen) {
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), kToolbarMenu);
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    struct Check {
        Bar bar;
        UINT id;
    };
    for (const Check& c : {Check{Bar::Standard, 17150}, Check{Bar::Table, 17182},
                           Check{Bar::Formatting, 17170}, Check{Bar::Drawing, 17160},
                           Check{Bar::Internet, 17180}})
        CheckMenuItem(popup, c.id,
                      (Toolbar_State(c.bar).state & kBarHidden) ? MF_UNCHECKED : MF_CHECKED);
    // The host owns the menu, so the chosen item arrives as WM_COMMAND in Toolbar_HostProc and
    // onCommand passes it to the frame. Destroying the menu afterwards frees the popup too, as it
    // is a submenu.
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, host, nullptr);
    DestroyMenu(menu);
}

// Serves floating hosts and docked copies alike; the helpers tell them apart by the child style.
LRESULT Toolbar_HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            onSize(hwnd, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The empty paint cycle validates the window, without which WM_PAINT would keep
            // coming. The caption is drawn afterwards by the routine that drawClose also uses
            // outside painting.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            Toolbar_PaintCaption(hwnd);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // Lets a bar be made very narrow, down to a single column of buttons.
            if (info) info->ptMinTrackSize.x = 10;
            return 0;
        }
        case WM_COMMAND:
            return onCommand(wParam, lParam);
        case WM_SETCURSOR:
            showCursor(hwnd);
            // TRUE stops further handling, which would otherwise set the class cursor over the one
            // just chosen.
            return TRUE;
        case WM_LBUTTONDOWN: {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            Bar bar = Bar::Menu;
            // Sizing is tried before the close box and dragging. The border is 3 pixels and the
            // box is inset by 2, so where they share a pixel the press resizes.
            if (const int hit = floatingSizingHit(hwnd, p); hit && barOfHost(hwnd, &bar)) {
                POINT screen = p;
                ClientToScreen(hwnd, &screen);
                Drag_BeginResizeForHost(hwnd, bar, hit, screen.x, screen.y);
                return 0;
            }
            onLButtonDown(hwnd, lParam);
            return 0;
        }
        case WM_MOUSEMOVE:
            onMouseMove(hwnd, lParam);
            return 0;
        case WM_LBUTTONUP:
            onLButtonUp(hwnd, lParam);
            return 0;
        case WM_LBUTTONDBLCLK: {
            Bar bar = Bar::Menu;
            // The equation bar only floats: it has no docked copies.
            if (barOfHost(hwnd, &bar) && bar != Bar::External && bar != Bar::Equation)
                if (ToolbarDrag* drag = Drag_RecordOf(bar)) {
                    // The drag record is bound to the window that was clicked, which may be a
                    // docked copy, before the docking is toggled.
                    Drag_Bind(*drag, hwnd);
                    Drag_ToggleDock(*drag);
                }
            return 0;
        }
        case WM_RBUTTONUP: {
            refreshImeStatus();
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &p);
            Toolbar_ShowContextMenu(hwnd, p);
            return 0;
        }
        case WM_NOTIFY:
            // Picker notifications are recognised first; a null answer means an ordinary
            // notification, which goes on with the host it came to.
            if (const PickerNotify* note = Picker_NotifyOf(lParam)) return Toolbar_OnPickerNotify(*note, lParam);
            return Toolbar_OnNotify(hwnd, reinterpret_cast<NMHDR*>(lParam));
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
