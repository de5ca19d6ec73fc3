// The mouse modes a press starts: selecting text by dragging (by
// character, word, line, paragraph or the whole text), dragging a block to
// move or copy it, clicking objects, and the context menu. Each mode is a
// mouse handler (mouse.h) that puts the previous handler back when it ends.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/edit/block.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/text/objects_link.h"
#include "model/objects/float_obj.h"
#include "platform/draw/draw_context.h"

// Ends a mode: puts back the handler it replaced (the default one when it
// replaced none), forgets it, and answers it, so that a cancel can be
// passed on to it.
MouseHandler Mouse_PutBack(MouseHandler* saved);

// Where a text click landed: 0 the text, 1 a margin or a column gap, 2 the
// text of an object (a cell, a drawing).
enum TextClickMode : int { kClickText = 0, kClickMargin = 1, kClickObjectText = 2 };

void Mouse_ClickText(const HitInfo& hit);
void Mouse_TextClick(const HitInfo& hit, MouseEvent* ev, int mode);
void Mouse_TextSelectBegin(const HitInfo& hit, MouseEvent* ev, int mode);
void Mouse_TextSelectHandler(MouseEvent* ev);

// The unit a press selects: by its click count and whether it landed in
// the selection bar left of the lines.
SelectUnit Mouse_UnitOfClick(int clicks, bool inSelectionBar);
bool Mouse_InSelectionBar(const HitInfo& hit);
// Whether a plain click at the hit would follow a link: the link mode is
// on, no key is held, and the object there has a link and is neither being
// typed in nor selected.
bool Mouse_ClickFollowsLink(const HitInfo& hit, int keys);

// Drag kinds.
enum DragKind : int { kDragText = 0, kDragCells = 1, kDragObjects = 2 };
inline constexpr UINT kDragStartMs = 500;
void Mouse_DragBegin(const HitInfo& hit, MouseEvent* ev, int kind);
void Mouse_DragDropHandler(MouseEvent* ev);
// The drag that runs, for the cursor: 0 none, 1 not started yet, 2 over a
// drop place, 3 outside one.
int Mouse_DragState();
// Moves (or with copy copies) the dragged block to `to` in the current
// text. The user's scrap is the same afterwards, whether the drop took
// place, was refused or failed. Answers 1 when the text was dropped.
int Mouse_DropText(TextPos to, bool copy);

// A click in a box's cell enters it with the caret at the point; with
// Shift it extends the cell block to the cell, and on a border it starts
// moving the border.
void Mouse_CellClick(const HitInfo& hit, MouseEvent* ev);

// Cell blocks by mouse: a drag that reaches another cell (or within 75
// units of the cell's left or right edge, 50 of its top or bottom) turns
// into a cell block from the current cell, extended as the pointer moves.
bool Mouse_ReachesOtherCell(const HitInfo& hit);
void Mouse_StartCellBlockAt(std::int32_t cellIndex);
void Mouse_CellBlockHandler(MouseEvent* ev);

// Moving a cell border: Shift (or cell-block marking) moves the cell's own
// border (mode 0), Ctrl the cell with its neighbours (2), else the whole
// border line (1). The delta of a move: for a width (axis 0) the point's
// distance past the cell's right edge, at least 71 - width; for a height
// the distance past its bottom, at least the height its text needs.
int Mouse_BorderMoveMode(int keys, bool cellBlockMarking);
std::int32_t Mouse_BorderDelta(const TableCell& cell, int axis, DcPoint origin, std::int32_t x,
                               std::int32_t y);
void Mouse_BorderMoveBegin(const HitInfo& hit, MouseEvent* ev);
void Mouse_BorderMoveHandler(MouseEvent* ev);
bool Mouse_BorderMoving();
// Resizes the current cell (or the block's cells) as a border move ends;
// 1 when the table changed.
int Block_ResizeCells(int mode, int axis, std::int32_t delta);

// The table pen and eraser. The kind of a stroke by its drag vector: along
// an axis when it is straight or more than twice as long that way, else a
// diagonal (down to the right when dx and dy have one sign).
enum PenStrokeKind : int {
    kPenPlain = 0,
    kPenDiagonalDown = 1,
    kPenDiagonalUp = 2,
    kPenHorizontal = 3,
    kPenVertical = 4,
};
// A cell's diagonals in TableCell::cellFlags.
inline constexpr std::uint32_t kCellDiagonalDownBit = 0x1;
inline constexpr std::uint32_t kCellDiagonalUpBit = 0x2;
int Mouse_PenStrokeKind(std::int32_t dx, std::int32_t dy);
// Where a stroke was pressed: on a vertical border or a left or right
// margin, on a horizontal border or a top or bottom margin.
enum PenEdge : int { kPenEdgeVertical = 1, kPenEdgeHorizontal = 2 };
// The line a stroke from `down` to `now` (cell coordinates) draws over the
// cells, pressed in the cell of that index: a diagonal longer than half
// the cell's diagonal (a quarter for the eraser, and only where the cell
// has it) runs corner to corner; a straight line runs through the press
// (along the nearer cell edge for the eraser, or for a press on a border
// or margin of its direction), across whole cells, its ends stopping at an
// edge within 60 units, when it leaves the cell or is longer than half the
// cell (a quarter). Anything else is a plain line from the press (kind 0).
TablePenStroke Mouse_PenGuide(const std::vector<TableCell>& cells, std::int32_t cellIndex,
                              DcPoint down, DcPoint now, bool eraser, int edges);
// A press in a table while the pen or eraser is on: false when neither is
// on, or the table is restricted (the tools go off, with error 0x20000044).
bool Mouse_PenBegin(const HitInfo& hit, MouseEvent* ev);
void Mouse_TablePenHandler(MouseEvent* ev);
bool Mouse_PenDrawing();

void Mouse_ObjectPress(const HitInfo& hit, MouseEvent* ev);
void Mouse_ObjectClick(const HitInfo& hit, MouseEvent* ev);

// The context menu set of a right click (0..13).
int Mouse_ContextMenuSet(const HitInfo& hit);
void Mouse_ContextMenu(const HitInfo& hit, MouseEvent* ev);
