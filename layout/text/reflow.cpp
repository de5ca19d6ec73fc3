// Breaking paragraphs again after an edit, and breaking whole inner texts
// (captions, cells, notes, headers) as one column of a given width.
#include <algorithm>

#include "layout/text/column_geometry.h"
#include "layout/text/float_placement.h"
#include "layout/text/line_break.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/objects/float_obj.h"

namespace {

constexpr std::uint32_t kObjectCtrlBits =
    Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) | Ctrl_Bit(kCtrlLine);

// Not wrapping applies just while a cell's text is being edited and cellFitsText holds for that
// cell. Without a current object, a table behind it or a cell index inside its cells, lines wrap
// as usual.
NoWrap currentNoWrap() {
    if (!g_edit || g_edit->textKind != kTextCell || !g_curObj) return NoWrap::kNo;
    const FloatObj* table = CtrlData_Obj(g_curObj->obj);
    if (!table || g_curObj->cell < 0 ||
        g_curObj->cell >= static_cast<std::int32_t>(table->box.cells.size()))
        return NoWrap::kNo;
    return g_layoutObjects->cellFitsText(table->box.cells[static_cast<std::size_t>(g_curObj->cell)])
               ? NoWrap::kYes
               : NoWrap::kNo;
}

// Redoes the placement of the paragraph's objects for its lines from
// `from` on, after a break that kept the line geometry.
void replaceObjects(Paragraph* para, std::int32_t from) {
    if (!(para->ctrlBits & kObjectCtrlBits)) return;
    // Each line is located on its own, since the lines of one paragraph may stand in different
    // columns or pages.
    for (std::int32_t n = from; n < para->lineCount; ++n) {
        PagePos pos{para, n, 0, 0};
        Layout_LocateInText(&pos);
        PlacementContext ctx;
        ctx.page = pos.page;
        ctx.column = pos.column;
        ctx.bodyHeight = Layout_PageBodyHeight();
        ctx.nothingOnPage = false;
        Layout_PlaceParaObjects(ctx, para, n, kPassAllObjects);
    }
}

void requestDeferredWork() {
    Edit_SetModified();
    if (g_edit) g_edit->reflowed = 1;
    if (g_caret) g_caret->deferred |= kUpdAllCaret;
}

}  // namespace

// Stacks the paragraphs from y 0 as page 0, column 0, handing y on through spacing before, lines
// and spacing after. The end test follows the work, so a first paragraph numbered 0 is still
// broken; the walk then stops at a null link, back at first, or at a paragraph numbered 0.
void Layout_BreakText(Paragraph* first, NoWrap noWrap) {
    if (!first) return;
    std::int32_t y = 0;
    Paragraph* p = first;
    do {
        const ParaShape& shape = *Para_GetParaShape(p);
        y = Layout_AddHeight(y, shape.spaceBefore);
        Layout_BreakLines(p, 0, 0, 0, &y, noWrap);
        y = Layout_AddHeight(y, shape.spaceAfter);
        p = p->next;
    } while (p && p != first && p->number != 0);
}

void LayoutText_ReflowPara(Paragraph* para, std::int32_t caretLine) {
    if (!para || !g_curDoc) return;
    const NoWrap noWrap = currentNoWrap();
    caretLine = std::clamp(caretLine, 0, std::max(para->lineCount - 1, 0));
    const std::int32_t from = caretLine > 0 ? caretLine - 1 : 0;
    // Must be read before the break, which may move the line's start.
    const std::int32_t caretStart = Para_GetLine(para, caretLine)->start;
    PagePos pos{para, from, 0, 0};
    Layout_LocateInText(&pos);
    std::int32_t y = Para_GetLine(para, from)->top;
    // A nonzero result hands the rest to pagination by marking the text dirty; otherwise placing
    // the objects again and redrawing this paragraph is enough.
    if (Layout_BreakLines(para, from, pos.page, pos.column, &y, noWrap)) {
        LayoutText_MarkDirty(para, from);
    } else {
        if (g_edit->textKind == kTextBody) replaceObjects(para, from);
        std::int32_t redrawFrom = from;
        if (from < caretLine && caretLine < para->lineCount &&
            Para_GetLine(para, caretLine)->start == caretStart)
            redrawFrom = caretLine;
        else
            g_edit->linesChanged = 1;
        View_DoInvalidate(kRedrawPara, para, redrawFrom);
    }
    requestDeferredWork();
}

// Borrows the shared page geometry: it is set to one column of the given width for the break, then
// the saved values go back so that the body's columns are unaffected. The result is the column
// pitch from before the call, not a text height; 0 when there is no text or geometry.
std::int32_t LayoutText_ReflowParaList(Paragraph* first, std::int32_t width, NoWrap noWrap) {
    if (!first || !g_pageGeom) return 0;
    PageGeom& g = *g_pageGeom;
    const std::int32_t savedWidth = g.columnWidth;
    const std::int32_t savedPitch = g.columnPitch;
    const std::int32_t savedCount = g.columnCount;
    const std::int32_t savedGap = g.columnGap;
    const std::int32_t savedFrozen = g_edit->layoutFrozen;
    // A counter rather than a flag, so nested reflows keep redrawing suppressed until the
    // outermost one is done.
    ++g_redrawSuppress;
    LayoutText_SetSingleColumn(width);
    Layout_BreakText(first, noWrap);
    --g_redrawSuppress;
    g.columnWidth = savedWidth;
    g.columnPitch = savedPitch;
    g.columnCount = savedCount;
    g.columnGap = savedGap;
    g_edit->layoutFrozen = savedFrozen;
    requestDeferredWork();
    return savedPitch;
}

void Layout_ReflowBoxText(FloatObj* obj) {
    if (!obj || !obj->text || !g_edit) return;
    // A positive caption width decides the width, less the gap; otherwise the object's outer width
    // less its horizontal margins does.
    const std::int32_t width = obj->geom.captionWidth > 0
                                   ? obj->geom.captionWidth - kCaptionGap
                                   : obj->geom.outerWidth - Ctrl_ObjHorzMargins(obj);
    // Cleared first, so that finding it set after the reflow means this text's lines changed and
    // the object is flagged in moved.
    g_edit->linesChanged = 0;
    LayoutText_ReflowParaList(obj->text, width, NoWrap::kNo);
    if (g_edit->linesChanged) obj->moved |= 0x01;
    Ctrl_ObjUpdateTextHeight(obj);
}

void Layout_ReflowCellText(FloatObj* table, TableCell* cell) {
    if (!table || !cell || !cell->text) return;
    // The text gets the cell's width less the table's side margins: 3000 with margins of 140 each
    // breaks at 2720.
    const std::int32_t width = cell->width - table->geom.cellLeft - table->geom.cellRight;
    LayoutText_ReflowParaList(cell->text, width,
                              g_layoutObjects->cellFitsText(*cell) ? NoWrap::kYes : NoWrap::kNo);
    g_layoutObjects->cellTextChanged();
}
