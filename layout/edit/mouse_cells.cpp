// The mouse in tables: a cell block dragged across cells or extended with
// Shift, and a cell border dragged to a new place. (A click into a cell is
// a text click: mouse_select.cpp.)
#include <algorithm>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_overlays.h"
#include "layout/text/view_redraw.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/view_link.h"
#include "platform/draw/draw_context.h"

namespace {

// How near a cell's edge a drag from inside it already counts as reaching
// for the neighbour.
constexpr std::int32_t kCellReachX = 75;
constexpr std::int32_t kCellReachY = 50;
// A cell dragged narrower stops at this width.
constexpr std::int32_t kMinCellWidth = 71;

bool inCellBlockMarking() {
    return g_edit->mode == 2;
}

// The cells' origin of a box in window units, from a hit on it.
DcPoint cellOrigin(const HitInfo& hit, std::int32_t pointX, std::int32_t pointY) {
    std::int32_t ox = 0, oy = 0;
    Hit_CellOrigin(hit.object, &ox, &oy);
    // The event's point less the same point relative to the box gives the box's corner, and
    // Hit_CellOrigin's offset leads from there to the cells: a point at 1000 with objX 300 and ox
    // 20 gives 720.
    return {pointX - hit.objX + ox, pointY - hit.objY + oy};
}

// Enters the box of a hit with its hit cell current.
bool enterHitCell(const HitInfo& hit) {
    const TableCell& c = *hit.cell;
    return g_layoutObjects->enterCellAt(hit.object, c.x + 1, c.y + 1) != 0;
}

// ---- Cell blocks ----------------------------------------------------------------------

MouseHandler g_cellBlockPrevious = nullptr;

// Answers the handler it put back, so that a cancel can be passed on to it.
MouseHandler endCellBlockMode() {
    return Mouse_PutBack(&g_cellBlockPrevious);
}

// ---- Border moves ---------------------------------------------------------------------

struct BorderMove {
    MouseHandler previous = nullptr;
    FloatObj* box = nullptr;
    // An index into the box's cells, -1 for none; movedCell checks it at each use.
    std::int32_t cell = -1;
    int mode = 1;  // 0 this cell, 1 the whole border line, 2 with the neighbours
    int axis = 0;  // 0 the width at a vertical border, 1 the height at a horizontal one
    DcPoint origin{};
    // The change of width or height so far, as limited by Mouse_BorderDelta; the size itself
    // changes only on release.
    std::int32_t delta = 0;
    Overlay* guide = nullptr;
};
BorderMove g_border;

// Looks the cell up by index each time, as a kept pointer would dangle if the vector of cells were
// reallocated. Null when no move runs or the index is out of range.
const TableCell* movedCell() {
    if (!g_border.box || g_border.cell < 0 ||
        g_border.cell >= static_cast<std::int32_t>(g_border.box->box.cells.size()))
        return nullptr;
    return &g_border.box->box.cells[static_cast<std::size_t>(g_border.cell)];
}

// The guide: the cell as it would be, and the border's line across the
// table, dotted and inverted, so that drawing it again takes it away.
void guideCallback(int state, Overlay* /*overlay*/) {
    // Showing and hiding draw the very same line, so g_border must hold the same values at both
    // calls, or the old line stays on the screen.
    if (state != kOverlayShown && state != kOverlayHidden) return;
    HDC dc = g_screen ? static_cast<HDC>(g_screen->surface) : nullptr;
    const TableCell* c = movedCell();
    if (!dc || !c) return;
    const DcPoint o = g_border.origin;
    std::int32_t w = c->width, h = c->height;
    (g_border.axis == 0 ? w : h) += g_border.delta;
    // The table's extent is the furthest right and bottom edge among the cells in use.
    std::int32_t tableW = 0, tableH = 0;
    for (const TableCell& t : g_border.box->box.cells) {
        if (!t.inUse) continue;
        tableW = std::max(tableW, t.x + t.width);
        tableH = std::max(tableH, t.y + t.height);
    }
    const int before = L20_DcSetDrawMode(dc, static_cast<int>(DcDrawMode::Xor));
    L20_DcSetPen(dc, DcPenStyle::Dot, 1, 0);
    if (g_border.axis == 0) {
        const std::int32_t x = o.x + c->x + w;
        L20_DcLine(dc, x, o.y, x, o.y + tableH);
    } else {
        const std::int32_t y = o.y + c->y + h;
        L20_DcLine(dc, o.x, y, o.x + tableW, y);
    }
    if (before) L20_DcSetDrawMode(dc, before);
}

void setGuide(bool shown) {
    if (!g_border.guide) return;
    const int want = shown ? kOverlayShown : kOverlayHidden;
    // Asking for the state the guide already has must draw nothing, since a second inverted line
    // would cancel the first.
    if (g_border.guide->state != want) View_OverlaySetState(g_border.guide, want);
}

MouseHandler endBorderMove() {
    // The overlay goes first, while g_border still holds the box and delta its callback reads. The
    // previous handler must be fetched before the reset, which clears it.
    if (g_border.guide) View_OverlayRemove(g_border.guide);
    MouseHandler previous = Mouse_PutBack(&g_border.previous);
    g_border = BorderMove{};
    return previous;
}

}  // namespace

std::int32_t Mouse_BorderDelta(const TableCell& cell, int axis, DcPoint origin, std::int32_t x,
                               std::int32_t y) {
    // How far the pointer is past the cell's edge, with a lower limit only. With origin 500, cell
    // x 100 and width 200, a pointer at 900 gives 100; one at 620 would give -180 but stops at 71
    // - 200 = -129. Heights stop at the cell's neededHeight instead.
    if (axis == 0) return std::max(x - (origin.x + cell.x) - cell.width, kMinCellWidth - cell.width);
    return std::max(y - (origin.y + cell.y) - cell.height, cell.neededHeight - cell.height);
}

int Mouse_BorderMoveMode(int keys, bool cellBlockMarking) {
    // Shift or a cell block being marked wins over Ctrl. The mode is taken at the press, so keys
    // changed during the drag do not alter it.
    if ((keys & kMouseShift) || cellBlockMarking) return 0;
    return (keys & kMouseCtrl) ? 2 : 1;
}

int Block_ResizeCells(int mode, int axis, std::int32_t delta) {
    // A press and release without movement ends here, with no layout or redraw.
    if (delta == 0) return 0;
    const int changed = g_layoutObjects->resizeCells(mode, axis, delta);
    View_DoFlushRedraw(Interruptible::kNo);
    return changed;
}

bool Mouse_ReachesOtherCell(const HitInfo& hit) {
    if (!hit.cell || g_edit->textKind != kTextCell || !Hit_IsInCurrentText(&hit, true))
        return false;
    // A text other than the one being edited means the pointer is already in another cell of the
    // same table.
    if (hit.cell->text != Edit_TextFirst()) return true;
    std::int32_t ox = 0, oy = 0;
    Hit_CellOrigin(hit.object, &ox, &oy);
    const std::int32_t x = hit.objX - ox - hit.cell->x, y = hit.objY - oy - hit.cell->y;
    // Within the edited cell only a band along its edges counts: in a cell 400 wide, x below 75 or
    // from 325 on. A cell no wider than 150 or no higher than 100 has no middle left, so every
    // point in it counts.
    return x < kCellReachX || x >= hit.cell->width - kCellReachX || y < kCellReachY ||
           y >= hit.cell->height - kCellReachY;
}

void Mouse_StartCellBlockAt(std::int32_t cellIndex) {
    // Outside marking mode, or with no cells flagged yet, a new block begins and the old one is
    // cleared; otherwise the existing block is extended to the cell.
    const bool begin = !inCellBlockMarking() || g_block->cellFlags == 0;
    if (begin) Block_ClearAll(0);
    g_layoutObjects->cellBlockTo(cellIndex, begin);
    View_DoFlushRedraw(Interruptible::kNo);
    // Saving this handler as its own predecessor would leave the mode with no way to end, so it is
    // installed only once.
    if (Mouse_CurrentHandler() != &Mouse_CellBlockHandler)
        g_cellBlockPrevious = Mouse_SetHandler(&Mouse_CellBlockHandler);
}

void Mouse_CellBlockHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove: {
            if (!g_curDoc) break;
            // Must come before the hit test, because it moves an event outside the view to the
            // view's edge.
            Mouse_AutoScrollEdges(ev);
            HitInfo hit;
            Hit_Test(&hit, ev->x, ev->y, 0, kLayerNoNested);
            // While the pointer is off the table the block stays as it last was.
            if (!hit.cell || !Hit_IsInCurrentText(&hit, true)) break;
            g_layoutObjects->cellBlockTo(hit.cellIndex, false);
            View_DoFlushRedraw(Interruptible::kNo);
            break;
        }
        case kMouseLeftUp:
            endCellBlockMode();
            break;
        case kMouseCancel:
            endCellBlockMode()(ev);
            break;
        default:
            break;
    }
}

void Mouse_BorderMoveBegin(const HitInfo& hit, MouseEvent* ev) {
    // If the cell cannot be entered no mode starts: g_border and the installed handler stay
    // untouched.
    if (!enterHitCell(hit)) return;
    g_border = BorderMove{};
    g_border.box = hit.object;
    g_border.cell = hit.cellIndex;
    g_border.axis = hit.side == 0 ? 0 : 1;
    g_border.mode = Mouse_BorderMoveMode(ev->keys, inCellBlockMarking());
    g_border.origin = cellOrigin(hit, ev->x, ev->y);
    g_border.guide = View_OverlayAdd(&guideCallback, 0);
    // Pending redraws are done before the guide appears; painting over an inverted line would
    // spoil its removal. The guide is shown only once the fields its callback reads are set.
    View_DoFlushRedraw(Interruptible::kNo);
    setGuide(true);
    g_border.previous = Mouse_SetHandler(&Mouse_BorderMoveHandler);
}

void Mouse_BorderMoveHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove: {
            const TableCell* c = movedCell();
            if (!c) break;
            const std::int32_t delta =
                Mouse_BorderDelta(*c, g_border.axis, g_border.origin, ev->x, ev->y);
            // Nothing is redrawn while the size is unchanged, for instance when the pointer goes
            // on past the minimum.
            if (delta == g_border.delta) break;
            // The order matters: the old line is taken away with the old delta, then the new one
            // is drawn with the new.
            setGuide(false);
            g_border.delta = delta;
            setGuide(true);
            break;
        }
        case kMouseLeftUp: {
            setGuide(false);
            // Copied out because endBorderMove resets g_border. The mode ends before the resize,
            // since Doc_SubEditRelayout does nothing while this handler is installed.
            const int mode = g_border.mode, axis = g_border.axis;
            const std::int32_t delta = g_border.delta;
            endBorderMove();
            Block_ResizeCells(mode, axis, delta);
            break;
        }
        case kMouseCancel:
            // A cancelled move drops the delta and resizes nothing.
            endBorderMove()(ev);
            break;
        default:
            break;
    }
}

bool Mouse_BorderMoving() {
    return g_border.box != nullptr;
}
