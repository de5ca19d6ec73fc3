// Table rows: the \trowd definition, and \cell, \row and \intbl in the
// body. A row is inserted as a one-row table through the import's table
// operations; an import without them keeps the cells' text, one row to a
// paragraph with tabs between the cells and the cells' own paragraph ends
// left out.
#include <string_view>
#include <utility>

#include "files/rtf/rtf_state.h"

namespace {

constexpr int kSideWords[] = {0, 1, 2, 3};  // clbrdrb, clbrdrt, clbrdrl, clbrdrr

bool endsDefinition(const RtfToken& t) {
    if (t.cls == kRtfText || t.cls == kRtfGroup || t.cls == kRtfEof) return true;
    if (t.cls != kRtfControl) return false;
    if (t.major == kRtfSpecialChar) return true;
    // Paragraph words other than the border words end it.
    return t.major == kRtfParAttr && !(t.minor >= 23 && t.minor <= 36);
}

void borderWord(RtfRowDef& row, RtfCellDef& cell, int minor) {
    if (minor == 27) {  // box: every side single
        for (std::int32_t& side : cell.border) side = 30;
        return;
    }
    if (minor >= 30 && minor <= 35 && row.side >= 0) cell.border[row.side] = minor;
}

void tableWord(RtfRowDef& row, const RtfToken& t) {
    const std::int32_t p = t.param == kRtfNoParam ? 0 : t.param;
    RtfCellDef* cell = row.cellCount < kRtfMaxCells ? &row.cells[row.cellCount] : nullptr;
    switch (t.minor) {
        case 0:
        case 1:
        case 2:
        case 3:
            row.side = kSideWords[t.minor];
            break;
        // The row's place in the column: its paragraph's alignment.
        case 5:
            row.align = kAlignLeft;
            break;
        case 6:
            row.align = kAlignRight;
            break;
        case 7:
            row.align = kAlignCenter;
            break;
        case 8:
            row.gap = p;
            break;
        case 9:
            row.height = p;
            break;
        case 10:
            row.left = p;
            break;
        case 11:
            if (cell) cell->right = p;
            // Cells beyond the last kept one are read and not stored.
            if (row.cellCount < kRtfMaxCells) ++row.cellCount;
            break;
        case 12:
            if (cell) cell->flags |= kRtfCellMergeFirst;
            break;
        case 13:
            if (cell) cell->flags |= kRtfCellMerged;
            break;
        case 14:
            if (cell) cell->shading = p;
            break;
        case 15:
            if (cell) cell->diagonal |= 2;
            break;
        case 16:
            if (cell) cell->diagonal |= 1;
            break;
        case 17:
            row.flags |= kRtfRowKeep;
            break;
        case 18:
            if (cell) cell->flags |= kRtfCellVMergeFirst;
            break;
        case 19:
            if (cell) cell->flags |= kRtfCellVMerged;
            break;
        case 20:
            if (cell) cell->patternFore = p;
            break;
        case 21:
            if (cell) cell->patternBack = p;
            break;
        default:
            break;
    }
}

// Words of a row's definition the keyword table does not hold, read by
// name: cell margins above and below the text (their units words are taken
// as twips, as written), and the row's own borders.
void paddingWord(RtfReaderState& rr) {
    const RtfToken& t = rr.token;
    std::string_view name = t.view().substr(1);
    while (!name.empty() && !(name.back() >= 'a' && name.back() <= 'z')) name.remove_suffix(1);
    RtfRowDef& row = rr.row;
    // The row's own borders (\trbrdrt ... \trbrdrv): the border words after
    // them are the row's, not the side of a cell last named.
    if (name.starts_with("trbrdr")) {
        row.side = -1;
        return;
    }
    if (t.param == kRtfNoParam || t.param < 0) return;
    RtfCellDef* cell = row.cellCount < kRtfMaxCells ? &row.cells[row.cellCount] : nullptr;
    if (name == "trpaddt") row.padTop = t.param;
    if (name == "trpaddb") row.padBottom = t.param;
    if (name == "clpadt" && cell) cell->padTop = t.param;
    if (name == "clpadb" && cell) cell->padBottom = t.param;
}

void startRow(RtfReaderState& rr) {
    RtfGroupState& s = *rr.cur;
    rr.hooks->flush();
    RtfR_HandParaShapeOn(rr);
    s.paraChanged = false;
    s.table = &s;
    s.cellNumber = 0;
    ++s.openRows;
    s.cellsDefined = rr.row.cellCount;
    rr.rowStarted = rr.hooks->startTable(rr.row, rr.row.align) != 0;
    if (!rr.rowStarted) Rtf_SetError(rr, kRtfErrPicture);
}

void endTable(RtfReaderState& rr) {
    rr.hooks->flush();
    if (rr.tableHooks) rr.hooks->endTable();
    rr.rowStarted = false;
}

}  // namespace

void RtfR_ReadRowDef(RtfReaderState& rr) {
    rr.row = RtfRowDef{};
    const RtfHandler outer = std::exchange(rr.unknownWord, &RtfR_Handler<paddingWord>);
    for (;;) {
        Rtf_GetToken(rr, 0);
        const RtfToken& t = rr.token;
        if (rr.error || endsDefinition(t)) break;
        if (t.major == kRtfTblAttr)
            tableWord(rr.row, t);
        else if (t.major == kRtfParAttr && rr.row.cellCount < kRtfMaxCells)
            borderWord(rr.row, rr.row.cells[rr.row.cellCount], t.minor);
    }
    rr.unknownWord = outer;
    if (rr.error) return;
    Rtf_UngetToken(rr);
    if (rr.row.cellCount > 0 && rr.tableHooks) startRow(rr);
}

void RtfR_Cell(RtfReaderState& rr) {
    RtfGroupState& s = *rr.cur;
    RtfGroupState& table = s.table ? *s.table : s;
    if (!rr.tableHooks) {
        // Without tables the cells stay apart by tabs.
        RtfR_Text(rr, 9);
        return;
    }
    ++table.cellNumber;
    if (table.openRows <= 0) return;
    if (table.cellNumber > table.cellsDefined) {
        endTable(rr);
        return;
    }
    rr.hooks->flush();
    rr.hooks->nextCell();
    s.paraChanged = true;
}

void RtfR_Row(RtfReaderState& rr) {
    RtfGroupState& s = *rr.cur;
    RtfGroupState& table = s.table ? *s.table : s;
    if (table.openRows > 0) --table.openRows;
    table.cellNumber = -1;
    if (!rr.tableHooks) {
        rr.rowAsText = false;
        RtfR_InsertInternal(rr, 13);
        return;
    }
    endTable(rr);
    RtfR_InsertInternal(rr, 13);
    s.paraEndSkips = 1;
}

void RtfR_InTable(RtfReaderState& rr) {
    RtfGroupState& s = *rr.cur;
    RtfGroupState& table = s.table ? *s.table : s;
    if (!rr.tableHooks) rr.rowAsText = true;
    if (table.openRows == 0 && table.cellsDefined > 0 && rr.tableHooks) startRow(rr);
}

void RtfR_EndOpenRow(RtfReaderState& rr) {
    if (!rr.cur || !rr.tableHooks) return;
    if (rr.rowStarted) endTable(rr);
}
