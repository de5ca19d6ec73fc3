// Chart objects fed by tables. A chart made in a table remembers the table
// and a cell range of it, with a snapshot of the cells' texts; when the
// texts change the chart library is asked to update the chart. The chart
// library is the program's own add-on: it makes a chart's object, draws
// its picture into the object's storage and redraws it from new texts.
// Without it, inserting or editing a chart says so (error 0x20000132),
// while existing charts keep their storage and draw from their cached
// pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/ole/ole_object.h"

struct FloatObj;
struct BoxTail;

inline constexpr std::uint32_t kErrChartUnavailable = 0x20000132;
inline constexpr int kChartGridMax = 50;

// The range record: whole table (1) or block (0), first column, first
// row, last column, last row.
struct ChartRange {
    std::int32_t wholeTable = 1;
    std::int32_t firstCol = 0, firstRow = 0, lastCol = 0, lastRow = 0;
};
std::array<std::uint8_t, kChartRangeBytes> Chart_RangeBytes(const ChartRange& range);
ChartRange Chart_RangeFrom(const std::array<std::uint8_t, kChartRangeBytes>& bytes);

// The cell texts handed to the chart library: a text table (each text
// with its ending zero, in the order added) and, per cell at row * 50 +
// column, the index of its text.
struct ChartGrid {
    std::int32_t columns = 0, rows = 0;
    std::array<std::int32_t, kChartGridMax * kChartGridMax> cells{};
    std::vector<std::uint8_t> textTable;
    std::int32_t textCount = 0;
};

// Sets one cell's text. 0 for a cell outside the 50 x 50 grid.
int Chart_GridSetCell(ChartGrid* grid, int row, int column, const std::string& text);
// Builds the grid from a table. A new chart takes the selected cell block
// (`selection`: cell indexes, empty for none) or else the whole table; an
// update takes `range`, recomputed for a whole-table range and clamped to
// the table's largest indexes for a block. 0 when the range is over 50
// columns or rows.
int Chart_GridFromTable(const BoxTail& table, bool isNew, const std::vector<std::int32_t>& selection,
                        ChartGrid* grid, ChartRange* range);

// Stores a chart's data snapshot: with table id -1 the chart is detached.
int Chart_SetData(OleObj* record, std::int32_t tableId, const ChartGrid* grid,
                  const ChartRange& range);
// Refreshes the charts of the body text fed by the current table whose
// cells changed; non-zero when any chart changed. The chart library is
// asked only for charts whose texts differ.
int Chart_UpdateFromTable();
// Detaches every chart of the current text that claims the table id.
void Chart_DetachFromTable(std::int32_t tableId);
// Inserting or editing a chart (action 482): the first selected object
// when it is a chart is edited, else a new chart is made (from the table
// the caret is in, placed below it). 1/0 with a pending error, none when
// the user cancelled.
int Chart_InsertOrEdit();
int Chart_Insert();
int Chart_Edit(FloatObj* control);
// 1 once the chart library (the program's chart add-on) was bound. After
// one failure it is not tried again until the library is unloaded.
int Chart_LoadLibrary();
// Lets go of the chart library and forgets that binding it failed: the
// objects' shutdown ends the run's use of it.
void Chart_UnloadLibrary();
// Times the chart library was asked to update a chart (tests see from it
// that unchanged texts ask for nothing).
int Chart_UpdateRequests();

// The chart streams of an object's storage: the 128-byte "ZURUduzu.Info"
// and the "ZURUduzu.Data" snapshot.
void Chart_SaveStreams(const OleObj& record, StorageNode* storage);
void Chart_LoadInfoStream(OleObj* record);
// The snapshot from the storage when it is not in memory. 1/0.
int Chart_LoadDataStream(OleObj* record);
