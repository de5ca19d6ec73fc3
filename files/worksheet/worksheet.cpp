// Worksheets opened as a table, dBASE tables opened as lines of text.
#include "files/worksheet/worksheet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/text/text_file.h"
#include "files/worksheet/dbf_reader.h"
#include "files/worksheet/wks_reader.h"
#include "layout/edit/caret.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/page_geometry.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "model/text_edit.h"
#include "objects/object_record.h"
#include "objects/tables/cell_clipboard.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_layout.h"
#include "platform/charcode/code_library.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"

// Turns a Lotus worksheet into a table and a dBASE file into paragraphs, one for each record not
// marked deleted. Both imports read the file into one string, which the readers parse through
// spans, then ask g_worksheetDialogs what to take (dBASE only for a negative code) and convert the
// bytes with unitsOf. A worksheet's cells are filled first and long labels spread afterwards,
// because a label may take only neighbours that stayed empty. Failures return 0 with the reason in
// the shared error state, while a cancelled dialog returns 0 without setting one here.
Wire<WorksheetDialogs> g_worksheetDialogs("WorksheetDialogs");

namespace {

constexpr int kTextNotWorksheet = RES_TEXT(40610);
constexpr int kTextTableCut = RES_TEXT(40320);
constexpr int kTextNotTable = RES_TEXT(40321);
constexpr int kTextNoRecords = RES_TEXT(40322);
constexpr int kMaxTable = 30;
// Worksheet widths count characters; a column of 9 becomes 9 * 125 = 1125 units.
constexpr std::int32_t kCharUnits = 125;
constexpr std::int32_t kRowUnits = 350;
constexpr std::int32_t kMaxMergedWidth = 30720;
constexpr std::int32_t kTabPitch = 1000;
constexpr std::int32_t kLastTab = 31000;
// Counts 16-bit units after conversion, so a two-byte character costs one; the four units of a
// leading tab come on top.
constexpr std::size_t kMaxCellUnits = 160;
// Larger files are no worksheets or tables this program takes whole.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Sets the error itself, with the path in it, so callers just return 0. A missing file gets its
// own code; other failures are mapped from errno.
bool readFile(const std::string& path, std::string* bytes) {
    const int failure = File_ReadAll(path, *bytes);
    if (failure != 0) {
        L20_SetErrorStr(failure == ENOENT ? kErrNoSuchFile : Err_FromErrno(failure), path);
        return false;
    }
    return true;
}

// A view without a copy: the string must outlive the span and stay unchanged while it is in use.
std::span<const std::uint8_t> spanOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Bytes of the sheet's code as 16-bit text: two-byte characters through
// the code library, tabs kept, other control bytes dropped.
HString unitsOf(const std::string& bytes, int codeSet, std::size_t limit) {
    HString out;
    for (std::size_t i = 0; i < bytes.size() && out.size() < limit; ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b >= 0x80 && i + 1 < bytes.size()) {
            const auto trail = static_cast<std::uint8_t>(bytes[i + 1]);
            out.push_back(Code_MBToChar16(b << 8 | trail, codeSet));
            ++i;
        } else if (b >= 0x80) {
            // A lead byte whose trail a cut took: half a character is none.
        } else if (b >= 0x20 || b == '\t') {
            out.push_back(b);
        }
    }
    return out;
}

// The first stop carries the alignment and the rest follow at multiples of 1000 beyond the indent,
// which keeps positions rising. An indent of 1700 gives 1700, 2000, 3000 and so on; an indent of 0
// gives 1, 1000, 2000. The list ends at 31000 or when kTabStops are used. The order of kKinds must
// match WksAlign.
TabSet tabsFor(int align, std::int32_t indent) {
    static constexpr std::int32_t kKinds[] = {kTabLeft, kTabRight, kTabCenter, kTabDecimal};
    TabSet tabs;
    tabs.stops[0].kind = kKinds[std::clamp(align, 0, 3)];
    tabs.stops[0].pos = std::max<std::int32_t>(indent, 1);
    int n = 1;
    for (std::int32_t pos = (indent / kTabPitch + 1) * kTabPitch; pos <= kLastTab && n < kTabStops;
         pos += kTabPitch)
        tabs.stops[n++].pos = pos;
    return tabs;
}

// Changes the tab set in a copy of the paragraph's shape and leaves its other attributes as they
// were. When the pool gives no index (negative), the old shape stays.
void giveTabs(TableCell& cell, int align, std::int32_t indent) {
    if (!cell.text) return;
    const TabSet tabs = tabsFor(align, indent);
    ParaShape shape = *Para_GetParaShape(cell.text);
    shape.tabSet = Pool_Intern(tabs);
    if (shape.tabSet >= 0) static_cast<void>(Para_SetParaShape(cell.text, shape));
}

// A linear search, null when no live cell starts there. The pointer goes into the cells vector, so
// adding or erasing cells invalidates it.
TableCell* cellAt(FloatObj* table, int row, int col) {
    for (TableCell& c : table->box.cells)
        if (Cell_IsLive(c) && c.row == row && c.col == col) return &c;
    return nullptr;
}

// Text is a ring of paragraphs: next pointing back to itself means there is just one, and a length
// up to 1 counts as empty.
bool cellEmpty(const TableCell& c) {
    return !c.text || (c.text->length <= 1 && c.text->next == c.text);
}

// A label longer than its column takes over the empty cells after it.
void mergeSpills(FloatObj* table, int rows, int cols) {
    std::vector<std::size_t> absorbed;
    for (int r = 0; r < rows; ++r) {
        for (int c = cols - 1; c >= 0; --c) {
            TableCell* cell = cellAt(table, r, c);
            if (!cell || cell->importSpan <= 1) continue;
            int taken = 0;
            // The span includes the label's own column, so a span of 3 absorbs at most two cells.
            // The spread stops at the first cell that is gone or filled, or that would push the
            // width over kMaxMergedWidth. Absorbed cells are only noted by index here, since
            // erasing now would shift the vector under the pointer to the label's cell.
            for (int next = c + 1; next < cols && taken + 1 < cell->importSpan; ++next) {
                TableCell* after = cellAt(table, r, next);
                if (!after || !cellEmpty(*after) || cell->width + after->width > kMaxMergedWidth)
                    break;
                cell->width += after->width;
                after->inUse = 0;
                absorbed.push_back(static_cast<std::size_t>(after - table->box.cells.data()));
                ++taken;
            }
        }
    }
    if (absorbed.empty()) return;
    // Highest index first, so each erase leaves the remaining indices valid: with 4 and 7, erasing
    // 4 first would move cell 7 to 6.
    std::sort(absorbed.rbegin(), absorbed.rend());
    for (const std::size_t i : absorbed) {
        Tbl_FreeCellText(table->box.cells[i].text);
        table->box.cells[i].text = nullptr;
        table->box.cells.erase(table->box.cells.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Tbl_NumberCells(table);
}

// The range the page holds: as many columns as fit its text width, as many
// rows of 350 units as fit its height.
void proposeRange(const WksSheet& sheet, WorksheetRange* range) {
    ErrorScope quiet;
    std::int32_t width = 0, height = 0;
    // Without a geometry both sizes stay 0, and the limits below still propose at least one column
    // and one row.
    if (Doc_UpdatePageGeom()) {
        width = g_pageGeom->columnWidth;
        height = g_pageGeom->pageHeight - g_pageGeom->topMargin - g_pageGeom->bottomMargin -
                 g_pageGeom->headerHeight - g_pageGeom->footerHeight;
    }
    int cols = 0;
    // Counts whole columns only. With a text width of 10000 and columns of 1125, eight use 9000
    // and the ninth would reach 10125, so 8 are proposed.
    for (std::int32_t used = 0; cols < range->sheetColumns; ++cols) {
        used += sheet.widths[static_cast<std::size_t>(cols)] * kCharUnits;
        if (used > width) break;
    }
    range->columns = std::max(1, cols);
    // The upper bound is raised to 1 because std::clamp needs it no lower than the lower one, even
    // for a sheet without rows.
    range->rows = std::clamp(height / kRowUnits, 1, std::max(1, range->sheetRows));
}

}  // namespace

// Looks at the first record alone: two bytes of type, two of length, both low byte first, then the
// data. Any failure to open or read answers 0.
int Wks_IsWorksheet(const std::string& path) {
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return 0;
    std::uint8_t head[4 + 26] = {};
    const std::int64_t got = L20_FileRead(fd, head, sizeof head);
    L20_FileClose(fd);
    if (got < 4) return 0;
    const std::size_t length = static_cast<std::size_t>(head[2] | head[3] << 8);
    // The whole first record must be in the 30 bytes read: a length of 26 just fits, 27 is
    // refused. This also keeps the span inside head.
    if (length + 4 > static_cast<std::size_t>(got)) return 0;
    return Wks_FamilyOf(static_cast<std::uint16_t>(head[0] | head[1] << 8),
                        std::span<const std::uint8_t>(head + 4, length)) >= 0
               ? 1
               : 0;
}

// The code argument is ignored: the text's code comes from the dialog, which starts at KS.
int Wks_ImportAsTable(const std::string& path, int /*code*/, Paragraph* start) {
    std::string bytes;
    if (!readFile(path, &bytes)) return 0;
    WksSheet sheet;
    std::string message;
    // The size test comes first, so an oversized file is not parsed; message then stays empty and
    // the text below falls back to "not WKS file".
    if (bytes.size() > kMaxFileBytes || !Wks_Read(spanOf(bytes), &sheet, &message, kMaxTable)) {
        // Said in a whole message: the sheet's own code is the one a
        // cancelled busy state reports here.
        L20_SetErrorText(DocFile_FormatText(kTextNotWorksheet,
                                            "%s cannot be opened as a worksheet (%s).",
                                            {path, message.empty() ? "not WKS file" : message}));
        return 0;
    }
    WorksheetRange range;
    range.fileName = path;
    range.sheetColumns = std::min(sheet.columns, kMaxTable);
    range.sheetRows = std::min(sheet.rows, kMaxTable);
    range.codeSet = 1;
    proposeRange(sheet, &range);
    if (!g_worksheetDialogs->worksheetOpen(&range)) return 0;
    // The dialog can change the range, so its answer is limited again before it sizes the table
    // and indexes the widths.
    const int cols = std::min({range.columns, range.sheetColumns, kMaxTable});
    const int rows = std::min({range.rows, range.sheetRows, kMaxTable});
    if (cols <= 0 || rows <= 0) return 0;
    std::vector<std::int32_t> widths;
    for (int c = 0; c < cols; ++c) widths.push_back(sheet.widths[static_cast<std::size_t>(c)] * kCharUnits);
    // The table is created at the caret, so the caret has to be at the receiving paragraph first.
    Caret_DoSetPos(start, 0);
    FloatObj* table = Ctrl_TableCreate(rows, cols, widths.data());
    if (!table) {
        if (L20_GetError() == 0) L20_SetError(kErrNoMemory);
        return 0;
    }
    Tbl_NumberCells(table);
    // Stops at the first row that finds an error pending. The rows filled so far are still merged
    // and laid out, and the function then answers 0.
    for (int r = 0; r < rows && L20_GetError() == 0; ++r) {
        const std::vector<WksField> fields = Wks_RowFields(sheet, r, cols);
        for (int c = 0; c < cols; ++c) {
            const WksField& f = fields[static_cast<std::size_t>(c)];
            TableCell* cell = cellAt(table, r, c);
            if (!cell || f.text.empty()) continue;
            HString units;
            // Text that is not left-aligned starts with a tab, written as four units with 9 at
            // both ends. It carries the text to the first stop, which giveTabs sets to the
            // matching kind.
            if (f.align != kWksLeft) units.assign({9, 0, 0, 9});
            units += unitsOf(f.text, range.codeSet, kMaxCellUnits);
            if (!Cell_SetText(cell, units.data(), static_cast<std::int32_t>(units.size()))) break;
            cell->importSpan = static_cast<std::uint16_t>(f.span);
            if (f.align != kWksLeft) giveTabs(*cell, f.align, f.indent);
        }
    }
    // Needs the whole table filled: run earlier, a label could swallow a cell whose own text was
    // still to come.
    mergeSpills(table, rows, cols);
    Tbl_RelayoutAllCells(table);
    return L20_GetError() == 0 ? 1 : 0;
}

namespace {

// Why a table could not be read, naming it.
void refuseTable(const std::string& path, std::uint32_t failure, const std::string& bytes) {
    // Tested before the failure code, so a truncated file is reported as cut short whatever the
    // header reader answered.
    if (Dbf_HeaderCutShort(spanOf(bytes))) {
        L20_SetErrorText(DocFile_FormatText(kTextTableCut,
                                            "%s was cut short: its header promises more than the "
                                            "file holds. Nothing could be read.",
                                            {path}));
    } else if (failure == kErrDbfNoRecords) {
        L20_SetErrorText(DocFile_FormatText(kTextNoRecords, "%s holds no records.", {path}));
    } else {
        L20_SetErrorText(DocFile_FormatText(
            kTextNotTable, "%s is no dBASE table, or its header is damaged.", {path}));
    }
}

}  // namespace

int Dbf_IsDbase(const std::string& path) {
    // Working on the leaf keeps a dot in a folder name from passing as the extension. "DATA.DBF"
    // gives ".dbf"; a name without a dot gives an empty string and is refused without opening the
    // file.
    std::string ext = Path_Leaf(path);
    const std::size_t dot = ext.rfind('.');
    ext = dot == std::string::npos ? std::string() : ext.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".dbf") return 0;
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return 0;
    std::uint8_t head[1] = {};
    const std::int64_t got = L20_FileRead(fd, head, 1);
    L20_FileClose(fd);
    return got == 1 && Dbf_IsDbaseSignature(head) ? 1 : 0;
}

// Records are read straight from bytes while paragraphs are added, so memory holds the file once
// plus the new text. A failure midway returns 0 and leaves the paragraphs already inserted in
// place.
int Dbf_ImportAsText(const std::string& path, int code, Paragraph* start, TextReadReport& report) {
    std::string bytes;
    if (!readFile(path, &bytes)) return 0;
    DbfTable table;
    if (bytes.size() > kMaxFileBytes) {
        L20_SetErrorText(DocFile_FormatText(
            kTextNotTable, "%s is no dBASE table, or its header is damaged.", {path}));
        return 0;
    }
    if (const std::uint32_t failure = Dbf_ReadAnyHeader(spanOf(bytes), &table)) {
        refuseTable(path, failure, bytes);
        return 0;
    }
    // 0 is Johab and 1 is KS. A negative code starts as KS and is settled by the dialog.
    int codeSet = code == 0 ? 0 : 1;
    if (code < 0) {
        DbfChoice choice;
        choice.fileName = path;
        for (const DbfFieldInfo& f : table.fields) choice.fieldNames.push_back(f.name);
        if (!g_worksheetDialogs->dbfFields(&choice)) return 0;
        // The dialog may return fewer flags than there are fields; those beyond its list keep the
        // selection they had.
        for (std::size_t i = 0; i < table.fields.size() && i < choice.selected.size(); ++i)
            table.fields[i].selected = choice.selected[i];
        // Nothing chosen reads every field.
        if (std::none_of(table.fields.begin(), table.fields.end(),
                         [](const DbfFieldInfo& f) { return f.selected; }))
            for (DbfFieldInfo& f : table.fields) f.selected = true;
        // The dialog's option counts the other way round: 1 means Johab, which is code set 0.
        codeSet = choice.option == 1 ? 0 : 1;
    }
    // ".B" tables are always in the system's code.
    if (table.bFormat) codeSet = 1;
    Paragraph* p = start;
    std::string line;
    bool first = true;
    // Ends when Dbf_RecordLine finds no record i. Deleted records are skipped before the cut-short
    // test, so a truncated deleted one is not reported, while a truncated live one is reported and
    // still inserted.
    for (std::uint32_t i = 0; Dbf_RecordLine(spanOf(bytes), table, i, &line); ++i) {
        // A record marked deleted is no record of the table, as dBASE
        // shows it.
        if (Dbf_IsDeleted(Dbf_Record(spanOf(bytes), table, i), table)) continue;
        if (Dbf_RecordCutShort(spanOf(bytes), table, i)) report.cutRecord = true;
        // The first live record goes into start itself. Testing the flag and not i == 0 avoids an
        // empty leading paragraph when the file begins with deleted records.
        if (!first) {
            p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            if (!p) return 0;
        }
        first = false;
        // Each unit uses up at least one byte, so the line's byte count as limit cuts nothing off.
        const HString units = unitsOf(line, codeSet, line.size());
        if (!units.empty() &&
            !Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())))
            return 0;
    }
    return L20_GetError() == 0 ? 1 : 0;
}
