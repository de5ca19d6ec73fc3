// The page background under any rectangle of a page: the document's
// colour, or the window's own, and its picture at a place, stretched over
// the text or the paper, or tiled from the paper's corner. Every clear of
// the window comes through here, so the picture is measured once per file
// state and decoded once per size (the picture library's cache).
#include <algorithm>

#include "layout/text/column_geometry.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/paint_colors.h"
#include "layout/text/shell_link.h"
#include "layout/text/view_geometry.h"
#include "model/document.h"
#include "model/page_background.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/picture/picture.h"

namespace {

// The page record's bit that leaves its background out.
constexpr std::int32_t kPageNoBackground = 0x10;
// View option: pictures are hidden on the window.
constexpr std::uint32_t kViewPicturesHidden = 0x04;
// Print settings: the page background is printed.
constexpr std::uint32_t kPrintBackground = 0x04;
// A tiny picture tiled over a page would be drawn a million times: past
// this many cells in one rectangle the cells grow by a whole factor.
constexpr std::int64_t kMostTiles = 4096;

// The natural size of the last picture measured, kept while its file is
// the same.
struct Measured {
    std::string path;
    FileIdentity identity;
    std::int32_t w = 0, h = 0;
    bool ok = false;
};
Measured g_measured;

bool measure(const std::string& path, std::int32_t* w, std::int32_t* h) {
    const FileIdentity id = L20_FileIdentity(path.c_str());
    if (!id.exists) return false;
    if (g_measured.path != path || !(g_measured.identity == id)) {
        g_measured = Measured{path, id, 0, 0, false};
        L20_ErrorPush();
        g_measured.ok = L20_PicMeasure(path, &g_measured.w, &g_measured.h) && g_measured.w > 0 &&
                        g_measured.h > 0;
        L20_ErrorPop();
    }
    *w = g_measured.w;
    *h = g_measured.h;
    return g_measured.ok;
}

std::int32_t pageOfRect(std::int32_t y) {
    if (g_paintPage.valid) return g_paintPage.page;
    return View_PageOfYClamped(y);
}

bool pictureShown() {
    if (!Paint_OnWindow()) return !g_print || (g_print->settings & kPrintBackground);
    return !(g_view && (g_view->options & kViewPicturesHidden));
}

DcRect intersect(const DcRect& a, const DcRect& b) {
    const std::int32_t x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const std::int32_t r = std::min(a.x + a.w, b.x + b.w), bt = std::min(a.y + a.h, b.y + b.h);
    return {x, y, std::max(r - x, 0), std::max(bt - y, 0)};
}

struct PageRects {
    DcRect paper;
    DcRect text;
};

PageRects pageRects(std::int32_t page) {
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    const PageGeom& g = *g_pageGeom;
    const PageSetup& ps = g_docInfo->pageSetup;
    const std::int32_t textW = g.pageWidth - ps[kPsLeftMargin] - ps[kPsRightMargin] - ps[kPsGutter];
    return {{paperX, y0, g.pageWidth, g.pageHeight},
            {x0, bodyY, std::max(textW, 0), Layout_PageBodyHeight()}};
}

void drawPicture(HDC dc, const std::string& file, const PageBackground& bg, const DcRect& where,
                 std::int32_t naturalW, std::int32_t naturalH) {
    PicDrawArgs args;
    args.rect = where;
    args.naturalW = naturalW;
    args.naturalH = naturalH;
    args.brightness = std::clamp(bg.brightness, -100, 100);
    args.contrast = std::clamp(bg.contrast, -100, 100);
    args.effect = std::clamp(bg.effect, 0, 2);
    L20_PicDraw(dc, file, args);
}

// The picture's cells over the rectangle, from the paper's corner.
void drawTiles(HDC dc, const std::string& file, const PageBackground& bg, const DcRect& paper,
               const DcRect& area, std::int32_t w, std::int32_t h) {
    std::int64_t cw = w, ch = h;
    while ((area.w / cw + 2) * (area.h / ch + 2) > kMostTiles) {
        cw *= 2;
        ch *= 2;
    }
    const std::int64_t firstCol = (area.x - paper.x) / cw, firstRow = (area.y - paper.y) / ch;
    for (std::int64_t row = std::max<std::int64_t>(firstRow, 0);
         paper.y + row * ch < area.y + area.h; ++row)
        for (std::int64_t col = std::max<std::int64_t>(firstCol, 0);
             paper.x + col * cw < area.x + area.w; ++col) {
            const DcRect cell{static_cast<std::int32_t>(paper.x + col * cw),
                              static_cast<std::int32_t>(paper.y + row * ch),
                              static_cast<std::int32_t>(cw), static_cast<std::int32_t>(ch)};
            drawPicture(dc, file, bg, cell, w, h);
        }
}

}  // namespace

int Paint_HasPageBackground() {
    return PageBg_Any() ? 1 : 0;
}

int Paint_BackgroundSuppressed(std::int32_t page) {
    if (!g_docExtra) return 1;
    if (g_edit && g_edit->textKind == kTextInner) return 1;
    const PageRec* rec = Paint_Pages().pageRecord(page);
    if (!rec) return 1;
    if (rec->numberDisplay & kPageNoBackground) return 1;
    return PageBg_CoversPage(PageBg_Current(), rec->pageNumber) ? 0 : 1;
}

DcRect Paint_BackgroundPictureRect(std::int32_t page) {
    const PageBackground bg = PageBg_Current();
    const PageRects r = pageRects(page);
    return {r.paper.x + bg.x, r.paper.y + bg.y, bg.w, bg.h};
}

void Paint_BackgroundPicture(HDC dc, std::int32_t page, std::int32_t x, std::int32_t y,
                             std::int32_t w, std::int32_t h) {
    const PageBackground bg = PageBg_Current();
    const std::string file = PageBg_PictureFile(bg);
    std::int32_t nw = 0, nh = 0;
    if (!dc || file.empty() || !measure(file, &nw, &nh)) return;
    const PageRects pr = pageRects(page);
    const DcRect area{x, y, w, h};
    DcRect where;
    switch (bg.placement) {
        case kBgAtPosition:
            where = {pr.paper.x + bg.x, pr.paper.y + bg.y, bg.w > 0 ? bg.w : nw,
                     bg.h > 0 ? bg.h : nh};
            break;
        case kBgOverText:
            where = pr.text;
            break;
        case kBgOverPaper:
            where = pr.paper;
            break;
        default: {
            const DcRect cover = intersect(area, pr.paper);
            if (cover.w <= 0 || cover.h <= 0) return;
            L20_DcClipPush(dc, cover);
            drawTiles(dc, file, bg, pr.paper, cover, nw, nh);
            L20_DcClipPop(dc);
            return;
        }
    }
    const DcRect shown = intersect(area, where);
    if (shown.w <= 0 || shown.h <= 0 || where.w <= 0 || where.h <= 0) return;
    L20_DcClipPush(dc, shown);
    drawPicture(dc, file, bg, where, nw, nh);
    L20_DcClipPop(dc);
}

void Paint_PageBackgroundFill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              int onlyIfSet) {
    HDC dc = Paint_Surface();
    if (!dc || w <= 0 || h <= 0) return;
    const bool any = g_docInfo && g_pageGeom && Paint_HasPageBackground();
    const std::int32_t page = any ? pageOfRect(y) : 0;
    const bool shown = any && !Paint_BackgroundSuppressed(page);
    const PageBackground bg = shown ? PageBg_Current() : PageBackground{};
    const COLORREF plain =
        Paint_OnWindow() ? g_viewColours->systemColour(SysColor::Window) : COLORREF{0xFFFFFF};
    // Without page view the window shows no paper: the page's background
    // stands behind the text's width only, the window's colour beside it.
    std::int32_t left = x, right = x + w;
    if (Paint_OnWindow() && g_view && !g_view->pageView && (bg.hasColour() || bg.hasPicture())) {
        left = std::clamp(g_pageGeom->screenLeft, x, x + w);
        right = std::clamp(g_pageGeom->screenLeft + Layout_ColumnTextWidth(), left, x + w);
        if (!onlyIfSet) {
            if (left > x) L20_DcFillRect(dc, {x, y, left - x, h}, plain);
            if (x + w > right) L20_DcFillRect(dc, {right, y, x + w - right, h}, plain);
        }
        if (right <= left) return;
    }
    const std::int32_t width = right - left;
    if (bg.hasColour())
        L20_DcFillRect(dc, {left, y, width, h}, static_cast<COLORREF>(bg.colour) & 0xFFFFFFu);
    else if (!onlyIfSet)
        L20_DcFillRect(dc, {left, y, width, h}, plain);
    if (bg.hasPicture() && pictureShown()) Paint_BackgroundPicture(dc, page, left, y, width, h);
}
