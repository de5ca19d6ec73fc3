/*
 * Converts between window points, page points and paper points, and moves the scroll origin. Pages
 * stand one below another at a fixed pitch, so a window y splits into a page number and a
 * remainder, and the inverse functions multiply the page back in. The conversions read the shared
 * g_pageGeom and g_view, which must be current before a call. Scrolling sets the origin first,
 * then the metrics derived from it, then moves the surface. Caret and line lookups build on the
 * same conversions, with a separate path for text edited inside a cell or drawing.
 */
#include "layout/text/view_geometry.h"

#include <algorithm>

#include "layout/edit/click_here_link.h"
#include "layout/text/column_geometry.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_positions.h"
#include "layout/text/view_redraw.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/subtext.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/window.h"

namespace {

constexpr int kScrollStep = 20;

// A page height of 0 becomes 1, because callers divide by the result.
std::int32_t pitch() {
    return std::max(g_pageGeom->screenPageHeight, 1);
}

// The paper's left edge lies the left margin before the text in page view.
std::int32_t paperLeft() {
    return g_pageGeom->screenLeft - (g_view->pageView ? g_docInfo->pageSetup[kPsLeftMargin] : 0);
}

// A C++ remainder takes the sign of a, so a negative one is lifted by b: -30 with b 1000 gives
// 970. b must be positive, which pitch() ensures.
std::int32_t floorMod(std::int32_t a, std::int32_t b) {
    const std::int32_t m = a % b;
    return m < 0 ? m + b : m;
}

}  // namespace

std::int32_t View_LastPage() {
    // While a cell's or a drawing's text is edited the window still shows
    // the enclosing text's pages, not the single page of the inner text.
    const PageState* shown = Doc_OuterPageState();
    return shown ? std::max(shown->lastPage, 0) : 0;
}

void View_DoUpdateMetrics() {
    if (!g_curDoc) return;
    // Both edges follow from the scroll origin, so this has to run after scrollX and scrollY
    // change.
    g_screen->visibleRight = g_screen->width + g_view->scrollX;
    g_screen->visibleBottom = g_screen->height + g_view->scrollY;
    int dpiX = 75, dpiY = 75;
    if (auto* dc = static_cast<HDC>(g_screen->surface)) L20_DcGetResolution(dc, &dpiX, &dpiY);
    g_screen->resolution[0] = dpiX;
    g_screen->resolution[1] = dpiY;
    g_screen->resolution[2] = 120;
    g_screen->resolution[3] = 120;
    g_clickHereFields->removeMarks();
}

void View_DoScrollTo(std::int32_t x, std::int32_t y, int force) {
    if (!g_curDoc) return;
    if (!force && x == g_view->scrollX && y == g_view->scrollY) return;
    // The rulers show the paper where it now stands.
    if (x != g_view->scrollX) g_caret->deferred |= kUpdRulerPara;
    if (y != g_view->scrollY) g_caret->deferred |= kUpdRulerPage;
    // The comparisons above need the old origin, so it is overwritten after them.
    g_view->scrollX = x;
    g_view->scrollY = y;
    View_DoUpdateMetrics();
    if (auto* dc = static_cast<HDC>(g_screen->surface)) {
        if (!L20_DcScrollTo(dc, x, y, force ? 0 : kScrollStep))
            View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        else if (auto* window = static_cast<HWND>(g_screen->window))
            // As a scrolled window does, the strips that came into view
            // are left to the window's paint.
            InvalidateRect(window, nullptr, FALSE);
    }
    ScrollBar_RequestUpdate(1, 1);
    g_screen->repaint = true;
}

// The maximum brings a y far above the first page, whose quotient is negative, back to page 0.
std::int32_t View_PageOfY(std::int32_t y) {
    return std::max(y / pitch(), 0);
}

std::int32_t View_PageOfYClamped(std::int32_t y) {
    return std::min(View_PageOfY(y), View_LastPage());
}

// The page is taken before y is overwritten, since both come from the same window y. With a pitch
// of 1000, screenTop 20 and topPlusHeader 80, y 2300 gives page 2 and page y 200. A point above
// the text on its page gets a negative y.
void View_ScreenToPage(std::int32_t* x, std::int32_t* y, std::int32_t* page) {
    *page = View_PageOfY(*y);
    *y = floorMod(*y, pitch()) - g_pageGeom->screenTop - g_pageGeom->topPlusHeader;
    *x -= g_pageGeom->screenLeft;
}

void View_ScreenToPageRec(std::int32_t* x, std::int32_t* y, std::int32_t* page) {
    const std::int32_t clamped = View_PageOfYClamped(*y);
    View_ScreenToPage(x, y, page);
    // With page 1 the last and a pitch of 1000, a point on page 3 comes back as page 1 with 2000
    // added to its y.
    if (clamped != *page) {
        // Beyond the last page: the point lies below that page's text.
        *y += (*page - clamped) * pitch();
        *page = clamped;
    }
}

void View_ScreenToPaper(std::int32_t* x, std::int32_t* y, std::int32_t* page) {
    *page = View_PageOfY(*y);
    *y = floorMod(*y, pitch()) - g_pageGeom->screenTop;
    *x -= paperLeft();
}

std::int32_t View_XToScreen(std::int32_t x) {
    return x + g_pageGeom->screenLeft;
}

std::int32_t View_XToPaper(std::int32_t x) {
    return x - paperLeft();
}

std::int32_t View_PageTop(std::int32_t y, std::int32_t page) {
    return View_PaperTop(y, page) + g_pageGeom->topPlusHeader;
}

std::int32_t View_PaperTop(std::int32_t y, std::int32_t page) {
    return y + page * pitch() + g_pageGeom->screenTop;
}

void View_PagePosToScreen(std::int32_t* x, std::int32_t* y, std::int32_t page) {
    *x = View_XToScreen(*x);
    *y = View_PageTop(*y, page);
}

// Here x and y are outputs and their incoming values are not read, unlike in View_PagePosToScreen.
void View_PageToScreenOrigin(std::int32_t* x, std::int32_t* y, std::int32_t page) {
    *x = View_XToScreen(0);
    *y = View_PageTop(0, page);
}

void View_ClampPage(std::int32_t* y, std::int32_t* page) {
    const std::int32_t last = View_LastPage();
    // y counts from the text top, so the paper's lower edge is the page height less topPlusHeader.
    // A y on a page within range is left as it is.
    if (*page > last) {
        *page = last;
        *y = g_pageGeom->pageHeight - g_pageGeom->topPlusHeader;
    }
    if (*page < 0) {
        *page = 0;
        *y = 0;
    }
}

namespace {

// A paragraph of the cell or drawing text being edited, which stands in
// its object rather than in the pages.
bool inEditedObjectText(const Paragraph* para) {
    if (!g_curDoc || (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing))
        return false;
    Paragraph* head = g_edit->textHead;
    if (!head) return false;
    const Paragraph* p = head;
    // Ends on a null next or on the return to the head, so an open list and a ring both work.
    do {
        if (p == para) return true;
        p = p->next;
    } while (p && p != head);
    return false;
}

}  // namespace

void Caret_PosToScreen(Paragraph* para, std::int32_t index, std::int32_t* x, std::int32_t* y,
                       std::int32_t* page, int toScreen) {
    const std::int32_t line = Line_OfIndex(para, index);
    std::int32_t ox = 0, oy = 0;
    // If no origin is available, the paragraph is looked up in the pages like other text.
    if (inEditedObjectText(para) && g_innerTextView->textOrigin(&ox, &oy)) {
        // The text's origin in its box or drawing shape is a window point.
        const std::int32_t wx = Layout_LineXOfIndex(para, line, index) + ox;
        const std::int32_t wy = Para_GetLine(para, line)->top + oy;
        std::int32_t px = wx, py = wy, onPage = View_PageOfY(wy);
        View_ScreenToPage(&px, &py, &onPage);
        *page = onPage;
        *x = toScreen ? wx : px;
        *y = toScreen ? wy : py;
        return;
    }
    PagePos pos{para, line, 0, 0};
    Paint_Pages().locatePos(pos);
    *x = Layout_LineXOfIndex(para, line, index) + pos.column * g_pageGeom->columnPitch;
    *y = Para_GetLine(para, line)->top;
    *page = pos.page;
    // Without toScreen the point stays relative to the page's text origin.
    if (toScreen) View_PagePosToScreen(x, y, pos.page);
}

void View_LocateShown(PagePos* pos) {
    // This result stands for text outside cells and drawings, and also when no origin is available
    // below.
    Layout_LocatePos(pos);
    if (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing) return;
    std::int32_t x = 0, y = 0;
    if (!pos->para || !g_innerTextView->textOrigin(&x, &y)) return;
    y += Para_GetLine(pos->para, pos->line)->top;
    View_ScreenToPage(&x, &y, &pos->page);
    ColumnValues cols;
    Layout_PageColumns(PageSource::kEnclosing, pos->page, &cols);
    // With a pitch of 300 and 2 columns, x 650 divides to 2 and is held at column 1; a pitch of 0
    // gives column 0 without dividing.
    pos->column = cols.pitch > 0 ? std::clamp(x / cols.pitch, 0, cols.count - 1) : 0;
}
