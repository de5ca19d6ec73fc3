#include "objects/ole/charts.h"

#include <algorithm>
#include <cstring>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/walker.h"
#include "objects/tables/block_calc.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"

namespace {

constexpr const char* kInfoStream = "ZURUduzu.Info";
constexpr const char* kDataStream = "ZURUduzu.Data";
constexpr std::size_t kInfoBytes = 128;

bool g_libraryFailed = false;
int g_updateRequests = 0;

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The charts of the current document's body text, by their controls.
std::vector<FloatObj*> chartControls() {
    std::vector<FloatObj*> found;
    if (!g_curDoc) return found;
    const auto visit = [&](int code, HChar* unit, Paragraph*, std::int32_t) {
        if (code != kCtrlImage) return kWalkContinue | kWalkDescend;
        FloatObj* obj = Ctrl_Obj(unit);
        if (obj && Chart_IsChartObject(obj)) found.push_back(obj);
        return kWalkContinue | kWalkDescend;
    };
    int result = 0;
    Doc_WalkTextRange(visit, &result, nullptr);
    return found;
}

std::span<const std::uint8_t> storedData(OleObj* r, bool* ok) {
    *ok = (r->chartFlags & kChartDataInMemory) || Chart_LoadDataStream(r);
    return r->chartData;
}

}  // namespace

std::array<std::uint8_t, kChartRangeBytes> Chart_RangeBytes(const ChartRange& range) {
    std::array<std::uint8_t, kChartRangeBytes> b{};
    put32(b.data(), static_cast<std::uint32_t>(range.wholeTable));
    put32(b.data() + 4, static_cast<std::uint32_t>(range.firstCol));
    put32(b.data() + 8, static_cast<std::uint32_t>(range.firstRow));
    put32(b.data() + 12, static_cast<std::uint32_t>(range.lastCol));
    put32(b.data() + 16, static_cast<std::uint32_t>(range.lastRow));
    return b;
}

ChartRange Chart_RangeFrom(const std::array<std::uint8_t, kChartRangeBytes>& bytes) {
    ByteReader r(bytes);
    ChartRange range;
    range.wholeTable = static_cast<std::int32_t>(r.u32());
    range.firstCol = static_cast<std::int32_t>(r.u32());
    range.firstRow = static_cast<std::int32_t>(r.u32());
    range.lastCol = static_cast<std::int32_t>(r.u32());
    range.lastRow = static_cast<std::int32_t>(r.u32());
    return range;
}

int Chart_GridSetCell(ChartGrid* grid, int row, int column, const std::string& text) {
    if (row < 0 || column < 0 || row >= kChartGridMax || column >= kChartGridMax) return 0;
    grid->cells[static_cast<std::size_t>(row * kChartGridMax + column)] = grid->textCount++;
    grid->textTable.insert(grid->textTable.end(), text.begin(), text.end());
    grid->textTable.push_back(0);
    return 1;
}

int Chart_GridFromTable(const BoxTail& table, bool isNew, const std::vector<std::int32_t>& selection,
                        ChartGrid* grid, ChartRange* range) {
    *grid = ChartGrid{};
    if (isNew) {
        range->wholeTable = 1;
        if (!selection.empty()) {
            CalcRange block;
            if (!Calc_GetSelectedRange(table, selection, &block)) return 0;
            *range = {0, block.firstCol, block.firstRow, block.lastCol, block.lastRow};
        }
    } else if (!range->wholeTable) {
        range->lastCol = std::min(range->lastCol, Tbl_MaxIndex(0, table));
        range->lastRow = std::min(range->lastRow, Tbl_MaxIndex(1, table));
    }
    if (range->wholeTable) *range = {1, 0, 0, Tbl_MaxIndex(0, table), Tbl_MaxIndex(1, table)};
    // A stored range comes from the document file: one that starts before
    // the table or ends before it starts holds no cells.
    if (range->firstCol < 0 || range->firstRow < 0 || range->lastCol < range->firstCol ||
        range->lastRow < range->firstRow)
        return 0;
    grid->columns = range->lastCol - range->firstCol + 1;
    grid->rows = range->lastRow - range->firstRow + 1;
    for (int c = 0; c < grid->columns; ++c) {
        for (int r = 0; r < grid->rows; ++r) {
            char text[256] = {};
            if (const TableCell* cell =
                    Tbl_CellByIndex(table, range->firstCol + c, range->firstRow + r))
                Calc_GetCellText(*cell, text, sizeof text);
            std::string t = text;
            // The library takes an empty heading for a missing one.
            if (t.empty() && (r == 0 || c == 0)) t = " ";
            if (!Chart_GridSetCell(grid, r, c, t)) {
                *grid = ChartGrid{};
                return 0;
            }
        }
    }
    return 1;
}

int Chart_SetData(OleObj* record, std::int32_t tableId, const ChartGrid* grid,
                  const ChartRange& range) {
    if (g_curDoc) Edit_SetModified();
    record->chartFlags &= ~(kChartHasData | kChartDataInMemory);
    record->chartData.clear();
    record->chartDataLength = 0;
    if (tableId == -1 || !grid) return 1;
    record->chartFlags |= kChartDataInMemory;
    record->chartData = grid->textTable;
    record->chartDataLength = static_cast<std::uint32_t>(grid->textTable.size());
    record->chartFlags |= kChartHasData;
    record->chartTable = tableId;
    record->chartRange = Chart_RangeBytes(range);
    return 1;
}

int Chart_LoadLibrary() {
    // The chart library and its control ("zuruduzu.dll", "vcfi32.ocx")
    // are components of another system: binding them always fails, once.
    g_libraryFailed = true;
    return 0;
}

void Chart_UnloadLibrary() {
    g_libraryFailed = false;
}

int Chart_UpdateRequests() {
    return g_updateRequests;
}

int Chart_UpdateFromTable() {
    int changed = 0;
    FloatObj* table = Tbl_Box();
    const bool inCell = g_curDoc && g_edit->textKind == kTextCell;
    if (!inCell || !table || g_libraryFailed) {
        if (g_edit) g_edit->pendingWork &= ~std::uint32_t{kWorkCharts};
        return 0;
    }
    for (FloatObj* control : chartControls()) {
        OleObj* r = Ole_RecordOf(control);
        if (!r || !(r->chartFlags & kChartHasData) || r->chartTable != table->box.tableId) continue;
        ChartRange range = Chart_RangeFrom(r->chartRange);
        ChartGrid grid;
        if (!Chart_GridFromTable(table->box, false, {}, &grid, &range)) break;
        bool readable = false;
        const std::span<const std::uint8_t> old = storedData(r, &readable);
        if (readable && std::equal(old.begin(), old.end(), grid.textTable.begin(), grid.textTable.end()))
            continue;
        ++g_updateRequests;
        if (!Chart_LoadLibrary()) break;
        if (!Chart_SetData(r, table->box.tableId, &grid, range)) break;
    }
    if (g_edit) g_edit->pendingWork &= ~std::uint32_t{kWorkCharts};
    return changed;
}

void Chart_DetachFromTable(std::int32_t tableId) {
    for (FloatObj* control : chartControls()) {
        OleObj* r = Ole_RecordOf(control);
        if (r && (r->chartFlags & kChartHasData) && r->chartTable == tableId)
            Chart_SetData(r, -1, nullptr, {});
    }
}

int Chart_InsertOrEdit() {
    if (!Chart_LoadLibrary()) {
        L20_SetError(kErrChartUnavailable);
        return 0;
    }
    return 0;
}

void Chart_SaveStreams(const OleObj& r, StorageNode* storage) {
    StorageNode& info = storage->put(kInfoStream, false);
    // Bytes the record does not name are kept as they came.
    info.data.resize(std::max(info.data.size(), kInfoBytes), 0);
    std::uint8_t* b = info.data.data();
    b[0] = static_cast<std::uint8_t>(r.chartFlags);
    b[1] = static_cast<std::uint8_t>(r.chartFlags >> 8);
    b[2] = static_cast<std::uint8_t>(r.chartTable);
    b[3] = static_cast<std::uint8_t>(r.chartTable >> 8);
    std::copy(r.chartRange.begin(), r.chartRange.end(), b + 4);
    put32(b + 24, r.chartDataLength);
    if (!(r.chartFlags & kChartHasData)) {
        storage->remove(kDataStream);
        return;
    }
    // Data not in memory is still the storage's own stream.
    if (r.chartFlags & kChartDataInMemory) storage->put(kDataStream, false).data = r.chartData;
}

void Chart_LoadInfoStream(OleObj* r) {
    const StorageNode* info = r->storage.child(kInfoStream);
    if (!info || info->isStorage) return;
    ByteReader in(info->data);
    r->chartFlags = in.u16();
    r->chartTable = in.u16();
    in.take(r->chartRange.data(), r->chartRange.size());
    r->chartDataLength = in.u32();
    if (!in.ok()) {
        r->chartFlags = 0;
        r->chartTable = 0;
        r->chartRange = {};
        r->chartDataLength = 0;
    }
}

int Chart_LoadDataStream(OleObj* r) {
    const StorageNode* data = r->storage.child(kDataStream);
    if (!data || data->isStorage || data->data.size() < r->chartDataLength) return 0;
    r->chartData.assign(data->data.begin(), data->data.begin() + r->chartDataLength);
    r->chartFlags |= kChartDataInMemory;
    return 1;
}
