/*
 * Makes, edits and refreshes charts, and keeps the link between a chart and the table cells it was
 * drawn from. Cells are gathered into a grid of numbered texts, which goes to the chart library;
 * its text table is also kept on the object as a snapshot. When a table's charts are due for
 * refreshing, a new grid is compared with that snapshot, and the library is called only if they
 * differ. Inserting and editing pass the chart through a temporary compound file that the
 * library's dialog works on. The link and the snapshot are saved as two extra streams in the
 * object's storage.
 */
#include "objects/ole/charts.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "layout/edit/caret.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "model/walker.h"
#include "objects/ole/chart_library.h"
#include "objects/ole/ole_insert.h"
#include "objects/ole/ole_presentation.h"
#include "objects/tables/block_calc.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "platform/byte_buffer.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

constexpr const char* kInfoStream = "ZURUduzu.Info";
constexpr const char* kDataStream = "ZURUduzu.Data";
// Smallest size of the info stream; the fields written by Chart_SaveStreams end well before it, at
// byte 28.
constexpr std::size_t kInfoBytes = 128;
// A chart made in a table stands this far below it.
constexpr std::int32_t kChartGap = 71;

// Set after one failed binding, so that later refreshes and commands do not search for the library
// again; Chart_UnloadLibrary clears it.
bool g_libraryFailed = false;
int g_updateRequests = 0;

// Low byte first, whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
void put32(std::uint8_t* at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The charts of the current document's body text, by their controls.
std::vector<FloatObj*> chartControls() {
    // Gathered into a list first, so that callers change charts after the walk has ended and not
    // in the middle of it.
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

// A cell's text from the 8-bit form (units from 0x8000 as two bytes) to
// the system's code, in which the library reads it.
std::string systemText(const char* eightBit) {
    HString units;
    for (const char* c = eightBit; *c; ++c) {
        const auto b = static_cast<unsigned char>(*c);
        // The bytes 88 61 become the one unit 0x8861, while 41 stays 0x0041. A high byte right
        // before the ending zero has no partner and is taken alone, so the loop does not step past
        // the end.
        if (b >= 0x80 && c[1]) {
            units.push_back(static_cast<HChar>((b << 8) | static_cast<unsigned char>(c[1])));
            ++c;
        } else {
            units.push_back(b);
        }
    }
    return Code_HStrToUtf8(units);
}

// The compound file the chart passed through, gone after the call.
void dropFile(const std::string& path) {
    if (L20_FileExists(path.c_str()) == 1) L20_FileDelete(path.c_str());
}

std::string tempPath() {
    return L20_GetDir(4) + "chart$$$.$$$";
}

// A request of the chart library, the library bound first (error
// 0x20000132 when it cannot be).
std::unique_ptr<ChartRecordAbi> prepareRecord(std::int32_t mode) {
    if (!Chart_LoadLibrary()) {
        L20_SetError(kErrChartUnavailable);
        return nullptr;
    }
    auto record = std::make_unique<ChartRecordAbi>();
    // Zeroed so that a request without a table carries an empty grid, and so that the path copied
    // below, which brings no zero of its own, is ended.
    std::memset(record.get(), 0, sizeof *record);
    record->mode = mode;
    const std::string path = tempPath();
    // A path that exactly fills the field is refused too, since no room would be left for its
    // ending zero.
    if (path.size() >= sizeof record->tempPath) {
        L20_SetError(kErrChartUnavailable);
        return nullptr;
    }
    path.copy(record->tempPath, path.size());
    return record;
}

// The compound file the library wrote, as a storage tree. 1/0.
int readChartFile(const std::string& path, StorageNode* root) {
    std::vector<std::uint8_t> bytes;
    if (const int err = File_ReadBytes(path, 64u << 20, bytes)) {
        L20_SetErrorStr(Err_FromErrno(err), path);
        return 0;
    }
    *root = StorageNode{};
    root->isStorage = true;
    return Cfb_Read(bytes, root);
}

// The object's extent as its picture gives it (none: the default).
void takeExtent(OleObj* record) {
    OlePresentation pres;
    if (Ole_FindPresentation(*record, &pres) && pres.width > 0 && pres.height > 0) {
        record->extentCx = pres.width;
        record->extentCy = pres.height;
    } else {
        record->extentCx = record->extentCy = kOleDefaultExtent;
    }
}

// The new chart's control at the caret. Made in a table, it goes after the
// table, anchored to the page just below it (above it when there is no
// room below).
FloatObj* placeNewChart(const std::string& path, FloatObj* table) {
    // The file is read into the record before the caret or the text is touched, so an unreadable
    // file leaves the document as it was.
    std::shared_ptr<OleObj> record = Ole_NewObjectRecord(nullptr);
    if (!readChartFile(path, &record->storage)) return nullptr;
    takeExtent(record.get());
    OlePlacement placement;
    std::int32_t tableTop = 0, tableHeight = 0;
    if (table) {
        // The caret must leave the cell first: the chart belongs in the text that holds the table,
        // not inside the table.
        Doc_SubEditLeave(0);
        tableTop = table->y;
        tableHeight = table->geom.outerHeight;
        const HChar* text = Para_Text(g_caret->para);
        // Steps over the control at the caret, so that the chart's own control is inserted behind
        // it; the length check covers a caret at the paragraph's end.
        if (g_caret->index < g_caret->para->length && Ctrl_IsControl(text[g_caret->index]))
            Caret_DoSetPos(g_caret->para, g_caret->index + Ctrl_UnitLength(text[g_caret->index]));
        // A table at 1000 with height 2000 puts the chart at 1000 + 2000 + 71 = 3071.
        placement = {kAnchorPage, 0, tableTop + tableHeight + kChartGap};
    }
    FloatObj* control = Ole_InsertPictureControl(record, table ? &placement : nullptr);
    if (!control || !table) return control;
    // With a page body of 7000, a table at 4000 of height 1000 and a chart of height 2500, the
    // chart would end at 5071 + 2500 = 7571. It moves above the table instead, to 4000 - 2500 - 71
    // = 1429; a negative result becomes 0, the top of the page.
    if (control->yOffset + control->geom.outerHeight > Layout_PageBodyHeight()) {
        control->yOffset = std::max(0, tableTop - control->geom.outerHeight - kChartGap);
        // The control was already inserted at its first position, so its paragraph has to be laid
        // out again for the new offset.
        LayoutText_ReflowPara(g_caret->para, 0);
        LayoutText_MarkDirty(g_caret->para, 0);
    }
    return control;
}

// The table of the current text whose id a chart claims, or null.
FloatObj* tableOfId(std::int32_t id) {
    FloatObj* found = nullptr;
    // Id 0 names no table, so the walk is spared.
    if (id == 0) return nullptr;
    const auto visit = [&](int code, HChar* unit, Paragraph*, std::int32_t) {
        if (code != kCtrlBox) return kWalkContinue;
        FloatObj* obj = Ctrl_Obj(unit);
        // Equations are boxes too, but they hold no cells to chart.
        if (obj && obj->box.kind != kBoxEquation && obj->box.tableId == id) {
            found = obj;
            return 0;
        }
        return kWalkContinue;
    };
    int result = 0;
    Doc_WalkTextRange(visit, &result, nullptr);
    return found;
}

// Fetches the snapshot from the storage on first use. The span views the record's own bytes, so it
// must be done with before Chart_SetData replaces them; when `ok` is false its contents mean
// nothing.
std::span<const std::uint8_t> storedData(OleObj* r, bool* ok) {
    *ok = (r->chartFlags & kChartDataInMemory) || Chart_LoadDataStream(r);
    return r->chartData;
}

}  // namespace

// The stored form is five 32-bit values in the order written here, 20 bytes in all;
// Chart_RangeFrom must read them in the same order. A last column of 3 gives 03 00 00 00 at byte
// 12.
std::array<std::uint8_t, kChartRangeBytes> Chart_RangeBytes(const ChartRange& range) {
    std::array<std::uint8_t, kChartRangeBytes> b{};
    put32(b.data(), static_cast<std::uint32_t>(range.wholeTable));
    put32(b.data() + 4, static_cast<std::uint32_t>(range.firstCol));
    put32(b.data() + 8, static_cast<std::uint32_t>(range.firstRow));
    put32(b.data() + 12, static_cast<std::uint32_t>(range.lastCol));
    put32(b.data() + 16, static_cast<std::uint32_t>(range.lastRow));
    return b;
}

// Takes the values as they come, negative ones included; Chart_GridFromTable does the checking.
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

// A cell holds the number of its text, and the texts stand one after another, each ended by a
// zero: "A" and then "12" add the bytes of A, 0, 1, 2, 0 and get consecutive numbers. Setting a
// cell twice appends a second text and leaves the first in the table.
int Chart_GridSetCell(ChartGrid* grid, int row, int column, const std::string& text) {
    if (row < 0 || column < 0 || row >= kChartGridMax || column >= kChartGridMax) return 0;
    grid->cells[static_cast<std::size_t>(row * kChartGridMax + column)] = grid->textCount++;
    grid->textTable.insert(grid->textTable.end(), text.begin(), text.end());
    grid->textTable.push_back(0);
    return 1;
}

// `range` goes both ways. For a new chart it is chosen here, from the selected block or the whole
// table; for an existing one it comes in as stored and is fitted to the table's present size. On 0
// the grid must not be used.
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
        // A range stored up to column 5 is cut to 3 when the table now ends at column 3. If it
        // also began at column 4, its end now lies before its start and the check below refuses
        // it.
        range->lastCol = std::min(range->lastCol, Tbl_MaxIndex(0, table));
        range->lastRow = std::min(range->lastRow, Tbl_MaxIndex(1, table));
    }
    // Measured anew on each call, so a chart of the whole table follows rows and columns added
    // later.
    if (range->wholeTable) *range = {1, 0, 0, Tbl_MaxIndex(0, table), Tbl_MaxIndex(1, table)};
    // A stored range comes from the document file: one that starts before
    // the table or ends before it starts holds no cells.
    if (range->firstCol < 0 || range->firstRow < 0 || range->lastCol < range->firstCol ||
        range->lastRow < range->firstRow)
        return 0;
    // Both ends are included: columns 1 to 3 make 3 columns.
    grid->columns = range->lastCol - range->firstCol + 1;
    grid->rows = range->lastRow - range->firstRow + 1;
    // Texts are added column by column. Stored snapshots are compared with new text tables byte by
    // byte, so changing this order would make unchanged charts look changed.
    for (int c = 0; c < grid->columns; ++c) {
        for (int r = 0; r < grid->rows; ++r) {
            // Stays empty where the table has no cell at this position, so the grid still gets a
            // text for it.
            char text[256] = {};
            if (const TableCell* cell =
                    Tbl_CellByIndex(table, range->firstCol + c, range->firstRow + r))
                Calc_GetCellText(*cell, text, sizeof text);
            std::string t = systemText(text);
            // The library takes an empty heading for a missing one.
            if (t.empty() && (r == 0 || c == 0)) t = " ";
            // Fails when the range is larger than a grid can hold; the grid is then emptied so
            // that no half-filled one is used.
            if (!Chart_GridSetCell(grid, r, c, t)) {
                *grid = ChartGrid{};
                return 0;
            }
        }
    }
    return 1;
}

// Links a chart to a table, or detaches it when `tableId` is -1 or there is no grid. The old link
// and snapshot are dropped first in both cases. The chart's own storage is not touched, so a
// detached chart keeps its contents.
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
    if (g_libraryFailed) return 0;
    if (ChartLib_Bind()) return 1;
    g_libraryFailed = true;
    return 0;
}

// Also forgets an earlier failure, so the next request tries to bind the library again.
void Chart_UnloadLibrary() {
    ChartLib_Unbind();
    g_libraryFailed = false;
}

int Chart_UpdateRequests() {
    return g_updateRequests;
}

// Refreshes the charts linked to the table the caret is in and answers 1 when at least one was
// redrawn. The pending-work bit is cleared on the early way out as well as at the end, so the same
// request is not taken up again.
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
        // Equal lengths and bytes mean nothing to redraw. The test comes before the library is
        // loaded, so edits that leave the charted texts alone do not need it.
        if (readable && std::equal(old.begin(), old.end(), grid.textTable.begin(), grid.textTable.end()))
            continue;
        // Counted before the library is asked, so the number covers charts found out of date even
        // when no library can be bound.
        ++g_updateRequests;
        if (!Chart_LoadLibrary()) break;
        if (ChartLib_Update(&r->storage, grid)) {
            changed = 1;
            Ole_InvalidatePicture(r);
            View_DoInvalidate(kRedrawFull, nullptr, 0);
        }
        // The snapshot is renewed even when the library reports no change; otherwise the same
        // difference would be found again at the next refresh.
        if (!Chart_SetData(r, table->box.tableId, &grid, range)) break;
    }
    if (g_edit) g_edit->pendingWork &= ~std::uint32_t{kWorkCharts};
    return changed;
}

// Charts linked to this table lose their link and snapshot but stay in the text with the contents
// they have.
void Chart_DetachFromTable(std::int32_t tableId) {
    for (FloatObj* control : chartControls()) {
        OleObj* r = Ole_RecordOf(control);
        if (r && (r->chartFlags & kChartHasData) && r->chartTable == tableId)
            Chart_SetData(r, -1, nullptr, {});
    }
}

int Chart_Insert() {
    std::unique_ptr<ChartRecordAbi> record = prepareRecord(0);
    if (!record) return 0;
    // A table counts as the source only while the caret is in one of its cells; elsewhere the
    // chart is made without a link.
    FloatObj* table = g_edit && g_edit->textKind == kTextCell ? Tbl_Box() : nullptr;
    ChartGrid grid;
    ChartRange range;
    if (table) {
        const std::vector<std::int32_t> block =
            Tbl_InCellBlockMode() ? Tbl_SelectionIndexes() : std::vector<std::int32_t>{};
        if (!Chart_GridFromTable(table->box, true, block, &grid, &range)) return 0;
        // The record now points at the grid's texts, so `grid` has to stay unchanged until the
        // dialog has returned.
        ChartLib_GridOf(grid, &record->grid);
    }
    // Copied before the library gets the record, so that the file is found and deleted whatever
    // happens to the record's fields.
    const std::string path = record->tempPath;
    if (!ChartLib_Dialog(record.get())) {
        dropFile(path);
        // The error is set only for a status of 0; with another status the command ends without
        // one.
        if (record->status == 0) L20_SetError(kErrChartUnavailable);
        return 0;
    }
    FloatObj* control = placeNewChart(path, table);
    dropFile(path);
    if (!control) return 0;
    // The link can be set only now, as the object's record is reached through the inserted
    // control.
    OleObj* made = Ole_RecordOf(control);
    if (table)
        Chart_SetData(made, table->box.tableId, &grid, range);
    else
        Chart_SetData(made, -1, nullptr, {});
    return 1;
}

// Writes the chart's storage to the temporary file, lets the dialog work on it and reads it back.
// The old storage is replaced only after the new file has been read, so a cancelled dialog or an
// unreadable file keeps the chart's contents.
int Chart_Edit(FloatObj* control) {
    OleObj* r = Ole_RecordOf(control);
    if (!r) return 0;
    std::unique_ptr<ChartRecordAbi> record = prepareRecord(1);
    if (!record) return 0;
    // A chart whose table is gone is detached; one whose table is there
    // also hands the library its cells as they are now.
    ChartGrid grid;
    ChartRange range;
    // Stays -1 unless the cells were really handed to the library; the link is renewed at the end
    // only in that case.
    std::int32_t tableId = -1;
    if (r->chartFlags & kChartHasData) {
        if (FloatObj* table = tableOfId(r->chartTable)) {
            // Set as soon as the table is found, even when the stored range no longer yields a
            // grid.
            record->sourceKnown = 1;
            range = Chart_RangeFrom(r->chartRange);
            if (Chart_GridFromTable(table->box, false, {}, &grid, &range)) {
                ChartLib_GridOf(grid, &record->grid);
                tableId = table->box.tableId;
            }
        } else {
            Chart_SetData(r, -1, nullptr, {});
        }
    }
    const std::string path = record->tempPath;
    std::vector<std::uint8_t> bytes;
    if (!Cfb_Write(r->storage, &bytes)) return 0;
    if (const int err = File_ReplaceContents(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            0600)) {
        L20_SetErrorStr(Err_FromErrno(err), path);
        return 0;
    }
    if (!ChartLib_Dialog(record.get())) {
        dropFile(path);
        return 0;
    }
    // Read into a tree of its own, because readChartFile clears its target before parsing.
    StorageNode fresh;
    const int read = readChartFile(path, &fresh);
    dropFile(path);
    if (!read) return 0;
    // The snapshot may still be the old storage's stream: it is taken into
    // memory before that storage goes. The control keeps its size.
    if ((r->chartFlags & kChartHasData) && !(r->chartFlags & kChartDataInMemory) &&
        !Chart_LoadDataStream(r))
        Chart_SetData(r, -1, nullptr, {});
    r->storage = std::move(fresh);
    Ole_InvalidatePicture(r);
    Edit_SetModified();
    // The new snapshot is the grid the dialog was given, so the next refresh finds a difference
    // only if the cells change after this.
    if (tableId != -1) Chart_SetData(r, tableId, &grid, range);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    return 1;
}

// Looks at the first selected object alone: if it is a chart it is edited, and in other cases a
// new chart is made.
int Chart_InsertOrEdit() {
    FloatObj* first = Block_ObjFirstSelected();
    if (first && Chart_IsChartObject(first)) return Chart_Edit(first);
    return Chart_Insert();
}

// The info stream holds the flags at byte 0, the table id at 2, the range at 4 and the data length
// at 24, low bytes first. Flags and id keep their low 16 bits. Chart_LoadInfoStream reads the
// fields in this order, so both must change together.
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
        // An unlinked chart must not leave an old snapshot behind in the storage.
        storage->remove(kDataStream);
        return;
    }
    // Data not in memory is still the storage's own stream.
    if (r.chartFlags & kChartDataInMemory) storage->put(kDataStream, false).data = r.chartData;
}

// Without an info stream the record's fields stay as they are. Only the length of the snapshot is
// read here; its bytes come from Chart_LoadDataStream.
void Chart_LoadInfoStream(OleObj* r) {
    const StorageNode* info = r->storage.child(kInfoStream);
    if (!info || info->isStorage) return;
    ByteReader in(info->data);
    r->chartFlags = in.u16();
    r->chartTable = in.u16();
    in.take(r->chartRange.data(), r->chartRange.size());
    r->chartDataLength = in.u32();
    // A stream that ends too early may have filled some fields, so they are all reset and the
    // chart counts as unlinked.
    if (!in.ok()) {
        r->chartFlags = 0;
        r->chartTable = 0;
        r->chartRange = {};
        r->chartDataLength = 0;
    }
}

// A stream shorter than the recorded length is refused and the record stays unchanged. A longer
// one is cut: with a length of 40 and 64 bytes stored, the first 40 are taken.
int Chart_LoadDataStream(OleObj* r) {
    const StorageNode* data = r->storage.child(kDataStream);
    if (!data || data->isStorage || data->data.size() < r->chartDataLength) return 0;
    r->chartData.assign(data->data.begin(), data->data.begin() + r->chartDataLength);
    r->chartFlags |= kChartDataInMemory;
    return 1;
}
