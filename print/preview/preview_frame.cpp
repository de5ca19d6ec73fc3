// The preview's frame window (the page window, two scroll bars and the two
// page buttons) and the page window: painting each view, scrolling, the
// mouse, the keys and the page menu.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/shortcut_keys.h"
#include "layout/edit/typing.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"
#include "print/page_images.h"
#include "print/preview/grid_chooser.h"
#include "print/preview/preview_internal.h"
#include "print/preview/preview_pages.h"
#include "print/print_settings.h"

namespace {

// Shows the document's pages on screen before they are printed. The frame window holds the page
// window, the scroll bars and the page buttons, and turns their messages into scrolling, zooming
// and preview commands. The methods share the one PreviewState behind Preview_State: input changes
// its first page, current page or zoom, Preview_SetupScrollBars refits the bars, and
// Preview_RepaintPages has the page window invalidated. The next WM_PAINT then draws the paper,
// fit or zoomed view. Painting, scrolling and hit testing all measure through geometry(), so they
// agree on where a page lies. Preview_RegisterClasses must succeed before a frame is created.
constexpr const char* kFrameClass = "DisplayFrameClass";
constexpr const char* kPageClass = "DisplayWindowClass";
constexpr int kPageMenu = RES_MENU(417);
// Previous first, then next: onFrameCreate pairs these by index with its own array of the two
// buttons, so both must keep the same order.
constexpr int kPageButtonBitmaps[2] = {RES_BITMAP(234), RES_BITMAP(235)};
constexpr int kVScrollId = 174, kHScrollId = 175, kSeparatorId = 176;
constexpr int kBar = 16;  // the scroll bars' thickness in pixels
// What the page buttons post to the frame (the button's id in the high
// word of lParam).
constexpr UINT kMsgPageButton = WM_USER + 0x206;

// This outlives the windows, so onFrameCreate clears it for a new frame. Preview_SetupScrollBars
// keeps it within the bar's range and sets it to 0 outside the zoomed view.
std::int64_t g_across = 0;  // the zoomed view's horizontal position, units

PreviewState& state() {
    return Preview_State();
}

COLORREF viewColour() {
    // The grey the edit view shows between pages.
    return GetSysColor(COLOR_BTNSHADOW);
}

struct Extent {
    std::int32_t width = 0, height = 0;
};

// The orientation bit swaps the two stored sizes: a setup of 15300 by 19800 units gives 19800 by
// 15300 when landscape is set.
Extent pageExtent(const Document& doc) {
    const PageSetup& ps = doc.info.pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    return {landscape ? ps[kPsLength] : ps[kPsWidth], landscape ? ps[kPsWidth] : ps[kPsLength]};
}

// The scale of the view in force.
int scaleKind(const PreviewState& s) {
    // The order matters. The paper view wins even when several pages are on, but only once a paper
    // width is known; several pages, or the smallest zoom, then mean a fitted view. Only what is
    // left scrolls within a page.
    if (s.paperView && s.paperWidth > 0) return kScalePaper;
    if (s.multiPage || s.zoom <= kPreviewZoomMin) return kScaleFit;
    return kScaleZoom;
}

struct ViewGeometry {
    PreviewView view;
    std::int32_t scale = 1000;
    std::int32_t width = 0, height = 0;  // the view in units at the scale
    std::int32_t gap = 0;                // 5 pixels
};

// Takes the window size, resolution and page size afresh on each call, so the result must not be
// kept across a resize, a zoom or a change of page setup. The scale has to be found first, because
// the pixel conversions after it depend on it.
ViewGeometry geometry() {
    const PreviewState& s = state();
    ViewGeometry g;
    g.view = Preview_ViewOf(s.pageWindow);
    g.scale = Preview_ScaleFor(s, g.view, scaleKind(s));
    g.width = Preview_Pixels(g.view, g.scale, g.view.widthPx);
    g.height = Preview_Pixels(g.view, g.scale, g.view.heightPx);
    g.gap = Preview_Pixels(g.view, g.scale, 5);
    return g;
}

// Scales are in thousandths, the same on both axes: 500 draws at half size.
void setScale(HDC dc, std::int32_t scale) {
    L20_DcSetScale(dc, scale, 1000, scale, 1000);
}

// --- Painting ------------------------------------------------------------------------------------

PreviewPageLook lookOf(const PreviewState& s, bool single) {
    PreviewPageLook look;
    look.printScale = single;
    look.scaleAcross = s.scaleAcross;
    look.scaleDown = s.scaleDown;
    look.marginGuides = s.marginGuides != 0;
    look.onPaper = true;
    return look;
}

void paintPaperView(HDC dc, const ViewGeometry& g) {
    PreviewState& s = state();
    // The slot gives both the page's place and the paper's, so the crop mark setting has to be
    // known here, before anything is drawn.
    const PaperPlacement p = Preview_PaperSlot(s, Preview_CurrentPages(), g.width, g.height,
                                               g.view.pageWidth, g.view.pageHeight,
                                               Print_DefaultSettings().cropMarks != 0);
    Preview_DrawPage(*state().doc, dc, g.scale, p.page.x, p.page.y, g.view.pageWidth,
                     g.view.pageHeight, p.page.page, lookOf(s, true));
    // The paper's outline comes after the page and without a brush; a filled rectangle here would
    // cover the page just drawn.
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, Dc_PaletteColor(9));
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, {p.paperX, p.paperY, s.paperWidth, s.paperHeight});
}

void paintFitView(HDC dc, const ViewGeometry& g) {
    PreviewState& s = state();
    const auto slots = Preview_FitSlots(s, Preview_CurrentPages(), g.width, g.height,
                                        g.view.pageWidth, g.view.pageHeight, g.gap);
    for (const PreviewSlot& slot : slots)
        if (slot.page >= 0)
            Preview_DrawPage(*state().doc, dc, g.scale, slot.x, slot.y, g.view.pageWidth,
                             g.view.pageHeight, slot.page, lookOf(s, !s.multiPage));
    // framedPage records which page carries the frame on screen, and Preview_MoveFrame relies on
    // it to remove the old frame. It stays -1 when a single page is shown or the current page is
    // not among the slots.
    s.framedPage = -1;
    if (!s.multiPage) return;
    for (const PreviewSlot& slot : slots)
        if (slot.page == s.currentPage) {
            Preview_FramePage(dc, slot.x, slot.y, g.view.pageWidth, g.view.pageHeight, 1);
            s.framedPage = slot.page;
        }
}

void paintZoomedView(HDC dc, const ViewGeometry& g) {
    PreviewState& s = state();
    const std::int32_t pitch = Preview_ZoomPitch(g.view.pageHeight, 2 * g.gap);
    // scrollPos counts from the top of the whole document, so the pages before the first one are
    // taken off. With a pitch of 20000, firstPage 2 and scrollPos 41500, the view starts 1500
    // units down the page. A position above the first page counts as 0.
    const std::int32_t down = std::max(s.scrollPos - s.firstPage * pitch, 0);
    // Moving the origin back by the scroll offsets puts the point (g_across, down) at the window's
    // top left corner. The fill below must therefore start at that point, not at 0, 0, to cover
    // the window.
    L20_DcSetOrigin(dc, -static_cast<std::int32_t>(g_across), -down);
    L20_DcFillRect(dc, {static_cast<std::int32_t>(g_across), down, g.width, g.height},
                   viewColour());
    const PreviewSlot slot =
        Preview_ZoomSlot(s, g.width, g.height, g.view.pageWidth, g.view.pageHeight, g.gap);
    Preview_DrawPage(*state().doc, dc, g.scale, slot.x, slot.y, g.view.pageWidth, g.view.pageHeight,
                     slot.page, lookOf(s, true));
}

// Redraws the whole view through the page window's own context, which is kept between paints.
// Since that context keeps its state, the clip, origin and scale are set anew each time; the
// zoomed view leaves a shifted origin behind.
void paintPages() {
    PreviewState& s = state();
    HDC dc = s.pageDc;
    if (!s.doc || !L20_DcIsValid(dc)) return;
    const OutputGridOff gridOff;
    const ViewGeometry g = geometry();
    L20_DcBegin(dc);
    L20_DcClipReset(dc);
    L20_DcSetOrigin(dc, 0, 0);
    setScale(dc, g.scale);
    L20_DcFillRect(dc, {0, 0, g.width, g.height}, viewColour());
    switch (scaleKind(s)) {
        case kScalePaper:
            paintPaperView(dc, g);
            break;
        case kScaleFit:
            paintFitView(dc, g);
            break;
        default:
            paintZoomedView(dc, g);
            break;
    }
    L20_DcEnd(dc);
}

// --- Scrolling -------------------------------------------------------------------------------------

void setBar(HWND bar, const PreviewBar& values) {
    // Range and page size are set without redrawing and only the position redraws, so the bar is
    // drawn once, with all three values in place.
    if (!bar) return;
    L20_SetScrollRange(bar, kScrollCtl, 0, values.maximum, FALSE);
    L20_SetScrollPage(bar, kScrollCtl, values.page, FALSE);
    L20_SetScrollPos(bar, kScrollCtl, values.position, TRUE);
}

// The zoomed view moves by units within and across pages; the other two move by whole screens of
// pages. A screen move changes which pages are shown, so the bars are set up again, and when
// nothing moved the repaint is skipped.
void scrollVertically(int code) {
    PreviewState& s = state();
    const std::int64_t thumb = L20_GetScrollPos(s.vScroll, kScrollCtl);
    const ViewGeometry g = geometry();
    if (scaleKind(s) != kScaleZoom) {
        if (!Preview_ScrollScreens(s, Preview_CurrentPages(), code, thumb)) return;
        Preview_SetupScrollBars();
        Preview_RepaintPages();
        return;
    }
    // The pitch is one page's height plus the space between pages, here twice the 5-pixel gap.
    // Painting and Preview_SetupScrollBars use the same sum, and a different one here would make
    // the position drift from the page drawn.
    const std::int32_t pitch = Preview_ZoomPitch(g.view.pageHeight, 2 * g.gap);
    const std::int64_t pos =
        Preview_ScrollZoomed(s, Preview_CurrentPages(), code, thumb, 1, g.height, pitch);
    L20_SetScrollPos(s.vScroll, kScrollCtl, pos, TRUE);
    Preview_RepaintPages();
}

void scrollAcross(int code) {
    PreviewState& s = state();
    // The paper and fit views have no horizontal offset, so a message from the bar is ignored
    // there.
    if (scaleKind(s) != kScaleZoom) return;
    const ViewGeometry g = geometry();
    const std::int64_t range = L20_GetScrollMax(s.hScroll, kScrollCtl);
    g_across = Preview_ScrollAcross(g_across, code, L20_GetScrollPos(s.hScroll, kScrollCtl), range,
                                    g.width);
    L20_SetScrollPos(s.hScroll, kScrollCtl, g_across, TRUE);
    Preview_RepaintPages();
}

// --- The page window --------------------------------------------------------------------------------

std::int32_t hitTest(POINT p) {
    // Returns the page under a point given in window pixels, or -1 outside the fit view. It
    // rebuilds the slots with the same arguments as paintFitView, so a click finds the page as
    // drawn, and it converts the point to units because the slots are in units.
    const PreviewState& s = state();
    if (scaleKind(s) != kScaleFit) return -1;
    const ViewGeometry g = geometry();
    const auto slots = Preview_FitSlots(s, Preview_CurrentPages(), g.width, g.height,
                                        g.view.pageWidth, g.view.pageHeight, g.gap);
    return Preview_HitSlots(slots, g.view.pageWidth, g.view.pageHeight,
                            Preview_Pixels(g.view, g.scale, p.x), Preview_Pixels(g.view, g.scale, p.y));
}

// The page menu's commands and the actions whose keys they show.
struct MenuCommand {
    UINT id;
    int command;
    int keyAction;
};
// One table serves both showKeys and the dispatch in pageMenu, so a command added here gets its
// key text and its action together.
constexpr MenuCommand kMenuCommands[] = {
    {4020, kPvGuides, 487},       {4021, kPvPaper, 486},     {4022, kPvMultiPageKey, 497},
    {4023, kPvFacing, 583},       {4031, kPvGoToPage, 498},  {4032, kPvCloseButton, 496},
    {10060, kPvPrint, 93},        {10080, kPvPrinterSetup, 251}, {13073, kPvPageSetup, 241},
};

void showKeys(HMENU menu) {
    for (const MenuCommand& c : kMenuCommands) {
        std::string key;
        // An action without a key leaves its item's text as the menu resource has it.
        if (Key_ActionKeyText(c.keyAction, &key) && !key.empty())
            Ui_SetMenuItemShortcut(menu, c.id, MF_BYCOMMAND, key);
    }
}

void pageMenu(HWND hwnd, POINT p) {
    PreviewState& s = state();
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), kPageMenu);
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu) DestroyMenu(menu);
        return;
    }
    if (HMENU zoom = GetSubMenu(popup, 0))
        CheckMenuItem(zoom, static_cast<UINT>((s.zoom - kPreviewZoomMin) / kPreviewZoomStep),
                      MF_BYPOSITION | MF_CHECKED);
    CheckMenuItem(popup, 4021, s.paperView ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(popup, 4020, s.marginGuides ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(popup, 4022, s.multiPage ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(popup, 4023, Preview_Facing(s) ? MF_CHECKED : MF_UNCHECKED);
    // Facing pages need a grid of exactly two columns and one row, and are not offered for labels.
    const bool facingPossible =
        s.multiPage && s.gridColumns == 2 && s.gridRows == 1 && !s.labelPreview;
    EnableMenuItem(popup, 4023, facingPossible ? MF_ENABLED : MF_GRAYED);
    showKeys(popup);
    POINT screen = p;
    ClientToScreen(hwnd, &screen);
    const UINT chosen =
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd, nullptr);
    // Destroying the loaded menu also destroys its popup and submenus, so it has to wait until
    // tracking is over.
    DestroyMenu(menu);
    if (chosen >= 4001 && chosen <= 4006) {
        // Each zoom item is worth 50 more than the one before: 4001 gives 100 and 4006 gives 350.
        Preview_SetZoom(static_cast<std::int32_t>(50 * chosen - 199950));
        return;
    }
    for (const MenuCommand& c : kMenuCommands)
        if (c.id == chosen) Preview_Command(c.command);
}

void onClick(HWND hwnd, POINT p, bool twice) {
    PreviewState& s = state();
    Preview_CloseChooser();
    const std::int32_t page = hitTest(p);
    if (twice) {
        // With several pages shown, the page hit becomes the current one before the go-to command
        // runs, so the command starts from it.
        if (s.multiPage && page >= 0) s.firstPage = s.currentPage = page;
        Preview_Command(kPvGoToPage);
        return;
    }
    if (page >= 0 && page != s.currentPage) {
        s.firstPage = s.currentPage = page;
        // Only the frame is redrawn here, directly on the page window, which spares a repaint of
        // all the pages.
        Preview_MoveFrame();
        Preview_WriteStatus(false);
    }
    SetFocus(hwnd);
}

LRESULT pageProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    PreviewState& s = state();
    switch (m) {
        case WM_CREATE:
            s.pageDc = L20_DcCreate(hwnd, 0);
            // Returning -1 makes the window's creation fail, which onFrameCreate then sees as a
            // null page window.
            if (!s.pageDc) return -1;
            L20_DcReset(s.pageDc);
            return 0;
        case WM_DESTROY:
            if (s.pageDc) L20_DcDestroy(s.pageDc);
            s.pageDc = nullptr;
            return 0;
        case WM_ERASEBKGND:
            // Reporting the background as erased avoids a flash, since paintPages fills the whole
            // view itself.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // This pair only validates the window, without which WM_PAINT would keep coming. The
            // drawing uses the kept context instead of the one BeginPaint returns.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            paintPages();
            return 0;
        }
        case WM_GETDLGCODE:
            // Every key is the preview's, Tab and Escape included.
            return DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // An open grid chooser gets every key first, F1 included, while the focus stays in the
            // page window.
            if (s.chooserOpen && IsWindow(s.chooser)) {
                Picker_GridChooserKey(s.chooser, w);
                return 0;
            }
            if (w == VK_F1) {
                Preview_Command(kPvHelp);
                return 0;
            }
            // A key that is not taken goes on to the default handling, which keeps system keys
            // such as Alt+F4 working.
            if (!Edit_TranslateKey(static_cast<std::uint32_t>(w), l))
                return DefWindowProc(hwnd, m, w, l);
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
            // The keys have been dealt with on key down, so the characters made from them are
            // dropped; the default handling of an unmatched WM_SYSCHAR would beep.
            return 0;
        case WM_LBUTTONDOWN:
            onClick(hwnd, {GET_X_LPARAM(l), GET_Y_LPARAM(l)}, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            onClick(hwnd, {GET_X_LPARAM(l), GET_Y_LPARAM(l)}, true);
            return 0;
        case WM_RBUTTONDOWN:
            Preview_CloseChooser();
            pageMenu(hwnd, {GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            return 0;
        case WM_MOUSEWHEEL:
            return SendMessage(GetParent(hwnd), m, w, l);
        case WM_PALETTECHANGED:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

// --- The frame ----------------------------------------------------------------------------------------

void placeFrameChildren(HWND frame) {
    RECT c{};
    GetClientRect(frame, &c);
    const int w = c.right, h = c.bottom;
    // The page window starts 4 pixels in and ends at w - 16 and h - 16, where the two bars begin.
    // The buttons take the 32 pixels above the corner. The lower limits keep sizes from going
    // negative in a very small frame.
    if (HWND page = GetDlgItem(frame, kPvPageWindow))
        MoveWindow(page, 4, 4, std::max(w - 20, 1), std::max(h - 20, 1), TRUE);
    if (HWND v = GetDlgItem(frame, kVScrollId)) MoveWindow(v, w - kBar, 0, kBar, std::max(h - 47, 0), TRUE);
    if (HWND hb = GetDlgItem(frame, kHScrollId)) MoveWindow(hb, 0, h - kBar, std::max(w - 15, 0), kBar, TRUE);
    if (HWND prev = GetDlgItem(frame, kPvButtonPrev)) MoveWindow(prev, w - 15, h - kBar - 32, 15, 16, TRUE);
    if (HWND next = GetDlgItem(frame, kPvButtonNext)) MoveWindow(next, w - 15, h - kBar - 16, 15, 16, TRUE);
    if (HWND sep = GetDlgItem(frame, kSeparatorId)) MoveWindow(sep, w - 16, h - kBar - 32, 1, 32, TRUE);
}

HWND child(HWND parent, const char* cls, DWORD style, int id) {
    // Children start at 1 by 1 pixel; placeFrameChildren gives them their real place.
    return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 1, 1, parent,
                          ChildIdMenu(id), nullptr, nullptr);
}

// The 1-pixel separator left of the page buttons: a black line.
LRESULT separatorProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        // The fill takes logical units, so the client size in pixels is converted first.
        if (dc) L20_DcFillRect(dc, {0, 0, L20_DcPixToLogW(dc, r.right), L20_DcPixToLogH(dc, r.bottom)}, 0);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

int onFrameCreate(HWND frame) {
    PreviewState& s = state();
    s.frame = frame;
    s.pageWindow = child(frame, kPageClass, 0, kPvPageWindow);
    s.vScroll = child(frame, kScrollBarClass, kScrollBarVertical, kVScrollId);
    s.hScroll = child(frame, kScrollBarClass, 0, kHScrollId);
    HWND prev = child(frame, kMarkButtonClass, 0, kPvButtonPrev);
    HWND next = child(frame, kMarkButtonClass, 0, kPvButtonNext);
    HWND separator = child(frame, "PreviewSeparator", 0, kSeparatorId);
    // One missing child fails the whole frame, so later code can count on the page window and both
    // bars.
    if (!s.pageWindow || !s.vScroll || !s.hScroll || !prev || !next || !separator) return -1;
    const ResModule* module = L20_CurrentResModule();
    HWND buttons[2] = {prev, next};
    for (int i = 0; i < 2; ++i) {
        if (const BitmapRes* b = Res_FindBitmap(module, kPageButtonBitmaps[i]))
            Ui_MarkButtonSetImage(buttons[i], {reinterpret_cast<const std::byte*>(b->png.data()),
                                               b->png.size()});
        Ui_MarkButtonSetNotify(buttons[i], kMsgPageButton);
    }
    setBar(s.vScroll, {});
    setBar(s.hScroll, {});
    g_across = 0;
    placeFrameChildren(frame);
    return 0;
}

void onWheel(WPARAM w) {
    // The high word is signed. Without the cast, turning the wheel towards the user (-120) would
    // read as 65416 and scroll the wrong way.
    const auto delta = static_cast<std::int16_t>(HIWORD(static_cast<std::uint64_t>(w)));
    const WORD keys = LOWORD(static_cast<std::uint64_t>(w));
    PreviewState& s = state();
    if (keys & MK_CONTROL) {
        // Turned away from the user: smaller.
        Preview_SetZoom(s.zoom + (delta > 0 ? -kPreviewZoomStep : kPreviewZoomStep));
        return;
    }
    // With Shift or a mouse button held, the wheel does nothing.
    if (keys & (MK_SHIFT | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) return;
    const int lines = Preview_WheelLines();
    // A negative line count selects one page step per message; otherwise the view takes that many
    // line steps, and at least one. Only the sign of the turn counts, not its size.
    const WORD code = lines < 0 ? (delta > 0 ? SB_PAGEUP : SB_PAGEDOWN)
                                : (delta > 0 ? SB_LINEUP : SB_LINEDOWN);
    const int repeat = lines < 0 ? 1 : std::max(lines, 1);
    for (int i = 0; i < repeat; ++i) scrollVertically(code);
}

LRESULT frameProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_CREATE:
            return onFrameCreate(hwnd);
        case WM_SIZE:
            placeFrameChildren(hwnd);
            // The children are placed first because the bars and the scale are worked out from the
            // page window's new size.
            if (state().pageWindow) {
                Preview_SetupScrollBars();
                Preview_RepaintPages();
            }
            return 0;
        case kMsgPageButton:
            // The button's id is passed on as the command number, so the ids of the page buttons
            // must also be valid preview commands.
            Preview_Command(HIWORD(static_cast<std::uint64_t>(l)));
            return 0;
        case kPvRepaint:
        case kPvRepaintZoom:
            InvalidateRect(state().pageWindow, nullptr, FALSE);
            Preview_WriteStatus(false);
            return 0;
        case WM_VSCROLL:
            Preview_CloseChooser();
            scrollVertically(LOWORD(static_cast<std::uint64_t>(w)));
            return 0;
        case WM_HSCROLL:
            Preview_CloseChooser();
            scrollAcross(LOWORD(static_cast<std::uint64_t>(w)));
            return 0;
        case WM_MOUSEWHEEL:
            onWheel(w);
            return 0;
        case WM_COMMAND:
            // The page buttons' commands go to the dialog.
            return SendMessage(GetParent(hwnd), m, w, l);
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

bool registerClass(const char* name, WNDPROC proc, UINT style, int cursor) {
    WNDCLASS existing;
    // A class that is already registered counts as success, so registering can be repeated for
    // each preview.
    if (GetClassInfo(nullptr, name, &existing)) return true;
    WNDCLASS wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cursor = cursor;
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

}  // namespace

bool Preview_RegisterClasses() {
    return Ui_RegisterScrollClasses() &&
           registerClass(kFrameClass, frameProc, CS_HREDRAW | CS_VREDRAW, IDC_ARROW) &&
           registerClass(kPageClass, pageProc, CS_DBLCLKS, IDC_ARROW) &&
           registerClass("PreviewSeparator", separatorProc, 0, IDC_ARROW);
}

// Sizes and resolution are kept at 1 or more because later code divides by them. Without a valid
// page context the resolution is taken as 96, and without a document the page size keeps its
// defaults.
PreviewView Preview_ViewOf(HWND pageWindow) {
    PreviewView v;
    RECT r{};
    GetClientRect(pageWindow, &r);
    v.widthPx = std::max<int>(r.right, 1);
    v.heightPx = std::max<int>(r.bottom, 1);
    int dpi = 96;
    if (L20_DcIsValid(state().pageDc)) L20_DcGetResolution(state().pageDc, &dpi, nullptr);
    v.dpi = std::max(dpi, 1);
    if (const Document* doc = state().doc) {
        const Extent e = pageExtent(*doc);
        v.pageWidth = std::max(e.width, 1);
        v.pageHeight = std::max(e.height, 1);
    }
    return v;
}

std::int32_t Preview_Pixels(const PreviewView& v, std::int32_t scale, int n) {
    // There are 1800 units to the inch at scale 1000, and the result is cut to a whole number: 5
    // pixels at 96 dpi give 93 units, or 187 at scale 500. The product is formed in 64 bits
    // because 32 would overflow from about 1200 pixels.
    return static_cast<std::int32_t>(std::int64_t{n} * 1800 * 1000 /
                                     (std::int64_t{std::max(v.dpi, 1)} * std::max(scale, 1)));
}

std::int32_t Preview_PitchOf(const PreviewView& v) {
    // Measured at the zoomed scale whichever view is in force, so the answer does not depend on
    // scaleKind.
    const std::int32_t scale = Preview_ScaleFor(state(), v, kScaleZoom);
    return Preview_ZoomPitch(v.pageHeight, Preview_Pixels(v, scale, 10));
}

void Preview_SetupScrollBars() {
    PreviewState& s = state();
    if (!s.pageWindow || !s.doc) return;
    const ViewGeometry g = geometry();
    const PreviewBars bars =
        Preview_BarsFor(s, Preview_CurrentPages(), g.width, g.height, g.view.pageWidth,
                        g.view.pageHeight, 2 * g.gap);
    if (scaleKind(s) == kScaleZoom) {
        // The view returns to the top of the first page; an offset within the page is not kept.
        s.scrollPos = s.firstPage * Preview_ZoomPitch(g.view.pageHeight, 2 * g.gap);
        if (bars.resetHorizontal) g_across = 0;
        // The largest useful position leaves the last stretch filling the window: with a maximum
        // of 19999 and a width of 8000 it is 12000. A page narrower than the window gives 0.
        g_across = std::min<std::int64_t>(g_across, std::max<std::int64_t>(
                                                        bars.horizontal.maximum - g.width + 1, 0));
    } else {
        g_across = 0;
    }
    setBar(s.vScroll, bars.vertical);
    PreviewBar across = bars.horizontal;
    across.position = g_across;
    setBar(s.hScroll, across);
}

void Preview_RepaintPages() {
    PreviewState& s = state();
    // The message is sent, so the window is invalidated and the status written before this
    // returns, while the drawing itself waits for WM_PAINT.
    if (s.frame) SendMessage(s.frame, kPvRepaint, 0, 0);
}

// Moves the current page's frame without repainting the pages. It draws outside paintPages, so it
// sets the origin, scale and clip itself. The old frame is removed in a first pass, so that
// removing it cannot damage the new one, and framedPage is then brought up to date for the next
// move.
void Preview_MoveFrame() {
    PreviewState& s = state();
    if (!s.multiPage || !L20_DcIsValid(s.pageDc)) return;
    const ViewGeometry g = geometry();
    const auto slots = Preview_FitSlots(s, Preview_CurrentPages(), g.width, g.height,
                                        g.view.pageWidth, g.view.pageHeight, g.gap);
    L20_DcSetOrigin(s.pageDc, 0, 0);
    setScale(s.pageDc, g.scale);
    L20_DcClipReset(s.pageDc);
    for (const PreviewSlot& slot : slots) {
        if (slot.page == s.framedPage && slot.page != s.currentPage)
            Preview_FramePage(s.pageDc, slot.x, slot.y, g.view.pageWidth, g.view.pageHeight, 0);
    }
    for (const PreviewSlot& slot : slots)
        if (slot.page == s.currentPage) {
            Preview_FramePage(s.pageDc, slot.x, slot.y, g.view.pageWidth, g.view.pageHeight, 1);
            s.framedPage = slot.page;
        }
}

int Preview_WheelLines() {
    return Ui_WheelScrollLines();
}
