#include "objects/tables/table_paint.h"

#include <algorithm>
#include <unordered_map>

#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/text/float_placement.h"
#include "layout/text/line_break.h"
#include "layout/text/line_paint.h"
#include "layout/text/object_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/paint_colors.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/subtext.h"
#include "model/view_link.h"
#include "objects/tables/table_config.h"

namespace {

bool g_outerDirty = false;

constexpr std::int32_t kThinPen = kBorderThinPen;
constexpr std::int32_t kDoubleGap = kBorderDoubleGap;

COLORREF lineColour() {
    return Paint_TextRGB(0);
}

void strokeLine(HDC dc, DcPenStyle style, std::int32_t width, COLORREF colour, std::int32_t x1,
                std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    L20_DcSetPen(dc, style, width, colour);
    L20_DcLine(dc, x1, y1, x2, y2);
}

bool onScreen() {
    return Paint_OnWindow() != 0;
}

// One side of a cell from (x1, y1) to (x2, y2). For a double side the two
// lines reach into a corner whose other side is also double, so that the
// lines join.
void drawSide(HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int side,
              const std::uint8_t borders[4]) {
    const std::uint8_t kind = borders[side];
    const COLORREF colour = lineColour();
    switch (kind) {
        case kBorderNone:
            if (onScreen() && g_tableSettings->showGuides())
                strokeLine(dc, DcPenStyle::Dot, 0, Paint_ColorToRGB(g_tableSettings->guideColour()),
                           x1, y1, x2, y2);
            return;
        case kBorderDouble:
            break;
        default:
            Paint_BorderLine(dc, {x1, y1}, {x2, y2}, kind, colour);
            return;
    }
    const bool horizontal = side == kSideTop || side == kSideBottom;
    // The line nearer the cell's inside, and the one outside it.
    const std::int32_t inward = (side == kSideTop || side == kSideLeft) ? kDoubleGap : -kDoubleGap;
    const int startCorner = horizontal ? kSideLeft : kSideTop;
    const int endCorner = horizontal ? kSideRight : kSideBottom;
    const std::int32_t startJoin = borders[startCorner] == kBorderDouble ? kDoubleGap : 0;
    const std::int32_t endJoin = borders[endCorner] == kBorderDouble ? kDoubleGap : 0;
    for (const std::int32_t offset : {inward, -inward}) {
        const bool inner = offset == inward;
        const std::int32_t a = inner ? startJoin : -startJoin;
        const std::int32_t b = inner ? -endJoin : endJoin;
        if (horizontal)
            strokeLine(dc, DcPenStyle::Solid, kThinPen, colour, x1 + a, y1 + offset, x2 + b,
                       y2 + offset);
        else
            strokeLine(dc, DcPenStyle::Solid, kThinPen, colour, x1 + offset, y1 + a, x2 + offset,
                       y2 + b);
    }
}

void drawShade(std::int32_t x, std::int32_t y, const TableCell& c) {
    if (c.shadePercent != 0)
        Paint_ShadeRect(x, y, c.width, c.height, static_cast<std::int32_t>(c.shadePercent),
                        Paint_ColorToRGB(c.shadeColour));
}

void drawSides(HDC dc, std::int32_t x, std::int32_t y, const TableCell& c) {
    const std::int32_t r = x + c.width, b = y + c.height;
    drawSide(dc, x, y, r, y, kSideTop, c.borders);
    drawSide(dc, x, b, r, b, kSideBottom, c.borders);
    drawSide(dc, x, y, x, b, kSideLeft, c.borders);
    drawSide(dc, r, y, r, b, kSideRight, c.borders);
    if (c.cellFlags & kCellDiagonalDown)
        strokeLine(dc, DcPenStyle::Solid, kThinPen, lineColour(), x, y, r, b);
    if (c.cellFlags & kCellDiagonalUp)
        strokeLine(dc, DcPenStyle::Solid, kThinPen, lineColour(), x, b, r, y);
}

bool blockShownIn(const FloatObj* box) {
    return g_curDoc && g_block->cellFlags != 0 && g_edit->textKind == kTextCell &&
           CtrlData_Obj(g_curObj->obj) == box;
}

// Answers 1 when the drawing stopped for waiting input.
int drawCell(FloatObj* box, TableCell& c, std::int32_t contentX, std::int32_t contentY,
             CellPaint mode, bool interruptible, bool sides) {
    HDC dc = Paint_Surface();
    if (!dc) return 0;
    if (interruptible && onScreen() && mode != CellPaint::kTextOnly &&
        g_tableSettings->inputWaiting())
        return 1;
    if (mode == CellPaint::kChanged && !Cell_NeedsRedraw(box, &c)) return 0;
    const std::int32_t x = contentX + c.x, y = contentY + c.y;
    DcRect outer;
    if (!Cell_InnerRect(false, x, y, &c, &outer) ||
        !Paint_IsVisible(outer.x, outer.y, outer.w, outer.h))
        return 0;
    // A shaded cell's lines are drawn over its shade without clearing
    // their own background, which would wipe the shade between the
    // letters: the cell is cleared and shaded whole before them instead.
    const bool shaded = c.shadePercent != 0;
    if (mode == CellPaint::kChanged || (mode == CellPaint::kTextOnly && shaded))
        Paint_PageBackgroundFill(outer.x, outer.y, outer.w, outer.h, 0);
    if (mode != CellPaint::kTextOnly || shaded) drawShade(x, y, c);
    const ObjGeom& g = box->geom;
    if (c.text) {
        const std::int32_t top = y + Cell_TextTop(&c);
        Paint_ParaList(c.text, 0, top, y + c.height - g.cellBottom, x + g.cellLeft,
                       x + c.width - g.cellRight - 1, nullptr, std::max(Layout_ObjPage(box), 0),
                       kListClip | (shaded ? kListOverShape : 0u));
    }
    // The sides last: lines of text cleared on the window reach them when
    // the cell has no inner margins.
    if (sides) drawSides(dc, x, y, c);
    DcRect inner;
    if ((c.flags & kCellSelected) && blockShownIn(box) && Cell_InnerRect(true, x, y, &c, &inner))
        L20_DcInvertRect(dc, inner);
    c.flags &= kCellSelected | kCellMergeBits;
    return 0;
}

// Where the page painter last drew each box, in document units: the
// edited table's changed cells and the caret go exactly there.
std::unordered_map<const FloatObj*, DcRect> g_drawnAt;

// The document point of a placed box's outer corner; false when the box
// is on no page yet.
bool boxOrigin(const FloatObj* box, std::int32_t* x, std::int32_t* y) {
    const std::int32_t page = Layout_ObjPage(box);
    if (page < 0) return false;
    if (const auto at = g_drawnAt.find(box); at != g_drawnAt.end()) {
        *x = at->second.x;
        *y = at->second.y;
        return true;
    }
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    *x = x0 + box->x;
    *y = bodyY + box->y;
    return true;
}

FloatObj* editedBox() {
    if (!g_curDoc || g_edit->textKind != kTextCell) return nullptr;
    return CtrlData_Obj(g_curObj->obj);
}

}  // namespace

std::int32_t Cell_BorderAllowance(std::uint8_t kind) {
    switch (kind) {
        case kBorderThick:
            return 12;
        case kBorderDouble:
            return kDoubleGap;
        case kBorderThin:
        case kBorderDotted:
            return 4;
        default:
            return 0;
    }
}

int Cell_InnerRect(bool inward, std::int32_t x, std::int32_t y, const TableCell* cell,
                   DcRect* rect) {
    const int sign = inward ? 1 : -1;
    std::int32_t left = x + sign * Cell_BorderAllowance(cell->borders[kSideLeft]);
    std::int32_t right = x + cell->width - sign * Cell_BorderAllowance(cell->borders[kSideRight]);
    std::int32_t top = y + sign * Cell_BorderAllowance(cell->borders[kSideTop]);
    std::int32_t bottom =
        y + cell->height - sign * Cell_BorderAllowance(cell->borders[kSideBottom]);
    if (HDC dc = Paint_Surface(); dc && inward) {
        // One pixel more inside, so that an inversion never touches a line.
        const std::int32_t px = L20_DcPixToLogW(dc, 1), py = L20_DcPixToLogH(dc, 1);
        left += px;
        right -= px;
        top += py;
        bottom -= py;
    }
    if (right <= left || bottom <= top) return 0;
    *rect = {left, top, right - left, bottom - top};
    return bottom - top;
}

bool Cell_NeedsRedraw(const FloatObj* box, const TableCell* cell) {
    const std::uint32_t expected = blockShownIn(box) ? (cell->flags & kCellSelected) : 0;
    return (cell->flags & ~kCellMergeBits) != expected || Tbl_IsEditedCell(box, cell);
}

bool Tbl_Draw(FloatObj* box, std::int32_t x, std::int32_t y, CellPaint mode, bool interruptible) {
    if (!box || box->code != kCtrlBox) return false;
    if (mode == CellPaint::kAll && Paint_OnWindow()) {
        const DcRect now{x, y, box->geom.outerWidth, box->geom.outerHeight};
        const auto [entry, first] = g_drawnAt.try_emplace(box, now);
        DcRect& was = entry->second;
        // What an earlier drawing left goes first: a table that got
        // smaller or moved leaves nothing behind.
        // Only below and right of the table's new top left corner: what
        // stands above, and the units before it on its line, were drawn
        // before it in this pass (a button moved right by a word dropped
        // before it would wipe that word).
        const std::int32_t top = std::max(was.y, now.y);
        const std::int32_t left = std::max(was.x, now.x);
        if (!first && was.y + was.h > top && was.x + was.w > left)
            Paint_PageBackgroundFill(left, top, was.x + was.w - left, was.y + was.h - top, 0);
        Paint_PageBackgroundFill(now.x, now.y, now.w, now.h, 0);
        // The caret in the edited table follows the table to its new place.
        if ((was.x != x || was.y != y) && g_curDoc && box == CtrlData_Obj(g_curObj->obj))
            g_view->scrollRequest |= kScrollCaretMoved;
        was = now;
    }
    TblCurrentGuard guard(box);
    const std::int32_t contentX = x + (Box_ContentLeft(box) - box->x);
    const std::int32_t contentY = y + (Box_ContentTop(box) - box->y);
    // A whole table draws its sides after every cell's text: a row's text
    // lines would otherwise wipe the rule above it, drawn with the row
    // before.
    const bool sidesAfter = mode == CellPaint::kAll;
    for (TableCell& c : box->box.cells) {
        if (!c.inUse) continue;
        if (drawCell(box, c, contentX, contentY, mode, interruptible, !sidesAfter)) return true;
    }
    // A changed cell's background reaches the corners it shares with its
    // neighbours, whose sides are drawn again over it.
    if (HDC dc = Paint_Surface(); dc && (sidesAfter || mode == CellPaint::kChanged))
        for (const TableCell& c : box->box.cells)
            if (c.inUse) drawSides(dc, contentX + c.x, contentY + c.y, c);
    box->moved &= static_cast<std::uint8_t>(~1u);
    return false;
}

namespace {

// The cell being edited, with its table and the table's origin on the
// page; null when no cell of a table on the page is edited.
const TableCell* editedCell(FloatObj** table, std::int32_t* bx, std::int32_t* by) {
    FloatObj* box = editedBox();
    if (!box || g_curObj->cell < 0 ||
        static_cast<std::size_t>(g_curObj->cell) >= box->box.cells.size() ||
        !boxOrigin(box, bx, by))
        return nullptr;
    *table = box;
    return &box->box.cells[static_cast<std::size_t>(g_curObj->cell)];
}

}  // namespace

bool Tbl_CellTextOrigin(std::int32_t* x, std::int32_t* y) {
    FloatObj* box = nullptr;
    std::int32_t bx = 0, by = 0;
    const TableCell* cell = editedCell(&box, &bx, &by);
    if (!cell) return false;
    *x = bx + (Cell_ContentLeft(box, cell) - box->x);
    *y = by + (Cell_ContentTop(box, cell) - box->y);
    return true;
}

bool Tbl_EditedCellRect(std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* h) {
    FloatObj* box = nullptr;
    std::int32_t bx = 0, by = 0;
    const TableCell* found = editedCell(&box, &bx, &by);
    if (!found) return false;
    const TableCell& cell = *found;
    *x = bx + (Box_ContentLeft(box) - box->x) + cell.x;
    *y = by + (Box_ContentTop(box) - box->y) + cell.y;
    *w = cell.width;
    *h = cell.height;
    return true;
}

int Tbl_PaintEditedTable(bool interruptible) {
    FloatObj* box = editedBox();
    std::int32_t x = 0, y = 0;
    if (!box || !boxOrigin(box, &x, &y)) return 0;
    return Tbl_Draw(box, x, y, CellPaint::kChanged, interruptible) ? 1 : 0;
}

void Tbl_MarkOuterDirty() {
    if (!editedBox() || !g_subDoc->bodyHead) return;
    Doc_PopCellContext();
    if (g_caret->para) LayoutText_ReflowPara(g_caret->para, g_caret->line);
    Doc_ResumeInnerContext();
    Caret_ScrollIntoViewEx(1, 1);
    g_outerDirty = true;
    View_DoInvalidate(kRedrawInnerPara, nullptr, 0);
}

// The enclosing text is drawn from the enclosing context, which this
// leaves for the duration and comes back to.
bool Tbl_RedrawEnclosing() {
    const bool enclosing = g_view->redraw & (kRedrawEnclosing | kRedrawView | kRedrawFromTop);
    if ((!g_outerDirty && !enclosing) || !editedBox() || !g_subDoc->bodyHead) return false;
    const bool fromTable = g_outerDirty;
    g_outerDirty = false;
    FloatObj* box = editedBox();
    Doc_PopCellContext();
    // A table that got smaller leaves its old place below its line, which
    // that line's drawing does not reach.
    if (const auto was = g_drawnAt.find(box); was != g_drawnAt.end() && fromTable) {
        if (HDC dc = Paint_Surface(); dc && L20_DcBegin(dc)) {
            const DcRect& r = was->second;
            Paint_PageBackgroundFill(r.x, r.y, r.w, r.h, 0);
            L20_DcEnd(dc);
        }
    }
    if (fromTable && g_caret->para)
        View_DoInvalidate(kRedrawToEnd, g_caret->para, g_caret->line);
    View_DoFlushRedraw(Interruptible::kNo);
    Doc_ResumeInnerContext();
    g_view->redraw = 0;
    g_caret->deferred |= kUpdAllCaret;
    // The enclosing text's caret was placed meanwhile: the cell's comes back.
    Caret_ScrollIntoViewEx(1, 1);
    return true;
}
