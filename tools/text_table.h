// Text to table and back (actions 420 and 421). The paragraphs of the block
// become the rows of one or more tables, their cells cut at separators
// (tabs, runs of three blanks, commas, chosen characters or a string) or at
// the horizontal positions of the text; rows drawn with box-drawing pieces
// become cell borders. Tables of the block become lines of text whose cells
// are joined by a separator. The planning of the cells is a pure function
// of the rows' texts and positions, so that it can be checked on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/table_dialogs.h"
#include "platform/hstring.h"

inline constexpr std::uint32_t kErrTextTableRefused = 0x20000130;
inline constexpr std::uint32_t kErrNoTableInBlock = 0x20000131;

// Where the columns come from: set by the planner when the positions of
// the text decide them.
inline constexpr std::int32_t kConvPositions = 1;
// A table holds at most this many columns.
inline constexpr int kTextTableMaxColumns = 40;
inline constexpr std::int32_t kTextTableMinColumn = 500;
inline constexpr std::int32_t kTextTableGap = 250;
inline constexpr std::int32_t kTextTableInnerMargin = 35;

// The parameter record of actions 420 and 421: the dialogs' record and the
// rows a table takes at most (0: as many as fit on a page).
struct TextTableRecord {
    ConversionRecord conv;
    std::int32_t rowsPerTable = 0;
};

struct TextTableOptions {
    std::int32_t separators = 0;  // SeparatorFlag bits; 0 automatic
    HString chars;                // any of these ends a cell (":" when empty)
    HString string;               // this string ends a cell
    std::int32_t options = 0;     // ConversionOption bits
};

// One paragraph of the block as the planner sees it.
struct TextTableRow {
    HString units;                     // the row's units, controls whole
    std::vector<std::int32_t> xAfter;  // per unit: where the next unit starts
    std::vector<bool> tabEnds;         // per unit: a tab that ends a cell by its stop
};

// Border flags of a planned cell.
inline constexpr std::uint32_t kPlanTop = 4;
inline constexpr std::uint32_t kPlanBottom = 8;

struct TextTableCell {
    std::int32_t row = 0;     // in the table
    std::int32_t source = 0;  // the row of the block it comes from
    std::int32_t col = 0, span = 1;
    std::int32_t x = 0, width = 0;
    std::int32_t from = 0, to = 0;  // units of the source row
    std::uint32_t borders = 0;
};

struct TextTablePlan {
    std::vector<std::int32_t> bounds;  // the right edge of every column
    std::vector<TextTableCell> cells;
    std::int32_t rows = 0;
    std::int32_t width = 0;
    std::int32_t options = 0;       // the options as used (automatic resolved)
    bool columnsDropped = false;    // more than 40 columns were asked for
};

TextTablePlan TextTable_Plan(const std::vector<TextTableRow>& rows, const TextTableOptions& options,
                             std::int32_t textWidth);
// Whether a character draws lines: it ends cells and makes borders.
bool TextTable_IsSymbol(HChar c);

// Table to text: the lines of a table, cells joined by `separator`.
struct FloatObj;
HString TextTable_TableText(const FloatObj* table, HStringView separator);

// The conversions in the body of `doc`, the current document (the edits
// they make work on the current one). 1, or 0 with the pending error.
struct Document;
int Conv_TextToTable(Document& doc, TextTableRecord* record);
int Conv_TableToText(Document& doc, TextTableRecord* record);
void Tools_InstallTextTableActions();
