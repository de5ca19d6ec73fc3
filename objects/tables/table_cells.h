// Table cells and the current table. Every box keeps its contents in an
// array of TableCell records: a table any number, the other box kinds one.
// Cells are free rectangles tiling the table's cell area; rows and columns
// exist only as cell edges, so every row or column operation works on edges.
//
// The current table lives in the current document's CurObjState: the box,
// the current cell (an index into the box's array, kept in `cell`, so that
// it survives the array moving) and the cell-block range. Operations that
// add cells reserve slots first and claim them one by one; freed cells stay
// in the array, marked unused, until Tbl_Compact sorts and shrinks it.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/text/border_lines.h"
#include "model/document.h"
#include "model/objects/float_obj.h"

// TableCell::flags bits.
enum CellFlag : std::uint32_t {
    kCellChanged = 0x1,
    kCellSelected = 0x2,
    kCellReflow = 0x4,
    kCellImported = 0x8,
    kCellMarked = 0x20,
    kCellSelChanged = 0x40,
    kCellPenCrossed = 0x80,
    kCellEraserTouched = 0x100,
    kCellPenSide = 0x200,
    kCellEqualised = 0x400,
    kCellMergeFirst = 0x4000,
    kCellMergeNext = 0x8000,
};
inline constexpr std::uint32_t kCellMergeBits = kCellMergeFirst | kCellMergeNext;
static_assert(kCellSelected == kTableCellSelected, "the model reads the cell block by this bit");

// TableCell::cellFlags bits.
enum CellOption : std::uint32_t {
    kCellDiagonalDown = 0x1,  // top-left to bottom-right
    kCellDiagonalUp = 0x2,    // bottom-left to top-right
    kCellNoWrap = 0x4,
};

enum CellSide : int { kSideLeft = 0, kSideRight = 1, kSideTop = 2, kSideBottom = 3 };

// Lengths the table code works with.
inline constexpr std::int32_t kMinCellWidthExtra =
    71;  // a cell is never narrower than marginH + 71
inline constexpr std::int32_t kEmptyCellTextHeight = 250;
// The most a cell's text asks of its row (about 145 inches, far more than a
// page): a table of thousands of such rows still sums inside a position.
inline constexpr std::int32_t kMaxCellTextHeight = 1 << 18;
inline constexpr std::int32_t kNewColumnWidthExtra = 1276;
inline constexpr std::int32_t kShrinkTrialStep = 17;

// Error codes of the table commands.
inline constexpr std::uint32_t kErrBlockNotRect = 0x200000e0;
inline constexpr std::uint32_t kErrEqualiseRefused = 0x20000133;
inline constexpr std::uint32_t kErrInsertLineCutsCell = 0x20000057;
inline constexpr std::uint32_t kErrTableLocked = 0x20000044;

// Module state of the table code (one set for the whole program).
extern int g_tblLayoutPass;  // 0 outside a layout, 1 first pass, 2 second pass
extern bool g_tblGeomChanged;
extern std::int32_t g_tblFreedCount;
extern std::int32_t g_tblReserved;
extern std::int32_t g_tblClaimed;
extern std::int32_t g_tblRememberedX, g_tblRememberedY;
extern bool g_tblResizeRows;
extern bool g_tblMarkMoved;
extern std::uint8_t g_tblPenKind;
extern int g_tblPenMode, g_tblEraserMode;

// --- Context -----------------------------------------------------------------------

TableContext& Tbl_Ctx();
FloatObj* Tbl_Box();
std::vector<TableCell>& Tbl_Cells();
// Makes `box` the current table; answers the previous one. A null pointer or
// a control that is not a box clears the context and answers null.
FloatObj* Tbl_SetCurrent(FloatObj* box);
void Tbl_SetCurrentCell(TableCell* cell);
void Tbl_SetCurrentIndex(std::int32_t index);
// The current cell of the current table, null when there is none.
TableCell* Tbl_CurCell();
std::int32_t Tbl_CurIndex();
std::int32_t Tbl_IndexOf(const TableCell* cell);
// Whether a cell of `box` is the cell being edited.
bool Tbl_IsEditedCell(const FloatObj* box, const TableCell* cell);

// Makes a box current for the life of the guard and restores the previous one.
class TblCurrentGuard {
  public:
    explicit TblCurrentGuard(FloatObj* box);
    ~TblCurrentGuard();
    TblCurrentGuard(const TblCurrentGuard&) = delete;
    TblCurrentGuard& operator=(const TblCurrentGuard&) = delete;

  private:
    FloatObj* previous_;
    std::int32_t previousCell_;
};

// --- Positions ---------------------------------------------------------------------

void Cell_UpdateHeight(TableCell* cell);
// Reflows the cell's text at its width and updates its needed height.
void Cell_ReflowText(TableCell* cell);
std::int32_t Cell_TextHeight(const TableCell* cell);
std::int32_t Cell_VAlignOffset(const TableCell* cell);
std::int32_t Cell_TextTop(const TableCell* cell);
std::int32_t Box_ContentLeft(const FloatObj* box);
std::int32_t Box_ContentTop(const FloatObj* box);
std::int32_t Cell_ContentLeft(const FloatObj* box, const TableCell* cell);
std::int32_t Cell_ContentTop(const FloatObj* box, const TableCell* cell);
// A button or hypertext button standing in a line has the baseline of its
// text: its ascent is the distance from its top to its first line's
// baseline, so that the text stands on the line's baseline. 0 for other
// boxes, or before its text is laid out.
int Box_InlineTextMetrics(const FloatObj& box, std::int32_t* ascent, std::int32_t* descent);
// The width a cell's text is laid out in.
std::int32_t Cell_TextWidth(const TableCell* cell);
// The caret character's height; the height of a new row's text.
std::int32_t Tbl_CaretCharSize();

// --- Storage -----------------------------------------------------------------------

int Cell_Init(int axis, std::int32_t pos, std::int32_t crossPos, std::int32_t size,
              std::int32_t crossSize, std::int32_t neededHeight, TableCell* cell, bool withText);
// A new empty paragraph with the caret's character shape.
Paragraph* Tbl_NewCellText();
std::vector<TableCell> Tbl_AllocCells(std::int32_t n, std::int32_t neededHeight, bool* ok);
// Slots behind the live cells; 0 when one could not be made. Reserving
// reallocates the array: take cell pointers again afterwards.
int Tbl_ReserveCells(std::int32_t n, std::int32_t neededHeight);
TableCell* Tbl_ClaimCell(int axis, std::int32_t pos, std::int32_t crossPos, std::int32_t size,
                         std::int32_t crossSize, std::int32_t neededHeight, const TableCell* like);
void Cell_CopyAttrs(const TableCell* from, TableCell* to);
void Cell_Free(TableCell* cell);
// Frees a cell's paragraph list; whatever of the view, the pagination or
// the caret still names one of its paragraphs lets go of it first.
void Tbl_FreeCellText(Paragraph* ring);
void Tbl_FreeCellTexts(FloatObj* box, std::int32_t n, bool freeArray);
// The number of cells in use or freed, without unclaimed reserved slots.
std::int32_t Tbl_CellCount();
void Tbl_Compact();

// --- Creating ----------------------------------------------------------------------

int Tbl_CreateGrid(FloatObj* box, std::int32_t kind, std::int32_t cols, std::int32_t rows,
                   const std::int32_t* widths, const std::int32_t* heights);
int Tbl_CreateFromCells(FloatObj* box, const std::vector<TableCell>& drawn);

// --- Search ------------------------------------------------------------------------

// The cell containing the point, else (unless exactOnly) the nearest by a
// weighted cost, cells against the preferred direction last.
TableCell* Tbl_FindCell(std::int32_t px, std::int32_t py, std::int64_t weightX,
                        std::int64_t weightY, bool exactOnly, const TableCell* exclude,
                        std::int32_t dirX, std::int32_t dirY);
int Tbl_SelectCellAt(std::int32_t px, std::int32_t py);

// Cells that are in use, by pointer, in array order.
std::vector<TableCell*> Tbl_LiveCells();
inline bool Cell_IsLive(const TableCell& c) {
    return c.inUse != 0;
}
inline std::int32_t Cell_Pos(const TableCell& c, int axis) {
    return axis == 0 ? c.x : c.y;
}
inline std::int32_t Cell_Size(const TableCell& c, int axis) {
    return axis == 0 ? c.width : c.height;
}
inline std::int32_t Cell_End(const TableCell& c, int axis) {
    return Cell_Pos(c, axis) + Cell_Size(c, axis);
}

// Numbers the cells' column and row indexes by position: the column index of
// a cell is the number of distinct left edges before its own, and so for
// rows. Used wherever cells were merged, joined or created from records.
void Tbl_NumberCells(FloatObj* box);

// Whether cell-block marking is on (interaction mode 2).
bool Tbl_InCellBlockMode();
// The cells a command works on, by index: the selected cells in cell-block
// mode, else the current cell.
std::vector<std::int32_t> Tbl_SelectionIndexes();

// Asks for the current table to be drawn again: the line of the text that
// holds it, or the whole view when it is not placed inline.
void Tbl_RequestRedraw();
