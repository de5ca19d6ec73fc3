// The vertical ruler's window: the caret page's text height against a
// scale, and its menu.
#include <algorithm>

#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/menus/menu.h"
#include "shell/rulers/ruler_geometry.h"
#include "shell/rulers/ruler_internal.h"
#include "shell/rulers/rulers.h"

namespace {

// Byte offset of the VRuler pointer in the window's extra bytes; registerOne reserves the room.
constexpr int kRecordLong = 8;

// One per window, created in WM_CREATE and deleted in WM_NCDESTROY. It holds the last record
// pushed, so a repaint needs nothing from the model.
struct VRuler {
    RulerPageRec rec;
    RulerScale scale;
};

VRuler* rulerOf(HWND hwnd) {
    return reinterpret_cast<VRuler*>(GetWindowLongPtr(hwnd, kRecordLong));
}

// Repaints the whole client area in layers: the face, the text band, then ticks and numbers on
// top. It runs from WM_PAINT and straight from Ruler_SetPage.
void paint(HWND hwnd, const VRuler& r) {
    RECT client{};
    GetClientRect(hwnd, &client);
    UiCanvas c(hwnd);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    c.fill(client, GetSysColor(COLOR_BTNFACE));
    // The text's band: from the text top (below the top margin and the
    // header, and in a cell or box its own offset) over its height.
    const std::int32_t top = r.rec.pageTop + r.rec.topMargin + r.rec.headerHeight + r.rec.textOffset;
    // A text top scrolled above the ruler is cut to 0. When the whole band lies outside, bottom is
    // not below top and nothing is drawn.
    const int bandTop = std::max(r.scale.toPixels(top), 0);
    const int bandBottom =
        std::min(r.scale.toPixels(top + r.rec.textHeight), static_cast<int>(client.bottom) - 2);
    if (bandBottom > bandTop) {
        c.fill(RECT{1, bandTop, 16, bandBottom}, GetSysColor(COLOR_WINDOW));
        c.line(1, bandTop, 1, bandBottom, shadow);
        c.line(15, bandTop, 15, bandBottom, shadow);
    }
    for (const RulerTick& t : Ruler_Ticks(false, r.rec.unit, r.scale, r.rec.pageTop,
                                          r.rec.pageTop + r.rec.pageLength, -1)) {
        // Ending at the first tick past the bottom relies on the ticks coming in order from top to
        // bottom.
        if (t.at >= client.bottom) break;
        // Ticks end at the band's right edge: a length of 4 runs from x = 11 to 15.
        if (t.length > 0) c.line(15 - t.length, t.at, 15, t.at, ink);
        // Three-digit numbers start two pixels further left to fit the narrow ruler. A negative
        // label means a tick without a number.
        if (t.label >= 0) c.digits(t.label >= 100 ? 1 : 3, t.at + 4, std::to_string(t.label), ink);
    }
}

void showMenu(HWND hwnd, int x, int y) {
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), RES_MENU(412));
    if (!menu) return;
    POINT at{x, y};
    ClientToScreen(hwnd, &at);
    // TPM_RETURNCMD hands back the choice instead of posting it, so the menu can be destroyed
    // before the command runs. Zero means nothing was chosen.
    const UINT chosen = TrackPopupMenu(GetSubMenu(menu, 1), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x,
                                       at.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
    if (chosen != 0) SendMessage(hwnd, WM_COMMAND, chosen, 0);
}

}  // namespace

LRESULT Ruler_VProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            SetWindowLongPtr(hwnd, kRecordLong, reinterpret_cast<LONG_PTR>(new VRuler));
            return 0;
        case WM_NCDESTROY:
            delete rulerOf(hwnd);
            // Clearing the slot makes later lookups find null instead of the deleted record.
            SetWindowLongPtr(hwnd, kRecordLong, 0);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased, since paint fills the whole client area itself;
            // erasing first would flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The pair only validates the update region, without which WM_PAINT would keep coming.
            // The drawing follows on a canvas of its own.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            if (VRuler* r = rulerOf(hwnd)) paint(hwnd, *r);
            return 0;
        }
        case WM_RBUTTONDOWN:
            showMenu(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kCmdHideRuler:
                    // The menu opens from a visible ruler, so the toggle command hides it.
                    Ruler_ToFrame(kCmdToggleVRuler);
                    break;
                case kCmdOptions:
                case kCmdRulerSetup:
                    Ruler_ToFrame(LOWORD(wParam));
                    break;
                default:
                    break;
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void Ruler_SetPage(HWND ruler, const RulerPageRec& rec) {
    VRuler* r = IsWindow(ruler) ? rulerOf(ruler) : nullptr;
    if (!r) return;
    r->rec = rec;
    // A missing scale becomes one pixel for 15 units, which also keeps zero out of the divisor.
    r->scale = RulerScale{rec.scaleNum > 0 ? rec.scaleNum : 1, rec.scaleDen > 0 ? rec.scaleDen : 15};
    paint(ruler, *r);
}

bool Ruler_ShownPage(HWND ruler, RulerPageRec* out) {
    const VRuler* r = IsWindow(ruler) ? rulerOf(ruler) : nullptr;
    if (!r) return false;
    *out = r->rec;
    return true;
}
