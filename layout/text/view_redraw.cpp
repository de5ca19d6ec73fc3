/*
 * Gathers redraw requests into one pending state in the view and paints it later in a flush.
 * View_DoInvalidate and View_InvalidateRange merge a request into redraw bits, a first dirty line
 * and, for ranges, two end positions. View_DoFlushRedraw hides the overlays, paints pages or inner
 * text from that state, shows the overlays again and clears the state if the pass was not stopped.
 * A stopped pass leaves it pending for the next flush. The class at the end forwards the model's
 * requests here once View_InstallModelHooks has run.
 */
#include "layout/text/view_redraw.h"

#include <algorithm>

#include "layout/edit/caret_display.h"
#include "layout/text/column_geometry.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/object_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_overlays.h"
#include "layout/text/view_state.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/objects/float_obj.h"
#include "model/text_edit.h"

namespace {

// Relies on paragraph numbers rising in text order; within one paragraph the line alone decides.
int compareLines(const Paragraph* a, std::int32_t la, const Paragraph* b, std::int32_t lb) {
    if (a != b && a->number != b->number) return a->number < b->number ? -1 : 1;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

// The index breaks a tie within one line, which matters for ranges that begin or end inside it.
int compareLinePos(const LinePos& a, const LinePos& b) {
    if (const int c = compareLines(a.para, a.line, b.para, b.line)) return c;
    return a.index < b.index ? -1 : a.index > b.index ? 1 : 0;
}

Paragraph* head() {
    return g_edit->textHead;
}

Paragraph* shownText() {
    return g_view->shownText ? g_view->shownText : head();
}

// Moves the first dirty line towards the start of the text, or fills it when unset; a later line
// changes nothing. Page and column start at 0 and are located when the line is used.
void dirtyNoLaterThan(Paragraph* para, std::int32_t line) {
    PagePos& d = g_view->firstDirty;
    if (!para) return;
    if (!d.para || compareLines(para, line, d.para, d.line) < 0) d = {para, line, 0, 0};
}

// The index just past a line's units.
std::int32_t lineEndIndex(const Paragraph* para, std::int32_t line) {
    return Line_Span(para, line).to;
}

LinePos lineStartPos(Paragraph* para, std::int32_t line) {
    return {para, Para_GetLine(para, line)->start, line};
}

bool cellBlockShown() {
    return g_edit->textKind == kTextCell && g_edit->mode == 2;
}

// Whether the lines a partial request draws cross an object the text
// flows over, in front of it or behind it: clearing them wipes part of
// it, and only a whole redraw draws such objects again.
bool dirtyCrossesObjectOverText() {
    DcRect rect;
    if (!View_DirtyDocRect(&rect)) return false;
    // The -1 keeps a rectangle that ends on a page boundary from counting the next page: y 0 with
    // height 1000 at a pitch of 1000 ends on page 0.
    const std::int32_t last = View_PageOfY(rect.y + rect.h - 1);
    for (std::int32_t page = std::max(View_PageOfY(rect.y), 0); page <= last; ++page)
        if (Paint_FrontObjectAt(page, rect) || Paint_BehindObjectAt(page, rect)) return true;
    return false;
}

}  // namespace

void View_MergeRange(std::uint32_t bits, Paragraph* para, std::int32_t line, LinePos* start,
                     LinePos* end) {
    if (!para) return;
    // Compares the bits as a number: from kRedrawPara up, the request reaches the paragraph's last
    // line; a smaller one covers its own line.
    const std::int32_t last = bits >= kRedrawPara ? std::max(para->lineCount - 1, 0) : line;
    const LinePos s = lineStartPos(para, line);
    const LinePos e{para, lineEndIndex(para, last), last};
    // The two ends move outward or stay, so what the range already held is kept; an unset end
    // takes the new position.
    if (!start->para || compareLinePos(s, *start) < 0) *start = s;
    if (!end->para || compareLinePos(e, *end) > 0) *end = e;
}

// Tries the cases in order: an enclosing redraw already pending, a new enclosing request, an inner
// request, then ordinary text. Bits pile up until a flush, except that a pending range turns into
// kRedrawToEnd when a request it cannot absorb joins it.
void View_DoInvalidate(std::uint32_t bits, Paragraph* para, std::int32_t line) {
    if (!g_view || g_view->freeze || g_redrawSuppress) return;
    ViewState& v = *g_view;
    // A whole-view request is turned into one from the top, so the branches below need to test for
    // one of the two.
    if (bits & kRedrawView) bits = (bits & ~std::uint32_t{kRedrawView}) | kRedrawFromTop;
    v.lastRequest = bits;
    if (v.redraw & kRedrawEnclosing) {
        // An inner text is edited while its enclosing view is redrawn.
        if (bits & kRedrawEnclosing && !(bits & kRedrawFromTop)) {
            v.redraw |= kRedrawToEnd;
            dirtyNoLaterThan(para, line);
        } else {
            // A request from the top or without the enclosing bit widens the pending pass to the
            // whole shown text.
            v.redraw |= kRedrawView | kRedrawFromTop;
            dirtyNoLaterThan(shownText(), 0);
        }
    } else if (bits & kRedrawEnclosing) {
        if (bits & kRedrawFromTop) {
            v.redraw |= kRedrawEnclosing | kRedrawView | kRedrawFromTop;
            v.firstDirty = {shownText(), 0, 0, 0};
        } else {
            // Read before the new bits are joined. With earlier work pending, the start goes back
            // to the first line, which covers both places; otherwise the given line is enough.
            const bool pending = v.redraw != 0;
            v.redraw |= bits | kRedrawToEnd;
            if (pending)
                v.firstDirty = {shownText(), 0, 0, 0};
            else
                v.firstDirty = {para, line, 0, 0};
        }
        v.requestText = shownText();
    } else if ((v.redraw | bits) & (kRedrawInnerPara | kRedrawInnerLine)) {
        // While a cell block is shown the request is recorded as an inner paragraph, whatever its
        // own bits. The first dirty line is left alone.
        v.redraw |= cellBlockShown() ? std::uint32_t{kRedrawInnerPara} : bits;
    } else {
        if (bits == kRedrawFromTop) {
            v.redraw |= kRedrawView | kRedrawFromTop;
            v.firstDirty = {head(), 0, 0, 0};
        } else if (bits < kRedrawToEnd && v.redraw == kRedrawRange) {
            View_MergeRange(bits, para, line, &v.rangeStart, &v.rangeEnd);
            v.firstDirty = {v.rangeStart.para, v.rangeStart.line, 0, 0};
        } else if (para) {
            if (v.redraw & kRedrawRange) {
                // A range joined by another request is drawn whole, from its
                // first line on: its partly drawn end lines may have changed.
                v.redraw = (v.redraw & ~std::uint32_t{kRedrawRange}) | kRedrawToEnd;
                if (v.rangeStart.para) dirtyNoLaterThan(v.rangeStart.para, v.rangeStart.line);
            }
            const bool pending = v.redraw != 0;
            const PagePos d = v.firstDirty;
            // One first dirty line cannot describe work in two paragraphs, so the text is drawn
            // from the earlier one to the end.
            if (pending && d.para && d.para != para) bits |= kRedrawToEnd;
            // Two lines of one paragraph: the paragraph from the earlier.
            if (pending && d.para == para && d.line != line && bits < kRedrawToEnd &&
                v.redraw < kRedrawToEnd)
                bits |= kRedrawPara;
            if (!pending || !d.para || compareLines(para, line, d.para, d.line) < 0)
                v.firstDirty = {para, line, 0, 0};
            // A pending whole view must not be narrowed to the new line, so its start goes back to
            // the head.
            if (v.redraw & kRedrawView) {
                bits |= kRedrawFromTop;
                v.firstDirty = {head(), 0, 0, 0};
            }
            v.redraw |= bits;
        }
        v.requestText = head();
    }
    // Cancels the echo of a pending range, so a flush that takes in this request may be
    // interrupted.
    v.echo = 0;
}

void View_InvalidateRange(Paragraph* para, std::int32_t index, Paragraph* para2,
                          std::int32_t index2, int echo) {
    if (!g_view || g_view->freeze || g_redrawSuppress || !para || !para2) return;
    // An empty range asks for nothing.
    if (para == para2 && index == index2) return;
    ViewState& v = *g_view;
    LinePos s{para, index, Line_OfIndex(para, index)};
    LinePos e{para2, index2, Line_OfIndex(para2, index2)};
    // Callers may give the two ends in either order.
    if (compareLinePos(e, s) < 0) std::swap(s, e);
    if (e.line > 0 && Para_GetLine(e.para, e.line)->start == e.index) --e.line;
    if (v.redraw == kRedrawRange && v.rangeStart.para && v.rangeEnd.para) {
        LinePos& end = v.rangeEnd;
        // The paragraph may have fewer lines than when the range was stored, so the old end is
        // pulled back to its last line before it is compared.
        if (end.line >= end.para->lineCount) {
            end.line = std::max(end.para->lineCount - 1, 0);
            end.index = end.para->length;
        }
        if (compareLinePos(v.rangeStart, s) < 0) s = v.rangeStart;
        if (compareLinePos(end, e) > 0) e = end;
        // Echo holds while both the pending range and the new one ask for it.
        v.echo = v.echo && echo;
    } else if (v.redraw != 0) {
        // A wide pending request, or one without a line, is not turned into a range: it is
        // extended to the end of the text and made to start no later than this range.
        if (v.redraw > 0x3F || !v.firstDirty.para) {
            v.redraw |= kRedrawToEnd;
            dirtyNoLaterThan(s.para, s.line);
            return;
        }
        // A smaller request pending: one range over both.
        View_MergeRange(v.redraw, v.firstDirty.para, v.firstDirty.line, &s, &e);
        v.echo = 0;
    } else {
        v.echo = echo;
    }
    // Kept equal to the range's start, because painting and the dirty rectangle begin from
    // firstDirty.
    v.firstDirty = {s.para, s.line, 0, 0};
    v.rangeStart = s;
    v.rangeEnd = e;
    // Assigned rather than joined: the new range already covers what smaller bits asked for, and
    // the test for a pure range needs this exact value.
    v.redraw = kRedrawRange;
}

int View_SaveRedrawState(RedrawSave* save) {
    if (!g_view) return 0;
    const ViewState& v = *g_view;
    const std::uint32_t inner = v.redraw & (kRedrawInnerPara | kRedrawInnerLine | kRedrawEnclosing);
    // Returns 0 and leaves save unfilled when, of these three bits, a cell's text has the inner
    // paragraph alone pending. A caller may restore only after a 1.
    if (g_edit->textKind == kTextCell && inner == kRedrawInnerPara) return 0;
    *save = {v.redraw,   v.lastRequest, v.firstDirty, v.rangeStart,
             v.rangeEnd, v.requestText, v.echo};
    return 1;
}

void View_RestoreRedrawState(const RedrawSave& save) {
    if (!g_view) return;
    ViewState& v = *g_view;
    // Overwrites instead of merging, so requests made since the save are dropped.
    v.redraw = save.redraw;
    v.lastRequest = save.lastRequest;
    v.firstDirty = save.dirty;
    v.rangeStart = save.rangeStart;
    v.rangeEnd = save.rangeEnd;
    v.requestText = save.requestText;
    v.echo = save.echo;
}

// Starts from the whole visible area, narrows it to the dirty lines where their place in the pages
// is known, and clips the result. On 0 the rectangle is not written.
int View_DirtyDocRect(DcRect* rect) {
    if (!g_curDoc || !g_view->redraw) return 0;
    const ViewState& v = *g_view;
    const PageGeom& g = *g_pageGeom;
    const DcRect visible{v.scrollX, v.scrollY, g_screen->width, g_screen->height};
    DcRect r = visible;
    // When the window reaches below the last page, the whole visible area is taken too.
    const bool pastPages = View_PageOfY(g_screen->visibleBottom) > View_LastPage();
    // A cell's or drawing's text has no place in the pages: the whole
    // visible area is taken, never a rectangle of the body's lines.
    const bool objectText = g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing;
    if (v.redraw < kRedrawView && v.firstDirty.para && !pastPages && !objectText) {
        PagePos d = v.firstDirty;
        Paint_Pages().locatePos(d);
        Paragraph* p = d.para;
        const LineRec* lr = Para_GetLine(p, d.line);
        // The space before a paragraph lies above its first line and belongs to that line's
        // rectangle: a line top of 500 with 30 before it starts at 470.
        const std::int32_t before = d.line == 0 ? Para_GetParaShape(p)->spaceBefore : 0;
        const std::int32_t top = View_PageTop(lr->top - before, d.page);
        const std::int32_t colX = View_XToScreen(d.column * g.columnPitch);
        std::int32_t bottom = top;
        std::int32_t left = colX, right = colX + g.columnWidth;
        if (v.redraw & kRedrawToEnd) {
            bottom = g_screen->visibleBottom;
            // The rest of the text can run on into other columns, so the rectangle spans them all:
            // 3 columns of width 280 at a pitch of 300 make 880.
            if (g.columnCount > 1) {
                left = View_XToScreen(0);
                right = View_XToScreen((g.columnCount - 1) * g.columnPitch + g.columnWidth);
            }
        } else {
            Paragraph* lastPara = p;
            std::int32_t lastLine = d.line;
            if ((v.redraw & kRedrawRange) && v.rangeEnd.para) {
                lastPara = v.rangeEnd.para;
                lastLine = v.rangeEnd.line;
            } else if (v.redraw & kRedrawPara) {
                lastLine = std::max(p->lineCount - 1, 0);
            }
            PagePos e{lastPara, lastLine, 0, 0};
            Paint_Pages().locatePos(e);
            const LineRec* er = Para_GetLine(lastPara, lastLine);
            // The gap under the last line is included; a negative one counts as 0, so the line's
            // full height stays covered.
            const std::int32_t gap =
                std::max(Para_LineGap(Para_LineHeight(lastPara, lastLine),
                                      Para_GetParaShape(lastPara)->lineSpacing),
                         0);
            // If the end lies on another page or in another column, the rectangle runs to the
            // bottom of the body on the starting page.
            if (e.page != d.page || e.column != d.column)
                bottom = View_PageTop(Layout_PageBodyHeight(), d.page);
            else
                bottom = View_PageTop(er->top + er->height + gap, e.page);
        }
        r = {left, top, right - left, bottom - top};
    }
    const std::int32_t x1 = std::max(r.x, visible.x);
    const std::int32_t y1 = std::max(r.y, visible.y);
    const std::int32_t x2 = std::min(r.x + r.w, visible.x + visible.w);
    const std::int32_t y2 = std::min(r.y + r.h, visible.y + visible.h);
    // Dirty lines scrolled out of view leave an empty intersection, reported as nothing to draw.
    if (x2 <= x1 || y2 <= y1) return 0;
    *rect = {x1, y1, x2 - x1, y2 - y1};
    return 1;
}

// Paints from the first visible page, or from the dirty page if that is lower, down to the
// window's bottom edge. Returns 1 as soon as Paint_Page reports a stop. dirtyPos is a copy, so
// locating it leaves the view's own first dirty line unchanged.
int Paint_PageViewLoop(PagePos dirtyPos, int interruptible) {
    ViewState& v = *g_view;
    const std::int32_t pitch = std::max(g_pageGeom->screenPageHeight, 1);
    if (dirtyPos.para) Paint_Pages().locatePos(dirtyPos);
    const std::int32_t first = View_PageOfY(v.scrollY);
    std::int32_t page = first;
    if (v.redraw & kRedrawFromTop) {
        Paint_PageGapsFrom(first);
        // With the gaps painted, the bit is swapped for kRedrawView, so a pass resumed after a
        // stop does not paint them again unless a new request sets it.
        v.redraw = (v.redraw & ~std::uint32_t{kRedrawFromTop}) | kRedrawView;
    } else if (dirtyPos.para) {
        page = std::max(first, dirtyPos.page);
    }
    // A pass over the whole view owns the window below the last page too.
    const bool wholeView = v.redraw >= kRedrawView;
    std::int32_t lastDrawn = -1;
    for (;;) {
        const PageRec* rec = Paint_Pages().pageRecord(page);
        if (!rec) break;
        if (page * pitch < g_screen->visibleBottom && page > v.lastGapPage) {
            Paint_PageGap(page);
            v.lastGapPage = page;
            // A newly reached page has to be drawn whole; this bit also makes the test below
            // ignore the dirty line and start at the page's first line.
            v.redraw |= kRedrawView;
        }
        PagePos pos{rec->columns[0].firstPara, rec->columns[0].firstLine, page, 0};
        // A partial pass starts at the dirty line on its own page; further pages start at the
        // first line of their first column.
        if (dirtyPos.para && page == dirtyPos.page && v.redraw < kRedrawView) {
            pos = dirtyPos;
            pos.page = page;
        }
        if (Paint_Page(View_PaperTop(0, page), interruptible, pos, View_XToScreen(0))) return 1;
        lastDrawn = page;
        ++page;
        // With a pitch of 1000 and a visible bottom of 2500, page 2 is painted and page 3, whose
        // top is 3000, is not.
        if (page * pitch >= g_screen->visibleBottom || !v.redraw) break;
    }
    // Below the last page the window is cleared when the text got shorter,
    // and on a whole view's pass: nothing else draws there, and what a
    // scroll or an earlier page left would stay standing.
    if (lastDrawn >= 0 && !Paint_Pages().pageRecord(lastDrawn + 1) &&
        (wholeView || v.lastGapPage > lastDrawn)) {
        Paint_ClearBelowPages(lastDrawn);
        // Records how far the pages now reach, so a later small pass does not clear again, and a
        // page added afterwards gets its gap painted.
        v.lastGapPage = lastDrawn;
    }
    return 0;
}

void View_DoFlushRedraw(Interruptible interruptible) {
    if (!g_curDoc || !g_screen->surface || !g_view->redraw) return;
    ViewState& v = *g_view;
    // The part that owns an inner text may draw the enclosing text itself,
    // from that text's own context.
    if (g_edit->textKind != kTextBody && g_innerTextView->redrawEnclosing()) return;
    // Headers, notes, captions and equation scripts are shown on their own,
    // laid out in pages as the body is.
    const bool ownPages = g_edit->textKind == kTextBody || g_edit->textKind == kTextInner;
    const bool inner = !ownPages && !(v.redraw & kRedrawEnclosing);
    auto* dc = static_cast<HDC>(g_screen->surface);
    g_edit->outputTarget = 0;
    // The marks are XOR figures, so they must be erased while the pixels under them are unchanged,
    // and drawn again after painting ends.
    View_OverlayHideAll();
    L20_DcBegin(dc);
    int stopped = 0;
    if (g_edit->textKind == kTextBody && v.redraw < kRedrawView && dirtyCrossesObjectOverText()) {
        // Widened before the loop reads the bits, so the pass covers the whole view from its first
        // line.
        v.redraw |= kRedrawView | kRedrawFromTop;
        v.firstDirty = {shownText(), 0, 0, 0};
    }
    if (ownPages || (v.redraw & kRedrawEnclosing)) {
        // An echoed range is painted without interruption, even if the caller allows it.
        const bool echo = (v.redraw & kRedrawRange) && v.echo;
        stopped = Paint_PageViewLoop(v.firstDirty, interruptible == Interruptible::kYes && !echo);
    } else if (inner) {
        stopped = g_innerTextView->paintChanges(interruptible == Interruptible::kYes);
    }
    L20_DcEnd(dc);
    View_OverlayShowAll();
    Caret_Show();
    if (!stopped) {
        v.redraw = 0;
        v.firstDirty = {};
        v.rangeStart = v.rangeEnd = {};
    }
    // Cleared even after a stop, so the resumed pass can be interrupted.
    v.echo = 0;
}

void View_RedrawCaretLine() {
    if (!g_curDoc || !g_caret->para) return;
    View_DoInvalidate(kRedrawLine, g_caret->para, g_caret->line);
    // While overlay work is still deferred the request stays pending for a later flush.
    if (!(g_caret->deferred & kUpdOverlays)) View_DoFlushRedraw(Interruptible::kNo);
}

void View_ObjectChanged(FloatObj* obj, std::uint32_t bits) {
    if (!obj) return;
    // Bits add up until a call with 0 clears them: 1 and then 4 leave 5. The cast keeps the low
    // eight bits.
    obj->moved = bits == 0 ? 0 : static_cast<std::uint8_t>(obj->moved | bits);
}

namespace {

// Holds no state of its own and forwards the model's calls. releaseDocument works on the overlays
// of the document it is given rather than on g_view, since that document need not be the current
// one.
class ViewForModel final : public ModelView {
  public:
    void invalidate(std::uint32_t bits, Paragraph* para, std::int32_t line) override {
        View_DoInvalidate(bits, para, line);
    }
    void updateMetrics() override { View_DoUpdateMetrics(); }
    void scrollTo(std::int32_t x, std::int32_t y, int force) override {
        View_DoScrollTo(x, y, force);
    }
    void objectChanged(FloatObj* obj, std::uint32_t bits) override { View_ObjectChanged(obj, bits); }
    void flushRedraw(Interruptible interruptible) override { View_DoFlushRedraw(interruptible); }
    void showOverlays() override { View_OverlayShowAll(); }
    void documentModified() override { Edit_SetModifiedState(0); }
    void releaseDocument(Document* doc) override { View_OverlayDestroyRing(doc->view.overlays); }
};

ViewForModel g_viewForModel;

}  // namespace

void View_InstallModelHooks() {
    // The installed object has static storage, so the pointer stays valid while the program runs
    // and nobody has to free it.
    g_modelView.install(&g_viewForModel);
}
