/*
 * Reshapes the current table by editing the rectangles of its cells, which are matched by
 * comparing edges rather than row and column numbers. Band and edge changes run a test pass over
 * the cells and then an apply pass, both through Cell_Grow, which holds the size limits, and
 * Cell_SetPos. Splits and joins write sizes directly, then claim or free cells, reflow text and
 * renumber the table. Globals such as g_tblLayoutPass, g_tblResizeRows and g_tblMarkMoved steer
 * these steps, so their values at the time of a call matter.
 */
#include "objects/tables/cell_geometry.h"

#include <algorithm>

#include "layout/text/line_break.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/paragraph.h"
#include "model/text_edit.h"

namespace {

bool locked() {
    const FloatObj* box = Tbl_Box();
    return box && box->box.lock != 0;
}

std::int32_t& posRef(TableCell& c, int axis) {
    return axis == 0 ? c.x : c.y;
}

std::int32_t& sizeRef(TableCell& c, int axis) {
    return axis == 0 ? c.width : c.height;
}

std::int32_t tableExtent(int axis) {
    std::int32_t extent = 0;
    for (TableCell* c : Tbl_LiveCells()) extent = std::max(extent, Cell_End(*c, axis));
    return extent;
}

// Whether the cross extents [a0, a1) and [b0, b1) lie one inside the other.
bool within(std::int32_t inner0, std::int32_t inner1, std::int32_t outer0, std::int32_t outer1) {
    return inner0 >= outer0 && inner1 <= outer1;
}

std::uint8_t& side(TableCell& c, int axis, bool far) {
    return c.borders[axis == 0 ? (far ? kSideRight : kSideLeft) : (far ? kSideBottom : kSideTop)];
}

}  // namespace

// The test pass answers whether the change is allowed; the apply pass makes it without a check and
// answers 1. Callers therefore test the whole set of cells first, since applying alone ignores the
// lock and the limits.
int Cell_Grow(int axis, TableCell* cell, std::int32_t delta, Pass pass, bool setKept) {
    const TableContext& ctx = Tbl_Ctx();
    std::int32_t& size = sizeRef(*cell, axis);
    if (pass == Pass::kTest) {
        if (locked()) return 0;
        if (delta >= 0) return 1;
        const std::int32_t after = size + delta;
        if (axis == 0) return after >= ctx.marginH + kMinCellWidthExtra;
        if (after < cell->neededHeight) return 0;
        // With a needed height of 300, a kept height of 500 and a height of 600, a delta of -200
        // gives 400, which the kept height refuses unless g_tblResizeRows is set.
        return g_tblResizeRows || after >= cell->keptHeight;
    }
    size += delta;
    if (g_tblLayoutPass == 0) {
        cell->recheckHeight = 1;
        Tbl_Ctx().layoutDirty = true;
    }
    if (g_tblMarkMoved) cell->flags |= kCellMarked;
    cell->flags |= kCellChanged;
    Tbl_RequestRedraw();
    if (axis == 0) {
        Cell_ReflowText(cell);
    } else if (setKept || (g_tblResizeRows && delta > 0)) {
        cell->keptHeight = cell->height;
    } else if (g_tblResizeRows && cell->keptHeight > cell->height) {
        cell->keptHeight = cell->height;
    }
    return 1;
}

void Cell_SetPos(TableCell* cell, int axis, std::int32_t value, Pass pass) {
    // A position has no limit of its own, so there is nothing to test.
    if (pass == Pass::kTest) return;
    posRef(*cell, axis) = value;
    cell->flags |= kCellChanged;
    Tbl_RequestRedraw();
    if (g_tblLayoutPass == 0) g_tblGeomChanged = true;
}

// --- Bands -------------------------------------------------------------------------

int Tbl_RemoveStrip(int axis, std::int32_t at, std::int32_t length, Pass pass, bool refuseVanish) {
    if (length <= 0) return 1;
    const std::int32_t bandEnd = at + length;
    std::vector<TableCell*> live = Tbl_LiveCells();
    bool anyLeft = false;
    bool freedAny = false;
    // A column index drops only when every row lost a cell wholly inside
    // the band; otherwise the band only narrowed cells.
    bool everyRowLostOne = true;
    {
        // A row is a run of list entries with the same y, so the cells of a row must stand
        // together in the list. This runs before the main loop because applying changes the
        // positions it reads.
        std::int32_t rowY = -1;
        bool rowLost = true;
        for (TableCell* c : live) {
            if (c->y != rowY) {
                if (rowY >= 0 && !rowLost) everyRowLostOne = false;
                rowY = c->y;
                rowLost = false;
            }
            if (Cell_Pos(*c, axis) >= at && Cell_End(*c, axis) <= bandEnd) rowLost = true;
        }
        if (rowY >= 0 && !rowLost) everyRowLostOne = false;
    }
    for (TableCell* c : live) {
        // With a band from 100 to 150, a cell ending at 100 stays, one at 110 to 140 vanishes, one
        // at 120 to 200 loses 30 and moves to 100, and one at 160 to 200 moves to 110.
        const std::int32_t start = Cell_Pos(*c, axis), end = Cell_End(*c, axis);
        if (end <= at) {
            anyLeft = true;
            continue;
        }
        if (start >= at && end <= bandEnd) {
            if (refuseVanish) return 0;
            if (pass == Pass::kApply) Cell_Free(c);
            freedAny = true;
            continue;
        }
        anyLeft = true;
        if (start >= bandEnd) {
            Cell_SetPos(c, axis, start - length, pass);
        } else if (start >= at) {
            if (!Cell_Grow(axis, c, -(bandEnd - start), pass, false)) return 0;
            Cell_SetPos(c, axis, at, pass);
        } else {
            // Capped by the band's length when the cell reaches past it: 60 to 200 gives min(100,
            // 50) = 50, while 60 to 120 gives 20.
            const std::int32_t overlap = std::min(end - at, length);
            if (!Cell_Grow(axis, c, -overlap, pass, false)) return 0;
        }
    }
    // An apply pass reaches this after the cells were freed, so a test pass has to come first.
    if (!anyLeft) return 0;
    if (pass == Pass::kApply && freedAny && (axis == 1 || everyRowLostOne)) {
        for (TableCell* c : live) {
            // Positions are already the new ones, so a cell pulled back to the start of the band
            // counts. Freed cells are still listed and drop out by inUse; the index is unsigned,
            // so 0 must not be lowered.
            if (!c->inUse || Cell_Pos(*c, axis) < at) continue;
            std::uint8_t& index = axis == 0 ? c->col : c->row;
            if (index > 0) --index;
        }
    }
    if (pass == Pass::kApply) {
        Tbl_RequestRedraw();
        if (g_edit) g_edit->pendingWork |= kWorkFormulas | kWorkCharts;
    }
    return 1;
}

int Tbl_RemoveStripChecked(int axis, std::int32_t at, std::int32_t length, bool refuseVanish) {
    if (!Tbl_RemoveStrip(axis, at, length, Pass::kTest, refuseVanish)) return 0;
    return Tbl_RemoveStrip(axis, at, length, Pass::kApply, refuseVanish);
}

// The answer is the reverse of Cell_Grow's, so a refusing cell yields 1. The guard makes the box
// the current table, which the calls below work on without naming it.
int Tbl_InsertStrip(FloatObj* box, int axis, std::int32_t edge, std::int32_t delta, int passes,
                    bool setKept) {
    TblCurrentGuard guard(box);
    for (Pass pass : {Pass::kTest, Pass::kApply}) {
        if (!(passes & (pass == Pass::kTest ? kPassTest : kPassApply))) continue;
        for (TableCell* c : Tbl_LiveCells()) {
            if (c->flags & kCellPenCrossed) continue;
            const std::int32_t start = Cell_Pos(*c, axis), end = Cell_End(*c, axis);
            // The order of the tests decides for cells at the edge. With edge 100 and delta 20,
            // 100 to 200 moves to 120 to 220, while 0 to 100 and 50 to 150 grow to 0 to 120 and 50
            // to 170.
            if (start >= edge) {
                Cell_SetPos(c, axis, start + delta, pass);
            } else if (end >= edge) {
                if (!Cell_Grow(axis, c, delta, pass, setKept)) return 1;
            }
        }
    }
    return 0;
}

std::int32_t Tbl_PageTextWidth() {
    // Tbl_ResizeColumnOrRow takes 0 as no limit.
    if (!g_curDoc) return 0;
    if (g_edit->textKind == kTextCell && g_subDoc->bodyHead)
        return g_subDoc->body.pageGeom.columnWidth;
    return g_pageGeom->columnWidth;
}

int Tbl_ResizeColumnOrRow(int axis, TableCell* cell, std::int32_t delta, bool setKept) {
    FloatObj* box = Tbl_Box();
    if (!box || !cell) return 1;
    // A table as wide as its page takes no wider column; narrowing one is
    // still allowed.
    const std::int32_t pageWidth = Tbl_PageTextWidth();
    if (axis == 0 && delta > 0 && pageWidth > 0 && box->geom.outerWidth >= pageWidth) return 1;
    return Tbl_InsertStrip(box, axis, Cell_End(*cell, axis), delta, kPassBoth, setKept);
}

// --- Resizing a cell and its edge ----------------------------------------------------

int Cell_Resize(TableCell* cell, int axis, std::int32_t delta, int passes) {
    const int cross = 1 - axis;
    const std::int32_t farEdge = Cell_End(*cell, axis);
    const std::int32_t c0 = Cell_Pos(*cell, cross), c1 = Cell_End(*cell, cross);
    std::vector<TableCell*> neighbours;
    for (TableCell* n : Tbl_LiveCells()) {
        // Neighbours start at the far edge and share a stretch of it. A delta of 20 turns 0 to 100
        // and 100 to 200 into 0 to 120 and 120 to 200, so the outer size stays.
        if (n == cell || Cell_Pos(*n, axis) != farEdge) continue;
        const std::int32_t n0 = Cell_Pos(*n, cross), n1 = Cell_End(*n, cross);
        if (n1 <= c0 || n0 >= c1) continue;
        // A neighbour that sticks out past the cell's cross extent would pull away from another
        // cell on this line, so it refuses the move.
        if (!within(n0, n1, c0, c1)) return 0;
        neighbours.push_back(n);
    }
    // Nothing could take up the delta, as at the outer edge of the table.
    if (neighbours.empty()) return 0;
    for (Pass pass : {Pass::kTest, Pass::kApply}) {
        if (!(passes & (pass == Pass::kTest ? kPassTest : kPassApply))) continue;
        if (!Cell_Grow(axis, cell, delta, pass, false)) return 0;
        for (TableCell* n : neighbours) {
            if (!Cell_Grow(axis, n, -delta, pass, false)) return 0;
            Cell_SetPos(n, axis, Cell_Pos(*n, axis) + delta, pass);
        }
    }
    return 1;
}

int Tbl_ResizeEdge(TableCell* cell, int axis, std::int32_t delta) {
    const std::int32_t line = Cell_End(*cell, axis);
    std::vector<TableCell*> onLine;
    for (TableCell* c : Tbl_LiveCells())
        if (Cell_End(*c, axis) == line) onLine.push_back(c);
    // The cells were listed beforehand because their ends leave the line while applying. Testing
    // them all first keeps a refusal from leaving the line bent.
    for (TableCell* c : onLine)
        if (!Cell_Resize(c, axis, delta, kPassTest)) return 0;
    const bool saved = g_tblMarkMoved;
    g_tblMarkMoved = true;
    for (TableCell* c : onLine) Cell_Resize(c, axis, delta, kPassApply);
    g_tblMarkMoved = saved;
    return 1;
}

// Despite its name this removes the band as soon as a trial succeeds. A cell wholly inside a band
// refuses that trial instead of vanishing.
int Cell_CanShrink(int axis, TableCell* cell, std::int32_t amount, bool exact) {
    if (amount <= 0) return 1;
    const std::int32_t start = Cell_Pos(*cell, axis), size = Cell_Size(*cell, axis);
    if (exact) return Tbl_RemoveStripChecked(axis, start + size - amount, amount, true);
    // The band stays inside the cell while it slides to the start. With size 100, amount 40 and a
    // step of 17 the offsets are 60, 43, 26 and 9; an amount above the size fails without a trial.
    for (std::int32_t offset = size - amount; offset >= 0; offset -= kShrinkTrialStep) {
        if (Tbl_RemoveStripChecked(axis, start + offset, amount, true)) return 1;
        if (g_tblLayoutPass == 2) return 0;
    }
    return 0;
}

// --- Splitting -----------------------------------------------------------------------

namespace {

// Takes an index because reserving room may move the cells; the pointer is fetched after that.
int splitOne(std::int32_t index, int axis, std::int32_t n) {
    const TableContext& ctx = Tbl_Ctx();
    const std::int32_t rowHeight = Tbl_CaretCharSize() + ctx.marginV;
    if (!Tbl_ReserveCells(n - 1, kEmptyCellTextHeight)) return 0;
    TableCell* cell = &Tbl_Cells()[static_cast<std::size_t>(index)];
    if (axis == 1 && cell->height < n * rowHeight) {
        // Three rows of 20 in a cell of 50 ask for 10 more first. A non-zero answer means refused.
        if (Tbl_ResizeColumnOrRow(1, cell, n * rowHeight - cell->height, false)) return 0;
    }
    const std::int32_t size = Cell_Size(*cell, axis);
    const std::int32_t part = axis == 0 ? size / n : rowHeight;
    // The first part takes the remainder: a width of 100 in three gives 34, 33 and 33, a height of
    // 100 with rows of 20 gives 60, 20 and 20.
    const std::int32_t first = size - (n - 1) * part;
    const bool atFarEdge = Cell_End(*cell, axis) >= tableExtent(axis);
    const std::uint8_t farKind = side(*cell, axis, true);
    // The far border of a cell at the table's end belongs to the outer frame, so inner lines copy
    // the near side there. The last part gets the old far border back.
    const std::uint8_t between = atFarEdge ? side(*cell, axis, false) : farKind;
    const std::int32_t start = Cell_Pos(*cell, axis);
    // Shrinking goes straight to the size: the test was made for all parts.
    sizeRef(*cell, axis) = first;
    cell->flags |= kCellChanged;
    if (axis == 1) cell->keptHeight = std::min(cell->keptHeight, first);
    side(*cell, axis, true) = between;
    const TableCell like = *cell;
    TableCell* last = cell;
    for (std::int32_t k = 1; k < n; ++k) {
        TableCell* made =
            Tbl_ClaimCell(axis, start + first + (k - 1) * part, Cell_Pos(like, 1 - axis), part,
                          Cell_Size(like, 1 - axis), like.neededHeight, &like);
        if (!made) return 0;
        side(*made, axis, false) = between;
        side(*made, axis, true) = between;
        if (axis == 1) made->keptHeight = part;
        Cell_UpdateHeight(made);
        last = made;
    }
    side(*last, axis, true) = farKind;
    Cell_ReflowText(&Tbl_Cells()[static_cast<std::size_t>(index)]);
    return 1;
}

}  // namespace

int Tbl_SplitSelectedCells(int axis, std::int32_t n) {
    if (n < 2 || !Tbl_Box()) return 0;
    const TableContext& ctx = Tbl_Ctx();
    const std::vector<std::int32_t> targets = Tbl_SelectionIndexes();
    if (targets.empty()) return 0;
    // Every part must keep the narrowest width a cell may have; refuse the
    // whole command before any cell changes.
    if (axis == 0) {
        for (std::int32_t i : targets) {
            const TableCell& c = Tbl_Cells()[static_cast<std::size_t>(i)];
            // The quotient is the smallest part, so this test covers them all. Rows skip it
            // because splitOne stretches a cell that is too low.
            if (c.width / n < ctx.marginH + kMinCellWidthExtra || locked()) return 0;
        }
    } else if (locked()) {
        return 0;
    }
    for (std::int32_t i : targets)
        if (!splitOne(i, axis, n)) break;
    Tbl_NumberCells(Tbl_Box());
    return 1;
}

void Cell_SplitText(TableCell* upper, TableCell* lower, std::int32_t height) {
    Paragraph* head = upper->text;
    if (!head || !lower) return;
    Paragraph* from = nullptr;
    std::int32_t fromLine = 0;
    // A line that straddles the height stays above. With lines of 20 and a height of 30, those at
    // 0 and 20 stay and the one at 40 starts the lower text. A negative height moves everything.
    if (height >= 0) {
        Paragraph* p = head;
        std::int32_t y = 0;
        do {
            for (std::int32_t n = 0; n < p->lineCount; ++n) {
                if (y >= height) {
                    from = p;
                    fromLine = n;
                    break;
                }
                y += Para_LineAdvance(p, n);
            }
            if (from) break;
            p = p->next;
        } while (p != head);
        if (!from) return;
    } else {
        from = head;
    }
    if (fromLine > 0) {
        const std::int32_t at = Para_GetLine(from, fromLine)->start;
        if (!Para_SplitAt(head, from, fromLine, at)) return;
        from = from->next;
    }
    if (from == head) {
        // All of the text moves.
        Tbl_FreeCellText(lower->text);
        lower->text = head;
        // The whole ring changes owner, so the upper cell needs an empty text of its own.
        upper->text = Tbl_NewCellText();
        return;
    }
    // Saved before head->prev changes; from->prev likewise is read twice before it is overwritten.
    // A ring 1 2 3 4 cut at 3 becomes the rings 1 2 and 3 4.
    Paragraph* last = head->prev;
    // Cut [from, last] out of the upper ring and make it the lower text.
    from->prev->next = head;
    head->prev = from->prev;
    from->prev = last;
    last->next = from;
    Para_Renumber(head, head);
    Para_Renumber(from, from);
    Tbl_FreeCellText(lower->text);
    lower->text = from;
}

TableCell* Cell_Split(TableCell* cell, int axis, std::int32_t splitAt) {
    const std::int32_t index = Tbl_IndexOf(cell);
    if (index < 0) return nullptr;
    const std::int32_t start = Cell_Pos(*cell, axis);
    const std::int32_t firstSize = splitAt - start;
    const std::int32_t rest = Cell_End(*cell, axis) - splitAt;
    // A line on an edge or outside the cell is refused. A cell from 100 to 400 split at 220 gives
    // 120 and 180.
    if (firstSize <= 0 || rest <= 0) return nullptr;
    if (!Tbl_ReserveCells(1, kEmptyCellTextHeight)) return nullptr;
    cell = &Tbl_Cells()[static_cast<std::size_t>(index)];
    sizeRef(*cell, axis) = firstSize;
    cell->flags |= kCellChanged;
    const TableCell like = *cell;
    TableCell* made = Tbl_ClaimCell(axis, splitAt, Cell_Pos(like, 1 - axis), rest,
                                    Cell_Size(like, 1 - axis), like.neededHeight, &like);
    if (!made) return nullptr;
    cell = &Tbl_Cells()[static_cast<std::size_t>(index)];
    if (axis == 1) {
        // Cell_SplitText measures from the top of the text. A line drawn above the text gives a
        // negative height, so all of it moves down; a split into columns leaves the text in front.
        Cell_SplitText(cell, made, firstSize - Cell_TextTop(cell));
        made->keptHeight = made->neededHeight;
        cell->keptHeight = std::min(cell->keptHeight, firstSize);
    }
    // Copied before the old cell's far side takes the pen's kind, or the old border would be lost.
    side(*made, axis, true) = side(*cell, axis, true);
    side(*made, axis, false) = g_tblPenKind;
    side(*cell, axis, true) = g_tblPenKind;
    Cell_ReflowText(cell);
    Cell_ReflowText(made);
    Tbl_SetCurrentCell(made);
    Tbl_NumberCells(Tbl_Box());
    return made;
}

int Cell_JoinAcrossLine(TableCell* cell, int axis) {
    const int cross = 1 - axis;
    TableCell* partner = nullptr;
    for (TableCell* c : Tbl_LiveCells()) {
        // Both cross values must match, or the joined cell would not be a rectangle.
        if (c != cell && Cell_Pos(*c, axis) == Cell_End(*cell, axis) &&
            Cell_Pos(*c, cross) == Cell_Pos(*cell, cross) &&
            Cell_Size(*c, cross) == Cell_Size(*cell, cross)) {
            partner = c;
            break;
        }
    }
    if (!partner) return 0;
    Paragraph* moved = partner->text;
    const bool empty = !moved || (moved->next == moved && moved->length <= 1);
    if (!empty && cell->text) {
        Para_SpliceLists(cell->text, moved);
        Para_Renumber(cell->text, cell->text);
        // These paragraphs belong to the joined cell now, so the partner must let go of them
        // before Cell_Free.
        partner->text = nullptr;
    }
    side(*cell, axis, true) = side(*partner, axis, true);
    sizeRef(*cell, axis) += Cell_Size(*partner, axis);
    cell->flags |= kCellChanged;
    cell->recheckHeight = 1;
    Cell_Free(partner);
    Tbl_SetCurrentCell(cell);
    Cell_ReflowText(cell);
    Tbl_NumberCells(Tbl_Box());
    return 1;
}

int Tbl_SetBordersAlongLine(bool horizontal, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                            std::int32_t y2, bool erase) {
    const std::uint8_t kind = erase ? std::uint8_t{kBorderNone} : g_tblPenKind;
    const int axis = horizontal ? 1 : 0;  // the axis across the line
    const std::int32_t line = horizontal ? y1 : x1;
    const std::int32_t a = horizontal ? std::min(x1, x2) : std::min(y1, y2);
    const std::int32_t b = horizontal ? std::max(x1, x2) : std::max(y1, y2);
    int touched = 0;
    for (TableCell* c : Tbl_LiveCells()) {
        const int cross = 1 - axis;
        // A cell that merely touches an end is skipped: a line from 0 to 100 leaves out a cell
        // starting at 100. A cell covered in part has its whole side changed.
        if (Cell_End(*c, cross) <= a || Cell_Pos(*c, cross) >= b) continue;
        const bool nearSide = Cell_Pos(*c, axis) == line, farSide = Cell_End(*c, axis) == line;
        if (!nearSide && !farSide) continue;
        if (nearSide) side(*c, axis, false) = kind;
        if (farSide) side(*c, axis, true) = kind;
        c->flags |= kCellChanged;
        // An edge between two cells is stored in both, so it counts twice.
        touched += (nearSide ? 1 : 0) + (farSide ? 1 : 0);
    }
    if (g_curDoc) View_DoInvalidate(0x120, nullptr, 0);
    return touched;
}

namespace {

// The height of the cell's lines of text that start above `height`
// (measured from the top of its text); `total` gets the whole text's.
std::int32_t textHeightAbove(const TableCell* cell, std::int32_t height, std::int32_t* total) {
    std::int32_t y = 0, above = 0;
    *total = Cell_TextHeight(cell);
    if (*total == 0) return 0;
    Paragraph* head = cell->text;
    Paragraph* p = head;
    do {
        for (std::int32_t n = 0; n < p->lineCount; ++n) {
            // A line counts in full once its top lies above the height: lines of 20 and a height
            // of 30 give 40. Cell_SplitText keeps the same lines in the upper cell.
            if (y < height) above = y + Para_LineAdvance(p, n);
            y += Para_LineAdvance(p, n);
        }
        p = p->next;
    } while (p && p != head);
    return above;
}

std::int32_t minRowPart() {
    return Tbl_CaretCharSize() + Tbl_Ctx().marginV;
}

}  // namespace

std::int32_t Cell_MinFrontPart(TableCell* cell, int axis, std::int32_t offset) {
    if (axis == 0) return std::max(offset, Tbl_Ctx().marginH + kMinCellWidthExtra);
    std::int32_t total = 0;
    const std::int32_t textTop = Cell_TextTop(cell);
    const std::int32_t above = textHeightAbove(cell, offset - textTop, &total);
    // With an offset of 35, a text top of 5, lines of 20 and a margin of 10, the text above needs
    // 40 + 10 = 50, which wins.
    return std::max({offset, minRowPart(), above + Tbl_Ctx().marginV});
}

std::int32_t Cell_BackPartEnd(TableCell* cell, int axis, std::int32_t offset) {
    const std::int32_t back = Cell_Size(*cell, axis) - offset;
    std::int32_t least = Tbl_Ctx().marginH + kMinCellWidthExtra;
    if (axis == 1) {
        std::int32_t total = 0;
        const std::int32_t above = textHeightAbove(cell, offset - Cell_TextTop(cell), &total);
        least = std::max(minRowPart(), total - above + Tbl_Ctx().marginV);
    }
    // With size 100 and offset 80 the back part has 20; if it needs 30 the answer is 90.
    return offset + std::max(least - back, 0);
}

void Tbl_SetPenLineType(std::uint8_t kind) {
    // A kind above kBorderDouble is ignored and the earlier one stays.
    if (kind <= kBorderDouble) g_tblPenKind = kind;
}
std::uint8_t Tbl_GetPenLineType() {
    return g_tblPenKind;
}
void Tbl_SetDrawPenMode(int on) {
    g_tblPenMode = on ? 1 : 0;
}
int Tbl_GetDrawPenMode() {
    return g_tblPenMode;
}
void Tbl_SetEraserMode(int on) {
    g_tblEraserMode = on ? 1 : 0;
}
int Tbl_GetEraserMode() {
    return g_tblEraserMode;
}
