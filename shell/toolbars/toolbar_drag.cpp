/*
 * Runs the mouse tracking that moves or resizes a toolbar and puts the result into effect. Each
 * bar has one lasting ToolbarDrag record, which Drag_Bind must point at a host and control before
 * Drag_Begin or Drag_BeginResize works out the starting rectangles and enters track. That loop
 * passes mouse moves to onMove or onResize and keys to onKey, which update the rectangles and
 * redraw the frame. On release, drop or endResize hands over to Toolbar_DockAtDrop or
 * Toolbar_FloatAtDrop, which write the shared Toolbar_State and lay the windows out again.
 */
#include "shell/toolbars/toolbar_drag.h"

#include <algorithm>
#include <array>

#include "model/doc_windows.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar.h"
#include "shell/doc_window.h"
#include "shell/shell_basics.h"
#include "shell/toolbars/toolbar_hosts.h"

namespace {

constexpr int kFloatFrame = 3;  // the thick frame's width
// A band lower than this still takes a bar: without docked bars or a ruler
// the room above the text would be too thin to aim at.
constexpr int kMinBandHeight = 24;
// Where the pointer holds a floating bar that was grabbed right of its end.
constexpr int kGrabFromLeft = 24;

// Built on first use, with each record given its own bar, so a Bar value must be usable as an
// index below kBarCount. The array is static, so pointers from Drag_RecordOf stay valid.
std::array<ToolbarDrag, kBarCount>& records() {
    static std::array<ToolbarDrag, kBarCount> r = [] {
        std::array<ToolbarDrag, kBarCount> init{};
        for (int i = 0; i < kBarCount; ++i) init[static_cast<std::size_t>(i)].bar = static_cast<Bar>(i);
        return init;
    }();
    return r;
}

int width(const RECT& r) {
    return r.right - r.left;
}
int height(const RECT& r) {
    return r.bottom - r.top;
}

RECT sized(int x, int y, SIZE s) {
    return {x, y, x + s.cx, y + s.cy};
}

void offset(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

RECT windowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// Bit 0x1000 selects rectangle D as the floating shape; without it, as with the default flags
// 0x2000, C is used.
bool usesD(int style) {
    return (style & 0x1000) != 0;
}

void drawFrame(ToolbarDrag& drag) {
    RECT r{};
    int thickness = 1;
    bool halftone = false;
    // The mask 0xA000 covers 0x8000 and 0x2000, and kDropDocks is the latter. The docking frame is
    // A drawn in by 1 on each side; the floating frame has the same thickness but is halftone.
    if (drag.dropResult & 0xA000) {
        r = drag.a;
        r.left += 1;
        r.top += 1;
        r.right -= 1;
        r.bottom -= 1;
        thickness = 3;
    } else {
        r = usesD(drag.floatStyleFlags) && drag.kind == 1 ? drag.d : drag.c;
        thickness = kFloatFrame;
        halftone = true;
    }
    drag.drawn = r;
    Ui_ShowDragFrame(r, thickness, halftone);
}

void endPaint(ToolbarDrag& drag) {
    Ui_HideDragFrame();
    drag.drawn = {};
}

void startPaint(ToolbarDrag& drag) {
    drag.drawn = {};
    drag.shift = false;
    drag.ctrl = false;
}

// A result of 0 means the bar would float. Holding Ctrl forces that, and a resize never docks.
void recompute(ToolbarDrag& drag) {
    drag.dropResult = drag.ctrl || drag.kind == 0 ? 0 : Drag_DockTarget(drag);
}

// The coordinates are read as signed values because, with the mouse captured, the pointer may be
// left of or above the host, where they are negative.
POINT screenOf(HWND host, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(host, &p);
    return p;
}

// Shifts all four rectangles by the pointer's step, so each keeps its place under the pointer:
// from (100, 50) to (110, 45) the shift is 10, -5. This suits a move only, since in a resize D
// holds a size rather than a place.
void onMove(ToolbarDrag& drag, POINT p) {
    const int dx = p.x - drag.last.x;
    const int dy = p.y - drag.last.y;
    drag.last = p;
    for (RECT* r : {&drag.a, &drag.b, &drag.c, &drag.d}) offset(*r, dx, dy);
    recompute(drag);
    drawFrame(drag);
}

void onResize(ToolbarDrag& drag, POINT p) {
    drag.last = p;
    switch (drag.hit) {
        case 10:
            // The limits keep A at least 1 wide and 1 high when the pointer crosses the opposite
            // edge.
            drag.a.left = std::min(p.x, drag.a.right - 1);
            break;
        case 11:
            drag.a.right = std::max(p.x, drag.a.left + 1);
            break;
        case 12:
            drag.a.top = std::min(p.y, drag.a.bottom - 1);
            break;
        default:
            drag.a.bottom = std::max(p.y, drag.a.top + 1);
            break;
    }
    SIZE answer{};
    if (drag.hit == 10 || drag.hit == 11) {
        answer = Drag_BarSize(drag.control, width(drag.a), 2);
    } else {
        // For the top and bottom borders the bar is asked twice: first with the height, then with
        // the width from that answer, so that the final size is again one for a given width.
        answer = Drag_BarSize(drag.control, height(drag.a), 0x22);
        answer = Drag_BarSize(drag.control, answer.cx, 2);
    }
    Drag_ApplyResize(drag, answer);
    drawFrame(drag);
}

// Answers false only for Escape going down, which makes track cancel. A Ctrl press or release
// redraws at once, so the frame changes without the mouse moving. Alt turns key messages into the
// WM_SYSKEY kind, hence both are tested.
bool onKey(ToolbarDrag& drag, UINT message, WPARAM key) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (down && key == VK_ESCAPE) return false;
    if (drag.kind != 1) return true;
    if (key == VK_CONTROL) drag.ctrl = down;
    // Shift only counts for bars that dock two ways; none of ours does.
    if (key == VK_SHIFT) drag.shift = false;
    recompute(drag);
    drawFrame(drag);
    return true;
}

void drop(ToolbarDrag& drag) {
    if (drag.dropResult & 0xA000) {
        Toolbar_DockAtDrop(drag);
        return;
    }
    const bool alt = usesD(drag.floatStyleFlags);
    const RECT& r = alt ? drag.d : drag.c;
    // Only bit 0x40 of the dock flags is carried over; 0x1000 or 0x2000 records which shape was
    // dropped.
    const int style = (drag.dockFlags & 0x40) | (alt ? 0x1000 : 0x2000);
    Toolbar_FloatAtDrop(drag, r.left, r.top, style);
}

void endResize(ToolbarDrag& drag) {
    // The returned size is not used here; the final width goes into the bar's state and C gives
    // the drop position.
    Drag_BarSize(drag.control, width(drag.b), 0x42);
    ToolbarState& s = Toolbar_State(drag.bar);
    s.width = width(drag.b);
    Toolbar_FloatAtDrop(drag, drag.c.left, drag.c.top, (drag.dockFlags & 0x40) | 0x2004);
}

// The loop: 1 on a drop, 0 on a cancel.
int track(ToolbarDrag& drag) {
    // Another capture already in force refuses the drag.
    if (GetCapture()) return 0;
    SetCapture(drag.host);
    drawFrame(drag);
    int result = 0;
    // Capture is the loop's condition: releasing it, or losing it to another window, ends the
    // tracking. Only the left button's release sets result first, so the other ways out count as a
    // cancel.
    while (GetCapture() == drag.host) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit belongs to the program's loop: it must see it too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_KEYUP:
            case WM_SYSKEYUP:
                if (!onKey(drag, msg.message, msg.wParam)) ReleaseCapture();
                continue;
            case WM_CHAR:
            case WM_SYSCHAR:
                continue;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                ReleaseCapture();
                continue;
            case WM_MOUSEMOVE:
                // The position is relative to the window that got the message, so one meant for
                // another window would be converted wrongly.
                if (msg.hwnd != drag.host) continue;
                if (drag.kind == 1)
                    onMove(drag, screenOf(drag.host, msg.lParam));
                else
                    onResize(drag, screenOf(drag.host, msg.lParam));
                continue;
            case WM_LBUTTONUP:
                result = 1;
                ReleaseCapture();
                continue;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_SETCURSOR:
                continue;
            default:
                // Other messages, such as painting and timers, still reach their windows during
                // the drag.
                DispatchMessage(&msg);
                continue;
        }
    }
    // Needed for the way out on a quit, which leaves the loop with the mouse still captured. The
    // frame is then taken down before a drop changes the windows.
    if (GetCapture() == drag.host) ReleaseCapture();
    endPaint(drag);
    if (result) {
        if (drag.kind == 1)
            drop(drag);
        else
            endResize(drag);
    }
    return result;
}

// The document window's record that a drop goes to: the active one.
DocWndRec* activeRecord() {
    if (g_docWinList.count <= 0) return nullptr;
    return DocWnd_Record(Shell_Window(g_docWinList.recs[0].docWindow));
}

}  // namespace

ToolbarDrag* Drag_RecordOf(Bar bar) {
    return &records()[static_cast<std::size_t>(bar)];
}

void Drag_Init(ToolbarDrag& drag, Bar bar, HWND control, int flags) {
    drag = ToolbarDrag{};
    drag.bar = bar;
    drag.control = control;
    drag.host = control ? GetParent(control) : nullptr;
    drag.dockFlags = flags;
    drag.floatStyleFlags = flags;
}

void Drag_Bind(ToolbarDrag& drag, HWND host) {
    drag.host = host;
    // The floating bar's control is preferred even when a docked copy was grabbed; the host's own
    // control is used if there is none. The host stays the grabbed window, which takes the
    // capture.
    HWND control = Toolbar_GetControl(Toolbar_FloatingHost(drag.bar));
    drag.control = control ? control : Toolbar_GetControl(host);
}

SIZE Drag_BarSize(HWND bar, int length, int flags) {
    ToolBarSize q;
    q.length = length;
    q.flags = flags;
    if (!IsWindow(bar) || !SendMessage(bar, kTbBarSize, 0, reinterpret_cast<LPARAM>(&q)))
        return {0, 0};
    // The bar's reply overwrites the request, and the width comes back in q.flags. The test below
    // must therefore use the flags argument. With flags 6 a bar of 200 by 28 gives 204 by 32; with
    // 10 or 16 it stays as it is.
    SIZE s{q.flags, q.height};
    if (!(flags & 0x08) && !(flags & 0x10)) {
        s.cx += 4;
        s.cy += 4;
    }
    return s;
}

RECT Drag_ShiftToContain(RECT r, POINT p) {
    int dx = 0;
    int dy = 0;
    if (p.x < r.left) dx = p.x - r.left;
    // Right and bottom lie outside the rectangle, hence the 1: for a span of 0 to 100 and a
    // pointer at 130 the shift is 31, giving 31 to 131.
    if (p.x >= r.right) dx = p.x - r.right + 1;
    if (p.y < r.top) dy = p.y - r.top;
    if (p.y >= r.bottom) dy = p.y - r.bottom + 1;
    offset(r, dx, dy);
    return r;
}

RECT Drag_FloatUnderPointer(RECT r, POINT p) {
    if (p.x < r.right) return Drag_ShiftToContain(r, p);
    // Grabbed right of where the floating bar ends (the bare part of a
    // docked copy wider than its buttons): the pointer takes the caption
    // near its left end, so that the bar lands under the mouse rather than
    // reaching out to the left of it and being pushed against the screen's
    // left edge.
    const int w = width(r);
    // A bar 200 wide grabbed at x 500 goes to 476 to 676. For a bar narrower than 25, w - 1 keeps
    // the pointer within its right end.
    r.left = p.x - std::min(kGrabFromLeft, w - 1);
    r.right = r.left + w;
    return Drag_ShiftToContain(r, p);
}

RECT Drag_DockBand() {
    DocWndRec* rec = activeRecord();
    if (!rec || !IsWindow(rec->window)) return {};
    RECT client{};
    GetClientRect(rec->window, &client);
    POINT topLeft{0, 0};
    ClientToScreen(rec->window, &topLeft);
    // The band starts at the client area's top, or higher if the menu bar does, and ends at the
    // view's top, or at the edit window's when the view is absent or has no size. With a top of
    // 100, a view at 110 gives a bottom of 124, and one at 160 gives 160.
    RECT band{topLeft.x, topLeft.y, topLeft.x + client.right, topLeft.y};
    if (IsWindow(rec->menuBar)) band.top = std::min<LONG>(band.top, windowRect(rec->menuBar).top);
    int bottom = IsWindow(rec->edit) ? windowRect(rec->edit).top : band.top;
    if (IsWindow(rec->view)) {
        const RECT v = windowRect(rec->view);
        if (width(v) > 0 && height(v) > 0) bottom = v.top;
    }
    band.bottom = std::max<LONG>(bottom, band.top + kMinBandHeight);
    return band;
}

bool Drag_InBand(const RECT& band, const RECT& r) {
    auto in = [&band](LONG x, LONG y) {
        return x >= band.left && x < band.right && y >= band.top && y < band.bottom;
    };
    // Two corners decide, not overlap: a rectangle that covers the band with both corners outside
    // does not count.
    return in(r.left, r.top) || in(r.right, r.bottom);
}

int Drag_DockTarget(const ToolbarDrag& drag) {
    // The equation bar has no docked copies to dock into: it only floats.
    if (drag.bar == Bar::Equation) return 0;
    const RECT band = Drag_DockBand();
    if (width(band) <= 0) return 0;
    // The docked shape A is tested rather than the pointer, so where the bar was grabbed affects
    // when it docks.
    return Drag_InBand(band, drag.a) ? kDropDocks : 0;
}

void Drag_ApplyResize(ToolbarDrag& drag, SIZE answer) {
    const int dw = width(drag.d);
    const int dh = height(drag.d);
    // The corner away from the dragged border stays put: bottom right for hits 10 and 12, top left
    // otherwise. With C's right at 500, dw 0 and an answer 200 wide, a left resize puts C's left
    // at 300.
    if (drag.hit == 10 || drag.hit == 12) {
        drag.b = {drag.b.right - answer.cx, drag.b.bottom - answer.cy, drag.b.right, drag.b.bottom};
        drag.c = {drag.c.right - dw - answer.cx, drag.c.bottom - dh - answer.cy, drag.c.right,
                  drag.c.bottom};
    } else {
        drag.b = {drag.b.left, drag.b.top, drag.b.left + answer.cx, drag.b.top + answer.cy};
        drag.c = {drag.c.left, drag.c.top, drag.c.left + answer.cx + dw, drag.c.top + answer.cy + dh};
    }
}

int Drag_Begin(ToolbarDrag& drag, int x, int y) {
    if (!IsWindow(drag.host) || !IsWindow(drag.control)) return 0;
    startPaint(drag);
    drag.kind = 1;
    drag.last = {x, y};
    const RECT host = windowRect(drag.host);
    // Flags 10 and 16 contain 0x08 and 0x10, so A and B get the bar's bare size, while 6 for the
    // floating shape adds the 4.
    drag.a = sized(host.left, host.top, Drag_BarSize(drag.control, 0, 10));
    drag.b = sized(host.left, host.top, Drag_BarSize(drag.control, 0, 16));
    SIZE floating = Drag_BarSize(drag.control, 0, 6);
    floating.cy += kCaptionExtra;
    drag.c = sized(host.left, host.top, floating);
    drag.d = drag.c;
    for (RECT* r : {&drag.a, &drag.b}) *r = Drag_ShiftToContain(*r, drag.last);
    drag.c = Drag_FloatUnderPointer(drag.c, drag.last);
    drag.d = drag.c;
    recompute(drag);
    return track(drag);
}

int Drag_BeginResize(ToolbarDrag& drag, int hit, int x, int y) {
    if (!IsWindow(drag.host) || !IsWindow(drag.control)) return 0;
    startPaint(drag);
    drag.kind = 0;
    drag.hit = hit;
    drag.last = {x, y};
    const RECT host = windowRect(drag.host);
    const SIZE floating = Drag_BarSize(drag.control, 0, 6);
    drag.a = sized(host.left, host.top, floating);
    drag.b = drag.a;
    drag.c = sized(host.left, host.top, SIZE{floating.cx, floating.cy + kCaptionExtra});
    // B and C start equally wide, so D holds a width of 0 and a height of kCaptionExtra, which
    // Drag_ApplyResize adds back around each new size.
    drag.d = {0, 0, width(drag.c) - width(drag.b), height(drag.c) - height(drag.b)};
    drag.dropResult = 0;
    return track(drag);
}

int Drag_BeginForHost(HWND host, Bar bar, int x, int y) {
    ToolbarDrag* drag = Drag_RecordOf(bar);
    Drag_Bind(*drag, host);
    return Drag_Begin(*drag, x, y);
}

int Drag_BeginResizeForHost(HWND host, Bar bar, int hit, int x, int y) {
    ToolbarDrag* drag = Drag_RecordOf(bar);
    Drag_Bind(*drag, host);
    return Drag_BeginResize(*drag, hit, x, y);
}

void Drag_ToggleDock(ToolbarDrag& drag) {
    ToolbarState& s = Toolbar_State(drag.bar);
    if (s.state & kBarHidden) return;
    if (s.state & kBarDocked) {
        // A bar with no stored float style gets 0x2000.
        Toolbar_FloatAtDrop(drag, s.floatX, s.floatY, s.floatStyle ? s.floatStyle : 0x2000);
        return;
    }
    Toolbar_DockAtDrop(drag);
}

int Toolbar_DockAtDrop(ToolbarDrag& drag) {
    ToolbarState& s = Toolbar_State(drag.bar);
    // The old state is kept because it decides what must be laid out again: a bar leaving the top
    // stack makes that close up. A bar already docked returns early without any layout.
    const std::uint32_t before = s.state;
    s.state = kBarDocked;
    if (before == s.state) return 1;
    if (HWND host = Toolbar_FloatingHost(drag.bar)) ShowWindow(host, SW_HIDE);
    if (before & kBarTopDocked) Toolbar_LayoutTopDocked();
    Toolbar_RelayoutDocWindows();
    return 1;
}

int Toolbar_FloatAtDrop(ToolbarDrag& drag, int x, int y, int floatStyle) {
    ToolbarState& s = Toolbar_State(drag.bar);
    const std::uint32_t before = s.state;
    s.state = kBarFloating;
    s.floatStyle = floatStyle;
    s.floatX = x;
    s.floatY = y;
    // A bar taken off the top of the screen floats where it was dropped
    // too, and the stack closes up.
    Toolbar_ShowFloating(drag.bar, x, y);
    if (before & kBarTopDocked) Toolbar_LayoutTopDocked();
    // Document windows are laid out again only if the bar leaves them; moving a floating bar does
    // not touch them.
    if (before & kBarDocked) Toolbar_RelayoutDocWindows();
    return 1;
}

int Toolbar_Dock(HWND host) {
    Bar bar = Bar::Menu;
    if (!Toolbar_BarOfBit(Toolbar_GetBarBit(host), &bar)) return 0;
    ToolbarState& s = Toolbar_State(bar);
    if ((s.state & kBarHidden) || !(s.state & kBarFloating)) return 0;
    ToolbarDrag* drag = Drag_RecordOf(bar);
    Drag_Bind(*drag, host);
    if (const int target = Drag_DockTarget(*drag)) return target;
    drag->dropResult = 0;
    const std::uint32_t before = s.state;
    s.state = kBarDocked;
    if (before != s.state && IsWindowVisible(host)) ShowWindow(host, SW_HIDE);
    Toolbar_RelayoutDocWindows();
    return 0;
}
