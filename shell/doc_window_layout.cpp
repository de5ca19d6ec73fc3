// Document windows: laying out the children, and where windows open.
#include <algorithm>
#include <fstream>

#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/ini_access.h"
#include "platform/ui/menus/menu.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/rulers/rulers.h"
#include "shell/shell_basics.h"
#include "shell/toolbars.h"

namespace {

// Places the children of a document window and decides where a new window opens. Layout works from
// the top down: one running top edge passes through the bars, the optional view window and the
// horizontal ruler, and the edit window gets what remains between the vertical ruler, the scroll
// bar and the status bar's strip. The placement functions take the first entry of the activation
// list as their model and use the INI file when no window is open. A small reader for shell links
// closes the file.
constexpr const char* kPlacementSection = "DocWinPlacement";
constexpr int kScrollBarWidth = 16;
constexpr int kRulerHeight = 20;

// The bit means "not shown", so the zero byte of a fresh record counts as shown.
bool shownHere(std::uint8_t shown) {
    return (shown & kNotShownHere) == 0;
}

// Collapses the child to an empty rectangle and leaves its visible style alone, so a later
// MoveWindow is enough to bring it back. Null is accepted, which lets the layout pass children
// that were never made.
void hide(HWND child) {
    if (child) MoveWindow(child, 0, 0, 0, 0, TRUE);
}

int statusHeight() {
    return Ui_FontHeight() + 7;
}

// The normal rectangle of a window.
RECT normalRect(HWND window) {
    WINDOWPLACEMENT p;
    GetWindowPlacement(window, &p);
    return p.rcNormalPosition;
}

// Null when the list is empty; callers test the result before using it.
HWND firstWindow() {
    return g_docWinList.count > 0 ? Shell_Window(g_docWinList.recs[0].docWindow) : nullptr;
}

}  // namespace

int DocWnd_Layout(HWND window, int withBars) {
    DocWndRec* rec = DocWnd_Record(window);
    // The children carry the same record as their document window, so the last test refuses a
    // child's handle, whose client area would give wrong sizes.
    if (!MainWnd_MenuBarHost() || !rec || rec->window != window) return 0;
    RECT client{};
    GetClientRect(window, &client);
    const int W = client.right;
    const int H = client.bottom;
    const int S = (g_dcView & kDcViewStatusBar) ? statusHeight() : 0;
    // Bars and rulers count only once they exist (their parts come later).
    const int V = ((g_dcView & kDcViewVScroll) && rec->vScroll) ? kScrollBarWidth : 0;
    // The top edge of the space still free; each part placed below moves it down by its height.
    int y = 0;
    bool docked = false;
    if (withBars) {
        HWND control = GetDlgItem(rec->menuBar, 1);
        if ((Toolbar_State(Bar::Menu).state & kBarDocked) && shownHere(rec->shownMenuBar) &&
            control) {
            // The bar's height depends on the width it gets, so it is asked for W first. Host and
            // control then take the same size.
            const int h = L20_MenuBarExtent(control, W).cy;
            MoveWindow(rec->menuBar, 0, 0, W, h, TRUE);
            MoveWindow(control, 0, 0, W, h, TRUE);
            y = h;
            docked = true;
        } else {
            hide(rec->menuBar);
        }
    }
    // Takes the current top edge and hands back the one below the docked toolbars; it can also set
    // docked, which matters for the gap further down.
    if (withBars) y = Toolbar_LayoutDocked(*rec, W, y, &docked);
    if (const int h = Toolbar_EquationBarHeight(window)) {
        MoveWindow(rec->equationBar, 0, y, W, h, TRUE);
        y += h;
    } else {
        hide(rec->equationBar);
    }
    if (rec->split) {
        // The view window gets half of the remaining height plus one pixel. With H 640 and y 40 it
        // is 301 high and covers rows 40 to 340, while the next part starts at 340, so the two
        // share one row.
        MoveWindow(rec->view, 0, y, W, (H - y) / 2 + 1, TRUE);
        y += (H - y) / 2;
    } else {
        hide(rec->view);
    }
    if (!(g_dcView & kDcViewHRuler) || !rec->hRuler || !shownHere(rec->shownHRuler)) {
        hide(rec->hRuler);
        // Without a ruler, two pixels separate docked bars from what follows; with nothing docked
        // there is no gap.
        if (docked) y += 2;
    } else {
        MoveWindow(rec->hRuler, -1, y, W + 1, kRulerHeight, TRUE);
        y += kRulerHeight;
    }
    int L = 0;
    if (!(g_dcView & kDcViewVRuler) || !rec->vRuler || !shownHere(rec->shownVRuler)) {
        hide(rec->vRuler);
    } else {
        // Starts one pixel left of the client area and is 19 wide, so it ends at 18, which is
        // where the edit window begins.
        MoveWindow(rec->vRuler, -1, y, 19, H - y - S + 1, TRUE);
        L = 18;
    }
    // The corner box is switched on only while both rulers meet there.
    if (rec->hRuler) Ruler_SetCornerBox(rec->hRuler, L != 0);
    if (!V) {
        hide(rec->vScroll);
        hide(rec->prevPage);
        hide(rec->nextPage);
    } else {
        const int B = H - y - S;
        // Below 63 pixels the bar keeps the full height and the page buttons go. At exactly 63 the
        // bar is 33 high, the buttons start at y + 32 and y + 47, and the lower one ends at y +
        // 63, flush with the area's bottom.
        const bool buttons = B >= 63;
        MoveWindow(rec->vScroll, W - kScrollBarWidth, y, kScrollBarWidth, buttons ? B - 30 : B,
                   TRUE);
        if (buttons) {
            // The buttons fill the 30 pixels below the bar, above the
            // status bar.
            MoveWindow(rec->prevPage, W - 16, y + B - 31, 16, 16, TRUE);
            MoveWindow(rec->nextPage, W - 16, y + B - 16, 16, 16, TRUE);
        } else {
            hide(rec->prevPage);
            hide(rec->nextPage);
        }
    }
    if ((g_dcView & kDcViewHScroll) && rec->hScroll) {
        // Both branches end the bar at W - 18. At W 800, a is 726 and the bar runs from 556 for
        // 226 pixels; at W 600, a is 526 and it keeps its least width of 56. The switch comes at W
        // 630, where both give the same rectangle.
        const int a = W - 16 - 58;
        if (a >= 556)
            MoveWindow(rec->hScroll, 556, 2, a - 500, 16, TRUE);
        else
            MoveWindow(rec->hScroll, a, 2, 56, 16, TRUE);
    } else {
        hide(rec->hScroll);
    }
    if (S)
        MoveWindow(rec->statusBar, 0, H - S, W, S, TRUE);
    else
        hide(rec->statusBar);
    // The edit window leaves room for the status bar whether it is shown.
    MoveWindow(rec->edit, L, y, std::max(W - V - L - 2, 0), std::max(H - statusHeight() - y, 0),
               TRUE);
    // Paints what the moves invalidated at once instead of waiting for the message queue, with the
    // edit window last.
    for (HWND child : {rec->menuBar, rec->view, rec->hRuler, rec->vRuler, rec->vScroll,
                       rec->prevPage, rec->nextPage, rec->statusBar, rec->hScroll, rec->edit})
        if (child) UpdateWindow(child);
    return 1;
}

void DocWnd_LayoutAll() {
    for (int i = 0; i < g_docWinList.count; ++i)
        DocWnd_Layout(Shell_Window(g_docWinList.recs[i].docWindow), 1);
}

void DocWnd_LayoutAllCopy() {
    DocWnd_LayoutAll();
}

// Affects just the first window of the list; the others keep their own split state.
void DocWnd_ApplyViewSplit(int split) {
    HWND window = firstWindow();
    DocWndRec* rec = DocWnd_Record(window);
    if (!rec) return;
    rec->split = split != 0;
    DocWnd_Layout(window, 1);
}

// ---- Placement --------------------------------------------------------------------------

void DocWnd_SavePlacement() {
    HWND window = firstWindow();
    // With no window open nothing is written, so the values saved earlier stay.
    if (!IsWindow(window)) return;
    const RECT r = normalRect(window);
    const std::string_view ini = kConfigFile;
    L20_WriteIniInt(kPlacementSection, "x", r.left, ini);
    L20_WriteIniInt(kPlacementSection, "y", r.top, ini);
    L20_WriteIniInt(kPlacementSection, "w", r.right - r.left, ini);
    L20_WriteIniInt(kPlacementSection, "h", r.bottom - r.top, ini);
    // The maximized state is stored apart from the rectangle, which is the normal one even while
    // the window is zoomed.
    L20_WriteIniInt(kPlacementSection, "m", IsZoomed(window) ? 1 : 0, ini);
}

void DocWnd_AvoidOverlap(int* x, int* y, int step) {
    // Each move restarts the scan; the count bounds it as a guard.
    for (int guard = 0; guard < 4 * kMaxDocWindows; ++guard) {
        bool moved = false;
        for (int i = 0; i < g_docWinList.count && !moved; ++i) {
            HWND other = Shell_Window(g_docWinList.recs[i].docWindow);
            if (!IsWindow(other)) continue;
            const RECT r = normalRect(other);
            // One shared edge is enough. With step 30, a start at (100, 100) and windows at (100,
            // 50) and (400, 130), the first moves it to (130, 130), whose top meets the second,
            // and it ends at (160, 160).
            if (r.left == *x || r.top == *y) {
                *x += step;
                *y += step;
                moved = true;
            }
        }
        if (!moved) return;
    }
}

void DocWnd_LoadPlacement(int* x, int* y, int* w, int* h, int* show) {
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int c = caption + 4;
    const int n = g_docWinList.count;
    HWND current = DocWnd_OfDocument(g_curDoc);
    RECT area = IsWindow(current) ? Toolbar_WorkArea(current)
                                  : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN),
                                         GetSystemMetrics(SM_CYSCREEN) + caption};
    area.top = std::max<LONG>(area.top, Toolbar_StackBottom());
    // The default position steps through four places by the number of open windows. With a caption
    // of 23, c is 27; five open windows give 27 * 2 + 9, so 63 pixels from the area's corner.
    const int defaultX = area.left + c * ((n % 4) + 1) + 9;
    const int defaultY = area.top + c * ((n % 4) + 1) + 9;
    *x = defaultX;
    *y = defaultY;
    *w = area.right - 2 * caption - 26;
    *h = area.bottom - 2 * caption - 26;
    *show = kShowMaximized;
    if (Config_Current().SaveWindowsPos == 0) return;
    // An open window takes precedence over the INI file: the new one copies its size and zoom
    // state and opens one step down and right.
    if (HWND first = firstWindow(); IsWindow(first)) {
        const RECT r = normalRect(first);
        *x = r.left + c;
        *y = r.top + c;
        *show = IsZoomed(first) ? kShowMaximized : kShowNormal;
        DocWnd_AvoidOverlap(x, y, c);
        *w = r.right - r.left;
        *h = r.bottom - r.top;
        // Touching the right or bottom limit already counts as too far. Only the position falls
        // back to the default; the copied size stays.
        if (*x + *w >= area.right || *y + *h >= area.bottom) {
            *x = defaultX;
            *y = defaultY;
        }
        return;
    }
    const std::string_view ini = kConfigFile;
    *x = L20_GetIniInt(kPlacementSection, "x", *x, ini);
    *y = L20_GetIniInt(kPlacementSection, "y", *y, ini);
    *w = L20_GetIniInt(kPlacementSection, "w", *w, ini);
    *h = L20_GetIniInt(kPlacementSection, "h", *h, ini);
    // Without a stored value the window opens maximized, as set above.
    if (L20_GetIniInt(kPlacementSection, "m", 1, ini) == 0) *show = kShowNormal;
}

void DocWnd_ShellBarLimits(int* left, int* width) {
    const RECT area = Ui_WorkAreaAt(nullptr);
    *left = area.left;
    *width = area.right - area.left;
    // The suite's launcher bar of the original desktop does not exist here:
    // its settings, when present, still make room for it.
    const std::string_view shell = "ZAMSHELL.INI";
    if (L20_GetIniInt("State", "StayTop", 0, shell) == 0 || !FindWindow("ZAM Shell", nullptr))
        return;
    const int rightBottom = L20_GetIniInt("State", "RightBottom", 0, shell);
    if (L20_GetIniInt("State", "ToDown", 0, shell) != 1 || (rightBottom != 0 && rightBottom != 1))
        return;
    // Two columns of 40 take 80 pixels off the width. With RightBottom 0 the left limit also moves
    // right by 80; with 1 it stays and the space is lost on the right.
    const int bar = L20_GetIniInt("State", "ColumnsContact", 0, shell) *
                    L20_GetIniInt("State", "ButtonSize", 0, shell);
    *width -= bar;
    if (rightBottom != 1) *left += bar;
}

// ---- Shell links ------------------------------------------------------------------------

int DocWnd_LinkTarget(std::string* out, const std::string& file) {
    out->clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    char head[1024] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got < 78) return 0;
    // The two length bytes are little-endian and go through unsigned char, since a plain char of
    // 0x80 or more could extend its sign. Bytes 14 01 (hex) give 276, so the text is looked for at
    // 410.
    const std::size_t idList =
        static_cast<unsigned char>(head[76]) |
        (static_cast<std::size_t>(static_cast<unsigned char>(head[77])) << 8);
    // This limit keeps the scan inside the buffer: the largest start is 763, and 260 characters
    // later the ending is read at 1023, the last byte of head.
    if (idList >= 630) return 0;
    const std::size_t at = 134 + idList;
    if (at >= got) return 0;
    const std::size_t limit = std::min<std::size_t>({got - at, 260});
    std::size_t n = 0;
    while (n < limit && head[at + n] != '\0') ++n;
    // A target that fills the whole field without its ending is cut: none.
    if (n == limit && (at + n >= got || head[at + n] != '\0')) return 0;
    out->assign(head + at, n);
    return out->empty() ? 0 : 1;
}

int DocWnd_WordUnderMouse(std::string* out, int) {
    out->clear();
    return 0;
}
