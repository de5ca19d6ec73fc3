/*
 * Keeps the cell array of a box: it builds the array, adds and frees cells, finds a cell by point
 * and works out where each cell's text starts. Most functions take the table, its margins and its
 * current cell from the current document's object state, so a box must be made current before its
 * cells are measured. A change of shape runs in a fixed order: slots are reserved, claimed one by
 * one, old cells are freed, and Tbl_Compact sorts and shrinks the array. Changes of text go
 * through Cell_ReflowText to the needed height, which marks the layout dirty when it differs.
 */
#include "objects/tables/table_cells.h"

#include <algorithm>

#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "objects/tables/table_config.h"

int g_tblLayoutPass = 0;
// Set when a cell is claimed or freed and cleared by Tbl_Compact, which sorts the array only when
// this is set.
bool g_tblGeomChanged = false;
std::int32_t g_tblFreedCount = 0;
// The number of unclaimed slots. They are the last records of the array, so every walk that stops
// at Tbl_CellCount() leaves them out.
std::int32_t g_tblReserved = 0;
std::int32_t g_tblClaimed = 0;
std::int32_t g_tblRememberedX = 0, g_tblRememberedY = 0;
bool g_tblResizeRows = false;
bool g_tblMarkMoved = false;
std::uint8_t g_tblPenKind = kBorderThin;
int g_tblPenMode = 0, g_tblEraserMode = 0;

namespace {

// Used when no document is current, so that the table code never reads
// through a null part pointer.
CurObjState g_noDocObj;

CurObjState& curObj() {
    return g_curObj ? *g_curObj : g_noDocObj;
}

// Adds up the spacing and line advances of a whole paragraph ring. The walk ends on meeting the
// head again, so the list must be circular; a null head gives 0.
std::int32_t paraListHeight(Paragraph* head) {
    if (!head) return 0;
    std::int32_t height = 0;
    Paragraph* p = head;
    do {
        const ParaShape& shape = *Para_GetParaShape(p);
        // Saturating: a damaged file can give huge spaces and sizes.
        height = Layout_AddHeight(height, std::int64_t{shape.spaceBefore} + shape.spaceAfter);
        for (std::int32_t n = 0; n < p->lineCount; ++n)
            height = Layout_AddHeight(height, Para_LineAdvance(p, n));
        p = p->next;
    } while (p != head);
    return height;
}

// Live cells come before freed ones, then top to bottom, then left to right. Equal cells compare
// false both ways, as the standard sorts require.
bool readingOrder(const TableCell& a, const TableCell& b) {
    if ((a.inUse != 0) != (b.inUse != 0)) return a.inUse != 0;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
}

// The view and the inner text's pagination may still name a paragraph of a
// text about to be freed; they start again from the text being edited.
void forgetRing(Paragraph* ring) {
    if (!ring || !g_curDoc) return;
    ViewState& v = *g_view;
    PageState& ps = *g_pageState;
    bool named = false;
    Paragraph* p = ring;
    do {
        named = named || v.firstDirty.para == p || v.rangeStart.para == p || v.rangeEnd.para == p ||
                ps.firstDirty.para == p;
        // The caret is cleared for each match at once, whether or not the view names the ring; the
        // view and pagination are reset together further down, and only if one of them named a
        // paragraph.
        if (g_caret->para == p) g_caret->para = nullptr;
        if (g_caret->prev.para == p) g_caret->prev.para = nullptr;
        p = p->next;
    } while (p != ring);
    if (!named) return;
    v.firstDirty = {};
    v.rangeStart = v.rangeEnd = {};
    // Only a redraw already pending is changed. Its range has just been cleared, so it is widened
    // to a kind that does not depend on that range.
    if (v.redraw) v.redraw = g_edit->textKind == kTextCell ? kRedrawInnerPara : kRedrawFull;
    ps.firstDirty = {};
    ps.repaginate = 0;
    ps.resumeValid = 0;
}

// Clears the pointer so that the record no longer names the freed ring. Tbl_Compact calls this
// again for cells that Cell_Free has already emptied.
void freeText(TableCell& cell) {
    Tbl_FreeCellText(cell.text);
    cell.text = nullptr;
}

}  // namespace

// The ring is forgotten first because forgetRing walks its links, which are gone once the list is
// freed.
void Tbl_FreeCellText(Paragraph* ring) {
    forgetRing(ring);
    Para_FreeList(ring, 0);
}

// --- Context -----------------------------------------------------------------------

TableContext& Tbl_Ctx() {
    return curObj().table;
}

FloatObj* Tbl_Box() {
    return curObj().table.box;
}

// Without a current table this answers a shared empty array, emptied again on each call, so that
// callers can loop without testing for null. The reference is to the box's own array: growing it
// moves the cells and invalidates pointers to them.
std::vector<TableCell>& Tbl_Cells() {
    static std::vector<TableCell> none;
    FloatObj* box = Tbl_Box();
    if (!box) {
        none.clear();
        return none;
    }
    return box->box.cells;
}

// When a box is set, the current cell index stays as it was and may lie outside the new box's
// array; the caller sets the cell separately. Clearing the context sets the index to -1.
FloatObj* Tbl_SetCurrent(FloatObj* box) {
    TableContext& ctx = Tbl_Ctx();
    FloatObj* previous = ctx.box;
    if (!box || box->code != kCtrlBox) {
        ctx.box = box && box->code == kCtrlBox ? box : nullptr;
        curObj().cell = -1;
        return nullptr;
    }
    ctx.box = box;
    // The margin sums are copies taken here. After a change of the box's cell margins the box must
    // be made current again, or Cell_UpdateHeight goes on using the old sum.
    ctx.marginH = box->geom.cellLeft + box->geom.cellRight;
    ctx.marginV = box->geom.cellTop + box->geom.cellBottom;
    return previous;
}

// A null pointer, or one that does not point into the current table's array, leaves no current
// cell, since its index is -1.
void Tbl_SetCurrentCell(TableCell* cell) {
    curObj().cell = Tbl_IndexOf(cell);
}

// Stores the index unchecked; Tbl_CurCell tests it against the array each time it is read.
void Tbl_SetCurrentIndex(std::int32_t index) {
    curObj().cell = index;
}

std::int32_t Tbl_IndexOf(const TableCell* cell) {
    std::vector<TableCell>& cells = Tbl_Cells();
    if (!cell || cells.empty() || cell < cells.data() || cell >= cells.data() + cells.size())
        return -1;
    return static_cast<std::int32_t>(cell - cells.data());
}

// The range is tested on every call because the array may have shrunk, or another box become
// current, since the index was stored.
TableCell* Tbl_CurCell() {
    std::vector<TableCell>& cells = Tbl_Cells();
    const std::int32_t i = curObj().cell;
    if (i < 0 || i >= static_cast<std::int32_t>(cells.size())) return nullptr;
    return &cells[static_cast<std::size_t>(i)];
}

std::int32_t Tbl_CurIndex() {
    return Tbl_CurCell() ? curObj().cell : -1;
}

// The box is compared with the object recorded in g_curObj, not with Tbl_Box(), which a guard may
// have pointed at another table.
bool Tbl_IsEditedCell(const FloatObj* box, const TableCell* cell) {
    if (!g_curDoc || g_edit->textKind != kTextCell) return false;
    const FloatObj* edited = CtrlData_Obj(g_curObj->obj);
    if (!edited || edited != box || g_curObj->cell < 0) return false;
    return static_cast<std::size_t>(g_curObj->cell) < box->box.cells.size() &&
           &box->box.cells[static_cast<std::size_t>(g_curObj->cell)] == cell;
}

// Saves the cell index beside the box, as making a box current does not preserve it in every case.
// The previous box must outlive the guard.
TblCurrentGuard::TblCurrentGuard(FloatObj* box)
    : previous_(Tbl_Box()), previousCell_(curObj().cell) {
    Tbl_SetCurrent(box);
}

// The box goes back first: if there was none, Tbl_SetCurrent sets the cell index to -1, which
// would overwrite an index restored before it.
TblCurrentGuard::~TblCurrentGuard() {
    Tbl_SetCurrent(previous_);
    curObj().cell = previousCell_;
}

// --- Positions ---------------------------------------------------------------------

std::int32_t Cell_TextHeight(const TableCell* cell) {
    // A cell holding one empty paragraph has no text height, whatever the
    // height of that paragraph's line.
    const Paragraph* p = cell->text;
    if (!p || (p->next == p && p->length <= 1)) return 0;
    return paraListHeight(cell->text);
}

// The cell's own table must be current, as the margins come from the context. With a marginV of
// 280, an empty cell needs 280 + 250 = 530, and so does a freed one.
void Cell_UpdateHeight(TableCell* cell) {
    const TableContext& ctx = Tbl_Ctx();
    std::int32_t needed = ctx.marginV + kEmptyCellTextHeight;
    if (Cell_IsLive(*cell)) {
        needed = Cell_TextHeight(cell) + ctx.marginV;
        if (needed == ctx.marginV) needed += kEmptyCellTextHeight;
    }
    // A damaged document's text can saturate its height; the table's own
    // sums of rows must stay far inside what a position holds.
    needed = std::min(needed, kMaxCellTextHeight);
    // An unchanged height stops here, so that reflowing text that fits as before does not mark the
    // table for a new layout.
    if (needed == cell->neededHeight) return;
    cell->neededHeight = needed;
    cell->flags |= kCellChanged;
    // Only a change outside a layout asks for one. During a layout pass the new height is stored
    // but the table is not marked dirty again.
    if (g_tblLayoutPass == 0) {
        cell->recheckHeight = 1;
        Tbl_Ctx().layoutDirty = true;
    }
}

// The margins are those of the current table, or 0 without one. A width of 1000 with margins of
// 140 on both sides gives 720; margins wider than the cell give 1, so that the line breaker never
// gets a zero or negative width.
std::int32_t Cell_TextWidth(const TableCell* cell) {
    const FloatObj* box = Tbl_Box();
    const std::int32_t margins = box ? box->geom.cellLeft + box->geom.cellRight : 0;
    return std::max(cell->width - margins, 1);
}

// The height is taken after the reflow because it is the sum of the new lines. Without a current
// document neither is touched.
void Cell_ReflowText(TableCell* cell) {
    if (!cell->text || !g_curDoc) return;
    LayoutText_ReflowParaList(cell->text, Cell_TextWidth(cell),
                              (cell->cellFlags & kCellNoWrap) ? NoWrap::kYes : NoWrap::kNo);
    Cell_UpdateHeight(cell);
}

// Relies on an up-to-date neededHeight, which already includes the margins. With height 1000 and
// 600 needed, 400 is spare: vAlign 1 gives 200, 2 gives 400, and other values 0. Text taller than
// its cell starts at the top.
std::int32_t Cell_VAlignOffset(const TableCell* cell) {
    const std::int32_t spare = std::max(cell->height - cell->neededHeight, 0);
    switch (cell->vAlign) {
        case 1:
            return spare / 2;
        case 2:
            return spare;
        default:
            return 0;
    }
}

std::int32_t Cell_TextTop(const TableCell* cell) {
    const FloatObj* box = Tbl_Box();
    return Cell_VAlignOffset(cell) + (box ? box->geom.cellTop : 0);
}

// The cell area starts inside the outer and inner margins. Caption positions 4 and 5 move it right
// by the caption's width; at other positions the caption takes nothing from the left.
std::int32_t Box_ContentLeft(const FloatObj* box) {
    std::int32_t x = box->x + box->geom.outerLeft + box->geom.innerLeft;
    if (box->geom.captionWidth > 0 && (box->captionPos == 4 || box->captionPos == 5))
        x += box->geom.captionWidth;
    return x;
}

// The vertical counterpart: here caption positions 1 and 3 push the cell area down by the
// caption's height.
std::int32_t Box_ContentTop(const FloatObj* box) {
    std::int32_t y = box->y + box->geom.outerTop + box->geom.innerTop;
    if (box->geom.captionHeight > 0 && (box->captionPos == 1 || box->captionPos == 3))
        y += box->geom.captionHeight;
    return y;
}

std::int32_t Cell_ContentLeft(const FloatObj* box, const TableCell* cell) {
    return Box_ContentLeft(box) + box->geom.cellLeft + cell->x;
}

std::int32_t Cell_ContentTop(const FloatObj* box, const TableCell* cell) {
    // Cell_TextTop reads the top margin from the current table, so the box is made current for
    // this call. The cast is there because the context holds a non-const pointer; nothing here
    // writes to the box.
    TblCurrentGuard guard(const_cast<FloatObj*>(box));
    return Box_ContentTop(box) + Cell_TextTop(cell) + cell->y;
}

// On a result of 0 the outputs are left untouched. With the text starting 300 below the box's top,
// a line ascent of 850 and an outer height of 1500, the ascent is 1150 and the descent 350.
int Box_InlineTextMetrics(const FloatObj& box, std::int32_t* ascent, std::int32_t* descent) {
    if (box.code != kCtrlBox || box.anchor != kAnchorChar ||
        (box.box.kind != kBoxButton && box.box.kind != kBoxHyperText) || box.box.cells.empty())
        return 0;
    const TableCell& cell = box.box.cells.front();
    const Paragraph* text = cell.text;
    if (!text || text->lineCount < 1) return 0;
    // The first line ends where the second starts, or at the end of the text when there is only
    // one.
    const std::int32_t end = text->lineCount > 1 ? Para_GetLine(text, 1)->start : text->length;
    std::int32_t lineAscent = 0, lineHeight = 0;
    Layout_RunMetrics(text, 0, end, &lineAscent, &lineHeight);
    // Where the cell's text starts in the box, as the box draws it.
    const std::int32_t top = Box_ContentTop(&box) - box.y + box.geom.cellTop +
                             Cell_VAlignOffset(&cell) + cell.y + Para_GetLine(text, 0)->top;
    *ascent = std::max(top + lineAscent, 0);
    *descent = std::max(box.geom.outerHeight - *ascent, 0);
    return 1;
}

std::int32_t Tbl_CaretCharSize() {
    if (!g_caret) return kEmptyCellTextHeight;
    // A negative index means the caret's shape is not in the pool yet, so its size is read from
    // the pending copy.
    if (g_caret->charShape < 0) return g_caret->pendingShape.size;
    const CharShape* shape = CharShape_Get(g_caret->charShape);
    return shape ? shape->size : kEmptyCellTextHeight;
}

// --- Storage -----------------------------------------------------------------------

Paragraph* Tbl_NewCellText() {
    Paragraph* p = Para_NewEmpty();
    if (!p) return nullptr;
    if (g_caret) {
        std::int32_t shape = g_caret->charShape;
        // A pending shape has to enter the pool before a paragraph can refer to it by index. If
        // that fails, the paragraph keeps the shape it was made with.
        if (shape < 0) shape = Pool_Intern(g_caret->pendingShape);
        if (shape >= 0) p->charShape = shape;
    }
    return p;
}

// Position and size are given along the axis, the cross values along the other. With axis 1, pos
// 500 and size 300 give y 500 and height 300. The cell is left not in use, so the caller sets
// inUse when it is ready.
int Cell_Init(int axis, std::int32_t pos, std::int32_t crossPos, std::int32_t size,
              std::int32_t crossSize, std::int32_t neededHeight, TableCell* cell, bool withText) {
    cell->x = axis == 0 ? pos : crossPos;
    cell->y = axis == 0 ? crossPos : pos;
    cell->width = axis == 0 ? size : crossSize;
    cell->height = axis == 0 ? crossSize : size;
    cell->flags = kCellChanged;
    cell->neededHeight = neededHeight;
    cell->keptHeight = 0;
    cell->inUse = 0;
    cell->recheckHeight = 0;
    cell->vAlign = 0;
    cell->skip = 0;
    cell->cellFlags = 0;
    cell->shadePercent = 0;
    cell->shadeColour = 0;
    std::fill(std::begin(cell->borders), std::end(cell->borders), kBorderThin);
    // A new text replaces the pointer without freeing the old one, so a cell passed with withText
    // must not own a text. Otherwise the pointer is kept, and the result tells whether there is
    // one.
    if (withText) cell->text = Tbl_NewCellText();
    Tbl_RequestRedraw();
    return cell->text != nullptr;
}

// Either all n cells are made or none. An n of zero or less gives an empty array with ok true, so
// failure must be read from ok and not from emptiness.
std::vector<TableCell> Tbl_AllocCells(std::int32_t n, std::int32_t neededHeight, bool* ok) {
    std::vector<TableCell> cells(static_cast<std::size_t>(std::max(n, 0)));
    *ok = true;
    for (TableCell& c : cells) {
        if (!Cell_Init(0, 0, 0, 0, 0, neededHeight, &c, true)) {
            for (TableCell& made : cells) freeText(made);
            *ok = false;
            return {};
        }
        c.inUse = 1;
    }
    return cells;
}

std::int32_t Tbl_CellCount() {
    return static_cast<std::int32_t>(Tbl_Cells().size()) - g_tblReserved;
}

// Asking for no slots succeeds as long as there is a current table. After a failure the slots
// already made stay reserved and are counted, and Tbl_Compact removes them.
int Tbl_ReserveCells(std::int32_t n, std::int32_t neededHeight) {
    std::vector<TableCell>& cells = Tbl_Cells();
    if (!Tbl_Box() || n <= 0) return Tbl_Box() != nullptr;
    for (std::int32_t k = 0; k < n; ++k) {
        TableCell slot;
        if (!Cell_Init(0, 0, 0, 0, 0, neededHeight, &slot, true)) return 0;
        cells.push_back(slot);
        ++g_tblReserved;
    }
    return 1;
}

TableCell* Tbl_ClaimCell(int axis, std::int32_t pos, std::int32_t crossPos, std::int32_t size,
                         std::int32_t crossSize, std::int32_t neededHeight, const TableCell* like) {
    if (g_tblReserved <= 0) return nullptr;
    std::vector<TableCell>& cells = Tbl_Cells();
    // Slots are taken from the front of the reserved tail, so that the remaining ones stay at the
    // end. With 10 records of which 2 are reserved, index 8 is claimed first, then 9. The array
    // does not move, so cell pointers stay valid between claims.
    TableCell* cell = &cells[cells.size() - static_cast<std::size_t>(g_tblReserved)];
    --g_tblReserved;
    ++g_tblClaimed;
    Paragraph* text = cell->text;
    Cell_Init(axis, pos, crossPos, size, crossSize, neededHeight, cell, false);
    cell->text = text;
    cell->inUse = 1;
    if (like) Cell_CopyAttrs(like, cell);
    Tbl_Ctx().layoutDirty = true;
    g_tblGeomChanged = true;
    return cell;
}

// Position, size, text and skip are not copied. The column and row are, so both cells carry the
// same address until the table is numbered again.
void Cell_CopyAttrs(const TableCell* from, TableCell* to) {
    to->vAlign = from->vAlign;
    to->shadePercent = from->shadePercent;
    to->shadeColour = from->shadeColour;
    to->cellFlags = from->cellFlags;
    to->col = from->col;
    to->row = from->row;
    std::copy(std::begin(from->borders), std::end(from->borders), std::begin(to->borders));
    // Only the merge bits are taken over; the target's other flags, such as the changed bit set by
    // Cell_Init, stay.
    to->flags = (to->flags & ~kCellMergeBits) | (from->flags & kCellMergeBits);
}

// The record stays in the array, so indexes and pointers to other cells hold until Tbl_Compact.
// Freeing a cell twice counts it once.
void Cell_Free(TableCell* cell) {
    freeText(*cell);
    if (cell->inUse) ++g_tblFreedCount;
    cell->inUse = 0;
    Tbl_Ctx().layoutDirty = true;
    g_tblGeomChanged = true;
}

// With freeArray the whole array goes, whatever n is, so n must then cover all the cells or the
// remaining texts lose their owner.
void Tbl_FreeCellTexts(FloatObj* box, std::int32_t n, bool freeArray) {
    if (!box) return;
    const std::size_t count =
        std::min(box->box.cells.size(), static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t i = 0; i < count; ++i) freeText(box->box.cells[i]);
    if (freeArray) box->box.cells.clear();
}

void Tbl_Compact() {
    std::vector<TableCell>& cells = Tbl_Cells();
    // Reserved slots nobody claimed go with their empty paragraphs.
    while (g_tblReserved > 0 && !cells.empty()) {
        freeText(cells.back());
        cells.pop_back();
        --g_tblReserved;
    }
    // Must be zero before the search below, which takes its number of cells from Tbl_CellCount().
    g_tblReserved = 0;
    g_tblClaimed = 0;
    // The corner is noted before sorting and erasing, after which the stored index may name a
    // different cell.
    const TableCell* cur = Tbl_CurCell();
    const bool hadCurrent = cur != nullptr;
    const std::int32_t curX = cur ? cur->x : 0, curY = cur ? cur->y : 0;
    if (g_tblGeomChanged) std::stable_sort(cells.begin(), cells.end(), readingOrder);
    if (std::any_of(cells.begin(), cells.end(), [](const TableCell& c) { return !c.inUse; })) {
        for (TableCell& c : cells)
            if (!c.inUse) freeText(c);
        // Later records move forward here, so cell pointers and indexes held by callers must be
        // taken again.
        std::erase_if(cells, [](const TableCell& c) { return !c.inUse; });
    }
    g_tblFreedCount = 0;
    // The current cell becomes the one that now covers its old corner, or else the nearest. If the
    // cell at 500 was merged into a neighbour now spanning 0 to 1000, that neighbour becomes
    // current.
    if (hadCurrent && (g_tblGeomChanged || !Tbl_CurCell() || !Tbl_CurCell()->inUse)) {
        TableCell* again = Tbl_FindCell(curX, curY, 1, 1, false, nullptr, 0, 0);
        Tbl_SetCurrentCell(again);
    }
    g_tblGeomChanged = false;
}

// --- Creating ----------------------------------------------------------------------

int Tbl_CreateGrid(FloatObj* box, std::int32_t kind, std::int32_t cols, std::int32_t rows,
                   const std::int32_t* widths, const std::int32_t* heights) {
    if (!box || cols <= 0 || rows <= 0) return 0;
    TblCurrentGuard guard(box);
    const TableContext& ctx = Tbl_Ctx();
    ObjGeom& g = box->geom;
    // Other kinds hold one cell, so only the first width and height count, and the default is the
    // whole inner size.
    if (kind != kBoxTable) cols = rows = 1;
    std::vector<std::int32_t> colW(static_cast<std::size_t>(cols)),
        rowH(static_cast<std::size_t>(rows));
    std::int32_t width = 0, height = 0;
    for (std::int32_t j = 0; j < cols; ++j) {
        // The division drops the remainder: an inner width of 1000 in 3 columns gives 333 each.
        // The inner width is then set to the sum, 999, so that the cells fill it exactly.
        colW[static_cast<std::size_t>(j)] = widths ? widths[j] : g.innerWidth / cols;
        width += colW[static_cast<std::size_t>(j)];
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        rowH[static_cast<std::size_t>(i)] = heights ? heights[i] : g.innerHeight / rows;
        height = Layout_AddHeight(height, rowH[static_cast<std::size_t>(i)]);
    }
    g.innerWidth = width;
    g.innerHeight = height;
    const std::int32_t needed = Tbl_CaretCharSize() + ctx.marginV;
    std::vector<TableCell> made;
    made.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    // Kinds other than tables and equations are centred in every case; those two follow the
    // setting.
    const bool centred = kind != kBoxTable && kind != kBoxEquation ? true : Tbl_VCenterInTable();
    std::int32_t y = 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        std::int32_t x = 0;
        for (std::int32_t j = 0; j < cols; ++j) {
            TableCell c;
            if (!Cell_Init(0, x, y, colW[static_cast<std::size_t>(j)],
                           rowH[static_cast<std::size_t>(i)], needed, &c, true)) {
                for (TableCell& done : made) freeText(done);
                return 0;
            }
            c.col = static_cast<std::uint8_t>(j);
            c.row = static_cast<std::uint8_t>(i);
            c.inUse = 1;
            c.keptHeight = rowH[static_cast<std::size_t>(i)];
            c.vAlign = centred ? 1 : 0;
            if (g_tblPenMode && kind == kBoxTable)
                std::fill(std::begin(c.borders), std::end(c.borders), g_tblPenKind);
            made.push_back(c);
            x += colW[static_cast<std::size_t>(j)];
        }
        y += rowH[static_cast<std::size_t>(i)];
    }
    // The old texts are freed only now, when every new cell exists, so a failure above leaves the
    // box with its old cells.
    Tbl_FreeCellTexts(box, static_cast<std::int32_t>(box->box.cells.size()), true);
    box->box.kind = kind;
    box->box.cells = std::move(made);
    Ctrl_ObjUpdateOuterSize(box);
    return 1;
}

// Copies geometry and looks from the given records but not their texts: each cell gets a new empty
// paragraph.
int Tbl_CreateFromCells(FloatObj* box, const std::vector<TableCell>& drawn) {
    if (!box || drawn.empty()) return 0;
    std::vector<TableCell> made;
    std::int32_t right = 0, bottom = 0;
    for (const TableCell& d : drawn) {
        TableCell c;
        if (!Cell_Init(0, d.x, d.y, d.width, d.height, d.neededHeight, &c, true)) {
            for (TableCell& done : made) freeText(done);
            return 0;
        }
        c.inUse = 1;
        c.keptHeight = d.height;
        c.vAlign = d.vAlign;
        c.shadeColour = d.shadeColour;
        std::copy(std::begin(d.borders), std::end(d.borders), std::begin(c.borders));
        c.shadePercent = d.shadePercent;
        c.cellFlags = d.cellFlags;
        c.skip = d.skip;
        c.flags |= d.flags & kCellMergeBits;
        // The inner size reaches to the farthest right and bottom edges, measured from 0: cells
        // ending at 400 and 900 give a width of 900.
        right = std::max(right, d.x + d.width);
        bottom = std::max(bottom, d.y + d.height);
        made.push_back(c);
    }
    Tbl_FreeCellTexts(box, static_cast<std::int32_t>(box->box.cells.size()), true);
    box->box.kind = kBoxTable;
    box->box.cells = std::move(made);
    std::stable_sort(box->box.cells.begin(), box->box.cells.end(), readingOrder);
    box->geom.innerWidth = right;
    box->geom.innerHeight = bottom;
    // Numbering needs the final positions and the inUse marks, both set above.
    Tbl_NumberCells(box);
    Ctrl_ObjUpdateOuterSize(box);
    return 1;
}

// --- Search ------------------------------------------------------------------------

TableCell* Tbl_FindCell(std::int32_t px, std::int32_t py, std::int64_t weightX,
                        std::int64_t weightY, bool exactOnly, const TableCell* exclude,
                        std::int32_t dirX, std::int32_t dirY) {
    std::vector<TableCell>& cells = Tbl_Cells();
    const std::size_t count = static_cast<std::size_t>(std::max(Tbl_CellCount(), 0));
    const bool marking = g_edit && g_edit->mode == 2;
    auto eligible = [&](const TableCell& c) {
        // Cells with skip set are passed over except in cell-block mode, where they can be reached
        // too.
        return c.inUse && &c != exclude && (marking || c.skip == 0);
    };
    for (std::size_t i = 0; i < count; ++i) {
        TableCell& c = cells[i];
        // The right and bottom edges are outside the cell, so a point on a shared edge belongs to
        // one cell: with cells 0 to 500 and 500 to 1000, x = 500 finds the second.
        if (eligible(c) && c.x <= px && px < c.x + c.width && c.y <= py && py < c.y + c.height)
            return &c;
    }
    if (exactOnly) return nullptr;
    // In 64 bits: squared distances of tall tables pass 2^31 long before
    // they pass 2^63.
    TableCell* best = nullptr;
    std::int64_t bestCost = 0;
    for (std::size_t i = 0; i < count; ++i) {
        TableCell& c = cells[i];
        if (!eligible(c)) continue;
        // Distances count to the cell's left or top edge in whole steps of 250, and are 0 when the
        // point lies within the cell's span. From px 1000 to a cell at 1600, dx is 600 / 250 = 2,
        // adding 4 times weightX.
        const std::int64_t dx = (px >= c.x && px < c.x + c.width) ? 0 : (c.x - px) / 250;
        const std::int64_t dy = (py >= c.y && py < c.y + c.height) ? 0 : (c.y - py) / 250;
        std::int64_t cost = dy * dy * weightY + dx * dx * weightX;
        // The sign of dx shows on which side the cell lies. One lying against the wanted direction
        // costs 2^30 more, which puts it behind others at ordinary distances; a direction of 0
        // adds nothing.
        if (dx * dirX < 0 || dy * dirY < 0) cost += std::int64_t{1} << 30;
        // On equal cost the earlier cell in the array wins.
        if (!best || cost < bestCost) {
            best = &c;
            bestCost = cost;
        }
    }
    // When no cell qualifies the first record is answered, so without exactOnly null means there
    // are no cells.
    if (!best && count > 0) return &cells[0];
    return best;
}

int Tbl_SelectCellAt(std::int32_t px, std::int32_t py) {
    TableCell* cell = Tbl_FindCell(px, py, 1, 1, false, nullptr, 0, 0);
    if (!cell) return 0;
    Tbl_SetCurrentCell(cell);
    return 1;
}

// The pointers last only until the array grows, is sorted or shrinks.
std::vector<TableCell*> Tbl_LiveCells() {
    std::vector<TableCell*> out;
    std::vector<TableCell>& cells = Tbl_Cells();
    const std::size_t count = static_cast<std::size_t>(std::max(Tbl_CellCount(), 0));
    for (std::size_t i = 0; i < count; ++i)
        if (cells[i].inUse) out.push_back(&cells[i]);
    return out;
}

void Tbl_NumberCells(FloatObj* box) {
    if (!box) return;
    std::vector<std::int32_t> xs, ys;
    // Freed cells are left out, so an edge that only they had no longer counts as a column or row.
    for (const TableCell& c : box->box.cells) {
        if (!c.inUse) continue;
        xs.push_back(c.x);
        ys.push_back(c.y);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // The rank is the place among the distinct edges: left edges 0, 300, 300 and 700 become 0, 300
    // and 700, so the cell at 700 gets column 2. It stops at 255, the most the field holds, and
    // edges beyond share that number.
    auto rank = [](const std::vector<std::int32_t>& v, std::int32_t at) {
        const auto k = std::lower_bound(v.begin(), v.end(), at) - v.begin();
        return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(k, 255));
    };
    for (TableCell& c : box->box.cells) {
        if (!c.inUse) continue;
        c.col = rank(xs, c.x);
        c.row = rank(ys, c.y);
    }
}

bool Tbl_InCellBlockMode() {
    return g_edit && g_edit->mode == 2;
}

// Indexes rather than pointers are given, so the list still holds after Tbl_ReserveCells moves the
// array, but not after Tbl_Compact.
std::vector<std::int32_t> Tbl_SelectionIndexes() {
    std::vector<std::int32_t> out;
    if (Tbl_InCellBlockMode()) {
        std::vector<TableCell>& cells = Tbl_Cells();
        const std::int32_t count = Tbl_CellCount();
        for (std::int32_t i = 0; i < count; ++i) {
            const TableCell& c = cells[static_cast<std::size_t>(i)];
            if (c.inUse && (c.flags & kCellSelected)) out.push_back(i);
        }
        // A block mode with nothing selected falls through to the current cell. Without one
        // either, the list is empty.
        if (!out.empty()) return out;
    }
    if (Tbl_CurCell()) out.push_back(Tbl_CurIndex());
    return out;
}

// Cell_Init calls this for every cell it sets up, so it must pass quietly when there is no
// document or view yet.
void Tbl_RequestRedraw() {
    if (!g_curDoc || !g_view) return;
    if (FloatObj* box = Tbl_Box()) box->moved |= 1;
    // Inside a cell the table draws its changed cells; from the body the
    // page is drawn again.
    View_DoInvalidate(g_edit->textKind == kTextCell ? kRedrawInnerPara : kRedrawFull, nullptr,
                            0);
}
