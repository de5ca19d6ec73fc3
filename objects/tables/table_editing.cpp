/*
 * Moves the caret into, through and out of a table, marks blocks of cells, and carries out the
 * commands that change cells. The current index and the block's bounds lie in the table context,
 * the selection in the flags of each cell. Tbl_CellOp and Tbl_ResizeStep remember the place of the
 * current cell, run the edit, and hand over to Tbl_RefreshAfterEdit, which compacts the list and
 * lays the table out. A cell is found again by its place and not by its index, since an edit may
 * free, move or add cells.
 */
#include "objects/tables/table_editing.h"

#include <algorithm>
#include <set>

#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/status_line.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/float_placement.h"
#include "layout/text/pagination.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_paint.h"
#include "platform/errors.h"

namespace {

// One slot only: a second Tbl_SaveRememberedCell before the restore loses the first place.
std::int32_t savedRememberedX = 0, savedRememberedY = 0;

bool inCellText() {
    return g_curDoc && g_edit->textKind == kTextCell && Tbl_CurCell() != nullptr;
}

// The list is a ring, so a lone paragraph is its own next. A length of 1 holds no text:
// placeCaret, too, takes length - 1 as the end of a paragraph's text.
bool paraListEmpty(const Paragraph* head) {
    return !head || (head->next == head && head->length <= 1);
}

// The index is not checked here, and the cast would turn a negative one into a huge one, so
// callers must test it first or take it from the selection.
TableCell& cellAt(std::int32_t index) {
    return Tbl_Cells()[static_cast<std::size_t>(index)];
}

// Measured from 0 to the rightmost edge of the current table's live cells; without live cells the
// answer is 0.
std::int32_t tableWidth() {
    std::int32_t w = 0;
    for (TableCell* c : Tbl_LiveCells()) w = std::max(w, c->x + c->width);
    return w;
}

std::int32_t tableHeight() {
    std::int32_t h = 0;
    for (TableCell* c : Tbl_LiveCells()) h = std::max(h, c->y + c->height);
    return h;
}

// Puts the caret of the current cell at a remembered x in its first or
// last line, or at the end of its text.
void placeCaret(int caretKey) {
    TableCell* cell = Tbl_CurCell();
    if (!cell || !cell->text || !g_caret) return;
    Paragraph* para = cell->text;
    // The head's prev is the last paragraph of the ring, so moving up or left comes in at the end
    // of the cell's text.
    if (caretKey == kKeyUp || caretKey == kKeyLeft) para = cell->text->prev;
    if (caretKey == kKeyLeft) {
        Caret_DoSetPos(para, para->length - 1);
        return;
    }
    if (caretKey != kKeyUp && caretKey != kKeyDown) return;
    const std::int32_t line = caretKey == kKeyUp ? std::max(para->lineCount - 1, 0) : 0;
    // A paragraph without lines has no place for the remembered x, and the caret stays where
    // Cell_Enter put it.
    if (para->lineCount <= 0) return;
    Caret_DoSetPos(para, Layout_LineXOfOffset(para, line, g_caret->rememberX));
}

void markModified() {
    if (g_curDoc) Edit_SetModified();
}

// The slot of each selected cell when every one lines up with a marked
// cell of the first line; empty when one does not.
std::vector<std::int32_t> equaliseSlotsByMarked(const std::vector<std::int32_t>& selected,
                                                const std::vector<TableCell*>& marked, int axis) {
    const auto count = static_cast<std::int32_t>(marked.size());
    std::vector<std::int32_t> slots;
    for (std::int32_t i : selected) {
        const TableCell& c = cellAt(i);
        // The scan relies on marked being sorted along the axis: it stops at the first marked cell
        // that does not lie before this one, and then both edges must agree exactly.
        std::int32_t k = 0;
        while (k < count &&
               Cell_Pos(*marked[static_cast<std::size_t>(k)], axis) < Cell_Pos(c, axis))
            ++k;
        if (k >= count ||
            Cell_Pos(*marked[static_cast<std::size_t>(k)], axis) != Cell_Pos(c, axis) ||
            Cell_End(*marked[static_cast<std::size_t>(k)], axis) != Cell_End(c, axis))
            return {};
        slots.push_back(k);
    }
    return slots;
}

// The slot of each selected cell counted along its own line (its row for
// widths, its column for heights), for lines whose inner edges differ;
// empty when a line has not as many cells as the first.
std::vector<std::int32_t> equaliseSlotsByLine(const std::vector<std::int32_t>& selected,
                                              std::int32_t count, int axis) {
    const int cross = 1 - axis;
    std::vector<std::int32_t> slots;
    for (std::int32_t i : selected) {
        const TableCell& c = cellAt(i);
        // Only cells that start at the same place across the axis count as one line. With a count
        // of 3, a row whose cells start at 0, 40 and 90 gets the slots 0, 1 and 2, while a row of
        // two cells ends the attempt.
        std::int32_t before = 0, onLine = 0;
        for (std::int32_t j : selected) {
            const TableCell& o = cellAt(j);
            if (Cell_Pos(o, cross) != Cell_Pos(c, cross)) continue;
            ++onLine;
            if (Cell_Pos(o, axis) < Cell_Pos(c, axis)) ++before;
        }
        if (onLine != count) return {};
        slots.push_back(before);
    }
    return slots;
}

// The body's caret goes to the table's own paragraph when it stands in
// another (the table was clicked from elsewhere): the body's place kept
// while a cell is edited is where the table's line is laid out again as
// its rows grow, and where leaving it comes back to.
void caretToTable(const FloatObj* box) {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindAnchorPageFirst, box, &para, &index)) return;
    // Only the paragraph is compared, so a caret already in the table's paragraph keeps its index.
    if (para != g_caret->para) Caret_DoSetPos(para, index);
}

}  // namespace

// --- Entering and leaving ------------------------------------------------------------

void Cell_Enter(std::int32_t index) {
    if (index < 0 || index >= Tbl_CellCount()) return;
    if (g_curDoc && Block_HasTextBlock()) Block_End(kBlockKeepCaret);
    const std::int32_t previous = Tbl_CurIndex();
    Tbl_SetCurrentIndex(index);
    TableCell& cell = cellAt(index);
    if (!cell.text) cell.text = Tbl_NewCellText();
    // The current index and the cell's text are set up in any case. What follows moves the edit
    // itself and is done only while cell text is being edited.
    if (!g_curDoc || g_edit->textKind != kTextCell) return;
    // The text head, the text size and the column width must all be those of the new cell before
    // the layout is reset and the caret is set, or the caret would be placed by the measures of
    // the cell left.
    g_edit->textHead = cell.text;
    g_curObj->textWidth = Cell_TextWidth(&cell);
    g_curObj->textHeight = cell.height;
    LayoutText_SetSingleColumn(Cell_TextWidth(&cell));
    LayoutText_Reset();
    Caret_DoSetPos(cell.text, 0);
    // The cell left is marked as well as the one entered. The old index may be -1 or lie beyond
    // the list, so it is tested before it is used.
    if (previous != index && previous >= 0 && previous < Tbl_CellCount())
        cellAt(previous).flags |= kCellChanged;
    cell.flags |= kCellChanged;
    g_caret->deferred |= kUpdAllCaret;
    Tbl_RequestRedraw();
}

// Enters the table at the cell nearest the point x, y, which an arrow key replaces in part or
// whole. Up keeps x and takes the bottom line, as the caret comes from below; Down keeps x and
// takes the top; Left starts from the bottom right corner and Right from the top left. Answers 0
// for a control that is no box, a box without cells, an equation, or a refused switch of the edit.
int Tbl_Enter(CtrlHandle ctrl, std::int32_t x, std::int32_t y, int caretKey) {
    if (!g_curDoc) return 0;
    FloatObj* box = CtrlData_Obj(ctrl);
    if (!box || box->code != kCtrlBox || box->box.cells.empty()) return 0;
    if (box->box.kind == kBoxEquation) return 0;
    // Any other inner text is left first, because caretToTable may move the caret only while it
    // stands in the body.
    if (!Doc_InBodyText()) Doc_SubEditLeave(0);
    if (g_edit->textKind == kTextBody) caretToTable(box);
    if (!Doc_SubEditSwitch(kSubCell, ctrl, nullptr, 0)) return 0;
    // The box must be current before the switch below, since tableWidth and tableHeight measure
    // the current table.
    Tbl_SetCurrent(box);
    Tbl_SetCurrentIndex(0);
    switch (caretKey) {
        case kKeyUp:
            y = tableHeight() - 1;
            break;
        case kKeyLeft:
            x = tableWidth() - 1;
            y = tableHeight() - 1;
            break;
        case kKeyRight:
            x = 0;
            y = 0;
            break;
        case kKeyDown:
            y = 0;
            break;
        default:
            break;
    }
    Tbl_SelectCellAt(x, y);
    g_tblFreedCount = 0;
    Tbl_Ctx().layoutDirty = false;
    Cell_Enter(Tbl_CurIndex());
    // This comes after Cell_Enter, which always sets the caret to the start of the cell's text.
    placeCaret(caretKey);
    // A table not yet placed on a page is laid out and drawn with the text
    // around it first, so that its cells have a place on the screen.
    if (Layout_ObjPage(box) < 0 || (box->moved & 1)) Tbl_MarkOuterDirty();
    return 1;
}

// Enters a table whose control stands exactly at the caret. It holds only for a box anchored as a
// character, in body text, in edit mode 0 and without a text block; otherwise it answers 0 and
// nothing has changed.
int Tbl_EnterAtCaret(std::int32_t x, int caretKey) {
    if (!g_curDoc || !g_caret->para || g_edit->mode != 0 || Block_HasTextBlock()) return 0;
    if (Tbl_SkipTables() || (g_view->options & 0x2) || !Doc_InBodyText()) return 0;
    HChar* unit = Para_Text(g_caret->para) + g_caret->index;
    if (*unit != kCtrlBox) return 0;
    const FloatObj* box = Ctrl_Obj(unit);
    if (!box || box->anchor != kAnchorChar || box->box.kind == kBoxEquation) return 0;
    // The y of 0 counts only for keys other than Up and Left, for which Tbl_Enter takes the bottom
    // line of the table.
    return Tbl_Enter(Ctrl_HandleAt(unit), x, 0, caretKey);
}

// Walks a probe point away from the current cell and asks Tbl_FindCell at each step, until a cell
// is found or the point leaves the table above or below. Left and Right run on into the row above
// or below, as reading does. When nothing is found, nullIfNone chooses between null and the
// current cell. x and y receive the probe point of a cell found on the walk and are otherwise left
// alone.
TableCell* Tbl_FindNeighbour(int caretKey, std::int32_t* x, std::int32_t* y, bool nullIfNone) {
    TableCell* cur = Tbl_CurCell();
    if (!cur) return nullptr;
    const TableContext& ctx = Tbl_Ctx();
    // The sideways step is half the width that Tbl_InsertRowOrColumn gives a new column, so that
    // the walk does not step over such a column.
    const std::int32_t stepH = (ctx.marginH + kNewColumnWidthExtra) / 2;
    const std::int32_t stepV = ctx.marginV + kEmptyCellTextHeight;
    const std::int32_t width = tableWidth(), height = tableHeight();
    std::int32_t px = cur->x, py = cur->y, dx = 0, dy = 0;
    std::int64_t wx = 1, wy = 1000;
    bool includeCurrent = false, hasStep = true;
    switch (caretKey) {
        case kKeyRowStart:
            px = 0;
            dx = stepH;
            includeCurrent = true;
            break;
        case kKeyLeft:
            // One unit outside the left edge. On the right, x + width is already outside, because
            // a cell's end is exclusive.
            px = cur->x - 1;
            dx = -stepH;
            break;
        case kKeyRight:
            px = cur->x + cur->width;
            dx = stepH;
            break;
        case kKeyRowEnd:
            px = width - 1;
            dx = -stepH;
            includeCurrent = true;
            break;
        case kKeyUp:
            py = cur->y - 1;
            dy = -stepV;
            std::swap(wx, wy);
            break;
        case kKeyColumnTop:
            // Already at the top: the column's top is this cell, not the
            // nearest cell of another column.
            if (cur->y <= 0) return cur;
            py = 0;
            // With hasStep off this is not a distance to walk: only its sign is used, as the
            // direction handed to Tbl_FindCell.
            dy = -1;
            hasStep = false;
            std::swap(wx, wy);
            break;
        case kKeyDown:
            py = cur->y + cur->height;
            dy = stepV;
            std::swap(wx, wy);
            break;
        case kKeyColumnBottom:
            if (cur->y + cur->height >= height) return cur;
            py = height - 1;
            dy = 1;
            hasStep = false;
            std::swap(wx, wy);
            break;
        default:
            // Other keys ask for the cell at the caller's own point, and nullIfNone plays no part.
            return Tbl_FindCell(*x, *y, 1, 1, false, nullptr, 0, 0);
    }
    // Row start and row end may answer the current cell, which can itself be the outermost one of
    // its row. The other moves must find another cell.
    const TableCell* exclude = includeCurrent ? nullptr : cur;
    const std::int32_t dirX = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const std::int32_t dirY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    bool firstWrap = true;
    // Each probe moves on by a step; a table has finitely many rows, so
    // the walk ends above the top or below the bottom.
    for (int probe = 0; py >= 0 && py < height; ++probe) {
        TableCell* hit = Tbl_FindCell(px, py, wx, wy, probe == 0, exclude, dirX, dirY);
        if (hit) {
            *x = px;
            *y = py;
            return hit;
        }
        if (!hasStep) {
            // A column end gets a second try at the same point, this time without the mark of a
            // first probe, and then the search is over.
            hit = Tbl_FindCell(px, py, wx, wy, false, exclude, dirX, dirY);
            if (hit) return hit;
            break;
        }
        px += dx;
        py += dy;
        // Past the left edge the walk goes on from the right edge, one step higher.
        if (px < 0) {
            px = width - 1;
            py -= stepV;
        } else if (px >= width) {
            px = 0;
            // The first wrap drops by the whole height of the current cell: from a cell at y 100
            // that is 40 high the walk goes on at x 0, y 140, just below it. Later wraps drop by
            // the smaller step.
            py += firstWrap ? cur->height : stepV;
            firstWrap = false;
        }
    }
    return nullIfNone ? nullptr : cur;
}

// Tbl_FindNeighbour starts from the current cell, so the current index is lent to the given cell
// for the search and put back afterwards. The caret and the edited text are not touched. The cell
// must belong to the current table.
TableCell* Cell_Neighbour(const TableCell* cell, int caretKey, bool nullIfNone) {
    const std::int32_t keep = Tbl_CurIndex();
    Tbl_SetCurrentIndex(Tbl_IndexOf(cell));
    std::int32_t x = cell->x, y = cell->y;
    TableCell* found = Tbl_FindNeighbour(caretKey, &x, &y, nullIfNone);
    Tbl_SetCurrentIndex(keep);
    return found;
}

// Goes back to the outer text first and then runs a caret command there, so that Up, Down and
// Right go on from the table's own place in the text. For Left and other keys the caret stays
// where leaving the table put it.
void Cell_LeaveTable(int caretKey) {
    if (!g_curDoc) return;
    Doc_SubEditLeave(0);
    switch (caretKey) {
        case kKeyUp:
            Cmd_Execute(2, kRunWithoutDialog, nullptr, 0);
            break;
        case kKeyDown: {
            Cmd_Execute(3, kRunWithoutDialog, nullptr, 0);
            // With no line below, the caret goes after the table rather
            // than back before it, where typing would push it down.
            const HChar* unit = Para_Text(g_caret->para) + g_caret->index;
            // The step is the control's full length, so the caret does not land inside its units.
            if (!Doc_InInnerText() && *unit == kCtrlBox)
                Caret_DoSetPos(g_caret->para, g_caret->index + Ctrl_UnitLength(*unit));
            break;
        }
        case kKeyRight:
            Cmd_Execute(1, kRunWithoutDialog, nullptr, 0);
            break;
        default:
            break;
    }
}

// Answers 1 on every path, also when nothing moves. With Tbl_SkipTables on, a missing neighbour
// comes back as the current cell, and the caret stays at the table's edge; with it off, the answer
// is null and the caret leaves the table.
int Cell_MoveCaretToNeighbour(int caretKey) {
    if (!inCellText() || Block_HasTextBlock()) return 1;
    TableCell* next = Cell_Neighbour(Tbl_CurCell(), caretKey, !Tbl_SkipTables());
    if (!next) {
        Cell_LeaveTable(caretKey);
        return 1;
    }
    if (next == Tbl_CurCell()) return 1;
    Cell_Enter(Tbl_IndexOf(next));
    placeCaret(caretKey);
    return 1;
}

// Looks forward in index order and does not wrap round, so the last cell answers 0. Cells with
// skip set are passed over unless force is given, and slots no longer in use are passed over in
// any case.
int Cell_GotoNext(bool force) {
    FloatObj* box = Tbl_Box();
    if (!inCellText() || box->box.kind != kBoxTable) return 0;
    const std::int32_t count = Tbl_CellCount();
    for (std::int32_t i = Tbl_CurIndex() + 1; i < count; ++i) {
        const TableCell& c = cellAt(i);
        if (c.inUse && (force || c.skip == 0)) {
            Cell_Enter(i);
            return 1;
        }
    }
    return 0;
}

// --- The cell block ------------------------------------------------------------------

void Tbl_ExtendSelectionTo(const TableCell* anchor, const TableCell* cell, std::uint32_t bit) {
    // The block is the smallest rectangle around both cells, with its right and bottom inclusive:
    // cells from 0 to 100 give a right of 99. Each cell that overlaps it gets the bit, and the
    // others lose it. The rectangle does not grow for a cell that sticks out: one from 80 to 120
    // is marked, but its last unit, 119, lies past 99 and clears blockIsRect.
    TableContext& ctx = Tbl_Ctx();
    const std::int32_t left = std::min(anchor->x, cell->x);
    const std::int32_t top = std::min(anchor->y, cell->y);
    const std::int32_t right = std::max(anchor->x + anchor->width, cell->x + cell->width) - 1;
    const std::int32_t bottom = std::max(anchor->y + anchor->height, cell->y + cell->height) - 1;
    ctx.blockLeft = left;
    ctx.blockTop = top;
    ctx.blockRight = right;
    ctx.blockBottom = bottom;
    ctx.blockIsRect = true;
    for (TableCell* c : Tbl_LiveCells()) {
        c->flags &= ~bit;
        const bool overlaps = c->x <= right && c->x + c->width - 1 >= left && c->y <= bottom &&
                              c->y + c->height - 1 >= top;
        if (!overlaps) continue;
        c->flags |= bit;
        if (c->x < left || c->x + c->width - 1 > right || c->y < top ||
            c->y + c->height - 1 > bottom)
            ctx.blockIsRect = false;
    }
}

void Block_CellBegin(int flags, std::int32_t index) {
    if (!g_curDoc || index < 0) return;
    Block_ClearAll(kBlockKeepCaret);
    Tbl_ClearSelection(false);
    // The 1 keeps the flags from being zero. Block_CellExtend below returns at once on zero flags
    // and would mark nothing.
    g_block->cellFlags = (flags & 0xFF) | 1;
    TableContext& ctx = Tbl_Ctx();
    // The anchor stays put for the life of the block, while blockCurrent follows each
    // Block_CellExtend.
    ctx.blockAnchor = ctx.blockCurrent = index;
    Block_CellExtend(index, kBlockKeepCaret);
    if (!(flags & kBlockKeepCaret)) Caret_Freeze();
    View_MarkStatusDirty();
}

void Tbl_BeginCellBlock() {
    // Already in mode 2, the mode is not set again; the block just starts over at the current
    // cell.
    if (g_edit->mode != 2) {
        Tbl_ClearSelection(false);
        Block_SetMarkMode(2);
    }
    Block_CellBegin(0x81, Tbl_CurIndex());
    Tbl_RequestRedraw();
}

void Block_CellExtend(std::int32_t index, int flags) {
    TableContext& ctx = Tbl_Ctx();
    if (!g_curDoc || g_block->cellFlags == 0 || index < 0 || ctx.blockAnchor < 0) return;
    ctx.blockCurrent = index;
    // kCellSelChanged first serves as the mark of the new range, worked out afresh from the
    // anchor, so the block can shrink as well as grow. The loop then compares it with the old
    // selection. A cell newly in range becomes selected and loses the mark, a cell that dropped
    // out keeps the mark and is no longer selected, and a cell in both or in neither just loses
    // the mark.
    Tbl_ExtendSelectionTo(&cellAt(ctx.blockAnchor), &cellAt(index), kCellSelChanged);
    bool changed = false;
    for (TableCell* c : Tbl_LiveCells()) {
        const bool selected = c->flags & kCellSelected, inRange = c->flags & kCellSelChanged;
        if (selected && !inRange) {
            c->flags = (c->flags & ~kCellSelected) | kCellSelChanged | kCellChanged;
            changed = true;
        } else if (inRange && !selected) {
            c->flags = (c->flags & ~kCellSelChanged) | kCellSelected | kCellChanged;
            changed = true;
        } else {
            c->flags &= ~kCellSelChanged;
        }
    }
    // Extending to a range that holds the same cells asks for no redraw.
    if (changed) Tbl_RequestRedraw();
    (void)flags;
}

void Block_CellEnd(int flags) {
    if (!g_curDoc || g_block->cellFlags == 0) return;
    // The selected cells end in the same state as cells that drop out of the range in
    // Block_CellExtend.
    for (TableCell* c : Tbl_LiveCells())
        if (c->flags & kCellSelected)
            c->flags = (c->flags & ~kCellSelected) | kCellSelChanged | kCellChanged;
    Tbl_RequestRedraw();
    // The flags stored by Block_CellBegin decide here, not this call's argument, so they must be
    // read before they are set to 0 below.
    if (!(g_block->cellFlags & kBlockKeepCaret)) Caret_Unfreeze();
    g_block->cellFlags = 0;
    Tbl_Ctx().blockAnchor = Tbl_Ctx().blockCurrent = -1;
    View_MarkStatusDirty();
    (void)flags;
}

// Takes away only the flags of the cells. The block's anchor, its bounds and the frozen caret stay
// as they are; ending a block is the work of Block_CellEnd.
void Tbl_ClearSelection(bool markChanged) {
    for (TableCell* c : Tbl_LiveCells()) {
        if (c->flags & kCellSelected) {
            c->flags &= ~kCellSelected;
            if (markChanged) c->flags |= kCellChanged;
        }
    }
}

// Counts the flags whatever the mode, whereas Cell_IsSelected also asks for the cell block mode.
std::int32_t Tbl_CountSelectedFlags() {
    std::int32_t n = 0;
    for (TableCell* c : Tbl_LiveCells())
        if (c->flags & kCellSelected) ++n;
    return n;
}

bool Cell_IsSelected(const TableCell* cell) {
    return Tbl_InCellBlockMode() && (cell->flags & kCellSelected);
}

bool Tbl_SelectionIsWholeTable() {
    if (!Tbl_InCellBlockMode()) return false;
    for (TableCell* c : Tbl_LiveCells())
        if (!(c->flags & kCellSelected)) return false;
    return true;
}

// Both ends are inclusive: cells in columns 1 and 3 give 1 and 3. With nothing selected the answer
// is 0, and the minimums stay at 255 and the maximums at -1, which callers must not use as a
// range.
int Tbl_SelectedIndexRange(std::int32_t* minCol, std::int32_t* minRow, std::int32_t* maxCol,
                           std::int32_t* maxRow) {
    *minCol = *minRow = 255;
    *maxCol = *maxRow = -1;
    for (std::int32_t i : Tbl_SelectionIndexes()) {
        const TableCell& c = cellAt(i);
        *minCol = std::min<std::int32_t>(*minCol, c.col);
        *minRow = std::min<std::int32_t>(*minRow, c.row);
        *maxCol = std::max<std::int32_t>(*maxCol, c.col);
        *maxRow = std::max<std::int32_t>(*maxRow, c.row);
    }
    return *maxCol >= 0;
}

// Sets the error itself, so a caller only has to stop when the answer is 1. Without an open cell
// block the answer is 0, and the command goes on with the current cell.
int Tbl_BlockNotRect() {
    if (!Tbl_InCellBlockMode() || g_block->cellFlags == 0 || Tbl_Ctx().blockIsRect) return 0;
    L20_SetError(kErrBlockNotRect);
    return 1;
}

// --- Refresh -------------------------------------------------------------------------

void Tbl_RememberCurrentCell() {
    g_tblGeomChanged = false;
    g_tblFreedCount = 0;
    // Without a current cell the place remembered earlier stays.
    if (TableCell* cur = Tbl_CurCell()) {
        g_tblRememberedX = cur->x;
        g_tblRememberedY = cur->y;
    }
}

void Tbl_SaveRememberedCell() {
    savedRememberedX = g_tblRememberedX;
    savedRememberedY = g_tblRememberedY;
}

void Tbl_RestoreRememberedCell() {
    g_tblRememberedX = savedRememberedX;
    g_tblRememberedY = savedRememberedY;
}

// The order matters. The nearest cell is made current before the list is compacted, the layout
// runs on the compacted list, and the cell is entered last, because Cell_Enter copies its width
// and height into the edit.
void Tbl_RefreshAfterEdit(int flags) {
    g_tblResizeRows = false;
    if (flags & kRefreshEndBlock) Block_CellEnd(0);
    if (flags & kRefreshNearest) {
        if (TableCell* near =
                Tbl_FindCell(g_tblRememberedX, g_tblRememberedY, 1, 1, false, nullptr, 0, 0)) {
            Tbl_SetCurrentCell(near);
            // The remembered place becomes that of the cell found, so a later search starts from a
            // cell that is there.
            g_tblRememberedX = near->x;
            g_tblRememberedY = near->y;
        }
    }
    Tbl_Compact();
    FloatObj* box = Tbl_Box();
    // Taken before the layout. The text around the table is laid out again only if the inner size
    // has changed by the end; otherwise a redraw will do.
    const std::int32_t oldW = box ? box->geom.innerWidth : 0;
    const std::int32_t oldH = box ? box->geom.innerHeight : 0;
    Tbl_Ctx().layoutDirty = true;
    Tbl_FlushLayout();
    if (box) Tbl_UpdateExtent(box);
    if (flags & kRefreshEnterCell) Cell_Enter(Tbl_CurIndex());
    if ((flags & kRefreshNormalMode) && g_edit) {
        g_edit->mode = 0;
        View_MarkStatusDirty();
    }
    if (box && (box->geom.innerWidth != oldW || box->geom.innerHeight != oldH))
        Tbl_RelayoutOuterText();
    else
        Tbl_RequestRedraw();
}

// --- Commands ------------------------------------------------------------------------

void Cell_GetProperties(CellProps* props) {
    *props = CellProps{};
    const std::vector<std::int32_t> cells = Tbl_SelectionIndexes();
    // State 2 means no cell seen yet, 1 that the cells so far agree, and 0 that they differ. For
    // shades of 10, 10 and 20 the state goes from 2 to 1, stays at 1 and falls to 0, while the
    // field keeps 10, the value of the first cell.
    std::fill(std::begin(props->state), std::end(props->state), std::uint8_t{2});
    for (std::int32_t i : cells) {
        const TableCell& c = cellAt(i);
        const std::int32_t values[7] = {c.vAlign,
                                        static_cast<std::int32_t>(c.shadePercent),
                                        c.shadeColour,
                                        (c.cellFlags & kCellDiagonalUp) ? 1 : 0,
                                        (c.cellFlags & kCellDiagonalDown) ? 1 : 0,
                                        c.skip ? 1 : 0,
                                        (c.cellFlags & kCellNoWrap) ? 1 : 0};
        std::int32_t* fields[7] = {&props->vAlign,     &props->shadePercent, &props->shadeColour,
                                   &props->diagonalUp, &props->diagonalDown, &props->skip,
                                   &props->noWrap};
        for (int k = 0; k < 7; ++k) {
            if (props->state[k] == 2) {
                *fields[k] = values[k];
                props->state[k] = 1;
            } else if (props->state[k] == 1 && *fields[k] != values[k]) {
                props->state[k] = 0;
            }
        }
    }
    // A 2 is left only when there was no cell to read. It becomes 0, which Cell_ApplyProperties
    // takes as nothing to set.
    for (std::uint8_t& s : props->state)
        if (s == 2) s = 0;
}

// Writes only the properties whose state is not 0, so one on which the selected cells differ can
// be left as it is in each of them. Values out of range are clamped and not refused.
int Cell_ApplyProperties(const CellProps& props) {
    const std::vector<std::int32_t> cells = Tbl_SelectionIndexes();
    if (cells.empty()) return 0;
    auto setBit = [](std::uint32_t& word, std::uint32_t bit, std::int32_t on) {
        word = on ? (word | bit) : (word & ~bit);
    };
    for (std::int32_t i : cells) {
        TableCell& c = cellAt(i);
        if (props.state[0]) c.vAlign = std::clamp(props.vAlign, 0, 2);
        // 110 passes as it is, while other values are held between 0 and 100: 105 becomes 100.
        if (props.state[1])
            c.shadePercent = static_cast<std::uint32_t>(
                props.shadePercent == 110 ? 110 : std::clamp(props.shadePercent, 0, 100));
        if (props.state[2]) c.shadeColour = std::clamp(props.shadeColour, 0, 7);
        if (props.state[3]) setBit(c.cellFlags, kCellDiagonalUp, props.diagonalUp);
        if (props.state[4]) setBit(c.cellFlags, kCellDiagonalDown, props.diagonalDown);
        if (props.state[5]) c.skip = props.skip ? 1 : 0;
        if (props.state[6]) setBit(c.cellFlags, kCellNoWrap, props.noWrap);
        c.flags |= kCellChanged;
    }
    // Of these properties only the no-wrap flag has the box laid out again; the others need no
    // more than the redraw.
    if (props.state[6]) Tbl_RelayoutBox(Tbl_Box());
    markModified();
    Tbl_RequestRedraw();
    return 1;
}

// Sets the border kind on the sides that lie on the outline or inside the block, or around the
// current cell when there is no block. Sides of neighbours outside the block that lie on the same
// line are set too, so that both cells at an edge agree.
int Cell_SetLineRange(std::int32_t mask, std::int32_t kind) {
    if (Tbl_BlockNotRect()) return 0;
    // An empty mask or a kind out of range changes nothing and still answers 1.
    if (mask == 0 || kind < 0 || kind > kBorderDouble) return 1;
    TableContext& ctx = Tbl_Ctx();
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (Tbl_InCellBlockMode() && g_block->cellFlags != 0) {
        left = ctx.blockLeft;
        top = ctx.blockTop;
        // The block's right and bottom are inclusive, but the ends of cells are not: 99 becomes
        // 100, so that the comparisons below can meet exactly.
        right = ctx.blockRight + 1;
        bottom = ctx.blockBottom + 1;
    } else if (TableCell* cur = Tbl_CurCell()) {
        left = cur->x;
        top = cur->y;
        right = cur->x + cur->width;
        bottom = cur->y + cur->height;
    } else {
        return 0;
    }
    const auto k = static_cast<std::uint8_t>(kind);
    // Compares one side's place with the block's two edges. A side on an edge is set only if that
    // edge's bit is in the mask, and a side strictly between them only with the inner bit. Sides
    // beyond the edges are left alone.
    auto pick = [&](std::int32_t at, std::int32_t lo, std::int32_t hi, std::int32_t nearBit,
                    std::int32_t farBit, std::uint8_t& side) {
        if (at == lo && (mask & nearBit))
            side = k;
        else if (at == hi && (mask & farBit))
            side = k;
        else if (at > lo && at < hi && (mask & kLineInner))
            side = k;
    };
    for (TableCell* c : Tbl_LiveCells()) {
        // A cell must lie within the block's rows, but it may stand beside the block: with a block
        // that ends at 100, the cell to its right has its left side at 100 and gets the line as
        // well.
        if (c->y >= top && c->y + c->height <= bottom) {
            pick(c->x, left, right, kLineLeft, kLineRight, c->borders[kSideLeft]);
            pick(c->x + c->width, left, right, kLineLeft, kLineRight, c->borders[kSideRight]);
        }
        if (c->x >= left && c->x + c->width <= right) {
            pick(c->y, top, bottom, kLineTop, kLineBottom, c->borders[kSideTop]);
            pick(c->y + c->height, top, bottom, kLineTop, kLineBottom, c->borders[kSideBottom]);
        }
        c->flags |= kCellChanged;
    }
    markModified();
    Tbl_RequestRedraw();
    return 1;
}

// Joins the block into its top left cell, which takes on the size of the block and all the texts;
// the other cells are freed. The block must be a rectangle, which Tbl_CellOp checks before it
// calls this.
int Tbl_MergeSelected() {
    const TableContext& ctx = Tbl_Ctx();
    if (!Tbl_InCellBlockMode() || g_block->cellFlags == 0) return 0;
    const std::vector<std::int32_t> selected = Tbl_SelectionIndexes();
    if (selected.size() < 2) return 0;
    std::int32_t survivor = -1, width = 0, height = 0, kept = 0;
    for (std::int32_t i : selected) {
        const TableCell& c = cellAt(i);
        if (c.x == ctx.blockLeft && c.y == ctx.blockTop) survivor = i;
        // The width is summed along the top edge and the height along the left edge: top cells 30
        // and 50 wide give 80. Cells elsewhere in the block add nothing, or they would be counted
        // twice.
        if (c.y == ctx.blockTop) width += c.width;
        if (c.x == ctx.blockLeft) {
            height += c.height;
            kept += c.keptHeight;
        }
    }
    // Nothing has been changed up to here, so a block without a cell in its top left corner is
    // refused with the table intact.
    if (survivor < 0) return 0;
    // The texts join in reading order; empty cells add nothing.
    Paragraph* joined = nullptr;
    for (std::int32_t i : selected) {
        TableCell& c = cellAt(i);
        if (paraListEmpty(c.text)) continue;
        joined = joined ? Para_SpliceLists(joined, c.text) : c.text;
        // The text now belongs to the joined list. The pointer is cleared so that freeing the
        // cells below does not reach it.
        c.text = nullptr;
    }
    TableCell& keep = cellAt(survivor);
    for (std::int32_t i : selected) {
        if (i == survivor) continue;
        Cell_Free(&cellAt(i));
    }
    // The survivor still has a text here only if that text was empty; otherwise its pointer was
    // cleared above.
    Tbl_FreeCellText(keep.text);
    keep.text = joined ? joined : Tbl_NewCellText();
    Para_Renumber(keep.text, keep.text);
    keep.width = width;
    keep.height = height;
    keep.keptHeight = std::min(kept, height);
    keep.flags |= kCellChanged;
    keep.recheckHeight = 1;
    // The cell that was current may be among those just freed.
    Tbl_SetCurrentIndex(survivor);
    Cell_ReflowText(&keep);
    Tbl_NumberCells(Tbl_Box());
    markModified();
    return 1;
}

// Positions 0 and 1 put a column before or after the current cell, 2 and 3 a row above or below
// it. Cells past the line move on, cells that run across it grow, and cells that touch it serve as
// patterns for the new ones.
int Tbl_InsertRowOrColumn(std::int32_t position) {
    TableCell* cur = Tbl_CurCell();
    if (!cur || position < 0 || position > 3) return 0;
    const TableContext& ctx = Tbl_Ctx();
    const int axis = position < 2 ? 0 : 1;
    const int cross = 1 - axis;
    std::int32_t band =
        axis == 0 ? ctx.marginH + kNewColumnWidthExtra : Tbl_CaretCharSize() + ctx.marginV;
    const bool farSide = position == 1 || position == 3;
    const std::int32_t line = farSide ? Cell_End(*cur, axis) : Cell_Pos(*cur, axis);
    // A new row is as high as the current cell's row (its lowest cell on
    // the line): one character's height left it shorter than its
    // neighbours, whose lines take their spacing.
    if (axis == 1) {
        std::int32_t beside = 0;
        for (TableCell* c : Tbl_LiveCells())
            if ((farSide ? Cell_End(*c, axis) : Cell_Pos(*c, axis)) == line)
                beside = beside == 0 ? Cell_Size(*c, axis) : std::min(beside, Cell_Size(*c, axis));
        band = std::max(band, beside);
    }
    const std::int32_t extent = axis == 0 ? tableWidth() : tableHeight();
    // At most one new cell is made for each different start across the axis, so this count is
    // enough. The room is reserved before any cell is moved, and a refusal leaves the table as it
    // was.
    std::set<std::int32_t> crossStarts;
    for (TableCell* c : Tbl_LiveCells()) crossStarts.insert(Cell_Pos(*c, cross));
    if (!Tbl_ReserveCells(static_cast<std::int32_t>(crossStarts.size()), kEmptyCellTextHeight))
        return 0;
    // The list is asked for after the reserve, so that its pointers are to the cells as they stand
    // now; cur is not used past this point.
    const std::vector<TableCell*> live = Tbl_LiveCells();
    // Whole copies, so that claiming cells below cannot disturb the patterns.
    std::vector<TableCell> likes;
    std::vector<std::int32_t> fronts;
    // At the table's far edge nothing has to move, and no cell starts there, so the cells that end
    // at the line are the patterns.
    if (line >= extent) {
        for (TableCell* c : live) {
            if (Cell_End(*c, axis) != line) continue;
            likes.push_back(*c);
            fronts.push_back(line);
        }
    } else {
        for (TableCell* c : live) {
            const std::int32_t start = Cell_Pos(*c, axis), end = Cell_End(*c, axis);
            // With the line at 100 and a band of 20, a cell from 100 to 150 moves to 120, one from
            // 50 to 150 grows by 20, and one that ends at 100 stays.
            if (end <= line) continue;
            c->flags |= kCellChanged;
            if (start == line) {
                likes.push_back(*c);
                fronts.push_back(line);
                Cell_SetPos(c, axis, start + band, Pass::kApply);
            } else if (start < line) {
                Cell_Grow(axis, c, band, Pass::kApply, false);
            } else {
                Cell_SetPos(c, axis, start + band, Pass::kApply);
            }
        }
    }
    for (std::size_t k = 0; k < likes.size(); ++k) {
        const TableCell& like = likes[k];
        TableCell* made = Tbl_ClaimCell(axis, fronts[k], Cell_Pos(like, cross), band,
                                        Cell_Size(like, cross), like.neededHeight, &like);
        if (!made) break;
        if (axis == 1)
            made->keptHeight = band;
        else
            made->keptHeight = like.keptHeight;
        Cell_UpdateHeight(made);
    }
    Tbl_NumberCells(Tbl_Box());
    if (g_edit) g_edit->pendingWork |= kWorkFormulas | kWorkCharts;
    markModified();
    return 1;
}

int Tbl_DeleteRowOrColumn(int axis) {
    TableCell* cur = Tbl_CurCell();
    if (!cur) return 0;
    // The strip is as wide or high as the current cell itself: with a cell from 40 to 100 it
    // starts at 40 and is 60 long. If it is refused, the document is not marked modified.
    const int ok = Tbl_RemoveStripChecked(axis, Cell_Pos(*cur, axis), Cell_Size(*cur, axis), false);
    if (ok) markModified();
    return ok;
}

// Runs one command from the check of the block to the refresh. The two numbers depend on the
// command: split takes both, delete reads the axis from a, insert reads the position from b, and
// merge uses neither.
int Tbl_CellOp(CellOp op, std::int32_t a, std::int32_t b) {
    if ((op == CellOp::kSplit || op == CellOp::kMerge) && Tbl_BlockNotRect()) return 0;
    if (!Tbl_CurCell()) return 0;
    // Done before the edit, while the current cell still has its old place.
    Tbl_RememberCurrentCell();
    // The formulas follow the cells they name to their new addresses.
    const FormulaAddresses addresses(Tbl_Box());
    int ok = 0;
    switch (op) {
        case CellOp::kSplit:
            ok = Tbl_SplitSelectedCells(a, b);
            break;
        case CellOp::kMerge:
            ok = Tbl_MergeSelected();
            break;
        case CellOp::kDelete:
            ok = Tbl_DeleteRowOrColumn(a);
            break;
        case CellOp::kInsert:
            ok = Tbl_InsertRowOrColumn(b);
            break;
    }
    if (ok) addresses.moveReferences(Tbl_Box());
    // Merge, delete and insert mark the document themselves.
    if (ok && op == CellOp::kSplit) markModified();
    // The two values differ in the bit worth 2, which insert and delete carry and split and merge
    // do not.
    const int flags = op == CellOp::kSplit || op == CellOp::kMerge ? 13 : 15;
    if (op == CellOp::kMerge && ok) {
        // The merged cell is the one to come back to.
        if (TableCell* cur = Tbl_CurCell()) {
            g_tblRememberedX = cur->x;
            g_tblRememberedY = cur->y;
        }
    }
    // The refresh runs after a refused command too.
    Tbl_RefreshAfterEdit(flags);
    return ok;
}

// Gives the selected cells equal widths (axis 0) or heights (axis 1). The cells of the selection's
// first line, the marked ones, set the number of slots and the total to share out, and each
// selected cell must then fall into one slot. All the checks come before the first move, so a
// refusal leaves places and sizes as they were.
int Tbl_EqualiseSelected(int axis) {
    const std::vector<std::int32_t> selected = Tbl_SelectionIndexes();
    if (selected.empty()) return 0;
    const int cross = 1 - axis;
    std::int32_t lo = INT32_MAX, hi = INT32_MIN, clo = INT32_MAX, chi = INT32_MIN;
    for (std::int32_t i : selected) {
        const TableCell& c = cellAt(i);
        lo = std::min(lo, Cell_Pos(c, axis));
        hi = std::max(hi, Cell_End(c, axis));
        clo = std::min(clo, Cell_Pos(c, cross));
        chi = std::max(chi, Cell_End(c, cross));
    }
    auto refuse = [] {
        L20_SetError(kErrEqualiseRefused);
        return 0;
    };
    std::vector<TableCell*> marked;
    std::int64_t total = 0;
    std::int32_t maxNeeded = 0;
    for (std::int32_t i : selected) {
        TableCell& c = cellAt(i);
        // Only the cells that start at the near edge across the axis form the first line.
        if (Cell_Pos(c, cross) != clo) continue;
        c.flags |= kCellEqualised;
        marked.push_back(&c);
        total += Cell_Size(c, axis);
        maxNeeded =
            std::max(maxNeeded, std::min(c.neededHeight, Cell_TextHeight(&c) + Tbl_Ctx().marginV));
    }
    for (TableCell* m : marked) m->flags &= ~kCellEqualised;
    if (marked.empty()) return refuse();
    const auto count = static_cast<std::int64_t>(marked.size());
    // No row may become lower than the greatest need found: heights of 20, 20 and 50 add up to 90,
    // but a need of 40 raises the total to 120.
    if (axis == 1) total = std::max<std::int64_t>(total, count * maxNeeded);
    // equaliseSlotsByMarked depends on this order.
    std::sort(marked.begin(), marked.end(), [axis](TableCell* a, TableCell* b) {
        return Cell_Pos(*a, axis) < Cell_Pos(*b, axis);
    });
    for (TableCell* c : Tbl_LiveCells()) {
        if (c->flags & kCellSelected) continue;
        if (Tbl_InCellBlockMode() &&
            std::find(selected.begin(), selected.end(), Tbl_IndexOf(c)) != selected.end())
            continue;
        // Only cells that share a stretch across the axis with the selection can be in the way. An
        // edge of theirs strictly between lo and hi would no longer meet the moved edges, so it
        // refuses the command; an edge on lo or hi does no harm.
        if (Cell_End(*c, cross) <= clo || Cell_Pos(*c, cross) >= chi) continue;
        for (std::int32_t edge : {Cell_Pos(*c, axis), Cell_End(*c, axis)})
            if (edge > lo && edge < hi) return refuse();
    }
    // Each selected cell takes the slot of the marked cell it lines up
    // with; when one does not, the slots are counted line by line.
    std::vector<std::int32_t> slotOf = equaliseSlotsByMarked(selected, marked, axis);
    if (slotOf.empty()) slotOf = equaliseSlotsByLine(selected, count, axis);
    if (slotOf.empty()) return refuse();
    // A raised total makes the selection longer: 120 over a span of 90 gives 30. Cells that start
    // at hi or later move by it, and unselected cells that start earlier but reach hi grow by it.
    const std::int32_t delta = static_cast<std::int32_t>(total - (hi - lo));
    if (delta != 0) {
        // The rows below make room first; the selected cells are set below.
        for (TableCell* c : Tbl_LiveCells()) {
            if (Cell_Pos(*c, axis) >= hi)
                Cell_SetPos(c, axis, Cell_Pos(*c, axis) + delta, Pass::kApply);
            else if (Cell_End(*c, axis) >= hi && !(c->flags & kCellSelected))
                Cell_Grow(axis, c, delta, Pass::kApply, false);
        }
    }
    for (std::size_t n = 0; n < selected.size(); ++n) {
        TableCell& c = cellAt(selected[n]);
        const std::int64_t k = slotOf[n];
        // Both edges are worked out from the total, so rounding does not add up and neighbours
        // share an edge: 100 in 3 slots from 0 gives the edges 0, 33, 66 and 100.
        const auto from = static_cast<std::int32_t>(lo + k * total / count);
        const auto to = static_cast<std::int32_t>(lo + (k + 1) * total / count);
        if (axis == 0) {
            c.x = from;
            c.width = to - from;
        } else {
            c.y = from;
            c.height = to - from;
            c.keptHeight = c.height;
        }
        c.flags |= kCellChanged;
        Cell_ReflowText(&c);
    }
    // The geometry is only noted as changed here; the layout and the redraw are left to the
    // caller.
    g_tblGeomChanged = true;
    markModified();
    return 1;
}

// Kind 0 sizes each selected cell by itself, kind 1 goes through Tbl_ResizeEdge, and other kinds
// take the column or row, with one call to grow and another to shrink. The answer is 0 when no
// call reported a change.
int Tbl_ResizeStep(int kind, int axis, std::int32_t delta) {
    std::set<std::int32_t> edgesDone;
    int any = 0;
    Tbl_RememberCurrentCell();
    for (std::int32_t i : Tbl_SelectionIndexes()) {
        TableCell& c = cellAt(i);
        if (kind != 0 && !edgesDone.insert(Cell_End(c, axis)).second) continue;
        switch (kind) {
            case 0:
                any |= Cell_Resize(&c, axis, delta, kPassBoth);
                break;
            case 1:
                any |= Tbl_ResizeEdge(&c, axis, delta);
                break;
            default:
                // Stays set for the rest of the loop; Tbl_RefreshAfterEdit turns it off again.
                g_tblResizeRows = true;
                // The two calls report in opposite ways: 0 from Tbl_ResizeColumnOrRow counts as a
                // change, while Cell_CanShrink must answer non-zero. The shrink call gets the
                // amount as a positive number.
                if (delta > 0)
                    any |= Tbl_ResizeColumnOrRow(axis, &c, delta, axis == 1) == 0;
                else
                    any |= Cell_CanShrink(axis, &c, -delta, true);
                break;
        }
    }
    if (any) markModified();
    // Flags of 0 keep the block, the current cell and the mode, so a following step works on the
    // same selection.
    Tbl_RefreshAfterEdit(0);
    return any;
}

// --- The enclosing text --------------------------------------------------------------

void Tbl_RelayoutOuterText() {
    FloatObj* box = Tbl_Box();
    if (!g_curDoc || !box) return;
    // Set before the test below. When no cell text is being edited only a redraw is asked for now,
    // and Tbl_Enter looks at this bit to have the outer text laid out when the table is entered.
    box->moved |= 1;
    if (g_edit->textKind != kTextCell || !g_subDoc->bodyHead) {
        Tbl_RequestRedraw();
        return;
    }
    Tbl_MarkOuterDirty();
}
