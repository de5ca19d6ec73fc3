/*
 * Decides which texts a format change applies to and lays them out again afterwards.
 * Doc_FormatTexts tries a selected drawing, then the cells of a cell block, then the text block,
 * and otherwise returns the caret target with no ranges. The caller changes the ranges and hands
 * the same result to Doc_FormatTextsDone, so the object and paragraph rings it points to must
 * still exist then.
 */
#include "model/format_ranges.h"

#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/object_link.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/text_edit.h"
#include "model/view_link.h"

namespace {

constexpr std::int32_t kCellBlockMode = 2;

// The end index is that of the last unit: a final paragraph of length 5 ends at 4.
// Doc_ForRangeParts then passes 4 as `to`, leaving out the end of the text.
FormatRange wholeRing(Paragraph* head, std::int32_t width) {
    Paragraph* last = head->prev;
    return {{head, 0}, {last, last->length - 1}, head, width};
}

bool inCellBlock() {
    return g_edit->textKind == kTextCell &&
           (g_edit->mode == kCellBlockMode || g_block->cellFlags != 0);
}

// The selected cells of the current table, or the current cell while the
// block has none yet.
bool cellRanges(FormatTexts* out) {
    FloatObj* box = CtrlData_Obj(g_curObj->obj);
    if (!box) return false;
    std::vector<TableCell>& cells = box->box.cells;
    for (const TableCell& c : cells)
        if (c.inUse && (c.flags & kTableCellSelected) && c.text)
            out->ranges.push_back(wholeRing(c.text, c.width));
    const std::int32_t current = g_curObj->cell;
    // The fallback applies only when the loop found nothing, and the index is checked before the
    // cell is read.
    if (out->ranges.empty() && current >= 0 && current < static_cast<std::int32_t>(cells.size()) &&
        cells[static_cast<std::size_t>(current)].text) {
        const TableCell& c = cells[static_cast<std::size_t>(current)];
        out->ranges.push_back(wholeRing(c.text, c.width));
    }
    // Target and object are set only on success, so after a false answer the next kind of
    // selection starts from an untouched result.
    if (out->ranges.empty()) return false;
    out->target = FormatTarget::kCells;
    out->obj = box;
    return true;
}

bool drawingRanges(FormatTexts* out) {
    FloatObj* obj = Block_ObjOnlySelected();
    if (!obj || obj->code != kCtrlImage || obj->pic.source != kPicDrawing) return false;
    for (void* shape : g_modelObjects->textShapes(obj))
        if (Paragraph** ring = g_modelObjects->shapeTextHead(obj, shape); ring && *ring)
            out->ranges.push_back(wholeRing(*ring, g_modelObjects->shapeTextWidth(obj, shape)));
    if (out->ranges.empty()) return false;
    out->target = FormatTarget::kDrawing;
    out->obj = obj;
    return true;
}

}  // namespace

FormatTexts Doc_FormatTexts() {
    FormatTexts out;
    if (!g_curDoc) return out;
    if (drawingRanges(&out)) return out;
    if (inCellBlock() && cellRanges(&out)) return out;
    TextPos start, end;
    if (Doc_BlockRange(&start, &end)) {
        out.target = FormatTarget::kBlock;
        out.ranges.push_back({start, end, g_edit->textHead, 0});
    }
    return out;
}

void Doc_FormatTextsDone(const FormatTexts& texts) {
    switch (texts.target) {
        case FormatTarget::kCells:
            g_modelObjects->relayoutTable(texts.obj);
            g_modelView->objectChanged(texts.obj, 1);
            break;
        case FormatTarget::kDrawing:
            // Each text is reflowed at its own width before the drawing's bounds are computed,
            // once for all of them.
            for (const FormatRange& r : texts.ranges)
                g_modelLayout->reflowParaList(r.head, r.width, NoWrap::kNo);
            g_modelObjects->computeDrawingBounds(texts.obj);
            g_modelView->objectChanged(texts.obj, 1);
            break;
        default:
            break;
    }
}
