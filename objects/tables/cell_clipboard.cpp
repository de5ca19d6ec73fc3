/*
 * Carries cell blocks between tables and the paste buffer, and builds table splitting and joining
 * on the same path. A copy or cut clones the selected cells into a new box control, appends that
 * box to the scrap document and, for a cut, then empties or removes the originals. A paste finds
 * the box again and either writes over cells from the current one onward or opens a gap beside it.
 * Copying, pasting and splitting act on the current table, its selection flags and the global
 * caret and edit state, so a table must have been entered first. Cell_SetText and
 * Tbl_FixVerticalMerges instead make the table they are given current for the length of their
 * work.
 */
#include "objects/tables/cell_clipboard.h"

#include <algorithm>

#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/interop_link.h"
#include "model/paragraph.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/walker.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/formulas.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_layout.h"
#include "platform/errors.h"

namespace {

constexpr int kMsgTitleSplit = 5829;
constexpr int kMsgTitleSplitBox = 5966;
constexpr int kMsgFirstRow = 5830;
constexpr int kMsgNotAsChar = 5831;
constexpr int kMsgSplitRefused = 5832;
constexpr int kMsgTitleJoin = 5784;
constexpr int kMsgJoinNotAsChar = 5785;
constexpr int kMsgJoinNotTable = 5786;
constexpr int kMsgJoinWordBetween = 5787;
constexpr int kMsgJoinNoTable = 5788;

TableCell& cellAt(std::int32_t i) {
    return Tbl_Cells()[static_cast<std::size_t>(i)];
}

Paragraph*& scrapBody() {
    return g_scrapDoc->info.body;
}

// The body paragraph stays as the head of the ring. Its followers are freed and its own text is
// cut down to the final unit, so Scrap_PutBox can still link after it.
void emptyPasteBuffer() {
    if (!g_scrapDoc) return;
    Paragraph* body = scrapBody();
    Para_FreeListTail(body, 1);
    Para_FreeAndRemove(body, 0, body->length - 1, 1);
}

// A paragraph with the shapes of the source's first paragraph and no text.
Paragraph* emptyWithShapesOf(const Paragraph* src) {
    // With a null source the result is a plain empty paragraph. The caller has to test for null,
    // which means no paragraph could be made.
    Paragraph* p = Para_NewEmpty();
    if (p && src) {
        p->charShape = Para_CharShapeAt(src, 0);
        Para_CopyShapeRefs(src, p);
    }
    return p;
}

// The live cell of an array containing a point.
TableCell* cellContaining(std::vector<TableCell>& cells, std::int32_t x, std::int32_t y) {
    // The ranges are half open: a point on the shared edge of two cells belongs to the right or
    // lower one. Tbl_PasteOver relies on this when it probes at x + width to reach the next cell.
    for (TableCell& c : cells)
        if (c.inUse && c.x <= x && x < c.x + c.width && c.y <= y && y < c.y + c.height) return &c;
    return nullptr;
}

// Farthest end of the live cells along an axis, 0 for x and 1 for y. Cell coordinates start at 0,
// so this is also the table's width or height; it is 0 when no cell is live.
std::int32_t extentOf(const std::vector<TableCell>& cells, int axis) {
    std::int32_t e = 0;
    for (const TableCell& c : cells)
        if (c.inUse) e = std::max(e, Cell_End(c, axis));
    return e;
}

void refuse(int title, int message) {
    g_tableSettings->showRefusal(title, kMsgTitleSplit, message);
}

}  // namespace

// --- Selection geometry --------------------------------------------------------------

std::int32_t Tbl_CountSelection(bool all) {
    if (all) return static_cast<std::int32_t>(Tbl_LiveCells().size());
    return static_cast<std::int32_t>(Tbl_SelectionIndexes().size());
}

// With an empty selection only *count is written, so callers must test the result before they use
// the bounds or wholeLines.
int Tbl_SelectionBounds(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                        std::int32_t* bottom, std::int32_t* count, bool* wholeLines) {
    const std::vector<std::int32_t> selected = Tbl_SelectionIndexes();
    *count = static_cast<std::int32_t>(selected.size());
    if (selected.empty()) return 0;
    *left = *top = INT32_MAX;
    *right = *bottom = INT32_MIN;
    for (std::int32_t i : selected) {
        const TableCell& c = cellAt(i);
        *left = std::min(*left, c.x);
        *top = std::min(*top, c.y);
        *right = std::max(*right, c.x + c.width);
        *bottom = std::max(*bottom, c.y + c.height);
    }
    // In a table 300 wide and 200 high, a selection from x 0 to 300 and y 50 to 100 spans the full
    // width only, so it counts as whole lines. One that spans both directions is the entire table
    // and does not.
    const std::int32_t w = extentOf(Tbl_Cells(), 0), h = extentOf(Tbl_Cells(), 1);
    const bool fullWidth = *left == 0 && *right == w;
    const bool fullHeight = *top == 0 && *bottom == h;
    *wholeLines = (fullWidth || fullHeight) && !(fullWidth && fullHeight);
    return 1;
}

bool Tbl_SelectionIsWholeRowOrColumn() {
    std::int32_t l, t, r, b, n;
    bool whole = false;
    return Tbl_SelectionBounds(&l, &t, &r, &b, &n, &whole) && whole;
}

// --- Copy, cut, erase ----------------------------------------------------------------

int Cell_CopyFrom(TableCell* to, const TableCell* from, int toScrap) {
    // The new text is made before the old one is freed, so a failed copy leaves the target as it
    // was. Position, size and row and column numbers are not copied: the target keeps its own
    // place in its table. A source without text gives the target a fresh empty one.
    Paragraph* copy =
        from->text ? Para_CopyList(from->text, CopyMode::kMemory, toScrap) : Tbl_NewCellText();
    if (!copy) return 0;
    Tbl_FreeCellText(to->text);
    to->text = copy;
    to->shadeColour = from->shadeColour;
    to->vAlign = from->vAlign;
    std::copy(std::begin(from->borders), std::end(from->borders), std::begin(to->borders));
    to->shadePercent = from->shadePercent;
    to->cellFlags = from->cellFlags;
    to->flags |= kCellChanged;
    return 1;
}

// Works in two stages: first the new box is filled from the selection, then the kinds above copy
// change the table itself. The erasing kinds skip the first stage, so their result is 0 even when
// they succeed. The caller owns the returned box until Scrap_PutBox has taken it.
CtrlHandle Tbl_CopySelectedCells(int kind, bool formatOnly) {
    FloatObj* box = Tbl_Box();
    if (!box) return 0;
    Tbl_RememberCurrentCell();
    std::int32_t left, top, right, bottom, count;
    bool wholeLines = false;
    if (!Tbl_SelectionBounds(&left, &top, &right, &bottom, &count, &wholeLines)) return 0;
    const bool removing = kind == kCellCutRemove || kind == kCellEraseRemove;
    // Cells are taken out only when whole rows or columns are selected. For other selections, the
    // entire table included, the removing kinds just empty the cells, since taking them out would
    // leave a hole or no table.
    wholeLines = wholeLines && removing;
    const std::vector<std::int32_t> selected = Tbl_SelectionIndexes();
    CtrlHandle handle = 0;
    if (kind >= kCellCopy && kind <= kCellCutRemove) {
        handle = CtrlData_New(kCtrlBox);
        FloatObj* made = CtrlData_Obj(handle);
        if (!made) return 0;
        made->box.kind = kBoxTable;
        made->anchor = kAnchorChar;
        if (!made->text) made->text = Para_NewEmpty();
        ObjGeom& g = made->geom;
        const ObjGeom& s = box->geom;
        g.outerLeft = s.outerLeft, g.outerRight = s.outerRight, g.outerTop = s.outerTop,
        g.outerBottom = s.outerBottom;
        g.innerLeft = s.innerLeft, g.innerRight = s.innerRight, g.innerTop = s.innerTop,
        g.innerBottom = s.innerBottom;
        g.cellLeft = s.cellLeft, g.cellRight = s.cellRight, g.cellTop = s.cellTop,
        g.cellBottom = s.cellBottom;
        const TableCell& first = cellAt(selected.front());
        for (std::int32_t i : selected) {
            const TableCell& src = cellAt(i);
            TableCell c = src;
            // The struct copy still points at the source's text. Without this reset Cell_CopyFrom
            // would free that text as the target's old one.
            c.text = nullptr;
            // Row and column numbers count from the first selected cell. A later cell can lie
            // further left than the first one, so the difference is held at 0 before it is
            // narrowed to a byte.
            c.col = static_cast<std::uint8_t>(std::max(src.col - first.col, 0));
            c.row = static_cast<std::uint8_t>(std::max(src.row - first.row, 0));
            // Positions become relative to the selection's corner: with left at 120, a cell at x
            // 200 goes to 80. The paste functions expect a block that starts at 0, 0.
            c.x = src.x - left;
            c.y = src.y - top;
            c.inUse = 1;
            c.flags = 0;
            c.recheckHeight = 0;
            // The cell joins the box before its text is made, so that freeing the box on failure
            // covers the cells finished so far. The reference taken next holds only until the
            // following push_back.
            made->box.cells.push_back(c);
            TableCell& dst = made->box.cells.back();
            if (formatOnly) {
                dst.text = emptyWithShapesOf(src.text);
                if (!dst.text) {
                    Ctrl_FreeObject(kCtrlBox, handle, 1);
                    return 0;
                }
            } else if (!Cell_CopyFrom(&dst, &src, 1)) {
                Ctrl_FreeObject(kCtrlBox, handle, 1);
                return 0;
            }
        }
        g.innerWidth = right - left;
        g.innerHeight = bottom - top;
        Ctrl_ObjUpdateOuterSize(made);
    }
    // The copy is complete by now, so a failure while copying has returned with the table's cells
    // untouched.
    if (kind >= kCellCut) {
        if (g_curDoc) Edit_SetModified();
        for (std::int32_t i : selected) {
            TableCell& c = cellAt(i);
            if (wholeLines) {
                Cell_Free(&c);
            } else {
                // An emptied cell keeps its place, borders and shading. It gets a new empty text
                // rather than a null one and is laid out again.
                Tbl_FreeCellText(c.text);
                c.text = Tbl_NewCellText();
                c.flags |= kCellChanged;
                Cell_ReflowText(&c);
            }
        }
        if (wholeLines) {
            // Close the gap the removed rows or columns leave.
            const std::int32_t w = extentOf(Tbl_Cells(), 0);
            // The width was measured after the cells were freed. Removed rows reach at least as
            // far as what is left, while removed columns that start at 0 end short of the
            // remaining cells, which tells the two cases apart.
            const bool rows = left == 0 && right >= w;
            const int axis = rows ? 1 : 0;
            const std::int32_t start = rows ? top : left, end = rows ? bottom : right;
            // The removed cells' row or column numbers are read after Cell_Free, so their records
            // must still be in the array here; compacting it before this loop would break the
            // count.
            std::int32_t lo = 255, hi = 0;
            for (std::int32_t i : selected) {
                const std::int32_t index = rows ? cellAt(i).row : cellAt(i).col;
                lo = std::min(lo, index);
                hi = std::max(hi, index);
            }
            // Cells past the gap move back by its size and their numbers by the lines removed.
            // With three rows of height 100 and the middle one removed, the cell at y 200 goes to
            // 100 and its row from 2 to 1.
            for (TableCell* c : Tbl_LiveCells()) {
                if (Cell_Pos(*c, axis) < end) continue;
                Cell_SetPos(c, axis, Cell_Pos(*c, axis) - (end - start), Pass::kApply);
                std::uint8_t& index = rows ? c->row : c->col;
                index = static_cast<std::uint8_t>(std::max(index - (hi - lo + 1), 0));
            }
        }
    }
    return handle;
}

// On a result of 0 the box is not in the buffer and still belongs to the caller, which has to free
// it or take its contents back.
int Scrap_PutBox(CtrlHandle handle) {
    if (!g_scrapDoc || !handle) return 0;
    Paragraph* p = Para_NewEmpty();
    if (!p) return 0;
    const std::int32_t n = Ctrl_UnitLength(kCtrlBox);
    if (!Para_OpenGap(p, -1, 0, n)) {
        Para_FreeList(p, 0);
        return 0;
    }
    HChar* unit = Para_Text(p);
    std::fill_n(unit, n, HChar{0});
    // A control fills n units, with its code in both the first and the last one and the handle
    // stored between them.
    unit[0] = unit[n - 1] = kCtrlBox;
    Ctrl_SetHandleAt(unit, handle);
    Para_UpdateCtrlBits(p);
    Paragraph* body = scrapBody();
    // The paragraphs form a ring, so linking after the head's predecessor appends at the end.
    Para_LinkAfter(body->prev, p);
    Para_Renumber(body, body);
    return 1;
}

// Checks the block, fills the paste buffer and refreshes the table. The block must be a rectangle,
// and a locked table refuses the removing kinds unless all of it is selected.
int Tbl_CellBlockOperation(int op, bool publish) {
    FloatObj* box = Tbl_Box();
    if (!box || !Tbl_CurCell()) return 0;
    if (Tbl_BlockNotRect()) return 0;
    const int kind = op & kCellOpKindMask;
    if (kind < kCellCopy || kind > kCellEraseRemove) return 0;
    if ((kind == kCellCutRemove || kind == kCellEraseRemove) && box->box.lock &&
        !Tbl_SelectionIsWholeTable()) {
        L20_SetError(kErrTableLocked);
        return 0;
    }
    // Remembered so that a plain copy can put the document's saved state back afterwards; copying
    // does not count as an edit.
    const std::int32_t saved = g_curDoc ? g_docInfo->saved : 0;
    // Cuts empty the buffer in any case, a copy only when asked. Without emptying, the new box
    // lands behind the earlier ones, and Tbl_CellClipboardBox goes on finding the box in the
    // second paragraph.
    if ((op & kCellOpEmptyFirst) || kind == kCellCut || kind == kCellCutRemove) emptyPasteBuffer();
    const CtrlHandle made = Tbl_CopySelectedCells(kind, (op & kCellOpFormatOnly) != 0);
    // The erasing kinds make no box, so a handle of 0 means failure only up to kCellCutRemove.
    if (kind <= kCellCutRemove) {
        if (!made) {
            Tbl_RefreshAfterEdit(7);
            return 0;
        }
        if (!Scrap_PutBox(made)) {
            Ctrl_FreeObject(kCtrlBox, made, 1);
            Tbl_RefreshAfterEdit(7);
            return 0;
        }
        // Offered to the desktop's clipboard, the cells go as RTF rows, as
        // tab-separated lines and in the program's own formats.
        if (publish) g_modelInterop->publishScrap();
    }
    if (kind == kCellCopy && g_curDoc) g_docInfo->saved = saved;
    Tbl_RefreshAfterEdit(kind == kCellCopy && (op & kCellOpKeepBlock) ? 6 : 7);
    return 1;
}

// --- Paste ---------------------------------------------------------------------------

FloatObj* Tbl_CellClipboardBox() {
    if (!g_scrapDoc) return nullptr;
    Paragraph* body = scrapBody();
    // A ring of one paragraph holds nothing but the head, which Scrap_PutBox never uses for a box.
    if (!body || body->next == body) return nullptr;
    Paragraph* second = body->next;
    const HChar* text = Para_Text(second);
    if (second->length < 1 || text[0] != kCtrlBox) return nullptr;
    FloatObj* box = Ctrl_Obj(text);
    if (!box || box->box.kind != kBoxTable || box->box.cells.empty()) return nullptr;
    return box;
}

int Tbl_CellClipboardHasCells() {
    return Tbl_CellClipboardBox() != nullptr;
}

int Tbl_CheckPasteFits(bool overlay, int side) {
    if (overlay) return 1;
    TableCell* cur = Tbl_CurCell();
    if (!cur || side < 0 || side > 3) return 0;
    // Sides 0 and 1 insert along x, 2 and 3 along y. The line is the current cell's near edge for
    // left and above, its far edge for right and below.
    const int axis = side < 2 ? 0 : 1;
    const std::int32_t line =
        (side == 0 || side == 2) ? Cell_Pos(*cur, axis) : Cell_End(*cur, axis);
    for (TableCell* c : Tbl_LiveCells()) {
        // Both comparisons are strict, so cells that merely touch the line pass. Inserting below a
        // cell that ends at 150 is refused when a neighbour runs from 100 to 200, but not when it
        // starts or ends at 150.
        if (Cell_Pos(*c, axis) < line && line < Cell_End(*c, axis)) {
            L20_SetError(kErrInsertLineCutsCell);
            return 0;
        }
    }
    return 1;
}

// Lays the source cells over the table from the current cell on, without adding cells or changing
// the table's grid. Cells written are left flagged as selected, and Tbl_InsertCellClipboard clears
// that flag afterwards.
int Tbl_PasteOver(FloatObj* from) {
    TableCell* cur = Tbl_CurCell();
    if (!cur) return 0;
    Tbl_Compact();
    // Compacting can move cells within the array, so the current cell is fetched again.
    cur = Tbl_CurCell();
    std::vector<TableCell>& src = from->box.cells;
    for (TableCell* c : Tbl_LiveCells()) c->flags &= ~kCellMarked;
    const std::int32_t ox = cur->x, oy = cur->y;
    // Where the pasted cells fit the table's cells exactly, each goes into
    // its own cell.
    bool exact = true;
    // The targets are gathered before anything is written. A mismatch at the last source cell
    // therefore still leaves the table untouched for the stepwise walk.
    std::vector<TableCell*> targets;
    for (TableCell& s : src) {
        if (!s.inUse) continue;
        TableCell* t = Tbl_FindCell(ox + s.x, oy + s.y, 1, 1, true, nullptr, 0, 0);
        if (!t || t->x != ox + s.x || t->y != oy + s.y || t->width != s.width ||
            t->height != s.height) {
            exact = false;
            break;
        }
        targets.push_back(t);
    }
    if (exact) {
        std::size_t k = 0;
        for (TableCell& s : src) {
            if (!s.inUse) continue;
            // Targets were stored for live source cells in array order, so k advances only with
            // those.
            TableCell* t = targets[k++];
            if (!Cell_CopyFrom(t, &s, 0)) return 0;
            t->flags |= kCellSelected;
            Cell_ReflowText(t);
        }
        return 1;
    }
    // Otherwise both walk in step: right along a row, then down a row.
    TableCell* rowT = cur;
    // The walk begins at the source's top left corner and ends when either side runs out: surplus
    // source cells are dropped and surplus table cells keep their contents.
    TableCell* rowS = cellContaining(src, 0, 0);
    while (rowT && rowS) {
        TableCell* t = rowT;
        TableCell* s = rowS;
        while (t && s) {
            // A tall or wide table cell can be reached from more than one row or column of the
            // walk. The mark keeps the first contents written to it.
            if (!(t->flags & kCellMarked)) {
                if (!Cell_CopyFrom(t, s, 0)) return 0;
                t->flags |= kCellSelected | kCellMarked;
                Cell_ReflowText(t);
            }
            // The next cell is the one at the right edge, at half height. From a cell at 0, 0 that
            // is 100 wide and 40 high, the probe is at 100, 20. The step down does the same with
            // half the width.
            t = Tbl_FindCell(t->x + t->width, t->y + t->height / 2, 1, 1, true, nullptr, 0, 0);
            s = cellContaining(src, s->x + s->width, s->y + s->height / 2);
        }
        rowT = Tbl_FindCell(rowT->x + rowT->width / 2, rowT->y + rowT->height, 1, 1, true, nullptr,
                            0, 0);
        rowS = cellContaining(src, rowS->x + rowS->width / 2, rowS->y + rowS->height);
    }
    for (TableCell* c : Tbl_LiveCells()) c->flags &= ~kCellMarked;
    return 1;
}

// Shifts the table's cells past the insertion line by the block's depth, then claims new cells in
// the gap. Where the table and the block differ in breadth, the narrower one is stretched at its
// far edge so that the result stays a rectangle.
int Tbl_InsertBeside(FloatObj* from, int side) {
    if (!Tbl_CheckPasteFits(false, side)) return 0;
    Tbl_Compact();
    const std::vector<TableCell>& src = from->box.cells;
    const std::int32_t liveSrc = static_cast<std::int32_t>(
        std::count_if(src.begin(), src.end(), [](const TableCell& c) { return c.inUse != 0; }));
    if (!Tbl_ReserveCells(liveSrc, kEmptyCellTextHeight)) return 0;
    // Taken only after compacting and reserving, since a pointer from before could point at the
    // wrong place.
    TableCell* cur = Tbl_CurCell();
    if (!cur) return 0;
    const int axis = side < 2 ? 0 : 1;
    const int cross = 1 - axis;
    // Held as a value because the current cell itself moves in the loop below when inserting to
    // the left or above.
    const std::int32_t line =
        (side == 0 || side == 2) ? Cell_Pos(*cur, axis) : Cell_End(*cur, axis);
    const std::int32_t d = extentOf(src, axis);
    // Breadth of the table less that of the block. A table 300 wide and a block 240 wide give 60,
    // which the block's last cells gain; a block 360 wide gives -60, and the table's cells ending
    // at 300 grow by 60.
    const std::int32_t b = extentOf(Tbl_Cells(), cross) - extentOf(src, cross);
    // Measured before any cell is stretched, so that the loop compares each cell with the old
    // edge.
    const std::int32_t tableCross = extentOf(Tbl_Cells(), cross);
    for (TableCell* c : Tbl_LiveCells()) {
        if (Cell_Pos(*c, axis) >= line) Cell_SetPos(c, axis, Cell_Pos(*c, axis) + d, Pass::kApply);
        if (b < 0 && Cell_End(*c, cross) == tableCross) {
            if (cross == 0)
                c->width -= b;
            else
                c->height -= b;
            c->flags |= kCellChanged;
        }
    }
    const std::int32_t srcCross = extentOf(src, cross);
    int ok = 1;
    for (const TableCell& s : src) {
        if (!s.inUse) continue;
        TableCell* made =
            Tbl_ClaimCell(axis, line + Cell_Pos(s, axis), Cell_Pos(s, cross), Cell_Size(s, axis),
                          Cell_Size(s, cross), s.neededHeight, &s);
        if (!made) return 0;
        made->keptHeight = s.keptHeight;
        if (b > 0 && Cell_End(s, cross) == srcCross) {
            if (cross == 0)
                made->width += b;
            else
                made->height += b;
        }
        if (!Cell_CopyFrom(made, &s, 0)) ok = 0;
        made->flags |= kCellSelected;
        Cell_ReflowText(made);
    }
    Tbl_NumberCells(Tbl_Box());
    return ok;
}

int Tbl_InsertCellClipboard(bool overlay, int side) {
    FloatObj* from = Tbl_CellClipboardBox();
    if (!from || !Tbl_CurCell()) return 0;
    // The selection is cleared before the paste, which flags the cells it fills, and again after
    // it, so that no block remains.
    Tbl_RememberCurrentCell();
    Tbl_ClearSelection(true);
    const int ok = overlay ? Tbl_PasteOver(from) : Tbl_InsertBeside(from, side);
    Tbl_Compact();
    Tbl_ClearSelection(true);
    // Set even when the paste failed, because it can stop after some cells have already been
    // written.
    if (g_curDoc) Edit_SetModified();
    Tbl_RefreshAfterEdit(7);
    // The table's formulas count the pasted values at once.
    if (ok) Calc_RecalcFormulas(0);
    return ok;
}

// --- Restructuring -------------------------------------------------------------------

int Tbl_CheckSplitJoin(bool showMessage, int checks) {
    TableCell* cur = Tbl_CurCell();
    FloatObj* box = Tbl_Box();
    if (!g_curDoc || g_edit->textKind != kTextCell || !cur || !box) return 0;
    int message = 0;
    if ((checks == 0 || (checks & kCheckNotFirstRow)) && cur->y == 0)
        message = kMsgFirstRow;
    else if ((checks == 0 || (checks & kCheckAnchoredAsChar)) && box->anchor != kAnchorChar)
        message = kMsgNotAsChar;
    if (message == 0) return 1;
    if (showMessage) refuse(kMsgTitleSplitBox, message);
    return 0;
}

namespace {

constexpr int kActLeaveCellBlock = 304;

// A script's split starts at the first cell of its cell block, or with
// `below` at the cell under the current one; false when there is none
// (nothing to split).
bool scriptSplitCell(bool below) {
    // The indexes are taken before the command that leaves the cell block, because the first of
    // them is needed after it.
    const std::vector<std::int32_t> selected = Tbl_SelectionIndexes();
    if (!selected.empty()) {
        Cmd_Execute(kActLeaveCellBlock, kRunWithoutDialog, nullptr, 0);
        Cell_Enter(selected.front());
    }
    if (!below) return true;
    // On the last row there is no other cell below, which shows as null or as the current cell
    // itself.
    TableCell* next = Cell_Neighbour(Tbl_CurCell(), kKeyDown, true);
    if (!next || next == Tbl_CurCell()) return false;
    Cell_Enter(Tbl_IndexOf(next));
    return true;
}

// The current row ends within the body of the page the table is on.
bool rowEndsOnItsPage() {
    // The row's bottom is the lowest end among the cells that start at the same y as the current
    // one, so a cell spanning several rows counts with its full height.
    const FloatObj* box = Tbl_Box();
    const TableCell* cur = Tbl_CurCell();
    std::int32_t bottom = cur->y + cur->height;
    for (const TableCell* c : Tbl_LiveCells())
        if (c->y == cur->y) bottom = std::max(bottom, c->y + c->height);
    return box->y + Box_ContentTop(box) + bottom <= Layout_PageBodyHeight();
}

}  // namespace

// Cuts the rows from the current one down into the paste buffer and pastes them into a new
// paragraph behind the table. For a script, a result of 1 can also mean that nothing had to be
// split: no row below, or the row still fits its page.
int Tbl_SplitTable(TableSplit how) {
    if (how.fromScript) {
        if (!g_curDoc || g_edit->textKind != kTextCell || !Tbl_CurCell()) return 0;
        if (!scriptSplitCell(how.below)) return 1;
    }
    // The current cell must not be in the first row. With a cut at y 0 the whole table would be
    // selected, and the cut would empty the cells instead of removing them.
    if (!Tbl_CheckSplitJoin(!how.fromScript, 0)) return 0;
    if (how.checkPage && rowEndsOnItsPage()) return 1;
    // The rows travel through the paste buffer, so this object has to stay in scope until the
    // paste further down is done.
    ScrapAside buffer;
    if (!buffer.ok()) return 0;
    const std::int32_t cutY = Tbl_CurCell()->y;
    // The rows from the current one to the end become a cell block.
    g_edit->mode = 2;
    g_block->cellFlags = 1;
    Tbl_ClearSelection(false);
    TableContext& ctx = Tbl_Ctx();
    bool cutsACell = false;
    // A cell that starts above the cut and ends below it prevents the split. With the cut at 200,
    // a cell at y 100 and 150 high ends at 250 and the split is refused before anything is
    // removed.
    for (TableCell* c : Tbl_LiveCells()) {
        if (c->y >= cutY)
            c->flags |= kCellSelected;
        else if (c->y + c->height > cutY)
            cutsACell = true;
    }
    ctx.blockIsRect = !cutsACell;
    int ok = 0;
    if (!cutsACell) ok = Tbl_CellBlockOperation(kCellCutRemove | kCellOpEmptyFirst, false);
    g_edit->mode = 0;
    g_block->cellFlags = 0;
    if (!ok) {
        // The split shows its own message, so an error set by the cut, such as that of a locked
        // table, is cleared first.
        L20_SetError(0);
        Tbl_ClearSelection(true);
        if (!how.fromScript) refuse(kMsgTitleSplit, kMsgSplitRefused);
        return 0;
    }
    // Leave the table, start a paragraph after it and paste the rows there
    // as a table of their own.
    Doc_SubEditLeave(0);
    Paragraph* tablePara = g_caret->para;
    // After leaving, the caret stands at the table's control. It has to step over all the
    // control's units before the paragraph is split, or the table would move along with the second
    // half.
    Caret_DoSetPos(tablePara, g_caret->index + Ctrl_UnitLength(kCtrlBox));
    if (!Para_SplitAtCaret()) return 0;
    Caret_DoSetPos(tablePara->next, 0);
    TextPos start, end;
    const int pasted = Scrap_PasteAtCaret(0, &start, &end);
    if (pasted && end.para) Caret_DoSetPos(end.para, end.index);
    Doc_Relayout();
    return pasted;
}

int Tbl_JoinNextTable() {
    FloatObj* box = Tbl_Box();
    if (!g_curDoc || g_edit->textKind != kTextCell || !box) return 0;
    if (box->anchor != kAnchorChar) {
        refuse(kMsgTitleJoin, kMsgJoinNotAsChar);
        return 0;
    }
    if (box->box.kind != kBoxTable) {
        refuse(kMsgTitleJoin, kMsgJoinNotTable);
        return 0;
    }
    // The handle and the cell index are noted before leaving, because reenter needs them to come
    // back on success and failure alike.
    const CtrlHandle first = g_edit->editCtrl;
    const std::int32_t keepCell = Tbl_CurIndex();
    Doc_SubEditLeave(0);
    // Blanks and paragraph ends may stand between the two tables, nothing else.
    Paragraph* p = g_caret->para;
    std::int32_t i = g_caret->index + Ctrl_UnitLength(kCtrlBox);
    Paragraph* head = g_edit->textHead;
    FloatObj* next = nullptr;
    Paragraph* nextPara = nullptr;
    std::int32_t nextIndex = 0;
    int message = kMsgJoinNoTable;
    for (;;) {
        const HChar* text = Para_Text(p);
        // The last unit of a paragraph is its end, so the search goes on in the next one until the
        // ring returns to the head.
        if (i >= p->length - 1) {
            if (p->next == head) break;
            p = p->next;
            i = 0;
            continue;
        }
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (text[i] == kCtrlBox) {
            FloatObj* obj = Ctrl_Obj(text + i);
            if (obj && obj->box.kind == kBoxTable) {
                next = obj;
                nextPara = p;
                nextIndex = i;
                break;
            }
        }
        // Reached for ordinary text, for other controls and for boxes that are not tables.
        message = kMsgJoinWordBetween;
        break;
    }
    auto reenter = [&] {
        Tbl_Enter(first, 0, 0, 0);
        if (keepCell >= 0 && keepCell < Tbl_CellCount()) Cell_Enter(keepCell);
    };
    if (!next) {
        refuse(kMsgTitleJoin, message);
        reenter();
        return 0;
    }
    ScrapAside buffer;
    if (!buffer.ok()) {
        reenter();
        return 0;
    }
    // The second table's cells move into a box of the private buffer; the
    // control left behind holds nothing when it is deleted.
    const CtrlHandle moved = CtrlData_New(kCtrlBox);
    FloatObj* into = CtrlData_Obj(moved);
    if (!into) {
        reenter();
        return 0;
    }
    into->geom = next->geom;
    into->anchor = next->anchor;
    into->box.kind = next->box.kind;
    // Swapping leaves the second control with no cells, so deleting it below cannot free the texts
    // just moved. If the buffer refuses the box, the same swaps put everything back.
    into->box.cells.swap(next->box.cells);
    std::swap(into->text, next->text);
    if (!Scrap_PutBox(moved)) {
        next->box.cells.swap(into->box.cells);
        std::swap(into->text, next->text);
        Ctrl_FreeObject(kCtrlBox, moved, 1);
        reenter();
        return 0;
    }
    Ctrl_DeleteAt(nextPara, nextIndex, 1, AnchorMode::kOff);
    LayoutText_ReflowPara(nextPara, 0);
    reenter();
    // Paste below the bottom row.
    TableCell* bottom = nullptr;
    // Picks the cell with the lowest end, the leftmost on a tie. Its lower edge is the table's
    // bottom, so no cell can be cut by the insertion line and none has to move.
    for (TableCell* c : Tbl_LiveCells())
        if (!bottom || c->y + c->height > bottom->y + bottom->height ||
            (c->y + c->height == bottom->y + bottom->height && c->x < bottom->x))
            bottom = c;
    Tbl_SetCurrentCell(bottom);
    const int ok = Tbl_InsertCellClipboard(false, 3);
    Doc_Relayout();
    return ok;
}

// Joins cells flagged as continuations to the cell above them. Only the height and the bottom
// border are taken over; the text of an absorbed cell is not merged.
int Tbl_FixVerticalMerges(FloatObj* box) {
    if (!box) return 0;
    TblCurrentGuard guard(box);
    std::vector<TableCell>& cells = Tbl_Cells();
    // Going backwards lets lower cells gather their continuations first. Stacked heights of 10, 20
    // and 30 become 10 and 50, then 60. This needs an upper cell to stand before its continuation
    // in the array.
    for (std::size_t k = cells.size(); k-- > 0;) {
        TableCell& c = cells[k];
        if (!c.inUse || !(c.flags & kCellMergeBits) || c.height == 0) continue;
        for (std::size_t j = k + 1; j < cells.size(); ++j) {
            TableCell& n = cells[j];
            if (!n.inUse || !(n.flags & kCellMergeNext) || n.height == 0 || n.x != c.x ||
                n.width != c.width || n.y != c.y + c.height)
                continue;
            c.height += n.height;
            c.borders[kSideBottom] = n.borders[kSideBottom];
            c.recheckHeight = 1;
            n.y += n.height;
            // A height of 0 marks the cell as absorbed: both loops skip it, and it is freed once
            // the joining is done.
            n.height = 0;
        }
    }
    for (TableCell& c : cells)
        if (c.inUse && c.height == 0) Cell_Free(&c);
    Tbl_Compact();
    Tbl_NumberCells(box);
    return 1;
}

namespace {

// The table a cell belongs to: the current one, or one found in the
// document's texts; null for a cell of no table of the document.
FloatObj* tableOf(const TableCell* cell) {
    // Ownership is decided by address: the cell must lie inside the box's cell array. A pointer
    // kept from before that array was reallocated would find no table.
    const auto holds = [cell](const FloatObj* box) {
        if (!box || box->box.cells.empty()) return false;
        const TableCell* first = box->box.cells.data();
        return cell >= first && cell < first + box->box.cells.size();
    };
    if (holds(Tbl_Box())) return Tbl_Box();
    if (!g_curDoc || !g_docInfo->body) return nullptr;
    FloatObj* found = nullptr;
    Doc_ForEachParagraphDeep(g_docInfo->body, [&](Paragraph* p) {
        const HChar* t = Para_Text(p);
        // Stepping by unit length jumps over the inner units of a control, whose values could
        // otherwise be taken for a box code.
        for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(t[i]))
            if (t[i] == kCtrlBox && holds(Ctrl_Obj(t + i))) {
                found = Ctrl_Obj(t + i);
                return 0;
            }
        return 1;
    });
    return found;
}

}  // namespace

// The new text is complete before the old one is freed, so on failure the cell keeps its contents.
// A cell found in no table gets its text and flags but no layout.
int Cell_SetText(TableCell* cell, const HChar* text, std::int32_t length) {
    if (!cell || length < 0) return 0;
    Paragraph* p = Tbl_NewCellText();
    if (!p) return 0;
    std::int32_t n = length;
    // One closing paragraph end is dropped, since the new cell text brings its own. With a length
    // of 0 the text pointer is never read.
    if (n > 0 && text[n - 1] == kCtrlParaEnd) --n;
    if (n > 0 && !Para_InsertUnits(p, 0, text, n)) {
        Para_FreeList(p, 0);
        return 0;
    }
    if (n > 0 && text[0] == 9) p->breakFlags |= 0x200;
    Tbl_FreeCellText(cell->text);
    cell->text = p;
    cell->inUse = 1;
    cell->recheckHeight = 1;
    cell->flags |= kCellChanged | kCellImported;
    // Set from outside the table too, the text is laid out in its cell and
    // the table takes the cell's new height at once.
    if (FloatObj* box = tableOf(cell)) {
        TblCurrentGuard guard(box);
        cell->flags |= kCellReflow;
        Cell_ReflowText(cell);
        Tbl_Ctx().layoutDirty = true;
        Tbl_FlushLayout();
        View_ObjectChanged(box, 1);
    }
    return 1;
}
