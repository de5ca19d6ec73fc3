/*
 * Runs the slide show inside one modal dialog: a full-screen host holds a child window that paints
 * the pages and takes the keys and the mouse. Slide_StartCmd keeps the state in a Show on its own
 * stack and points g_show at it while the dialog runs. Paging by key, click, bar or menu meets in
 * onKey and goToSlide, which picks a slide and asks for a repaint, or steps into the next linked
 * document. A document is prepared for printing before its slides are painted, and finished before
 * the next is opened or when the window goes.
 */
#include "print/slides/slide_show.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "files/native/passwords.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/line_paint.h"
#include "layout/text/pagination.h"
#include "layout/text/paint_colors.h"
#include "layout/text/view_redraw.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "model/view_link.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/picture_temp.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/window.h"
#include "print/linked_chain.h"
#include "print/page_images.h"
#include "print/print_job.h"

namespace {

constexpr int kHostTemplate = RES_DIALOG(545);
constexpr int kShowMenu = RES_MENU(416);
constexpr int kBarBitmap = RES_BITMAP(157);
constexpr const char* kShowClass = "JWDWPresentClass";
constexpr int kShowId = 100;
constexpr int kCursorBar = 117, kCursorShow = 129, kCursorPen = 130;
constexpr int kBarInset = 10;     // pixels from the window's left and bottom edges
constexpr int kMoveToShow = 50;   // pixels the mouse moves to bring the bar back
constexpr int kPenColourMenu = 7;  // the pop-up's sub-menu of pen colours
// The lightness from which white text cannot be read.
constexpr int kLightFrom = 128;

// Menu commands.
enum : UINT {
    // The colour commands must stay consecutive: openMenu subtracts kCmdFirstColour to get the
    // colour number, so 3024 picks colour 3, and the eight commands give the 0..7 that makePen
    // allows.
    kCmdNext = 3001,
    kCmdPrev = 3002,
    kCmdFirst = 3003,
    kCmdLast = 3004,
    kCmdPen = 3011,
    kCmdErase = 3012,
    kCmdFirstColour = 3021,
    kCmdLastColour = 3028,
    kCmdEnd = 3031,
};

// The show while it runs.
struct Show {
    HWND host = nullptr;
    HWND window = nullptr;
    // Made in onCreate and kept until onDestroy frees it; slides, bar and strokes are all drawn
    // through it.
    HDC dc = nullptr;
    std::int32_t slide = 0;
    std::int32_t penColour = 0;
    std::int32_t penWidthPx = 1;
    DcImage* bar = nullptr;
    RECT barRect{};
    bool penMode = false;
    // Set by a stroke, cleared by Erase or a change of slide. It decides whether the menu offers
    // Erase; the strokes themselves are not recorded anywhere.
    bool drawn = false;
    bool barShown = false;
    bool drawing = false;
    bool menuOpen = false;
    bool clickEndsMenu = false;  // the button was down while the menu opened
    POINT mouse{};
    POINT last{};  // the stroke's last point
    bool pointerHidden = false;
    int linked = 0;  // linked documents read in for the show
    // The document shown (the one the show began with, or a linked one read
    // in after it): the current document while the show runs.
    Document* doc = nullptr;
    // The documents shown so far: a chain that comes back to one of them
    // ends there, as printing and the preview end it.
    std::vector<std::string> shownPaths;
    // Background pictures met in the show: light or not.
    std::map<std::string, bool> lightPictures;
};
// Null outside a run. The pointer helpers and repaint check it, but drawSlide, strokeTo, onKey and
// the like use it unchecked, so they may be called only while it is set.
Show* g_show = nullptr;

// --- The pointer -------------------------------------------------------------------------------

void hidePointer() {
    // ShowCursor keeps a count, not a switch. The flag lets each hide be matched by exactly one
    // show; two hides in a row would otherwise leave the pointer invisible after a single show.
    if (!g_show || g_show->pointerHidden) return;
    ShowCursor(FALSE);
    g_show->pointerHidden = true;
}

void showPointer() {
    if (!g_show || !g_show->pointerHidden) return;
    ShowCursor(TRUE);
    g_show->pointerHidden = false;
}

// --- Drawing -------------------------------------------------------------------------------------

struct PageExtent {
    std::int32_t width = 0, height = 0;
};

// The set-up stores the sheet upright, so landscape swaps the sides: a width of 12000 and a length
// of 16000 give an extent of 16000 by 12000.
PageExtent pageExtent(const Document& doc) {
    const PageSetup& ps = doc.info.pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    return {landscape ? ps[kPsLength] : ps[kPsWidth], landscape ? ps[kPsWidth] : ps[kPsLength]};
}

RECT clientOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

void drawBar() {
    Show& s = *g_show;
    if (!s.barShown || !s.bar) return;
    L20_DcSetScale(s.dc, 1, 1, 1, 1);
    L20_DcSetOrigin(s.dc, 0, 0);
    const RECT& b = s.barRect;
    L20_DcDrawImage(s.dc, s.bar,
                    {L20_DcPixToLogX(s.dc, b.left), L20_DcPixToLogY(s.dc, b.top),
                     L20_DcPixToLogW(s.dc, b.right - b.left), L20_DcPixToLogH(s.dc, b.bottom - b.top)});
}

// How light a colour (0x00BBGGRR, or a picture's 0x00RRGGBB, the same
// weights either way round for this purpose) looks, 0..255.
int lightnessOf(std::uint32_t c) {
    const int a = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
              b = static_cast<int>((c >> 16) & 0xFF);
    // The weights add up to 10, so white gives 2550 / 10 = 255. Full green alone gives 153 and
    // counts as light, while a full lowest byte alone gives 76 and counts as dark.
    return (a * 3 + g * 6 + b) / 10;
}

// Whether a picture file is light on the whole (its mean); a running show
// keeps the answer, as every slide asks again.
bool pictureIsLight(const std::string& file) {
    // Outside a show the answer goes into this local map and is lost on return, so callers there
    // have the file read again each time.
    std::map<std::string, bool> none;
    std::map<std::string, bool>& seen = g_show ? g_show->lightPictures : none;
    if (const auto at = seen.find(file); at != seen.end()) return at->second;
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    bool light = false;
    {
        ErrorScope quiet;
        if (Dc_ReadPictureFile(file, &pixels, &w, &h) && !pixels.empty()) {
            std::int64_t sum = 0;
            for (const std::uint32_t p : pixels) sum += lightnessOf(p);
            light = sum / static_cast<std::int64_t>(pixels.size()) >= kLightFrom;
        }
    }
    // A file that cannot be read is remembered too, as not light, so it is tried only once in a
    // show and leaves light text on.
    seen.emplace(file, light);
    return light;
}

// Whether the page's own background, drawn behind its text, is light: a
// colour, or a picture over the text, the paper or tiled over it.
bool pageBackgroundIsLight(std::int32_t slide) {
    if (!PageBg_Any() || Paint_BackgroundSuppressed(slide)) return false;
    const PageBackground bg = PageBg_Current();
    // A colour settles the matter before any picture is considered. A picture counts only when the
    // print settings have backgrounds drawn and it is not placed at a position.
    if (bg.hasColour()) return lightnessOf(static_cast<std::uint32_t>(bg.colour)) >= kLightFrom;
    const bool picturesDrawn = (Print_DefaultSettings().objectBits & kObjBackground) != 0;
    if (!bg.hasPicture() || !picturesDrawn || bg.placement == kBgAtPosition) return false;
    const std::string file = PageBg_PictureFile(bg);
    return !file.empty() && pictureIsLight(file);
}

}  // namespace

// Only the light-text setting comes from `doc`; the page background is looked up by slide number
// alone, so `doc` should be the current document.
bool Slide_LightTextOn(const Document& doc, std::int32_t slide) {
    if (!Slide_Get(doc).lightText) return false;
    return !pageBackgroundIsLight(slide);
}

namespace {

// The background, then the slide scaled to fit the window and centred.
void drawSlide() {
    Show& s = *g_show;
    if (!s.doc || !L20_DcIsValid(s.dc)) return;
    // Light text is for the show's own background: on a light page
    // background text in the automatic colour stays dark.
    Paint_SetPaperMode(Slide_LightTextOn(*s.doc, s.slide) ? 1 : 0);
    const OutputGridOff gridOff;
    L20_DcBegin(s.dc);
    L20_DcClipReset(s.dc);
    Slide_DrawBackground(s.dc, s.window, Slide_Get(*s.doc), s.doc->info.path);
    const PageExtent page = pageExtent(*s.doc);
    const RECT client = clientOf(s.window);
    // Slide_DrawBackground leaves its own scale on the context. It must go back to one to one
    // before the window is measured, or the fit below would be worked out in the wrong units.
    L20_DcSetScale(s.dc, 1, 1, 1, 1);
    L20_DcSetOrigin(s.dc, 0, 0);
    const std::int64_t vw = L20_DcPixToLogW(s.dc, client.right);
    const std::int64_t vh = L20_DcPixToLogH(s.dc, client.bottom);
    if (page.width > 0 && page.height > 0 && vw > 0 && vh > 0) {
        // The scale is in thousandths and the tighter side decides. A 12000 by 16000 page in a
        // 16000 by 9000 view gives min(1333, 562) = 562; the view is then 28469 by 16014 page
        // units, so the page starts at x 8234, y 7. Rounding down keeps the page inside the
        // window, and the floor of 1 keeps the divisions below from dividing by zero.
        const std::int64_t scale =
            std::max<std::int64_t>(std::min(vw * 1000 / page.width, vh * 1000 / page.height), 1);
        L20_DcSetScale(s.dc, static_cast<int>(scale), 1000, static_cast<int>(scale), 1000);
        const std::int64_t viewW = vw * 1000 / scale, viewH = vh * 1000 / scale;
        const auto x = static_cast<std::int32_t>(viewW > page.width ? (viewW - page.width) / 2 : 0);
        const auto y =
            static_cast<std::int32_t>(viewH > page.height ? (viewH - page.height) / 2 : 0);
        L20_DcClipPush(s.dc, {x, y, page.width, page.height});
        HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        Print_RenderPageTo(*s.doc, s.dc, x, y, s.slide, 0);
        SetCursor(before);
        L20_DcClipPop(s.dc);
    }
    // Drawn last, after the page's clip is popped, so that it lies over the slide and is not cut
    // off at the page's edge.
    drawBar();
    L20_DcEnd(s.dc);
}

void repaint() {
    if (g_show && g_show->window) InvalidateRect(g_show->window, nullptr, FALSE);
}

void makePen(std::int32_t colour) {
    Show& s = *g_show;
    // The record may come from a file, so the colour is forced into the menu's range. A width of
    // 71 becomes 71 / 19 = 3 pixels, and anything under 38 becomes 1.
    s.penColour = std::clamp(colour, 0, 7);
    s.penWidthPx = std::max(Slide_Get(*s.doc).penWidth / 19, 1);
}

// --- Slides --------------------------------------------------------------------------------------

// The next document of the chain, when the last slide is left forwards.
bool openLinked() {
    Show& s = *g_show;
    PrintSettingsRec settings;
    Print_LoadSettings(s.doc, &settings);
    L20_SetError(0);
    // The current document is finished before the next is opened. If the chain ends here, it has
    // to be prepared again, because the show stays on its last slide and may still repaint it.
    Print_Finish(*s.doc, ChainMode::kPreview, nullptr);
    Document* next = Print_OpenLinkedNext(*s.doc, s.shownPaths);
    if (!next) {
        Print_Prepare(*s.doc, ChainMode::kPreview, nullptr);
        return false;
    }
    // Counts only documents really opened: Slide_StartCmd takes off exactly this many when the
    // show is over.
    ++s.linked;
    s.doc = next;
    s.shownPaths.push_back(next->info.path);
    Paint_SetPaperMode(Slide_Get(*next).lightText ? 1 : 0);
    Block_SetMarkMode(3);
    Print_Prepare(*next, ChainMode::kPreview, nullptr);
    Caret_ScrollIntoViewEx(1, 0);
    s.slide = 0;
    return true;
}

void goToSlide(std::int32_t slide) {
    Show& s = *g_show;
    const std::int32_t last = std::max(Layout_PageCount() - 1, 0);
    bool changed = false;
    // With 5 pages the last index is 4, so a request for slide 5 tries the linked document. If
    // there is none, nothing changes and the slide keeps its strokes, pen mode and bar.
    if (slide > last) {
        changed = openLinked();
    } else {
        slide = std::clamp(slide, 0, last);
        changed = slide != s.slide;
        s.slide = slide;
    }
    if (!changed) return;
    s.penMode = false;
    s.drawn = false;
    s.barShown = false;
    hidePointer();
    repaint();
}

void onKey(WPARAM key) {
    Show& s = *g_show;
    switch (key) {
        case VK_ESCAPE:
            SendMessage(s.host, WM_COMMAND, IDCANCEL, 0);
            break;
        case VK_PRIOR:
            // Stops at slide 0 of the document being shown; paging back does not return to the
            // document before it in the chain.
            goToSlide(std::max(s.slide - 1, 0));
            break;
        case VK_NEXT:
            goToSlide(s.slide + 1);
            break;
        case VK_HOME:
            goToSlide(0);
            break;
        case VK_END:
            goToSlide(std::max(Layout_PageCount() - 1, 0));
            break;
        default:
            break;
    }
}

// --- The bar and its menu --------------------------------------------------------------------------

// Which quarter of the shown bar a point lies in (0..3), -1 outside it.
int barQuarter(POINT p) {
    const Show& s = *g_show;
    const RECT& b = s.barRect;
    if (!s.barShown || p.x < b.left || p.x >= b.right || p.y < b.top || p.y >= b.bottom) return -1;
    // For a bar 96 pixels wide starting at x 10, x 57 gives 47 * 4 / 96 = 1 and x 58 gives 2. The
    // right and bottom edges lie outside.
    return std::clamp(static_cast<int>((p.x - b.left) * 4 / std::max<LONG>(b.right - b.left, 1)),
                      0, 3);
}

void placeBar() {
    Show& s = *g_show;
    int w = 96, h = 24;
    if (s.bar) L20_DcImageSize(s.bar, &w, &h);
    const RECT client = clientOf(s.window);
    s.barRect = {kBarInset, client.bottom - kBarInset - h, kBarInset + w, client.bottom - kBarInset};
}

void openMenu(POINT at) {
    Show& s = *g_show;
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), kShowMenu);
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu) DestroyMenu(menu);
        return;
    }
    const std::int32_t last = std::max(Layout_PageCount() - 1, 0);
    const bool lastSlide = s.slide >= last;
    EnableMenuItem(popup, kCmdErase, s.drawn ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(popup, kCmdPrev, s.slide > 0 ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(popup, kCmdFirst, s.slide > 0 ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(popup, kCmdNext, lastSlide ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(popup, kCmdLast, s.slide < last ? MF_ENABLED : MF_GRAYED);
    CheckMenuItem(popup, kCmdPen, s.penMode ? MF_CHECKED : MF_UNCHECKED);
    // The entry is ticked by position, so the sub-menu's order must be that of the colour numbers.
    // The menu is loaded afresh each time, so there is no earlier tick to clear.
    if (HMENU colours = GetSubMenu(popup, kPenColourMenu))
        CheckMenuItem(colours, static_cast<UINT>(s.penColour), MF_BYPOSITION | MF_CHECKED);
    POINT screen = at;
    ClientToScreen(s.window, &screen);
    // The menu runs its own message loop, and this window goes on receiving messages meanwhile.
    // The flag makes cursorFor answer with the arrow and keeps onMouseMove from bringing up the
    // bar.
    s.menuOpen = true;
    showPointer();
    const UINT chosen =
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, s.window,
                       nullptr);
    DestroyMenu(menu);
    // The show's state could have gone while the menu was open, so g_show is tested before `s` is
    // touched again. A menu closed without a choice returns 0 and falls through to the default
    // case.
    if (!g_show) return;
    s.menuOpen = false;
    if (!s.barShown) hidePointer();
    switch (chosen) {
        case kCmdNext:
            onKey(VK_NEXT);
            break;
        case kCmdPrev:
            onKey(VK_PRIOR);
            break;
        case kCmdFirst:
            onKey(VK_HOME);
            break;
        case kCmdLast:
            onKey(VK_END);
            break;
        case kCmdEnd:
            onKey(VK_ESCAPE);
            break;
        case kCmdPen:
            s.penMode = !s.penMode;
            break;
        case kCmdErase:
            s.drawn = false;
            repaint();
            break;
        default:
            if (chosen >= kCmdFirstColour && chosen <= kCmdLastColour)
                makePen(static_cast<std::int32_t>(chosen - kCmdFirstColour));
            break;
    }
}

// --- The stroke --------------------------------------------------------------------------------

void strokeTo(POINT p) {
    Show& s = *g_show;
    // Strokes are drawn straight onto the window between paints, so the scale, origin and clip
    // left by the last drawing are reset here first. The next full paint covers them, which is how
    // Erase works.
    L20_DcSetScale(s.dc, 1, 1, 1, 1);
    L20_DcSetOrigin(s.dc, 0, 0);
    L20_DcClipReset(s.dc);
    L20_DcSetPen(s.dc, DcPenStyle::Solid, L20_DcPixToLogW(s.dc, s.penWidthPx),
                 Paint_ColorToRGBOrNone(s.penColour));
    L20_DcLine(s.dc, L20_DcPixToLogX(s.dc, s.last.x), L20_DcPixToLogY(s.dc, s.last.y),
               L20_DcPixToLogX(s.dc, p.x), L20_DcPixToLogY(s.dc, p.y));
    s.last = p;
    s.drawn = true;
}

POINT pointOf(LPARAM l) {
    return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

int cursorFor(POINT p) {
    const Show& s = *g_show;
    if (s.menuOpen) return IDC_ARROW;
    if (barQuarter(p) >= 0) return kCursorBar;
    return s.penMode ? kCursorPen : kCursorShow;
}

// --- The show window --------------------------------------------------------------------------

int onCreate(HWND hwnd) {
    Show& s = *g_show;
    s.window = hwnd;
    const PresentationRec rec = Slide_Get(*s.doc);
    if (rec.lightText) Paint_SetPaperMode(1);
    s.dc = Slide_CreateContext(hwnd);
    if (!s.dc) return -1;
    Caret_ScrollIntoViewEx(1, 0);
    // The pages must be laid out to the end before the page count and the caret's page are read,
    // since together they choose the starting slide.
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_ScrollIntoViewEx(1, 0);
    s.slide = std::clamp(s.doc->caret.pos.page, 0, std::max(Layout_PageCount() - 1, 0));
    Print_Prepare(*s.doc, ChainMode::kPreview, nullptr);
    makePen(rec.penColour);
    if (const BitmapRes* bitmap = Res_FindBitmap(L20_CurrentResModule(), kBarBitmap)) {
        ErrorScope quiet;
        s.bar = L20_DcImageFromBytes(
            {reinterpret_cast<const std::byte*>(bitmap->png.data()), bitmap->png.size()});
    }
    placeBar();
    hidePointer();
    // The starting point for onMouseMove, so that the pointer's place when the show opens does not
    // itself bring up the bar.
    GetCursorPos(&s.mouse);
    ScreenToClient(hwnd, &s.mouse);
    Block_SetMarkMode(3);
    return 0;
}

void onDestroy() {
    Show& s = *g_show;
    Paint_SetPaperMode(0);
    if (s.dc) L20_DcDestroy(s.dc);
    s.dc = nullptr;
    if (s.bar) L20_DcImageFree(s.bar);
    s.bar = nullptr;
    showPointer();
    // The document finished here is the one shown last, which may be a linked one; those before it
    // were finished in openLinked.
    Print_Finish(*s.doc, ChainMode::kPreview, nullptr);
    s.window = nullptr;
}

void onMouseMove(HWND hwnd, POINT p) {
    Show& s = *g_show;
    if (s.drawing) {
        strokeTo(p);
        return;
    }
    // The distance is taken from where the pointer stood at the last paint, not from the previous
    // move, so slow movement adds up: from x 400, 450 does nothing and 451 brings the bar. It then
    // stays until the slide changes.
    if (!s.barShown && !s.menuOpen &&
        (std::abs(p.x - s.mouse.x) > kMoveToShow || std::abs(p.y - s.mouse.y) > kMoveToShow)) {
        s.barShown = true;
        showPointer();
        RECT r = s.barRect;
        InvalidateRect(hwnd, &r, FALSE);
    }
}

void onLeftDown(HWND hwnd, POINT p) {
    Show& s = *g_show;
    const int quarter = barQuarter(p);
    if (quarter == 0) {
        // Set before the menu opens, because a choice there may change the slide and hide the bar.
        // The release of this same press would then fall outside the bar and move on one slide
        // more.
        s.clickEndsMenu = true;
        openMenu({s.barRect.left, s.barRect.top});
        return;
    }
    if (quarter < 0 && s.penMode) {
        s.drawing = true;
        // The stroke begins at the press, and its first line is drawn on the first move. The
        // capture keeps moves coming when the pointer leaves the window.
        s.last = p;
        SetCapture(hwnd);
    }
}

void onLeftUp(POINT p) {
    Show& s = *g_show;
    if (s.drawing) {
        // Cleared before the capture is released, and the release ends here, so finishing a stroke
        // never pages on.
        s.drawing = false;
        ReleaseCapture();
        return;
    }
    if (s.clickEndsMenu) {
        s.clickEndsMenu = false;
        return;
    }
    switch (barQuarter(p)) {
        case 1:
            s.penMode = !s.penMode;
            break;
        case 2:
            onKey(VK_PRIOR);
            break;
        case 3:
            onKey(VK_NEXT);
            break;
        case 0:
            break;
        default:
            if (!s.penMode) onKey(VK_NEXT);
            break;
    }
}

LRESULT showProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (!g_show) return DefWindowProc(hwnd, m, w, l);
    Show& s = *g_show;
    switch (m) {
        case WM_CREATE:
            return onCreate(hwnd);
        case WM_DESTROY:
            onDestroy();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            placeBar();
            repaint();
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // This pair only marks the window as painted, without which WM_PAINT would keep
            // coming. The drawing goes through the show's own context, and drawSlide redraws the
            // whole window, not just the invalid part.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            drawSlide();
            GetCursorPos(&s.mouse);
            ScreenToClient(hwnd, &s.mouse);
            return 0;
        }
        case WM_SETFOCUS:
            if (!s.barShown) hidePointer();
            return 0;
        case WM_KILLFOCUS:
            if (!s.barShown) showPointer();
            return 0;
        case WM_KEYDOWN:
            onKey(w);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(hwnd, pointOf(l));
            return 0;
        case WM_LBUTTONDOWN:
            onLeftDown(hwnd, pointOf(l));
            return 0;
        case WM_LBUTTONUP:
            onLeftUp(pointOf(l));
            return 0;
        case WM_RBUTTONDOWN:
            openMenu(pointOf(l));
            return 0;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            // A stroke can be broken off without a button release. On WM_CAPTURECHANGED the
            // capture has already gone, so only WM_CANCELMODE has to give it up.
            if (s.drawing && m == WM_CANCELMODE) ReleaseCapture();
            s.drawing = false;
            return 0;
        case WM_SETCURSOR: {
            POINT p{};
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            SetCursor(LoadCursor(nullptr, cursorFor(p)));
            return 1;
        }
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

// --- The host ------------------------------------------------------------------------------------

bool registerShowClass() {
    WNDCLASS existing;
    // The class outlives the show, so a second show finds it registered and does not register it
    // again.
    if (GetClassInfo(nullptr, kShowClass, &existing)) return true;
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = showProc;
    wc.cursor = IDC_ARROW;
    wc.background = 0x000000;
    wc.lpszClassName = kShowClass;
    return RegisterClass(&wc) != 0;
}

LRESULT hostProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG: {
            g_show->host = d;
            const HWND near = reinterpret_cast<HWND>(l);
            Ui_SetFullScreen(d, near, TRUE);
            const RECT client = clientOf(d);
            HWND show = registerShowClass()
                            ? CreateWindowEx(0, kShowClass, "", WS_CHILD | WS_VISIBLE, 0, 0,
                                             client.right, client.bottom, d, ChildIdMenu(kShowId),
                                             nullptr, nullptr)
                            : nullptr;
            // Also reached when onCreate answers -1 for want of a drawing context. The result 0
            // tells Slide_StartCmd that the show did not run.
            if (!show) {
                L20_EndDialog(d, 0);
                return 0;
            }
            SetFocus(show);
            return 0;
        }
        case WM_SIZE:
            // The child has to fill the host; its own WM_SIZE then moves the bar and repaints. A
            // size message that comes before the child exists finds no window and does nothing.
            if (HWND show = GetDlgItem(d, kShowId))
                MoveWindow(show, 0, 0, LOWORD(static_cast<std::uint64_t>(l)),
                           HIWORD(static_cast<std::uint64_t>(l)), TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_COMMAND:
            if (LOWORD(w) == IDCANCEL) {
                L20_EndDialog(d, 1);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// The caller owns the context and must free it with L20_DcDestroy; one that turns out invalid is
// freed here.
HDC Slide_CreateContext(HWND window) {
    HDC dc = L20_DcCreate(window, 0);
    if (!dc) return nullptr;
    L20_DcReset(dc);
    if (!L20_DcIsValid(dc)) {
        L20_DcDestroy(dc);
        return nullptr;
    }
    return dc;
}

void Slide_DrawBackground(HDC dc, HWND window, const PresentationRec& rec,
                          const std::string& docPath) {
    if (!L20_DcIsValid(dc)) return;
    // The scale comes from the width alone: a 320 pixel preview on a 1920 pixel screen gets 320 *
    // 1000 / 1920 = 166, and a window as wide as the screen gets 1000. It is set before the view
    // is measured, so the view covers the client area in scaled units.
    const RECT client = clientOf(window);
    const int desktop = std::max(GetSystemMetrics(SM_CXSCREEN), 1);
    // The background looks in a small window as it will over the screen.
    const int scale = std::max(static_cast<int>(std::int64_t{client.right} * 1000 / desktop), 1);
    L20_DcSetOrigin(dc, 0, 0);
    L20_DcSetScale(dc, scale, 1000, scale, 1000);
    const DcRect view{0, 0, L20_DcPixToLogW(dc, client.right), L20_DcPixToLogH(dc, client.bottom)};
    const DrawAttrs& fill = rec.fill;
    L20_DcSetPen(dc, DcPenStyle::Null, 0, kColorNone);
    if (DrawStyle_HasPictureFill(fill)) {
        const std::string name = Slide_PictureName(rec);
        std::string path;
        if (fill.fill.type == kFillEmbedded) {
            path = Pic_TempPath(name);
        } else {
            ErrorScope quiet;
            const std::size_t slash = docPath.rfind('/');
            const std::string folder =
                slash == std::string::npos ? std::string() : docPath.substr(0, slash);
            if (!DocFile_FindFile(name, &path, folder)) path.clear();
        }
        // An empty or unresolved name draws no background.
        if (path.empty()) return;
        // Both kinds of picture are drawn from a copy that names a linked file by its resolved
        // path, so the record keeps its own name and type. One byte of the name is left zero as
        // its end; a longer path is cut.
        DrawAttrs picture = fill;
        picture.fill.type = kFillLinked;
        picture.fill.name.fill(0);
        std::copy_n(path.begin(), std::min(path.size(), picture.fill.name.size() - 1),
                    picture.fill.name.begin());
        DrawStyle_FillPicture(dc, picture, {view.x, view.y, view.w, view.h});
        return;
    }
    if (!DrawStyle_IsFilled(fill)) return;
    DrawStyle_SelectFill(dc, fill);
    L20_DcRectangle(dc, view);
    L20_DcSetFill(dc, DcFill{});
}

HWND Slide_ShowWindow() {
    return g_show ? g_show->window : nullptr;
}

std::int32_t Slide_CurrentSlide() {
    return g_show ? g_show->slide : -1;
}

int Slide_StartCmd() {
    if (!g_curDoc || g_show) return 0;
    Document& doc = *g_curDoc;
    PrintSettingsRec settings;
    Print_LoadSettings(&doc, &settings);
    L20_SetError(0);
    // The show goes on into the linked documents: a broken chain is told
    // before the show starts.
    if (!Merge_CheckDocFileName(doc, Info_ContinuationName(doc.info.pageSetup), true)) return 0;
    const std::int32_t modeBefore = doc.edit.mode;
    // Preset while linked documents may be opened, and cleared again once the show is over.
    DocFile_SetPresetPassword(doc.info.password.view());
    HWND docWindow = GetAncestorTopLevel(static_cast<HWND>(doc.screen.window));
    Show show;
    // The first document's path goes in at once, so a chain from A to B and back to A ends at B.
    show.doc = &doc;
    show.shownPaths = {doc.info.path};
    g_show = &show;
    const int ran = L20_DialogBoxParam(L20_CurrentResModule(), kHostTemplate, docWindow, hostProc,
                                       reinterpret_cast<LPARAM>(docWindow));
    // The linked documents read for the show go; the one it began with is
    // current again, as it was.
    for (; show.linked > 0; --show.linked) Doc_PopTemp();
    // Cleared only after the dialog has returned and the linked documents are off, as onDestroy
    // still needs both the state and the document shown last.
    g_show = nullptr;
    DocFile_SetPresetPassword({});
    if (g_curDoc == &doc) {
        Block_SetMarkMode(modeBefore);
        View_DoInvalidate(kRedrawFull, doc.view.shownText, 0);
    }
    // Only a positive dialog result counts as a show that ran; a failure to open the dialog or its
    // window gives 0.
    return ran > 0 ? 1 : 0;
}
