/*
 * Places the caret in the edited text, keeps it in the window and moves it by lines.
 * Caret_DoSetPos just records the position and raises a request in scrollRequest; Caret_ScrollCore
 * later turns it into coordinates, scrolls if needed and, when told to, clears the requests. Moves
 * up and down aim at rememberX, which Caret_ScrollCore refreshes unless kScrollKeepX is set, so it
 * has to be measured before the first vertical move. The Edit_Ctx functions record, compare and
 * re-enter the text being edited, whether body, cell, drawing or another inner text.
 */
#include "layout/edit/caret.h"

#include <algorithm>
#include <cstdlib>

#include "layout/edit/caret_display.h"
#include "layout/edit/status_line.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_positions.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_geometry.h"
#include "model/attr_pool.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "platform/errors.h"
#include "platform/ui/window.h"

// While 0, moving the caret leaves its character shape as it was instead of reading it from the
// text.
int g_caretShapeFollow = 1;

namespace {

// Set while Caret_ScrollCore works; a call arriving meanwhile returns at once, even a forced one.
bool g_scrollRunning = false;

// Margins and gap are in document units, like scrollX, scrollY and the window size they are
// compared with.
constexpr std::int32_t kLeftMargin = 450;
constexpr std::int32_t kRightMargin = 900;
constexpr std::int32_t kLineMargin = 750;
constexpr std::int32_t kCoverGap = 500;

// The last valid caret index is length - 1, before the paragraph's final unit.
bool atParaEnd() {
    return g_caret->index >= g_caret->para->length - 1;
}

// Notes what changed since the caret was last shown, for the idle refresh
// of rulers, toolbars and the status line.
void noteChanges(const PagePos& pos) {
    Caret& c = *g_caret;
    if (pos.column != c.lastShownColumn || pos.page != c.lastShownPage) c.deferred |= kUpdColumns;
    // A negative shape counts as changed each time. Bits are just added here, so changes from
    // several moves add up.
    if (c.charShape < 0 || c.charShape != c.lastShownCharShape) c.deferred |= kUpdCharShape;
    if (c.para->paraShape != c.paraShape) {
        c.deferred |= kUpdParaShape;
        const ParaShape* now = ParaShape_Get(c.para->paraShape);
        const ParaShape* was = ParaShape_Get(c.paraShape);
        // A shape that cannot be found counts as a column change, so the refresh is done rather
        // than missed.
        if (!now || !was || now->columns != was->columns ||
            now->columnSeparator != was->columnSeparator || now->columnGap != was->columnGap)
            c.deferred |= kUpdColumns;
    }
    if (c.para->style != c.lastShownStyle) c.deferred |= kUpdStyle;
}

// The display width of the unit at the caret, at least 4 pixels.
std::int32_t caretUnitWidth() {
    std::int32_t advance = 0;
    std::int32_t width =
        Layout_CharAdvanceInLine(g_caret->para, g_caret->line, g_caret->index, &advance);
    // The fallback applies where the measured width is zero or less, so the scroll test below
    // always has something to bring into view.
    if (width <= 0) width = Edit_PixelsToUnits(4);
    return width;
}

// Gives the new scrollX. A unit already in the window leaves it alone, and one wider than the
// window is shown from its left edge.
std::int32_t horizontalOrigin(std::int32_t x, std::int32_t width) {
    const ViewState& v = *g_view;
    const std::int32_t client = g_screen->width;
    const std::int32_t origin = v.scrollX;
    if (width > client) return x;
    if (x >= origin && x + width <= origin + client) return origin;
    std::int32_t margin = 0;
    if (!(v.scrollRequest & kScrollNoMargin)) {
        // The room left beside the text column; negative when the column is wider than the window,
        // and then the full margin is used.
        const std::int32_t spare = client - Layout_ColumnTextWidth();
        if (x < origin) {
            margin = spare >= 0 ? std::min(kLeftMargin, spare) : kLeftMargin;
        } else {
            margin = kRightMargin;
            // Spare room of 200 gives a margin of 200; 1000 gives min(900, 1000 - 450) = 550, so
            // the view does not run far past the column's edge.
            if (spare >= 0)
                margin = spare <= kLeftMargin ? std::min(margin, spare)
                                              : std::min(margin, spare - kLeftMargin);
        }
    }
    if (x < origin) return std::max(x - margin, 0);
    // With x 6000, width 100, window 5000 and margin 900 this gives 2001: the window then ends at
    // 7001, some 900 to the right of the unit.
    return margin + x + width - client + 1;
}

// Keeps the line [y, y + height) inside the window.
std::int32_t clampVertical(std::int32_t origin, std::int32_t y, std::int32_t height) {
    const std::int32_t client = g_screen->height;
    origin = std::max(origin, 0);
    if (y < origin) origin = y;
    // A line below the window is set on its bottom edge: y 900, height 50 and window 500 give 450.
    // A line taller than the window shows its top instead.
    if (y + height > origin + client) origin = client < height ? y : y + height - client;
    return std::max(origin, 0);
}

// A window of ours over the text (the find dialog) must not hide the line
// it just moved to: the line goes 500 units above that window, or as far
// below it when there is no room above.
std::int32_t clearOfCover(std::int32_t origin, std::int32_t y, std::int32_t height) {
    auto* edit = static_cast<HWND>(g_screen->window);
    RECT cover;
    if (!edit || !Ui_CoveringWindow(edit, &cover)) return origin;
    POINT clientTop{0, 0};
    ClientToScreen(edit, &clientTop);
    // The cover comes in screen pixels, so the client area's top is taken off before converting to
    // document units.
    const std::int32_t above = Edit_PixelsToUnits(cover.top - clientTop.y);
    const std::int32_t below = Edit_PixelsToUnits(cover.bottom - clientTop.y);
    // A line that ends above the cover or starts below it needs no move.
    if (y + height <= origin + above || y >= origin + below) return origin;
    // With the cover at 3000 to 5000 in the window and a line at 10000 of height 200, the origin
    // is 7700 and the line ends at 2500, 500 above the cover. If the cover began at 400, the
    // origin would be 4500 and the line would start at 5500. The result may be negative; the
    // caller clamps it.
    if (above >= height + kCoverGap) return y + height + kCoverGap - above;
    return y - kCoverGap - below;
}

std::int32_t verticalOrigin(std::int32_t y, std::int32_t height, std::int32_t advance,
                            std::int32_t page) {
    const ViewState& v = *g_view;
    const std::int32_t client = g_screen->height;
    const std::int32_t origin = v.scrollY;
    const std::uint32_t flags = v.scrollRequest;
    // Moving clear of a covering window comes before the other requests.
    const bool cover = (flags & (kScrollAvoidCover | kScrollAddOnCover)) != 0;
    // For y 1000, height 200 and window 800 the origin is 700, which leaves 300 above and below
    // the line.
    if (!cover && (flags & kScrollCentre))
        return clampVertical(y + (height - client) / 2, y, height);
    if (!cover && (flags & kScrollKeepOrigin)) {
        // A line not wholly in view is brought to the window's top; otherwise nothing moves.
        if (y < origin || y + height > origin + client) return clampVertical(y, y, height);
        return origin;
    }
    if (!cover && (flags & kScrollPageTop) && g_edit->textKind == kTextBody) {
        std::int32_t top = 0, pageTop = 0;
        View_PagePosToScreen(&top, &pageTop, page);
        // The page's top is the wish, but the clamp wins when the caret's line would then fall
        // outside the window.
        return clampVertical(pageTop - g_pageGeom->topPlusHeader - g_pageGeom->screenTop, y,
                             height);
    }
    // The margin needs a window of at least 1500 units; in a lower one it is 0.
    const std::int32_t margin = client / 2 >= kLineMargin ? kLineMargin : 0;
    std::int32_t result = origin;
    // When line and margin do not fit together, the origin stays and the final clamp alone brings
    // the line in.
    if (margin + height + advance <= client) {
        const std::int32_t bottom = y + height + advance + margin - 1;
        if (bottom < origin + client && y - margin < origin) {
            // caretY still holds the position before the move, so adding the difference keeps the
            // caret on the same row of the window. The limit y keeps the line's top visible.
            result = (flags & kScrollKeepRow) ? std::min(origin + (y - v.caretY), y)
                                              : std::max(y - margin, 0);
        } else if (bottom >= origin + client) {
            result = bottom - client;
            if (flags & kScrollKeepRow) {
                const std::int32_t kept = origin + (y - v.caretY);
                // Used when it scrolls further than needed to show the line. With origin 0, window
                // 3000, old y 1500, new y 3200 and bottom 4249, kept is 1700 and wins over 1249.
                if (kept + client > bottom) result = kept;
            }
        }
    }
    if (cover) result = clearOfCover(result, y, height);
    return clampVertical(result, y, height);
}

// Steps pos itself, but updates just the paragraph and line: page and column are stale until
// Layout_LocatePos is called. At either end of the text it gives null and leaves pos alone; the
// end is tested first because the paragraphs form a ring.
Paragraph* nextLine(PagePos& pos, LineDir dir) {
    if (dir == LineDir::kDown) {
        if (pos.line + 1 < pos.para->lineCount) {
            ++pos.line;
            return pos.para;
        }
        if (pos.para == Edit_TextLast()) return nullptr;
        pos.para = pos.para->next;
        pos.line = 0;
        return pos.para;
    }
    if (pos.line > 0) {
        --pos.line;
        return pos.para;
    }
    if (pos.para == Edit_TextFirst()) return nullptr;
    pos.para = pos.para->prev;
    pos.line = std::max(pos.para->lineCount - 1, 0);
    return pos.para;
}

// Needs pos.page already located, since a line's top counts within its own page.
std::int32_t documentY(const PagePos& pos) {
    std::int32_t x = 0;
    std::int32_t y = Para_GetLine(pos.para, pos.line)->top;
    View_PagePosToScreen(&x, &y, pos.page);
    return y;
}

}  // namespace

Paragraph* Edit_TextFirst() {
    // An inner text being edited has its own head; without one the body is used, and without a
    // document the result is null.
    return g_edit && g_edit->textHead ? g_edit->textHead : (g_docInfo ? g_docInfo->body : nullptr);
}

Paragraph* Edit_TextLast() {
    Paragraph* first = Edit_TextFirst();
    // In the ring the paragraph before the first is the last.
    return first ? first->prev : nullptr;
}

void Caret_DoSetPos(Paragraph* para, std::int32_t index) {
    if (!g_caret || !para) return;
    Caret& c = *g_caret;
    // With a request still pending the saved position is kept, so several moves before one scroll
    // leave the position from before the first, which Caret_ActBackToPrev returns to.
    if (g_view->scrollRequest == 0) {
        c.prev.para = c.para;
        c.prevIndex = c.index;
    }
    if ((para != c.para || index != c.index) && c.moveSuppress == 0) c.moved |= 1;
    // The outer limit is 0, so a paragraph of length 0 gives 0 and not -1.
    index = std::max(std::min(index, para->length - 1), 0);
    c.index = index;
    c.para = para;
    // A paragraph without lines has not been laid out, so there is no line record to read.
    c.line = para->lineCount > 0 ? Layout_LineOfIndex(para, index) : 0;
    c.lineStart = para->lineCount > 0 ? Para_GetLine(para, c.line)->start : 0;
    c.pos.para = para;
    c.pos.line = c.line;
    // Reads the paragraph and index stored above, so it must come after them.
    if (g_caretShapeFollow) Caret_ReadShapeAtPos();
    g_view->scrollRequest |= kScrollCaretMoved;
    g_block->repaint = 1;
    View_MarkStatusDirty();  // the position it shows
}

void Caret_ScrollCore(ScrollView scroll, int force, int clearFlags) {
    if (!g_curDoc || !g_caret->para) return;
    ViewState& v = *g_view;
    // Force skips the tests for a pending request and for a window without size, but not the guard
    // below.
    if (!force &&
        (v.scrollRequest == 0 || g_scrollRunning || g_screen->width <= 0 || g_screen->height <= 0))
        return;
    if (g_scrollRunning) return;
    Caret_Hide();
    g_scrollRunning = true;
    Caret& c = *g_caret;
    PagePos pos{c.para, c.line, 0, 0};
    // Fills in the page and column, which start as 0 and are needed for the coordinates below.
    View_LocateShown(&pos);
    noteChanges(pos);
    c.pos = pos;
    const LineRec* line = Para_GetLine(c.para, c.line);
    c.lineStart = line->start;
    const std::int32_t lineHeight = std::max<std::int32_t>(line->height, 1);

    // Horizontal.
    const std::int32_t xInLine = Layout_LineXOfIndex(c.para, c.line, c.index);
    const std::int32_t width = caretUnitWidth();
    std::int32_t displayX = xInLine;
    // In a column block a line shorter than the remembered x does not pull the caret in: with the
    // line ending at 1200 and rememberX 3000, the display x is 3000, and Block_Extend takes the
    // block's edge from it.
    if ((v.scrollRequest & kScrollKeepX) && atParaEnd() &&
        (g_block->mode & kBlockKindMask) == kBlockColumn)
        displayX = c.rememberX;
    std::int32_t docX = displayX + pos.column * g_pageGeom->columnPitch;
    std::int32_t docY = line->top;
    std::int32_t textX = 0, textY = 0;
    if ((g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing) &&
        g_innerTextView->textOrigin(&textX, &textY)) {
        // A cell's lines stand in the cell's text area on its table's page,
        // a drawing's in its shape's text area.
        docX = textX + displayX;
        docY = textY + line->top;
    } else {
        View_PagePosToScreen(&docX, &docY, pos.page);
    }
    v.caretXInLine = xInLine;
    v.caretDisplayX = displayX;
    v.caretX = docX;
    // A vertical move sets kScrollKeepX, so passing through a short line does not lose the x the
    // caret started from.
    if (!(v.scrollRequest & kScrollKeepX)) {
        c.rememberX = displayX;
        v.rememberDocX = docX;
    }
    std::int32_t originX = horizontalOrigin(docX, width);
    std::int32_t originY = v.scrollY;
    // ScrollView::kNo still scrolls sideways but leaves scrollY as it is.
    if (scroll == ScrollView::kYes && g_screen->surface) {
        const std::int32_t advance = std::max(Para_LineAdvance(c.para, c.line) - lineHeight, 0);
        originY = verticalOrigin(docY, lineHeight, advance, pos.page);
    }
    if (force || originX != v.scrollX || originY != v.scrollY)
        View_DoScrollTo(originX, originY, (v.scrollRequest & kScrollForce) ? 1 : 0);
    // Stored after verticalOrigin has run, which needs the old caretY to keep the caret's row.
    v.caretY = docY;
    v.caretHeight = lineHeight;
    // The caret reaches 85 percent down the line: height 1000 gives docY + 849.
    v.caretBottom = docY + L20_MulDiv(lineHeight, 85, 100) - 1;
    if (clearFlags) v.scrollRequest = 0;
    g_scrollRunning = false;
}

void Caret_DoScrollIntoView() {
    Caret_ScrollCore(ScrollView::kYes, 0, 1);
}

void Caret_ScrollIntoViewEx(int force, int clearFlags) {
    Caret_ScrollCore(ScrollView::kNo, force, clearFlags);
}

// Returns the old setting so that a caller can put it back afterwards.
int Caret_SetShapeFollow(int on) {
    const int previous = g_caretShapeFollow;
    g_caretShapeFollow = on;
    return previous;
}

void Caret_ReadShapeAtPos() {
    Caret& c = *g_caret;
    // The shape is that of the character before the caret, so new text continues it; at index 0 it
    // is the first character's.
    const std::int32_t at = c.index > 0 ? Layout_PrevCharIndex(Para_Text(c.para), c.index) : 0;
    c.charShape = Para_CharShapeAt(c.para, at);
}

std::int32_t Caret_LineMovePos(std::int32_t distance, LineDir dir, TextPos* target, int oneLine) {
    Caret& c = *g_caret;
    PagePos start{c.para, c.line, 0, 0};
    Layout_LocatePos(&start);
    const std::int32_t startY = documentY(start);
    PagePos best = start;
    PagePos cur = start;
    while (nextLine(cur, dir)) {
        Layout_LocatePos(&cur);
        // Lines in other columns are passed over when moving by a distance, while a single-line
        // move takes the very next line.
        if (!oneLine && cur.column != start.column) continue;
        best = cur;
        const std::int32_t y =
            cur.page == start.page
                ? Para_GetLine(cur.para, cur.line)->top - Para_GetLine(start.para, start.line)->top
                : documentY(cur) - startY;
        if (oneLine || std::abs(y) >= distance) break;
    }
    target->para = best.para;
    target->index = Layout_LineXOfOffset(best.para, best.line, c.rememberX);
    return best.line;
}

std::int32_t Caret_WindowEdgeLine(LineDir edge, std::int32_t bottomGap, TextPos* target) {
    Caret& c = *g_caret;
    const std::int32_t top = g_view->scrollY;
    const std::int32_t bottom = top + g_screen->height;
    // Whether a line shows whole in the window and, at the bottom, starts
    // no lower than the gap above the window's bottom edge.
    auto fits = [&](const PagePos& pos) {
        const std::int32_t y = documentY(pos);
        if (edge == LineDir::kUp) return y >= top;
        // With the window from 5000 to 8000 and a gap of 500, a line must start by 7500 and end by
        // 8000.
        return y <= bottom - bottomGap && y + Para_GetLine(pos.para, pos.line)->height <= bottom;
    };
    PagePos start{c.para, c.line, 0, 0};
    Layout_LocatePos(&start);
    PagePos best = start;
    // From a caret inside the window, out to its edge; from a caret beyond
    // the edge, back to the first line that shows.
    const bool inside = fits(start);
    // A caret that does not fit lies above the top edge or below the bottom one, so the search
    // goes back towards the window.
    const LineDir dir = inside ? edge : (edge == LineDir::kUp ? LineDir::kDown : LineDir::kUp);
    PagePos cur = start;
    while (nextLine(cur, dir)) {
        Layout_LocatePos(&cur);
        if (cur.column != start.column) continue;
        // Leaves best on the line before, the last one that fitted.
        if (inside && !fits(cur)) break;
        best = cur;
        if (!inside && fits(cur)) break;
    }
    target->para = best.para;
    target->index = Layout_LineXOfOffset(best.para, best.line, c.rememberX);
    return best.line;
}

void Caret_MoveLines(std::int32_t distance, LineDir dir, int oneLine, int caretCmd) {
    if (distance <= 0 || !g_caret || !g_caret->para) return;
    Caret& c = *g_caret;
    // The remembered x follows the latest horizontal move.
    if (!(g_view->scrollRequest & kScrollKeepX)) Caret_ScrollIntoViewEx(1, 0);
    TextPos target;
    const std::int32_t line = Caret_LineMovePos(distance, dir, &target, oneLine);
    // Set after the measuring above, so the next scroll keeps rememberX and a run of vertical
    // moves holds its column.
    g_view->scrollRequest |= kScrollKeepX;
    // Nothing was found in that direction, so the move is offered to the neighbouring cell
    // instead.
    if (target.para == c.para && line == c.line) {
        g_layoutObjects->moveToNeighbourCell(caretCmd);
        return;
    }
    Caret_DoSetPos(target.para, target.index);
}

void Caret_ActBackToPrev() {
    Caret& c = *g_caret;
    Paragraph* first = Edit_TextFirst();
    Paragraph* p = first;
    do {
        // The saved paragraph may have left the text, so its pointer is just compared until it is
        // found in the ring; if it is not there, the caret stays.
        if (p == c.prev.para) {
            Caret_DoSetPos(c.prev.para, c.prevIndex);
            return;
        }
        p = p->next;
    } while (p != first);
}

std::int32_t Layout_LineXOfOffset(Paragraph* para, std::int32_t line, std::int32_t x) {
    if (x == -1) return Layout_LineXOfIndex(para, line, Layout_LineEnd(para, line));
    // The line's start is the value the hit test begins with and then replaces by the unit at x.
    std::int32_t index = Para_GetLine(para, line)->start;
    Layout_LineHitTest(kHitWholeUnit, x, para, line, &index);
    return index;
}

// ---- Editing contexts ------------------------------------------------------------

void Edit_CtxSave(EditLocation* loc) {
    *loc = EditLocation{};
    // Body text leaves the fresh record as it is; kind 8 is a table cell, 10 a drawing's shape,
    // and other inner texts use their own type.
    switch (g_edit->textKind) {
        case kTextBody:
            return;
        case kTextCell:
            loc->kind = 8;
            loc->cell = g_curObj->cell;
            break;
        case kTextDrawing:
            loc->kind = 10;
            loc->shape = g_curObj->shape;
            break;
        default:
            loc->kind = g_edit->subEditType;
            break;
    }
    loc->ctrl = g_edit->editCtrl;
    // The body's caret position is kept too: Edit_CtxRestore returns to it before entering again,
    // and Edit_CtxCompare uses it as the inner text's place in the body.
    loc->outerPara = g_subDoc->body.caretPara;
    loc->outerIndex = g_subDoc->body.caretIndex;
}

// Compares the text itself, not the caret's place in the body.
int Edit_CtxIsCurrent(const EditLocation* loc) {
    EditLocation now;
    Edit_CtxSave(&now);
    return now.kind == loc->kind && now.ctrl == loc->ctrl && now.cell == loc->cell &&
           now.shape == loc->shape;
}

void Edit_CtxRestore(EditLocation* loc) {
    if (loc->kind == -1) {
        while (Doc_InInnerText()) Doc_SubEditLeave(0);
        return;
    }
    // Another shape of the same drawing is entered afresh.
    const bool otherShape = loc->kind == 10 && g_curObj->shape != loc->shape;
    // Staying in the same text avoids leaving and re-entering it.
    const bool sameText = Doc_InInnerText() && g_edit->editCtrl == loc->ctrl && !otherShape;
    if (!sameText) {
        while (Doc_InInnerText()) Doc_SubEditLeave(0);
        if (loc->outerPara) Caret_DoSetPos(loc->outerPara, loc->outerIndex);
    }
    // A cell is entered through its table, which makes the cell and its
    // text the edited ones.
    if (loc->kind == 8) {
        // Done even when the control is the same, since the cell within the table may differ.
        // Without an object nothing is entered.
        if (FloatObj* box = CtrlData_Obj(loc->ctrl)) g_layoutObjects->enterCell(box, loc->cell);
        return;
    }
    if (!sameText) Doc_SubEditSwitch(loc->kind, loc->ctrl, loc->shape, 0);
}

// Negative when A comes first, positive when B does, 0 when equal or not comparable. Within one
// table the cell numbers decide, so cell 2 against cell 5 gives -3; two shapes of one drawing have
// no order.
std::int32_t Edit_CtxCompare(const EditLocation* locA, const Paragraph* paraA, std::int32_t indexA,
                             const EditLocation* locB, const Paragraph* paraB,
                             std::int32_t indexB) {
    if (locA->kind == locB->kind && locA->ctrl == locB->ctrl) {
        if (locA->kind == 8 && locA->cell != locB->cell) return locA->cell - locB->cell;
        if (locA->kind == 10 && locA->shape != locB->shape) return 0;
    } else {
        // In different texts an inner position is replaced by its place in the body: a text whose
        // outer position is paragraph 4, index 10, against body index 25 of that paragraph gives
        // -15.
        if (locA->kind != -1) {
            paraA = locA->outerPara;
            indexA = locA->outerIndex;
        }
        if (locB->kind != -1) {
            paraB = locB->outerPara;
            indexB = locB->outerIndex;
        }
    }
    if (!paraA || !paraB) return 0;
    if (paraA->number != paraB->number) return paraA->number > paraB->number ? 1 : -1;
    return indexA - indexB;
}
