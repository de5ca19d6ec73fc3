// The manuscript-paper view window.
#include "print/manuscript/manuscript_view.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "dialogs/dialog_conventions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/typing.h"
#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/subtext.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/print_output.h"
#include "platform/instance/atom_table.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "print/manuscript/manuscript_layout.h"
#include "print/manuscript/sheet_drawing.h"
#include "print/print_settings.h"

namespace {

constexpr int kTemplate = RES_DIALOG(680);
constexpr int kArea = 170, kStatus = 171;
constexpr int kPrint = 151, kPrinterSetup = 152, kZoomIn = 156, kZoomOut = 157;
constexpr int kFirstSheet = 159, kLastSheet = 160, kShowText = 161, kClose = 163, kHelp = 302;
// The format buttons have consecutive ids; refresh loops over them and command tests for the
// range.
constexpr int kFormat0 = 181, kFormat2 = 183;
constexpr int kLabelPos = 185, kGridColour = 186, kPlacement = 187, kPaper = 188;
constexpr int kPrevSheet = 202, kNextSheet = 203, kNextSheetKey = 201;
constexpr int kPageWindowId = 173;
constexpr int kActPrinterSetup = 251;
constexpr int kZoomStep = 50, kZoomMin = 100, kZoomMax = 350;
constexpr const char* kPageClass = "WgjDisplayWindowClass";
constexpr const char* kHelpKey = "DEVAD_VIEW_HELP";
constexpr int kPageMenu = RES_MENU(419);
// Six consecutive ids for the six zooms, turned into a zoom by the distance from the first: 4001
// is 100, 4003 is 200 and 4006 is 350.
constexpr UINT kMenuZoomFirst = 4001, kMenuZoomLast = 4006;

// The buttons whose tool tips are fixed texts, and the action whose key
// each tip shows.
struct FixedTip {
    int id;
    int text;
    int keyAction;
};
constexpr FixedTip kFixedTips[] = {
    {kPrint, RES_TEXT(5510), 93},        {kPrinterSetup, RES_TEXT(5511), 251},
    {kZoomIn, RES_TEXT(5515), 499},      {kZoomOut, RES_TEXT(5516), 500},
    {kFirstSheet, RES_TEXT(5518), 490},  {kLastSheet, RES_TEXT(5519), 492},
    {kShowText, RES_TEXT(5520), 498},    {kClose, RES_TEXT(5522), 496},
    {kHelp, RES_TEXT(5524), 211},
};

// The page menu's commands: the dialog command each sends and the action
// whose key it shows.
struct MenuCommand {
    UINT id;
    int command;
    int keyAction;
};
constexpr MenuCommand kMenuCommands[] = {
    {4031, kShowText, 498}, {4032, kClose, 496}, {10060, kPrint, 93}, {10080, kPrinterSetup, 251},
};

// The state of the one open view. init starts it afresh and WM_DESTROY clears it, so a null dialog
// means that no view is open.
struct ViewState {
    Document* doc = nullptr;  // the document shown, the current one
    HWND dialog = nullptr;
    HWND page = nullptr;
    std::int32_t scrollY = 0;  // units, above a zoom of 100
    std::int32_t scrollX = 0;
    std::int32_t modeBefore = 0;  // the editing mode, back when the view closes
};
ViewState g_sheetView;
// Kept after the view closes: the same path reopens at the sheet it was left on, another one
// starts at the first sheet.
std::string g_lastPath;  // the document the view showed last

std::string resText(int id) {
    const ResModule* res = L20_CurrentResModule();
    return res ? L20_LoadResString(res, id) : std::string();
}

// "%d" and "%s" of a resource format filled in order; "%%" is a percent.
std::string fillFormat(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A percent sign at the very end has nothing after it and is copied as it is.
        if (format[i] == '%' && i + 1 < format.size()) {
            const char c = format[i + 1];
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
            // A placeholder for which no value is left is copied unchanged: "%d/%d" with the
            // single value "3" gives "3/%d".
            if ((c == 'd' || c == 's') && next < values.size()) {
                out += values[next++];
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// The zoom's scale: the paper fits the view at 100, magnified above.
struct PageScale {
    std::int64_t num = 1, den = 1;
};

// Leaves the context at a scale of 1:1, which it needs for measuring the view; the caller has to
// set the returned scale itself.
PageScale fittingScale(HDC dc, int widthPx, int heightPx, std::int32_t paperW,
                       std::int32_t paperH) {
    L20_DcSetScale(dc, 1, 1, 1, 1);
    // Ten pixels less leave a margin of five on either side, and the lower bound of 1 keeps a tiny
    // window from giving a zero or negative size.
    const std::int32_t viewW = L20_DcPixToLogW(dc, std::max(widthPx - 10, 1));
    const std::int32_t viewH = L20_DcPixToLogH(dc, std::max(heightPx - 10, 1));
    // Comparing the cross products in 64 bits avoids fractions and overflow. A view of 500 x 800
    // units and a paper of 1000 x 2000 compare 1000000 with 800000, so the height decides and the
    // scale is 800 / 2000.
    PageScale s;
    // The smaller of viewW / paperW and viewH / paperH.
    if (std::int64_t{viewW} * paperH < std::int64_t{viewH} * paperW) {
        s.num = viewW;
        // A paper size of 0 must not become a zero denominator.
        s.den = std::max(paperW, 1);
    } else {
        s.num = viewH;
        s.den = std::max(paperH, 1);
    }
    // The zoom is a percentage on top of the fit: 800 / 2000 at a zoom of 150 becomes 120000 /
    // 200000, so 0.6 in place of 0.4.
    s.num *= Wgj_ViewOptions().zoom;
    s.den *= 100;
    return s;
}

// Paints in two scales: the background at 1:1, then the shadow, the paper and the sheet in paper
// units. The order matters, since each step paints over the one before.
void paintPage(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        RECT client{};
        GetClientRect(hwnd, &client);
        std::int32_t paperW = 0, paperH = 0;
        Wgj_PaperExtent(&paperW, &paperH);
        L20_DcSetScale(dc, 1, 1, 1, 1);
        L20_DcFillRect(dc,
                       {0, 0, L20_DcPixToLogW(dc, client.right), L20_DcPixToLogH(dc, client.bottom)},
                       GetSysColor(COLOR_BTNFACE));
        const PageScale s = fittingScale(dc, client.right, client.bottom, paperW, paperH);
        L20_DcSetScale(dc, static_cast<int>(s.num), static_cast<int>(s.den), static_cast<int>(s.num),
                       static_cast<int>(s.den));
        L20_DcSetOrigin(dc, 0, 0);
        // The view and the margin are converted anew because the scale has changed since the
        // background was filled.
        const std::int32_t viewW = L20_DcPixToLogW(dc, client.right);
        const std::int32_t viewH = L20_DcPixToLogH(dc, client.bottom);
        const std::int32_t inset = L20_DcPixToLogW(dc, 5);
        // Centred where the paper is smaller than the view, else 5 pixels in.
        const std::int32_t x = paperW < viewW ? (viewW - paperW) / 2 : inset - g_sheetView.scrollX;
        // Each direction is judged by itself, so a scroll offset has no effect in a direction in
        // which the paper fits.
        const std::int32_t y = paperH < viewH ? (viewH - paperH) / 2 : inset - g_sheetView.scrollY;
        // The shadow is two strips, 100 units thick and shifted by 100, along the bottom and right
        // edges.
        L20_DcFillRect(dc, {x + 100, y + paperH, paperW, 100}, 0x000000);
        L20_DcFillRect(dc, {x + paperW, y + 100, 100, paperH}, 0x000000);
        L20_DcSetPen(dc, DcPenStyle::Solid, 0, 0x000000);
        L20_DcSetBrush(dc, 0xFFFFFF);
        L20_DcRectangle(dc, {x, y, paperW, paperH});
        // The sheet's painter does not stop at the paper's edge, for example with long texts on a
        // note sheet; the clip keeps them off the shadow and the background.
        L20_DcClipPush(dc, {x, y, paperW, paperH});
        Wgj_DrawSheet(*g_sheetView.doc, dc, x, y, paperW, paperH, Wgj_CurrentSheet());
        L20_DcClipPop(dc);
    }
    EndPaint(hwnd, &ps);
}

// No erasing is asked for, as paintPage fills the whole client area. The page window is null until
// init has made it.
void redrawPage() {
    if (g_sheetView.page) InvalidateRect(g_sheetView.page, nullptr, FALSE);
}

// Changes the state only; the callers follow it with refresh to show the new zoom. Values out of
// range are clamped, so stepping up from 350 stays at 350 and returns early.
void setZoom(int zoom) {
    WgjViewOptions& o = Wgj_ViewOptions();
    const int clamped = std::clamp(zoom, kZoomMin, kZoomMax);
    if (clamped == o.zoom) return;
    o.zoom = clamped;
    // At 100 the whole paper is in view, and an offset left over would reappear at the next
    // magnification.
    if (o.zoom == kZoomMin) g_sheetView.scrollX = g_sheetView.scrollY = 0;
}

void refresh(HWND d);

// A sheet out of range is ignored, so callers can pass the current sheet plus or minus one without
// testing. A new sheet starts at its top but keeps the sideways offset.
void showSheet(HWND d, std::int32_t sheet) {
    if (sheet < 0 || sheet > Wgj_LastSheetIndex()) return;
    Wgj_SetCurrentSheet(sheet);
    g_sheetView.scrollY = 0;
    refresh(d);
}

// Scrolling at a zoom above 100 moves over the sheet; at 100 (or past the
// sheet's edge) it steps sheets.
void scrollBy(HWND d, std::int32_t units) {
    // Only the sign of the distance counts here: an arrow key's 375 and a wheel's 1125 both move
    // by one sheet.
    if (Wgj_ViewOptions().zoom == kZoomMin) {
        showSheet(d, Wgj_CurrentSheet() + (units > 0 ? 1 : -1));
        return;
    }
    std::int32_t paperW = 0, paperH = 0;
    Wgj_PaperExtent(&paperW, &paperH);
    // Above 100 the offset is held between 0 and the paper's height, and the current sheet stays
    // the same.
    g_sheetView.scrollY = std::clamp(g_sheetView.scrollY + units, 0, paperH);
    refresh(d);
}

void scrollAcross(HWND d, std::int32_t units) {
    // At 100 the full width is visible, and unlike scrollBy there is no sheet to step to sideways.
    if (Wgj_ViewOptions().zoom == kZoomMin) return;
    std::int32_t paperW = 0, paperH = 0;
    Wgj_PaperExtent(&paperW, &paperH);
    g_sheetView.scrollX = std::clamp(g_sheetView.scrollX + units, 0, paperW);
    refresh(d);
}

void showKeys(HMENU menu) {
    for (const MenuCommand& c : kMenuCommands) {
        std::string key;
        // An action without a key leaves its menu item as the resource has it.
        if (Key_ActionKeyText(c.keyAction, &key) && !key.empty())
            Ui_SetMenuItemShortcut(menu, c.id, MF_BYCOMMAND, key);
    }
}

// The page window's menu: the zoom steps, with the one in force checked,
// and the commands of the dialog it stands for.
void pageMenu(HWND hwnd, POINT p) {
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), kPageMenu);
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu) DestroyMenu(menu);
        return;
    }
    // The items are checked by position, which relies on the submenu listing the zooms in steps of
    // 50 from 100: a zoom of 200 checks position 2.
    if (HMENU zoom = GetSubMenu(popup, 0))
        CheckMenuItem(zoom, static_cast<UINT>((Wgj_ViewOptions().zoom - kZoomMin) / kZoomStep),
                      MF_BYPOSITION | MF_CHECKED);
    showKeys(popup);
    POINT screen = p;
    ClientToScreen(hwnd, &screen);
    // TPM_RETURNCMD hands the choice back here and posts no WM_COMMAND. A dismissed menu gives 0,
    // which matches none of the ids below.
    const UINT chosen =
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd, nullptr);
    // This destroys the popup and its zoom submenu too; from here on only the chosen number is
    // used.
    DestroyMenu(menu);
    HWND d = GetParent(hwnd);
    if (chosen >= kMenuZoomFirst && chosen <= kMenuZoomLast) {
        setZoom(kZoomMin + kZoomStep * static_cast<int>(chosen - kMenuZoomFirst));
        refresh(d);
        return;
    }
    // Closing, printing and showing the text end the view from inside this call, so nothing after
    // it may use the window or g_sheetView.
    for (const MenuCommand& c : kMenuCommands)
        if (c.id == chosen) SendMessage(d, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
}

// Turns the page window's keys and mouse into actions of the parent dialog. The sheet, help and
// close keys go as WM_COMMAND and so take the same path as the buttons; zooming and scrolling are
// called directly.
LRESULT pageProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_PAINT:
            paintPage(hwnd);
            return 0;
        // Reports the background as erased, since paintPage covers all of it; erasing first would
        // flicker.
        case WM_ERASEBKGND:
            return 1;
        // The keys below arrive only while this window has the focus, which a click on a button
        // may have taken away.
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            return 0;
        case WM_RBUTTONDOWN:
            SetFocus(hwnd);
            pageMenu(hwnd, {GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            return 0;
        case WM_GETDLGCODE:
            // Every key is the view's, Tab and Escape included.
            return DLGC_WANTALLKEYS;
        // Typed characters end here. WM_SYSCHAR would otherwise reach DefWindowProc, which looks
        // for a menu mnemonic.
        case WM_CHAR:
        case WM_SYSCHAR:
            return 0;
        case WM_MOUSEWHEEL: {
            // The distance is a signed 16-bit value in the high word: a notch towards the user
            // arrives as 65416 and has to be read as -120.
            const int delta = static_cast<std::int16_t>(HIWORD(static_cast<std::uint64_t>(w)));
            HWND d = GetParent(hwnd);
            if (LOWORD(static_cast<std::uint64_t>(w)) & MK_CONTROL) {
                setZoom(Wgj_ViewOptions().zoom + (delta > 0 ? kZoomStep : -kZoomStep));
                refresh(d);
            } else {
                // Turning away from the user moves up. One message scrolls three arrow steps, 1125
                // units, however large its delta is; at a zoom of 100 it moves one sheet.
                scrollBy(d, delta > 0 ? -375 * 3 : 375 * 3);
            }
            return 0;
        }
        case WM_KEYDOWN: {
            HWND d = GetParent(hwnd);
            switch (w) {
                case VK_NEXT:
                    SendMessage(d, WM_COMMAND, kNextSheet, 0);
                    return 0;
                case VK_PRIOR:
                    SendMessage(d, WM_COMMAND, kPrevSheet, 0);
                    return 0;
                case VK_HOME:
                    SendMessage(d, WM_COMMAND, kFirstSheet, 0);
                    return 0;
                case VK_END:
                    SendMessage(d, WM_COMMAND, kLastSheet, 0);
                    return 0;
                case VK_DOWN:
                    scrollBy(d, 375);
                    return 0;
                case VK_UP:
                    scrollBy(d, -375);
                    return 0;
                case VK_LEFT:
                case VK_RIGHT:
                    scrollAcross(d, w == VK_LEFT ? -375 : 375);
                    return 0;
                case VK_F1:
                    SendMessage(d, WM_COMMAND, kHelp, 0);
                    return 0;
                case VK_ESCAPE:
                    SendMessage(d, WM_COMMAND, kClose, 0);
                    return 0;
                default:
                    break;
            }
            // Only keys without a case of their own get here.
            [[fallthrough]];
        }
        case WM_SYSKEYDOWN:
            // Other keys are the editor's, so that shortcut keys reach
            // their actions.
            if (Edit_TranslateKey(static_cast<std::uint32_t>(w), l)) return 0;
            // What the editor does not take goes on to DefWindowProc, so system keys keep their
            // usual meaning.
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, m, w, l);
}

void enableButtons(HWND d) {
    const WgjViewOptions& o = Wgj_ViewOptions();
    dlg::enable(d, kZoomIn, o.zoom < kZoomMax);
    dlg::enable(d, kZoomOut, o.zoom > kZoomMin);
    // Format 2 offers no choice of paper. Placement matters only where the paper differs from the
    // format's standard one, since otherwise both placements centre on the same size.
    dlg::enable(d, kPaper, Wgj_FormatIndex() != 2);
    dlg::enable(d, kPlacement, Wgj_FormatIndex() != 2 && !Wgj_OnStandardPaper());
    dlg::enable(d, kFirstSheet, Wgj_CurrentSheet() > 0);
    dlg::enable(d, kPrevSheet, Wgj_CurrentSheet() > 0);
    dlg::enable(d, kNextSheet, Wgj_CurrentSheet() < Wgj_LastSheetIndex());
    dlg::enable(d, kLastSheet, Wgj_CurrentSheet() < Wgj_LastSheetIndex());
}

// Brings the status line, the buttons and the page in line with the view's state. Anything that
// changes the sheet, zoom, format, paper or options has to call it afterwards, as the setters do
// not repaint.
void refresh(HWND d) {
    SetDlgItemText(d, kStatus, Wgj_StatusText().c_str());
    for (int c = kFormat0; c <= kFormat2; ++c)
        dlg::check(d, c, c == kWgjFormats[static_cast<std::size_t>(Wgj_FormatIndex())].control);
    enableButtons(d);
    redrawPage();
}

// Over the work area of the screen that holds the document window.
void placeDialog(HWND d) {
    // A dialog without a parent takes the screen of the active window.
    const RECT area = Ui_WorkAreaAt(GetParent(d) ? GetParent(d) : GetActiveWindow());
    const int areaW = area.right - area.left, areaH = area.bottom - area.top;
    MoveWindow(d, area.left, area.top, areaW, areaH, TRUE);
    // The frame (caption, borders) comes around the size given: take it off.
    RECT outer{};
    // Shows whether the layer took the size as that of the client area. If a width of 1920 comes
    // back as 1936, extraW is 16 and the second move asks for 1904.
    GetWindowRect(d, &outer);
    const int extraW = std::max(static_cast<int>(outer.right - outer.left) - areaW, 0);
    int extraH = std::max(static_cast<int>(outer.bottom - outer.top) - areaH, 0);
    // A window layer whose rectangles leave the caption out still has one.
    if (extraH == 0) extraH = GetSystemMetrics(SM_CYCAPTION) + 2;
    if (extraW || extraH) MoveWindow(d, area.left, area.top, areaW - extraW, areaH - extraH, TRUE);
}

// Keeps the top of the area control from the template, so the buttons above it stay where they
// are, and stretches the rest over the client area. The status line gets the last 24 pixels.
void layoutChildren(HWND d) {
    RECT client{};
    GetClientRect(d, &client);
    RECT frame{};
    HWND areaCtl = GetDlgItem(d, kArea);
    if (areaCtl) {
        GetWindowRect(areaCtl, &frame);
        // GetWindowRect answers in screen coordinates, while MoveWindow places a child in those of
        // its parent.
        POINT topLeft{frame.left, frame.top};
        ScreenToClient(d, &topLeft);
        frame.top = topLeft.y;
    }
    const int statusHeight = 24;
    const int top = frame.top;
    if (areaCtl) MoveWindow(areaCtl, 0, top, client.right, client.bottom - top - statusHeight, TRUE);
    if (HWND status = GetDlgItem(d, kStatus))
        MoveWindow(status, 4, client.bottom - statusHeight + 4, client.right - 8, statusHeight - 6,
                   TRUE);
    // The page lies two pixels inside the area control. With a client of 800 x 600 and a top of
    // 40, the control is 800 x 536 and the page 796 x 532 at (2, 42). A WM_SIZE before init finds
    // no page yet.
    if (g_sheetView.page)
        MoveWindow(g_sheetView.page, 2, top + 2, client.right - 4, client.bottom - top - statusHeight - 4,
                   TRUE);
}

bool makePageWindow(HWND d) {
    WNDCLASS wc;
    wc.lpfnWndProc = pageProc;
    wc.lpszClassName = kPageClass;
    // The result is not looked at, as the class may be registered from an earlier opening; whether
    // the window can be created decides.
    RegisterClass(&wc);
    g_sheetView.page = CreateWindow(kPageClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, d,
                               ChildIdMenu(kPageWindowId), nullptr, nullptr);
    return g_sheetView.page != nullptr;
}

// Prepares the view in a fixed order: state, layout, page window, placing, first refresh, then
// mode and focus. On false the caller ends the dialog through finish, which relies on the document
// and mode stored at the start.
bool init(HWND d, Document& doc) {
    g_sheetView = ViewState{};
    g_sheetView.doc = &doc;
    g_sheetView.dialog = d;
    // Has to be read before anything can fail and before the mode is set to 3 below, because
    // finish puts this value back.
    g_sheetView.modeBefore = doc.edit.mode;
    const std::string path = doc.info.path;
    if (path != g_lastPath) {
        g_lastPath = path;
        Wgj_SetCurrentSheet(0);
        Wgj_SelectPaper();
    }
    // The layout comes first, so that the visible page window has sheets to draw from its first
    // paint on.
    if (!Wgj_LayoutPages(doc) || !makePageWindow(d)) return false;
    // The document may have become shorter since the view was last open: a remembered index of 7
    // with three sheets now becomes 2.
    Wgj_SetCurrentSheet(std::min(Wgj_CurrentSheet(), Wgj_LastSheetIndex()));
    SetWindowText(d, (resText(RES_TEXT(6330)) + " - " + path).c_str());
    placeDialog(d);
    layoutChildren(d);
    refresh(d);
    // The preview's mode: the keys of the page window are the preview's.
    Block_SetMarkMode(3);
    SetFocus(g_sheetView.page);
    L20_SetActiveModeless(d);
    return true;
}

// The way out for every command that ends the view and for a failed init. It reads the document
// and the old mode from g_sheetView, so it has to do so before WM_DESTROY clears them.
void finish(HWND d, int result) {
    Wgj_FreeAll(g_sheetView.doc);
    Block_SetMarkMode(g_sheetView.modeBefore);
    L20_ClearActiveModeless(d);
    L20_EndDialog(d, result);
}

// Steps the label round the frame: 0 above right, 1 below right, 17 below left, 16 above left,
// then 0 again. Bit 0 means below and values from 16 mean left, as drawFrameAndLabel reads them.
// An unlisted value starts again at 0.
void cycleLabelPosition() {
    int& pos = Wgj_ViewOptions().labelPos;
    constexpr int order[] = {0, 1, 17, 16};
    const auto at = std::find(std::begin(order), std::end(order), pos);
    pos = at == std::end(order) || at + 1 == std::end(order) ? order[0] : *(at + 1);
}

// The values are colour indexes for Paint_ColorToRGB. They go 4, 2, 1, 0 and back to 4, which also
// replaces a value not in the list.
void cycleGridColour() {
    int& c = Wgj_ViewOptions().gridColour;
    constexpr int order[] = {4, 2, 1, 0};
    const auto at = std::find(std::begin(order), std::end(order), c);
    c = at == std::end(order) || at + 1 == std::end(order) ? order[0] : *(at + 1);
}

// Returns 1 for a command it handled and 0 for an id it does not know.
LRESULT command(HWND d, int id) {
    switch (id) {
        case IDCANCEL:
        case kClose:
            finish(d, 0);
            return 1;
        case kPrint:
            // Nothing is printed here: the view ends with this answer, and Wgj_ViewRun passes it
            // on to its caller.
            finish(d, kWgjViewPrint);
            return 1;
        case kShowText: {
            const std::int32_t sheet = Wgj_CurrentSheet();
            // The caret has to be placed before finish, which frees the sheets this call looks up.
            Wgj_ShowSheetText(*g_sheetView.doc, sheet);
            finish(d, 0);
            return 1;
        }
        case kPrinterSetup:
            Cmd_Execute(kActPrinterSetup, 15, nullptr, 0);
            // The status line names the printer's paper, which the setup may have changed.
            refresh(d);
            return 1;
        case kZoomIn:
        case kZoomOut:
            setZoom(Wgj_ViewOptions().zoom + (id == kZoomIn ? kZoomStep : -kZoomStep));
            refresh(d);
            return 1;
        case kFirstSheet:
            showSheet(d, 0);
            return 1;
        case kLastSheet:
            showSheet(d, Wgj_LastSheetIndex());
            return 1;
        case kNextSheet:
        case kNextSheetKey:
            showSheet(d, Wgj_CurrentSheet() + 1);
            return 1;
        case kPrevSheet:
            showSheet(d, Wgj_CurrentSheet() - 1);
            return 1;
        case kLabelPos:
            cycleLabelPosition();
            refresh(d);
            return 1;
        case kGridColour:
            cycleGridColour();
            refresh(d);
            return 1;
        case kPlacement:
            // Flips between 0, centred on the format's standard paper, and 1, centred on the
            // actual paper.
            Wgj_ViewOptions().placement ^= 1;
            refresh(d);
            return 1;
        case kPaper:
            if (Wgj_TogglePaper()) refresh(d);
            return 1;
        case kHelp:
            Dlg_ShowHelp(d, kHelpKey);
            return 1;
        default:
            if (id >= kFormat0 && id <= kFormat2) {
                if (Wgj_SelectFormat(*g_sheetView.doc, id)) {
                    // Without sheets there is nothing left to show, so the view closes.
                    if (Wgj_Sheets().empty()) {
                        finish(d, 0);
                        return 1;
                    }
                    // The old offsets were measured on the paper of the previous format.
                    g_sheetView.scrollX = g_sheetView.scrollY = 0;
                }
                // Done even when the selection changed nothing, so that the checked button matches
                // the format in force again.
                refresh(d);
                return 1;
            }
            return 0;
    }
}

// The text number of a tool tip that follows the view's state.
int stateTooltipText(int id) {
    const WgjViewOptions& o = Wgj_ViewOptions();
    const int format = Wgj_FormatIndex();
    switch (id) {
        case 181:
        case 182:
        case 183:
            // The format tips are numbered like the buttons: 182 gives text 6341.
            return RES_TEXT(6340) + (id - 181);
        case kLabelPos:
            // Position 0 and unlisted values share the last text; the grid colour below does the
            // same with 4.
            return o.labelPos == 1 ? RES_TEXT(6355) : o.labelPos == 17 ? RES_TEXT(6356)
                 : o.labelPos == 16 ? RES_TEXT(6357) : RES_TEXT(6354);
        case kGridColour:
            return o.gridColour == 2 ? RES_TEXT(6345) : o.gridColour == 1 ? RES_TEXT(6346)
                 : o.gridColour == 0 ? RES_TEXT(6347) : RES_TEXT(6344);
        case kPlacement:
            return o.placement ? RES_TEXT(6348) : RES_TEXT(6349);
        case kPaper:
            // Format 2 comes first because its text does not depend on the paper; A4 then has one
            // text for format 1 and another for format 0.
            if (format == 2) return RES_TEXT(6351);
            if (Wgj_PaperKind() == kWgjPaperA4) return format == 1 ? RES_TEXT(6352) : RES_TEXT(6353);
            return RES_TEXT(6350);
        default:
            return 0;
    }
}

// A button's tool tip: its text, and the key of its action after a tab.
std::string tooltipOf(int id) {
    for (const FixedTip& t : kFixedTips) {
        if (t.id != id) continue;
        std::string text = resText(t.text);
        std::string key;
        if (Key_ActionKeyText(t.keyAction, &key) && !key.empty()) text += "\t" + key;
        return text;
    }
    // Ids outside the fixed table follow the view's state and show no key; 0 means no tip.
    const int text = stateTooltipText(id);
    return text ? resText(text) : std::string();
}

LRESULT viewProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            // The parameter is the document pointer that Wgj_ViewRun gave to Dlg_RunModal.
            if (!init(d, *reinterpret_cast<Document*>(l))) finish(d, 0);
            // By the convention of WM_INITDIALOG, 0 leaves the focus where init has put it, on the
            // page window.
            return 0;
        case WM_SIZE:
            layoutChildren(d);
            return 0;
        case WM_COMMAND:
            return command(d, LOWORD(static_cast<std::uint64_t>(w)));
        case kDlgContextHelpKey:
            return Dlg_AnswerContextHelp(w, l, "JWDW_CHELP_WGJVIEW");
        case kDlgTooltipRequest: {
            // Only while the view is the active window.
            if (GetActiveWindow() != d) return 0;
            const std::string text = tooltipOf(static_cast<int>(w));
            // The answer is a number, so the text travels as a global atom; 0 stands for no tip.
            return text.empty() ? 0 : static_cast<LRESULT>(L20_GlobalAddAtom(text));
        }
        case WM_DESTROY:
            // From here on Wgj_ViewCommand finds no dialog and answers false.
            g_sheetView = ViewState{};
            return 0;
        default:
            return 0;
    }
}

std::string printerPaper() {
    const std::string printer = Print_Text(Print_DefaultSettings().printer);
    // Falls back in steps: a fixed text without a printer, the printer's name when its paper is
    // unknown, otherwise the size in millimetres.
    if (printer.empty()) return resText(RES_TEXT(5987));
    std::int32_t w = 0, h = 0;
    // Adding 9000, half the divisor, rounds to the nearest millimetre: 14882 units give 210.
    if (L20_PrinterPaper(printer, &w, &h) != -1 && w > 0 && h > 0)
        return std::to_string((w * 254 + 9000) / 18000) + " x " +
               std::to_string((h * 254 + 9000) / 18000) + " mm";
    return printer;
}

}  // namespace

// The values fill the format's placeholders strictly in this order, so the resource text has to
// name them in the same one. Sheets count from 1 here but from 0 inside, and the paper names are
// numbered by paper kind.
std::string Wgj_StatusText() {
    return fillFormat(resText(RES_TEXT(6331)),
                      {std::to_string(Wgj_CurrentSheet() + 1),
                       std::to_string(Wgj_Sheets().size()),
                       resText(RES_TEXT(5240) + Wgj_PaperKind()), printerPaper(),
                       std::to_string(Wgj_Format().cells), std::to_string(Wgj_ViewOptions().zoom)});
}

int Wgj_ShowSheetText(Document& doc, std::int32_t sheet) {
    // Has to come before the indexing, which does not check the range.
    if (!Wgj_FindSheet(sheet)) return 0;
    const WgjSheet& s = Wgj_Sheets()[static_cast<std::size_t>(sheet)];
    Doc_SubEditLeave(0);
    // On a note sheet the slots hold groups of notes or boxes and no text rows, so the caret goes
    // to the start of the body.
    if (s.kind == WgjSheetKind::kText && s.used > 0 && s.slots[0].para)
        Caret_DoSetPos(s.slots[0].para, s.slots[0].index);
    else
        Caret_DoSetPos(doc.info.body, 0);
    return 1;
}

bool Wgj_ViewCommand(int command) {
    // The handle alone is not enough: IsWindow also rules out a window that no longer exists.
    if (!g_sheetView.dialog || !IsWindow(g_sheetView.dialog)) return false;
    SendMessage(g_sheetView.dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
    return true;
}

int Wgj_ViewRun(Document& doc) {
    Field_ClearEditFlags();
    const int answer = Dlg_RunModal(kTemplate, nullptr, &viewProc, &doc);
    Field_RestoreGuides();
    // finish has normally freed the sheets already; this covers a dialog that ended without it.
    Wgj_FreeAll(&doc);
    // Any other answer, a failure to open the dialog included, counts as closed.
    return answer == kWgjViewPrint ? kWgjViewPrint : 0;
}
