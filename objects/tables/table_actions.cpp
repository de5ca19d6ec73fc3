// The table actions: cell-block marking and moves, cell options, border
// lines, split, merge, insert and delete rows and columns, resize steps,
// equal widths and heights, fit widths, splitting and joining tables,
// Tab in a cell and inserting a new table.
#include "objects/tables/table_actions.h"

#include <algorithm>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/object_record.h"
#include "objects/tables/cell_clipboard.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_pen.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kTextDialogMissing = RES_TEXT(5789);

// The values chosen in a dialog are the next defaults, until the program ends.
LineRangeRecord g_lastLineRange{kLineLeft | kLineRight | kLineTop | kLineBottom | kLineInner, 1};
// A split reads `first` as a 0 or 1 choice and `third` as the count of parts, so the first offer
// is two parts. `second` plays no role there.
TableEditRecord g_lastSplit{0, 0, 2};
// An insert reads only `second` of this record, a choice from 0 to 3; a delete reads only `first`.
TableEditRecord g_lastInsert{1, 3, 0};
TableEditRecord g_lastDelete{1, 0, 0};

// The handler that had InsertTab before Tbl_InstallActions took it over; actTab falls back on it,
// and it stays null when there was none.
ActionHandler g_plainTab = nullptr;

// The notice stays in the status line (sticky), since the action carries on with values the user
// was never asked about.
void noteDefaultsUsed() {
    const std::string text = L20_LoadResString(L20_CurrentResModule(), kTextDialogMissing);
    View_SetStatusMessage(text.c_str(), kStatusSticky);
}

// Runs a dialog answer: 1 go on, 0 cancelled; a missing dialog goes on
// with the defaults and says so.
bool dialogAnswer(int answer) {
    if (answer < 0) {
        noteDefaultsUsed();
        return true;
    }
    return answer == 1;
}

// The edited box is the current table while a cell is edited.
bool inTable() {
    // This does more than test: it makes the edited box the current table. Handlers must call it
    // before Tbl_CurCell, Tbl_CurIndex or Tbl_Box, which otherwise may still speak of another
    // table. It is false outside cell text, without a document, or when no current cell results.
    if (!g_curDoc || g_edit->textKind != kTextCell) return false;
    FloatObj* edited = CtrlData_Obj(g_curObj->obj);
    if (!edited) return false;
    if (Tbl_Box() != edited) Tbl_SetCurrent(edited);
    return Tbl_CurCell() != nullptr;
}

template <class Record>
Record* record() {
    // The cast is unchecked, so the type must be the one whose size was given to
    // Cmd_InstallHandler for the action. It gives null when the action was run without a record,
    // and callers then use a local one.
    return static_cast<Record*>(Cmd_GetParam());
}

// A handler whose record keeps its own last values: phase 1 fills the
// record from them, phase 2 runs the dialog, phase 4 performs.
template <class Record, class Ask, class Perform>
void phased(Record& last, Ask ask, Perform perform) {
    // Starting from the last values lets a run without a record, and without the defaults phase,
    // still perform with something sensible.
    Record local = last;
    Record* rec = record<Record>();
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    // The defaults phase overwrites whatever the caller put in its record. A caller with values of
    // its own must therefore leave this phase out.
    if (flags & kPhaseDefaults) *rec = last;
    if (flags & kPhaseDialog) {
        // A cancelled dialog ends the action here with no result set and the remembered values
        // unchanged.
        if (!dialogAnswer(ask(rec))) return;
        // Values are remembered only after the dialog phase, so a run that just performs a given
        // record does not alter what the next dialog offers.
        last = *rec;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(perform(*rec));
}

// --- Cell-block marking ---------------------------------------------------------------

void clearStaleSelection() {
    for (TableCell* c : Tbl_LiveCells()) c->flags &= ~kCellSelected;
}

// Marks left from an earlier block are cleared before the mode is set. The result is 1 only if the
// edit mode really became 2.
void actCellBlockMode() {
    if (!Cmd_Performs() || !inTable()) return;
    clearStaleSelection();
    Block_SetMarkMode(2);
    Tbl_RequestRedraw();
    Cmd_SetResult(g_edit->mode == 2);
}

void actCellBlockBegin() {
    if (!Cmd_Performs() || !inTable()) return;
    Tbl_BeginCellBlock();
    Cmd_SetResult(1);
}

void actCellBlockEnd() {
    if (!Cmd_Performs() || !inTable()) return;
    Block_CellEnd(0);
    clearStaleSelection();
    g_edit->mode = 0;
    View_MarkStatusDirty();
    // A cell never entered for editing hands over to the next one that is.
    TableCell* cur = Tbl_CurCell();
    // The order of tries matters: first the next cell as Tab would find it, then a search from the
    // same position. Cell_Enter below reads the current index only afterwards, so it enters
    // whichever cell was chosen.
    if (cur && cur->skip && !Cell_GotoNext(false)) {
        if (TableCell* any = Tbl_FindCell(cur->x, cur->y, 1, 1, false, cur, 0, 0))
            Tbl_SetCurrentCell(any);
    }
    Cell_Enter(Tbl_CurIndex());
    Cmd_SetResult(1);
}

void actCellBlockMove() {
    if (!Cmd_Performs() || !inTable()) return;
    static constexpr int kKeys[8] = {kKeyLeft,     kKeyRight,  kKeyUp,        kKeyDown,
                                     kKeyRowStart, kKeyRowEnd, kKeyColumnTop, kKeyColumnBottom};
    // Action ids 306 to 313 index the table above in order: 311 gives entry 5, the row's end. The
    // handler must not be installed for ids outside that range, as the index is not checked.
    const int key = kKeys[Cmd_GetId() - 306];
    TableCell* next = Cell_Neighbour(Tbl_CurCell(), key, true);
    if (next && next != Tbl_CurCell()) {
        const std::int32_t index = Tbl_IndexOf(next);
        Cell_Enter(index);
        // The block grows only when one is under way; otherwise the move just changes the current
        // cell. The new cell is entered first in both cases.
        if (g_block->cellFlags != 0) Block_CellExtend(index, 0);
        Tbl_RequestRedraw();
    }
    // At the table's edge no other cell is found and nothing moves, yet the action still counts as
    // done.
    Cmd_SetResult(1);
}

// Runs the actions strictly one after another, without dialogs. Each one works on the caret and
// block that the one before left behind.
void runAll(std::initializer_list<int> actions) {
    for (int a : actions) Cmd_Execute(a, kRunWithoutDialog, nullptr, 0);
}

void actSelectRow() {
    if (!Cmd_Performs() || !inTable()) return;
    // Of these ids, 310 goes to the row's start and 311 to its end through actCellBlockMove.
    // Action 305 sits between them, so it runs with the caret at the row's start and before the
    // move to the end.
    runAll({304, 167, 310, 305, 311});
    Cmd_SetResult(1);
}

void actSelectColumn() {
    if (!Cmd_Performs() || !inTable()) return;
    // Same sequence as for a row, with the column's top (312) and bottom (313) as the two ends.
    runAll({304, 167, 312, 305, 313});
    Cmd_SetResult(1);
}

// --- Cell commands --------------------------------------------------------------------

void actCellOptions() {
    if (!inTable()) return;
    CellProps local;
    CellProps* rec = record<CellProps>();
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    // The values come from the table itself on each run, not from a remembered record, which is
    // why this handler does not use `phased`.
    if (flags & kPhaseDefaults) Cell_GetProperties(rec);
    if (flags & kPhaseDialog) {
        const bool mixed = std::any_of(std::begin(rec->state), std::end(rec->state),
                                       [](std::uint8_t s) { return s == 0; });
        // The dialog marks the values it gives; the others stay as they are.
        CellProps asked = *rec;
        // The dialog works on the copy, so a cancel or a missing dialog leaves the caller's record
        // as it was. `mixed` tells it that at least one value has state 0.
        const int answer = g_tableDialogs->cellOptions(&asked, mixed);
        if (answer == 0) return;
        if (answer < 0) {
            noteDefaultsUsed();
        } else {
            *rec = asked;
        }
    }
    if (flags & kPhasePerform)
        Cmd_SetResult(Cell_ApplyProperties(*rec));
    else
        Cmd_SetResult(1);
}

void actLineRange() {
    if (!inTable()) return;
    phased(
        g_lastLineRange, [](LineRangeRecord* r) { return g_tableDialogs->lineRange(r); },
        [](const LineRangeRecord& r) { return Cell_SetLineRange(r.mask, r.kind); });
}

void actSplitCells() {
    if (!inTable()) return;
    phased(
        g_lastSplit,
        [](TableEditRecord* r) { return g_tableDialogs->rowCol(r, RowColDialog::kSplit); },
        [](const TableEditRecord& r) {
            // The count is forced into 2 to 10 whatever the record holds: 1 becomes 2 and 25
            // becomes 10.
            const std::int32_t n = std::clamp(r.third, 2, 10);
            return Tbl_CellOp(CellOp::kSplit, r.first ? 1 : 0, n);
        });
}

// The table pen and eraser: each flips its own mode and turns the other off.
void actDrawPen() {
    if (!Cmd_Performs()) return;
    Tbl_FlipDrawPen();
    Cmd_SetResult(1);
}

void actEraser() {
    if (!Cmd_Performs()) return;
    Tbl_FlipEraser();
    Cmd_SetResult(1);
}

void actMergeCells() {
    if (!Cmd_Performs() || !inTable()) return;
    Cmd_SetResult(Tbl_CellOp(CellOp::kMerge, 0, 0));
}

void actInsertRowCol() {
    if (!inTable()) return;
    phased(
        g_lastInsert,
        [](TableEditRecord* r) { return g_tableDialogs->rowCol(r, RowColDialog::kInsert); },
        [](const TableEditRecord& r) {
            // A record from a caller may hold any number, so it is brought into the four choices 0
            // to 3 here.
            return Tbl_CellOp(CellOp::kInsert, 0, std::clamp(r.second, 0, 3));
        });
}

void actDeleteRowCol() {
    if (!inTable()) return;
    phased(
        g_lastDelete,
        [](TableEditRecord* r) { return g_tableDialogs->rowCol(r, RowColDialog::kDelete); },
        [](const TableEditRecord& r) { return Tbl_CellOp(CellOp::kDelete, r.first ? 1 : 0, 0); });
}

void actResize() {
    if (!Cmd_Performs() || !inTable()) return;
    // The distance from 314 packs three choices: fours give the kind, pairs the axis, and odd or
    // even the sign. For id 319 the step is 5, so kind 1, axis 0 and +71; for id 316 it is 2, so
    // kind 0, axis 1 and -71.
    const int step = Cmd_GetId() - 314;
    const int kind = step / 4;
    const int axis = (step % 4) / 2;
    const std::int32_t delta = (step % 2) ? 71 : -71;
    Cmd_SetResult(Tbl_ResizeStep(kind, axis, delta));
    // The cell is entered again after the step, so that editing continues on the resized table.
    Cell_Enter(Tbl_CurIndex());
}

void actInsertRowBelow() {
    if (!Cmd_Performs() || !inTable()) return;
    TableEditRecord rec{1, 3, 0};
    // Only the perform phase is passed, so no defaults phase replaces these values and no dialog
    // appears.
    Cmd_Execute(299, kPhasePerform, &rec, 0);
    Cmd_Execute(83, kRunWithoutDialog, nullptr, 0);
    Cmd_SetResult(1);
}

// The first row stays: the row removed is one with a cell above it.
void actRemoveRow() {
    if (!Cmd_Performs() || !inTable()) return;
    if (!Cell_Neighbour(Tbl_CurCell(), kKeyUp, true)) {
        Cmd_SetResult(0);
        return;
    }
    TableEditRecord rec{1, 3, 0};
    Cmd_SetResult(Cmd_Execute(300, kPhasePerform, &rec, 0));
}

void actEqualise() {
    if (!Cmd_Performs() || !inTable()) return;
    // The current cell is remembered before any size changes, ahead of the refresh that ends the
    // edit.
    Tbl_RememberCurrentCell();
    // One handler serves two actions; the id alone picks the axis, 0 for 573 and 1 for the other.
    const int ok = Tbl_EqualiseSelected(Cmd_GetId() == 573 ? 0 : 1);
    Tbl_RefreshAfterEdit(ok ? 6 : 0);
    Cmd_SetResult(ok);
}

void actFitWidths() {
    FitWidthParams local;
    FitWidthParams* rec = record<FitWidthParams>();
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        // `inTable` has to run before Tbl_Box here, because it is what makes the edited box the
        // current one.
        rec->box = inTable() ? Tbl_Box() : nullptr;
        rec->width = Tbl_PageTextWidth();
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    // The record may name any table, not just the one being edited. With no table there is nothing
    // to fit and no result is set.
    if (!rec->box) return;
    // Settled before the fitting: only a table being typed in needs the text around it laid out
    // again and its cell entered anew.
    const bool editing = inTable() && Tbl_Box() == rec->box;
    Tbl_FitWidths(*rec);
    if (editing) {
        Tbl_RelayoutOuterText();
        Cell_Enter(Tbl_CurIndex());
    }
    Cmd_SetResult(1);
}

void actSplitTable() {
    if (!Cmd_Performs() || !inTable()) return;
    Cmd_SetResult(Tbl_SplitTable());
}

void actJoinTables() {
    if (!Cmd_Performs() || !inTable()) return;
    Cmd_SetResult(Tbl_JoinNextTable());
}

void actTab() {
    // Tab moves to the next cell only in a real table with no text block marked. Every other case,
    // including phases other than performing and boxes of other kinds, goes to the earlier
    // handler.
    if (Cmd_Performs() && inTable() && !Block_HasTextBlock() && Tbl_Box()->box.kind == kBoxTable) {
        Cmd_SetResult(Cell_GotoNext(false));
        return;
    }
    if (g_plainTab) g_plainTab();
}

// Accepts the action and reports success without touching the document.
void actNothing() {
    if (Cmd_Performs()) Cmd_SetResult(1);
}

// --- A new table ----------------------------------------------------------------------

void actInsertTable() {
    // A table made from the dialog is not the pen's.
    if (Cmd_GetFlags() & kPhasePerform) Cmd_CancelTableDrawModes();
    // The counts offered are the saved ones; the counts used are saved.
    TableSizeRecord offered;
    // Here the "last" record is a local filled from the settings on every run, so what `phased`
    // writes back to it ends with the call.
    g_tableSettings->tableDefaultSize(&offered.rows, &offered.cols);
    phased(
        offered, [](TableSizeRecord* r) { return g_tableDialogs->tableSize(r); },
        [](const TableSizeRecord& r) {
            // A new table needs a document and a caret in the body text; anywhere else the action
            // fails with 0.
            if (!g_curDoc || !Doc_InBodyText()) return 0;
            ObjDlgData table;
            Ctrl_ObjDialogInit(&table, kObjTable, 1);
            // Counts are limited to 1 through kTableMaxCount, so 0 rows makes one row. They are
            // set before Ctrl_ObjSizeTable, which is handed nothing but this record.
            table.table.rows = std::clamp(r.rows, 1, kTableMaxCount);
            table.table.cols = std::clamp(r.cols, 1, kTableMaxCount);
            Ctrl_ObjSizeTable(&table);
            table.createMode = kCreateEnterTable;
            return Ctrl_ObjCreateFromDialog(&table, kObjTable);
        });
}

}  // namespace

// Where a size is given, it must be that of the record type the handler casts to. Handlers without
// one take no record.
void Tbl_InstallActions() {
    Cmd_InstallHandler(act::CellBlockMode, &actCellBlockMode);
    Cmd_InstallHandler(act::CellBlockModeBegin, &actCellBlockBegin);
    Cmd_InstallHandler(act::CellBlockBegin, &actCellBlockBegin);
    Cmd_InstallHandler(act::CellBlockEnd, &actCellBlockEnd);
    // These ids must be consecutive and start at 306, since actCellBlockMove turns the id into a
    // table index.
    for (int a = act::CellBlockLeft; a <= act::CellBlockColBottom; ++a)
        Cmd_InstallHandler(a, &actCellBlockMove);
    // The order of these ids matters as well: actResize works out kind, axis and direction from
    // the distance to 314.
    for (int a = act::CellResizeLeft; a <= act::CellResizeDown2; ++a)
        Cmd_InstallHandler(a, &actResize);
    Cmd_InstallHandler(act::TableCellOptions, &actCellOptions, sizeof(CellProps));
    Cmd_InstallHandler(act::TableLineRange, &actLineRange, sizeof(LineRangeRecord));
    Cmd_InstallHandler(act::TableSplitCell, &actSplitCells, sizeof(TableEditRecord));
    Cmd_InstallHandler(act::TableMergeCells, &actMergeCells);
    Cmd_InstallHandler(act::TableInsertRowCol, &actInsertRowCol, sizeof(TableEditRecord));
    Cmd_InstallHandler(act::TableDeleteRowCol, &actDeleteRowCol, sizeof(TableEditRecord));
    Cmd_InstallHandler(act::CellBlockToRowEnd, &actSelectRow);
    Cmd_InstallHandler(act::CellBlockToColEnd, &actSelectColumn);
    Cmd_InstallHandler(act::TableInsertRow, &actInsertRowBelow);
    Cmd_InstallHandler(act::TableDeleteRow, &actRemoveRow);
    Cmd_InstallHandler(act::TableFitWidth, &actFitWidths, sizeof(FitWidthParams));
    Cmd_InstallHandler(act::TableEqualHeight, &actEqualise);
    Cmd_InstallHandler(act::TableEqualWidth, &actEqualise);
    Cmd_InstallHandler(act::TableSplit, &actSplitTable);
    Cmd_InstallHandler(act::TableJoin, &actJoinTables);
    for (int a : {act::Action532, act::Action533, act::Action535, act::Action536})
        Cmd_InstallHandler(a, &actNothing);
    Cmd_InstallHandler(act::InsertTable, &actInsertTable, sizeof(TableSizeRecord));
    Cmd_InstallHandler(act::TableDrawPen, &actDrawPen);
    Cmd_InstallHandler(act::TableDrawEraser, &actEraser);
    const ActionHandler previous = Cmd_InstallHandler(act::InsertTab, &actTab);
    // On a second installation the previous handler is actTab itself. Keeping that as the fallback
    // would make a Tab outside a table call itself without end.
    if (previous != &actTab) g_plainTab = previous;
}
