// The table pen and eraser under the mouse: a press in a table starts a
// stroke; while the button is held the line the stroke would draw (or
// erase) is shown as a guide, and letting go hands it to the table.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layout/edit/block.h"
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
#include "platform/errors.h"

namespace {

// A refused change of a restricted table.
constexpr std::uint32_t kErrTableRestricted = 0x20000044;
// A line's end this near a cell edge stops at the edge.
constexpr std::int32_t kEdgeSnap = 60;
// The eraser's guide is as wide as the narrowest cell.
constexpr int kEraserGuideWidth = 71;

struct PenState {
    MouseHandler previous = nullptr;
    FloatObj* box = nullptr;
    std::int32_t cell = -1;
    DcPoint origin{};  // the cells' origin in the window
    DcPoint down{};    // the press, in cell coordinates
    int edges = 0;     // PenEdge: pressed on a border or a margin
    bool eraser = false;
    TablePenStroke guide;
    bool shown = false;  // the guide is drawn
    Overlay* overlay = nullptr;
};
PenState g_pen;

std::int32_t pos(const TableCell& c, int axis) {
    return axis == 0 ? c.x : c.y;
}
std::int32_t size(const TableCell& c, int axis) {
    return axis == 0 ? c.width : c.height;
}
std::int32_t coord(DcPoint p, int axis) {
    return axis == 0 ? p.x : p.y;
}

// The guide as the user sees it: dotted and thin for the pen, a wide band
// for the eraser, inverted so that drawing it again takes it away.
void guideCallback(int state, Overlay* /*overlay*/) {
    if (state != kOverlayShown && state != kOverlayHidden) return;
    HDC dc = g_screen ? static_cast<HDC>(g_screen->surface) : nullptr;
    if (!dc || !g_pen.shown) return;
    const TablePenStroke& s = g_pen.guide;
    const DcPoint o = g_pen.origin;
    const int before = L20_DcSetDrawMode(dc, static_cast<int>(DcDrawMode::Xor));
    if (g_pen.eraser)
        L20_DcSetPen(dc, DcPenStyle::Solid, kEraserGuideWidth, 0);
    else
        L20_DcSetPen(dc, DcPenStyle::Dot, 1, 0);
    L20_DcLine(dc, o.x + s.x1, o.y + s.y1, o.x + s.x2, o.y + s.y2);
    if (before) L20_DcSetDrawMode(dc, before);
}

void setGuideShown(bool on) {
    if (!g_pen.overlay) return;
    const int want = on ? kOverlayShown : kOverlayHidden;
    if (g_pen.overlay->state != want) View_OverlaySetState(g_pen.overlay, want);
}

MouseHandler endPen() {
    setGuideShown(false);
    if (g_pen.overlay) View_OverlayRemove(g_pen.overlay);
    MouseHandler previous = Mouse_PutBack(&g_pen.previous);
    g_pen = PenState{};
    return previous;
}

bool sameStroke(const TablePenStroke& a, const TablePenStroke& b) {
    return a.kind == b.kind && a.cell == b.cell && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
           a.y2 == b.y2;
}

// The cell along a line at `line` (across `axis`) that holds `at` along it.
const TableCell* cellOnLine(const std::vector<TableCell>& cells, int axis, std::int32_t line,
                            std::int32_t at) {
    const int along = 1 - axis;
    for (const TableCell& c : cells) {
        if (!c.inUse) continue;
        if (pos(c, axis) <= line && line <= pos(c, axis) + size(c, axis) && pos(c, along) <= at &&
            at < pos(c, along) + size(c, along))
            return &c;
    }
    return nullptr;
}

}  // namespace

int Mouse_PenStrokeKind(std::int32_t dx, std::int32_t dy) {
    const std::int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    if (dx == 0 || ay > 2 * ax) return kPenVertical;
    if (dy == 0 || ax > 2 * ay) return kPenHorizontal;
    return static_cast<std::int64_t>(dx) * dy > 0 ? kPenDiagonalDown : kPenDiagonalUp;
}

TablePenStroke Mouse_PenGuide(const std::vector<TableCell>& cells, std::int32_t cellIndex,
                              DcPoint down, DcPoint now, bool eraser, int edges) {
    TablePenStroke plain;
    plain.cell = cellIndex;
    plain.x1 = down.x;
    plain.y1 = down.y;
    plain.x2 = now.x;
    plain.y2 = now.y;
    if (cellIndex < 0 || cellIndex >= static_cast<std::int32_t>(cells.size())) return plain;
    const TableCell& c = cells[static_cast<std::size_t>(cellIndex)];
    const std::int32_t dx = now.x - down.x, dy = now.y - down.y;
    if (dx == 0 && dy == 0) return plain;
    const int kind = Mouse_PenStrokeKind(dx, dy);
    // The pen wants half the cell, the eraser a quarter.
    const int part = eraser ? 4 : 2;
    TablePenStroke s = plain;
    s.kind = kind;
    if (kind == kPenDiagonalDown || kind == kPenDiagonalUp) {
        const std::uint32_t bit =
            kind == kPenDiagonalDown ? kCellDiagonalDownBit : kCellDiagonalUpBit;
        if (eraser && !(c.cellFlags & bit)) return plain;
        const double diagonal = std::hypot(static_cast<double>(c.width), c.height);
        if (std::hypot(static_cast<double>(dx), dy) <= diagonal / part) return plain;
        s.x1 = c.x;
        s.x2 = c.x + c.width;
        s.y1 = kind == kPenDiagonalDown ? c.y : c.y + c.height;
        s.y2 = kind == kPenDiagonalDown ? c.y + c.height : c.y;
        return s;
    }
    // A straight line: `axis` runs across it, `along` with it.
    const int axis = kind == kPenHorizontal ? 1 : 0, along = 1 - axis;
    std::int32_t line = coord(down, axis);
    if (eraser || (edges & (axis == 1 ? kPenEdgeHorizontal : kPenEdgeVertical))) {
        const std::int32_t from = pos(c, axis), extent = size(c, axis);
        line = line - from < extent / 2 ? from : from + extent;
    }
    const std::int32_t d0 = coord(down, along), d1 = coord(now, along);
    const std::int32_t lo = std::min(d0, d1), hi = std::max(d0, d1);
    std::int32_t a = pos(c, along), b = pos(c, along) + size(c, along);
    if (lo < a) {
        // On across the cells the line passes, stopping at an edge it
        // only just reaches.
        if (const TableCell* end = cellOnLine(cells, axis, line, lo)) {
            const std::int32_t far = pos(*end, along) + size(*end, along);
            a = far - lo <= kEdgeSnap ? far : pos(*end, along);
        } else {
            std::int32_t least = a;
            for (const TableCell& t : cells)
                if (t.inUse) least = std::min(least, pos(t, along));
            a = least;
        }
    }
    if (hi > b) {
        if (const TableCell* end = cellOnLine(cells, axis, line, hi)) {
            const std::int32_t near = pos(*end, along);
            b = hi - near <= kEdgeSnap ? near : near + size(*end, along);
        } else {
            std::int32_t most = b;
            for (const TableCell& t : cells)
                if (t.inUse) most = std::max(most, pos(t, along) + size(t, along));
            b = most;
        }
    }
    const bool beyondCell = a < pos(c, along) || b > pos(c, along) + size(c, along);
    if (!beyondCell && (hi - lo) * part <= size(c, along)) return plain;
    if (axis == 1) {
        s.x1 = a;
        s.x2 = b;
        s.y1 = s.y2 = line;
    } else {
        s.y1 = a;
        s.y2 = b;
        s.x1 = s.x2 = line;
    }
    return s;
}

bool Mouse_PenBegin(const HitInfo& hit, MouseEvent* ev) {
    const int mode = g_layoutObjects->tableDrawMode();
    if (mode == 0 || !hit.object || !hit.cell) return false;
    if (hit.object->box.lock) {
        // A restricted table keeps its shape: the tools go off.
        g_layoutObjects->cancelTableDrawModes();
        L20_SetError(kErrTableRestricted);
        return false;
    }
    Block_ClearAll(0);
    const TableCell& c = *hit.cell;
    if (!g_layoutObjects->enterCellAt(hit.object, c.x + 1, c.y + 1)) return false;
    if (g_edit->mode == 2) g_edit->mode = 0;
    std::int32_t ox = 0, oy = 0;
    Hit_CellOrigin(hit.object, &ox, &oy);
    g_pen = PenState{};
    g_pen.box = hit.object;
    g_pen.cell = hit.cellIndex;
    g_pen.down = {hit.objX - ox, hit.objY - oy};
    g_pen.origin = {ev->x - g_pen.down.x, ev->y - g_pen.down.y};
    // A border hit's side is 0 for a vertical border; a margin's 1 above or
    // below the text.
    if (hit.part == kPartBorder)
        g_pen.edges = hit.side == 0 ? kPenEdgeVertical : kPenEdgeHorizontal;
    else if (hit.part == kPartCellMargin)
        g_pen.edges = hit.side == 1 ? kPenEdgeHorizontal : kPenEdgeVertical;
    g_pen.eraser = mode == 2;
    g_pen.overlay = View_OverlayAdd(&guideCallback, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    g_pen.previous = Mouse_SetHandler(&Mouse_TablePenHandler);
    return true;
}

void Mouse_TablePenHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove: {
            if (!g_curDoc || !g_pen.box) break;
            Mouse_AutoScrollEdges(ev);
            if (ev->keys != 0) {
                // A key held puts the stroke aside: letting go draws nothing.
                setGuideShown(false);
                g_pen.shown = false;
                break;
            }
            const DcPoint now{ev->x - g_pen.origin.x, ev->y - g_pen.origin.y};
            const TablePenStroke s = Mouse_PenGuide(g_pen.box->box.cells, g_pen.cell, g_pen.down,
                                                    now, g_pen.eraser, g_pen.edges);
            if (g_pen.shown && sameStroke(s, g_pen.guide)) break;
            setGuideShown(false);
            g_pen.guide = s;
            g_pen.shown = true;
            setGuideShown(true);
            break;
        }
        case kMouseLeftUp: {
            const TablePenStroke s = g_pen.guide;
            const bool apply = g_pen.shown && s.kind != 0;
            const bool erase = g_pen.eraser;
            endPen();
            if (apply) g_layoutObjects->tablePenStroke(s, erase);
            View_DoFlushRedraw(Interruptible::kNo);
            break;
        }
        case kMouseCancel:
            endPen()(ev);
            break;
        default:
            break;
    }
}

bool Mouse_PenDrawing() {
    return g_pen.box != nullptr;
}
