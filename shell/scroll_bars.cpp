/*
 * Turns scroll requests into a new view origin and keeps both bars' values in step with the
 * document. A request arrives through the edit hook, is worked out in ScrollBar_HandleRequest,
 * passes through the clamping and storing functions into g_screen->bars, and from there moves the
 * view. Showing a bar is a separate last step, so small moves can store values and leave the
 * display for later. The pending request's bits and count in g_screen decide when that happens.
 * Requests are ignored until scrollingActive is set, as ScrollBar_Attach does.
 */
#include "shell/scroll_bars.h"

#include <algorithm>
#include <climits>
#include <string>

#include "layout/edit/caret_display.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/shell_link.h"
#include "layout/text/column_geometry.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "model/page_geometry.h"
#include "model/subtext.h"
#include "model/view_link.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_bar.h"
#include "shell/config.h"
#include "shell/doc_window.h"

namespace {

constexpr int kTextPageTip = RES_TEXT(9399);
// A range shorter than a page by less than this shows a full thumb.
constexpr std::int64_t kFullThumbSlack = 71;
constexpr int kTipHeight = 18;
constexpr int kTipGap = 8;        // between the tip and the bar
constexpr int kTipTextRoom = 12;  // around the tip's text

// Request bits of ScreenState::scrollBarRequest.
constexpr std::uint32_t kRequestForce = 2;
// Makes ScrollBar_SetClamped move the position back instead of growing the range.
constexpr std::uint32_t kRequestKeepRange = 4;

bool visualScroll() {
    return Config_Current().VisualScroll != 0;
}

std::int64_t pageHeight() {
    // At least 1, because callers divide by it.
    return std::max<std::int64_t>(g_pageGeom->screenPageHeight, 1);
}

// The view shows the pages of the enclosing text while a cell or a
// drawing's text is edited: those pages are paginated from that text.
bool boxText() {
    return g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing;
}

bool paginationIncomplete() {
    if (boxText()) {
        // The view shows the enclosing text's pages here, so that text's state decides. Text that
        // is neither boxed nor the body counts as complete.
        const PageState* outer = Doc_OuterPageState();
        return outer && outer->repaginate != 0;
    }
    return g_edit->textKind == kTextBody && g_pageState->repaginate != 0;
}

void paginateAll() {
    if (!boxText()) Layout_Paginate(-1, Interruptible::kNo);
}

// Lays the pages out up to page n; false when that page does not exist.
bool paginateTo(std::int64_t page) {
    // Answers true without laying anything out, so the caller does not go on to paginateAll.
    if (boxText()) return true;
    return Layout_PaginateTo(static_cast<std::int32_t>(std::min<std::int64_t>(page, INT_MAX)),
                             Interruptible::kNo) != 0;
}

std::int32_t toView(std::int64_t v) {
    // Bar values are 64-bit and the view's origin is 32-bit, so large values stop at INT_MAX
    // instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT_MAX));
}

// Adjusts local copies only; the stored values stay as they were set. A bar without a window shows
// nothing.
void showBar(int bar) {
    const ScreenState::ScrollBarValues& b = g_screen->bars[bar];
    auto* window = static_cast<HWND>(b.window);
    if (!window) return;
    std::int64_t page = b.page;
    std::int64_t position = b.position;
    // With page 1000 and maximum 1049, the length 1050 is under 1071, so the page becomes 1050 and
    // the thumb fills the bar. The next line then brings the position to 0.
    if (b.maximum + 1 < page + kFullThumbSlack) page = b.maximum + 1;
    if (b.maximum + 1 < position + page) position = std::max<std::int64_t>(b.maximum - page + 1, 0);
    L20_SetScrollRange(window, kScrollCtl, 0, b.maximum, TRUE);
    L20_SetScrollPage(window, kScrollCtl, page, TRUE);
    L20_SetScrollPos(window, kScrollCtl, position, TRUE);
}

HWND docWindowOfBars() {
    auto* bar = static_cast<HWND>(g_screen->bars[0].window);
    if (bar) return GetAncestorTopLevel(bar);
    return DocWnd_OfDocument(g_curDoc);
}

// The page number shown for the page at a vertical position.
std::int32_t pageNumberAt(std::int64_t position) {
    // With a page height of 1000, position 2500 falls on index 2. The page's record may carry
    // another number; without a record the answer is 3.
    const auto index = static_cast<std::int32_t>(std::min<std::int64_t>(
        std::max<std::int64_t>(position, 0) / pageHeight(), INT_MAX));
    const PageRec* rec = Page_GetOuterRecord(index);
    return rec ? rec->pageNumber : index + 1;
}

std::string tipText(std::int32_t pageNumber) {
    std::string text = Model_Text(kTextPageTip, "Page %d");
    const auto at = text.find("%d");
    const std::string number = std::to_string(pageNumber);
    // The number is put in by hand, not by a format call, so a text lacking %d still works and
    // gets the number appended.
    if (at == std::string::npos) return text + " " + number;
    return text.replace(at, 2, number);
}

}  // namespace

void ScrollBar_Attach(HWND editWindow) {
    if (!g_curDoc) return;
    DocWndRec* rec = DocWnd_Record(editWindow);
    g_screen->scrollingActive = true;
    // A window without a record leaves both bars null. Their values are still kept, but showBar
    // skips them.
    g_screen->bars[0].window = rec ? rec->vScroll : nullptr;
    g_screen->bars[1].window = rec ? rec->hScroll : nullptr;
}

std::int32_t ScrollBar_PageCount() {
    const PageState* ps = Doc_OuterPageState();
    if (!ps) return 1;
    const std::int32_t laidOut = std::max(ps->lastPage, 0);
    if (!paginationIncomplete()) return laidOut + 1;
    // The paragraphs laid out so far stand for the pages they took.
    Paragraph* head = g_view->shownText ? g_view->shownText : g_edit->textHead;
    const std::int32_t lastPara = head && head->prev ? head->prev->number : 0;
    // The highest paragraph number on the last page laid out, over the columns that have both a
    // first and a last paragraph.
    std::int32_t lastOnPage = 0;
    if (const PageRec* rec = Page_GetOuterRecord(laidOut))
        for (const PageColumn& c : rec->columns)
            if (c.firstPara && c.lastPara) lastOnPage = std::max(lastOnPage, c.lastPara->number);
    // Scales the pages so far by the share of paragraphs they hold. With last paragraph 200, four
    // pages laid out and paragraph 49 ending them, 200 * 4 / 50 + 1 gives 17. The + 1 in the
    // divisor keeps it from being zero.
    const std::int32_t estimate = L20_MulDiv(lastPara, laidOut + 1, lastOnPage + 1) + 1;
    // The estimate may come out too low, but not below the pages that already exist.
    return std::max(estimate, laidOut + 1);
}

void ScrollBar_SetBar(int bar, std::int64_t maximum, std::int64_t position, std::int64_t page,
                      int deferred) {
    ScreenState::ScrollBarValues& b = g_screen->bars[bar];
    // Unchanged values return before both storing and showing. Values stored by a deferred call
    // have not been shown yet, so the force bit is needed to get them past this test.
    if (!(g_screen->scrollBarRequest & kRequestForce) && b.maximum == maximum &&
        b.position == position && b.page == page)
        return;
    b.maximum = maximum;
    b.position = position;
    b.page = page;
    if (!deferred) showBar(bar);
}

void ScrollBar_SetClamped(int bar, std::int64_t maximum, std::int64_t position, std::int64_t page,
                          int deferred) {
    // With maximum 999, position 800 and page 300 the view ends past the range. Keeping the range
    // moves the position to 699; otherwise the maximum grows to 1099.
    if (maximum + 1 < position + page) {
        if (g_screen->scrollBarRequest & kRequestKeepRange)
            position = std::max<std::int64_t>(maximum - page, 0);
        else
            maximum = position + page - 1;
    }
    ScrollBar_SetBar(bar, maximum, position, page, deferred);
}

void ScrollBar_SetVertical(std::int64_t position, int deferred) {
    const std::int64_t height = pageHeight();
    const std::int64_t viewHeight = g_screen->height;
    if (position < 0) position = g_view->scrollY;
    std::int64_t pages = 0;
    if (!paginationIncomplete()) {
        pages = std::max(Doc_OuterPageState()->lastPage, 0) + 1;
    } else {
        // Towards the end of the range shown, the whole text is laid out
        // first and the position is the end's. A bar not shown yet has no
        // end to be near.
        const ScreenState::ScrollBarValues& b = g_screen->bars[0];
        // Near the end an estimated page count is not good enough, because the position is about
        // to become the document's end.
        if (b.page > 0 && position >= b.maximum - b.page) {
            paginateAll();
            position = std::int64_t{ScrollBar_PageCount()} * height - viewHeight;
        }
        // Pages are needed only up to the one at the position: 2500 with height 1000 asks for page
        // 2. If that page does not exist, the whole text is laid out to learn the real end.
        if (!paginateTo(std::max<std::int64_t>(position, 0) / height)) paginateAll();
        pages = ScrollBar_PageCount();
    }
    // The maximum is the last unit, not the length: three pages of 1000 give 2999. A text shorter
    // than the view can make the position negative, hence the lower bound.
    ScrollBar_SetClamped(0, pages * height - 1, std::max<std::int64_t>(position, 0), viewHeight,
                         deferred);
}

void ScrollBar_UpdateAll() {
    if (!g_curDoc) return;
    ScreenState& s = *g_screen;
    // Without bars (a window of tests, a document being set up) the
    // request has nothing to update.
    if (s.scrollingActive && s.scrollBarRequest != 0) {
        ScrollBar_SetVertical(-1, 0);
        ScrollBar_SetClamped(1, Doc_TextRight(), g_view->scrollX, s.width, 0);
        // Both bars are set first, since clamping may have changed the positions the view is moved
        // to.
        View_DoScrollTo(toView(s.bars[1].position), toView(s.bars[0].position), 0);
    }
    // Cleared last, because setting the bars reads the request bits. This happens even when there
    // was nothing to update.
    ScrollBar_RequestUpdate(0, 0);
}

void ScrollBar_UpdateIfDue(int threshold) {
    if (g_curDoc && g_screen->scrollBarRequest != 0 &&
        g_screen->scrollBarRequestCount >= threshold)
        ScrollBar_UpdateAll();
}

void ScrollBar_HandleRequest(int bar, int request, std::int64_t amount) {
    if (!g_curDoc || !g_screen->scrollingActive || (bar != 0 && bar != 1)) return;
    ScreenState& s = *g_screen;
    // A copy, so the old position and range stay at hand after the calls below overwrite the
    // stored ones.
    const ScreenState::ScrollBarValues b = s.bars[bar];
    const std::int64_t viewWidth = s.width;
    const std::int64_t viewHeight = s.height;
    const bool visual = visualScroll();
    const bool tip = bar == 0 && g_edit->textKind != kTextInner;
    HWND docWindow = docWindowOfBars();
    // The old tip goes before any scrolling; a tracked thumb gets a new one at the end.
    if (tip && (request == kScrollThumbReleased || request == kScrollThumbTracked))
        ScrollBar_HidePageTip(docWindow);
    std::int64_t position = b.position;
    bool deferred = false;
    const std::int64_t line = amount != 0 ? amount : kScrollLineUnits;
    switch (request) {
        case kScrollThumbReleased:
            // The view has followed the thumb during the drag, so the release has nothing left to
            // do.
            if (visual) return;
            position = amount;
            break;
        case kScrollLineDown:
        case kScrollLineUp:
            // Only the default step may be deferred; a caller's own amount is shown at once.
            deferred = amount == 0;
            position += request == kScrollLineDown ? line : -line;
            break;
        case kScrollPageDown:
        case kScrollPageUp: {
            // Part of the old view stays visible: a height of 1000 scrolls by 900, a width of 1000
            // by 800.
            const std::int64_t step =
                bar == 0 ? viewHeight - viewHeight / 10 : viewWidth - viewWidth / 5;
            position += request == kScrollPageDown ? step : -step;
            break;
        }
        case kScrollNextPage:
            position += pageHeight();
            break;
        case kScrollPrevPage:
            position -= pageHeight();
            break;
        case kScrollThumbTracked:
            // Without visual scrolling a horizontal drag waits for the release, while a vertical
            // one goes on to the tip alone.
            if (visual) position = amount;
            else if (bar == 1) return;
            break;
        case kScrollLinesDown:
        case kScrollLinesUp:
            deferred = true;
            // Here the amount counts lines: 3 lines down add 3 * 375 = 1125 units.
            position += (request == kScrollLinesDown ? 1 : -1) * amount * kScrollLineUnits;
            break;
        case kScrollBy:
            position += amount;
            break;
        default:
            break;
    }
    if (request != kScrollThumbTracked || visual) {
        // The last position still shows a full page: maximum 2999 and page 600 allow up to 2400. A
        // range shorter than the page allows only 0.
        position = std::clamp<std::int64_t>(position, 0,
                                            std::max<std::int64_t>(b.maximum + 1 - b.page, 0));
        // Deferring holds only while the position stays on the same page, so crossing into another
        // page updates the bar immediately.
        deferred = deferred && bar == 0 && !visual &&
                   b.position / pageHeight() == position / pageHeight();
        Caret_Hide();
        if (bar == 0)
            ScrollBar_SetVertical(position, deferred);
        else
            ScrollBar_SetClamped(1, b.maximum, position, viewWidth, deferred);
        // The view's own update request is this one: it does not count
        // twice towards the deferred limit.
        const std::int32_t counted = s.scrollBarRequestCount;
        View_DoScrollTo(toView(s.bars[1].position), toView(s.bars[0].position), 0);
        s.scrollBarRequestCount = counted;
        if (deferred) {
            // Each deferred step counts one towards the limit. The force bit makes the later
            // update show values that were stored but not displayed.
            ScrollBar_RequestUpdate(kRequestForce, 1);
            ScrollBar_UpdateIfDue(kScrollDeferredLimit);
        } else {
            ScrollBar_RequestUpdate(0, 0);
        }
        // Following a thumb and scrolling by an exact amount draw at once instead of leaving the
        // redraw pending.
        if (visual || request == kScrollBy) View_DoFlushRedraw(Interruptible::kNo);
    }
    if (request == kScrollThumbTracked && tip) {
        // The view stays where it is, but the stored bar position follows the thumb. The tip reads
        // it back, since pagination near the end may have moved it.
        if (!visual) ScrollBar_SetVertical(std::max<std::int64_t>(amount, 0), 0);
        ScrollBar_ShowPageTip(docWindow, pageNumberAt(s.bars[0].position));
    }
}

void ScrollBar_ShowPageTip(HWND docWindow, std::int32_t pageNumber) {
    auto* bar = static_cast<HWND>(g_curDoc ? g_screen->bars[0].window : nullptr);
    if (!IsWindow(docWindow) || !IsWindow(bar)) return;
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    POINT corner{barRect.left, barRect.top};
    // Bar and mouse are read in screen coordinates, while the overlay is placed in the document
    // window's client area.
    ScreenToClient(docWindow, &corner);
    const int barBottom = corner.y + (barRect.bottom - barRect.top);
    POINT mouse{};
    GetCursorPos(&mouse);
    ScreenToClient(docWindow, &mouse);
    const std::string text = tipText(pageNumber);
    const int right = corner.x - kTipGap;
    // The tip follows the mouse but stays beside the bar: for a bar from 100 to 400, a mouse at
    // 395 gives 382. The bar's top wins when the bar is shorter than the tip.
    const int top = std::max(std::min(mouse.y, barBottom - kTipHeight), corner.y);
    const RECT box{right - Ui_TextWidth(text) - kTipTextRoom, top, right, top + kTipHeight};
    Ui_SetOverlay(docWindow, {{UiOverlayShape::Kind::Tip, box, text}});
}

void ScrollBar_HidePageTip(HWND docWindow) {
    // Clears the overlay only when it holds a tip, so a window showing other shapes alone, such as
    // a ruler's guide line, keeps them.
    for (const UiOverlayShape& shape : Ui_Overlay(docWindow))
        if (shape.kind == UiOverlayShape::Kind::Tip) {
            Ui_SetOverlay(docWindow, {});
            return;
        }
}

namespace {

// Adapter through which the edit layer reaches the scroll bars without depending on the shell; it
// holds no state.
class ScrollBarsForEdit final : public ViewScrollBars {
  public:
    void attach(void* editWindow) override { ScrollBar_Attach(static_cast<HWND>(editWindow)); }
    void request(int bar, int request, std::int64_t amount) override {
        ScrollBar_HandleRequest(bar, request, amount);
    }
};

}  // namespace

void ScrollBar_InstallEditHook() {
    // Static, because its address is handed over and must stay valid after this function returns.
    static ScrollBarsForEdit bars;
    g_viewScrollBars.install(&bars);
}
