// Block calculation: the actions that write sums, averages and products as
// formula fields into table cells, and the recalculation action.
#include "objects/tables/block_calc.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "model/text_edit.h"
#include "objects/ole/charts.h"
#include "objects/tables/formula_eval.h"
#include "objects/tables/formulas.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"

namespace {

constexpr int kActTableCalc = 425;
constexpr int kActTableRecalc = 426;
// Length in characters of one field mark. Begin and end marks are both stepped over by this
// amount, so the text between the marks of a pair starts at index + kUnitLen.
constexpr std::int32_t kUnitLen = Ctrl_UnitLength(kCtrlField);

// The parameter of the calculation actions: the formula text lies at byte
// 520 of a 1,544-byte record.
struct CalcRecord {
    // Cleared with the rest of the record in the defaults phase; the calculation actions read
    // nothing from it. It keeps the formula at its fixed offset.
    std::byte head[520];
    HChar formula[512];
};
// 520 bytes of head and 512 characters of 2 bytes make 1,544. A change of HChar's size or any
// padding would move the formula text and stops the build here.
static_assert(sizeof(CalcRecord) == 1544);

// Reads up to the first zero or, when there is none, all 512 characters, so a record filled to the
// brim is not read past its end.
HString recordFormula(const CalcRecord& r) {
    std::size_t n = 0;
    while (n < std::size(r.formula) && r.formula[n]) ++n;
    return HString(r.formula, n);
}

// Keeps at most 511 characters and ends them with a zero; a longer formula is cut without notice.
// Characters behind the zero keep their old values.
void setRecordFormula(CalcRecord* r, const std::string& formula) {
    const HString text = Code_Utf8ToHStr(formula);
    const std::size_t n = std::min(text.size(), std::size(r->formula) - 1);
    std::copy_n(text.begin(), n, r->formula);
    r->formula[n] = 0;
}

bool commaSetting() {
    return L20_GetIniInt("JWD Sheet", "Comma", 1, "JWDW.INI") != 0;
}

// What a calculation action writes: the function and its default format.
struct CalcKind {
    // The id the action is installed under, and the key by which kindOf finds the row again when
    // the action runs.
    int action;
    const char* function;
    const char* format;
    int axis;  // 0 a column (ABOVE/BELOW), 1 a row (LEFT/RIGHT), 2 the block's range
};
// The row of kActTableCalc has no function name, so its default formula is just "=", a range if
// there is one, and the format; the user completes it in the dialog.
constexpr CalcKind kKinds[] = {
    {427, "SUM", "%g", 0},        {428, "SUM", "%g", 1},     {429, "AVG", "%.2f", 0},
    {430, "AVG", "%.2f", 1},      {473, "PRODUCT", "%g", 1}, {474, "PRODUCT", "%g", 0},
    {475, "SUM", "%g", 2},        {476, "AVG", "%.2f", 2},   {477, "PRODUCT", "%g", 2},
    {kActTableCalc, "", "%g", 2},
};

// Null for an id without a row, which actBlockCalc answers with result 0.
const CalcKind* kindOf(int action) {
    for (const CalcKind& k : kKinds)
        if (k.action == action) return &k;
    return nullptr;
}

// --- The cells of a block ----------------------------------------------------------

// What the cells of a line hold: 1 all empty or text, 3 all numbers or
// formulas, 2 mixed.
int lineState(const std::vector<const TableCell*>& cells) {
    // Each code other than number or formula counts as text, empty cells included. An empty list
    // leaves both flags false and gives 1.
    bool numbers = false, texts = false;
    for (const TableCell* c : cells) {
        double value = 0;
        std::string format;
        const int code = Calc_CellValueOf(*c, &value, &format);
        (code == kCalcNumber || code == kCalcFormula ? numbers : texts) = true;
    }
    if (numbers && texts) return 2;
    return numbers ? 3 : 1;
}

const TableCell* cellAt(const BoxTail& box, int col, int row) {
    return Tbl_CellByIndex(box, col, row);
}

}  // namespace

// Works in two passes: the first finds the shape and bounds of the selection, the second looks at
// its last row and column to decide where the result goes and where the data ends. The order of
// the selection matters, since its first two cells set the direction. On false the range holds no
// usable answer.
bool Calc_GetSelectedRange(const BoxTail& box, const std::vector<std::int32_t>& selection,
                           CalcRange* range) {
    *range = CalcRange{};
    if (selection.empty()) return false;
    const TableCell& first = box.cells[static_cast<std::size_t>(selection.front())];
    range->firstCol = range->lastCol = first.col;
    range->firstRow = range->lastRow = first.row;
    range->shape = CalcShape::kColumn;
    for (std::size_t k = 1; k < selection.size(); ++k) {
        const TableCell& c = box.cells[static_cast<std::size_t>(selection[k])];
        const bool sameCol = c.col == first.col, sameRow = c.row == first.row;
        // The second cell sets the direction and must share a column or row with the first. A
        // later cell off that line makes a block, and a block stays one. Cells (1,1), (2,1), (1,2)
        // as column and row start as a row and become a block at the third. A single cell stays a
        // column.
        if (k == 1) {
            if (!sameCol && !sameRow) return false;
            range->shape = sameCol ? CalcShape::kColumn : CalcShape::kRow;
        } else if ((range->shape == CalcShape::kColumn && !sameCol) ||
                   (range->shape == CalcShape::kRow && !sameRow)) {
            range->shape = CalcShape::kBlock;
        }
        range->firstCol = std::min<int>(range->firstCol, c.col);
        range->firstRow = std::min<int>(range->firstRow, c.row);
        range->lastCol = std::max<int>(range->lastCol, c.col);
        range->lastRow = std::max<int>(range->lastRow, c.row);
    }
    // These depend on the final bounds, so they need a pass of their own. In a one-column
    // selection lastCol holds all selected cells, but the column case looks at rowState alone,
    // which is then the state of the bottom cell.
    std::vector<const TableCell*> lastRow, lastCol;
    for (std::int32_t i : selection) {
        const TableCell& c = box.cells[static_cast<std::size_t>(i)];
        if (c.row == range->lastRow) lastRow.push_back(&c);
        if (c.col == range->lastCol) lastCol.push_back(&c);
    }
    const int rowState = lineState(lastRow), colState = lineState(lastCol);
    const int maxCol = Tbl_MaxIndex(0, box), maxRow = Tbl_MaxIndex(1, box);
    // The result goes into an empty line at the block's end; a line of
    // numbers there gets one more line when the table has it.
    range->resultRow = range->lastRow;
    range->resultCol = range->lastCol;
    switch (range->shape) {
        case CalcShape::kColumn:
            // Rows 1 to 4 with row 4 empty: the result goes to row 4, data ends at 3. With a
            // number in row 4 and a row 5 in the table: result in 5, data to 4. With no row 5 the
            // result row stays 4 and data ends at 3; writeIntoCell then keeps the number found
            // there.
            if (rowState != 1 && range->lastRow < maxRow) range->resultRow = range->lastRow + 1;
            range->dataLastRow = range->resultRow == range->lastRow && rowState == 1
                                     ? range->lastRow - 1
                                     : std::min(range->lastRow, range->resultRow - 1);
            range->dataLastCol = range->lastCol;
            break;
        case CalcShape::kRow:
            // The column case turned on its side: the state of the rightmost cell decides whether
            // the result stays in the last column or moves one to the right.
            if (colState != 1 && range->lastCol < maxCol) range->resultCol = range->lastCol + 1;
            range->dataLastCol = range->resultCol == range->lastCol && colState == 1
                                     ? range->lastCol - 1
                                     : std::min(range->lastCol, range->resultCol - 1);
            range->dataLastRow = range->lastRow;
            break;
        case CalcShape::kBlock:
            // Rows and columns are settled separately, so a block can grow downwards, to the
            // right, both or neither. A mixed line counts as occupied, like one of numbers. Where
            // a side does not grow, its last line is the result line and is left out of the data.
            if (rowState != 1 && range->lastRow < maxRow) range->resultRow = range->lastRow + 1;
            if (colState != 1 && range->lastCol < maxCol) range->resultCol = range->lastCol + 1;
            range->dataLastRow =
                range->resultRow > range->lastRow ? range->lastRow : range->lastRow - 1;
            range->dataLastCol =
                range->resultCol > range->lastCol ? range->lastCol : range->lastCol - 1;
            break;
    }
    return true;
}

// The range ends at the last data line, not at the end of the selection, which keeps the result
// line out of its own formula. The two calculated modes pass -1 for the column or the row, so one
// text form serves each cell of a result line.
std::string Calc_RangeText(const CalcRange& r, CalcRangeMode mode) {
    const bool anyCol = mode == CalcRangeMode::kCalculatedColumn;
    const bool anyRow = mode == CalcRangeMode::kCalculatedRow;
    const std::string from = Calc_CellName(anyCol ? -1 : r.firstCol, anyRow ? -1 : r.firstRow);
    const std::string to = Calc_CellName(anyCol ? -1 : r.dataLastCol, anyRow ? -1 : r.dataLastRow);
    return "(" + from + ":" + to + ")";
}

std::string Calc_WithRange(const std::string& formula, const std::string& rangeText) {
    const std::size_t open = formula.find('(');
    const std::size_t formatAt = formula.find("??");
    if (open == std::string::npos || formatAt == std::string::npos || open > formatAt)
        return formula;
    return formula.substr(0, open) + rangeText + formula.substr(formatAt);
}

std::vector<CalcTarget> Calc_ResultCells(const CalcRange& r) {
    std::vector<CalcTarget> out;
    const auto add = [&](int col, int row, CalcRangeMode mode) { out.push_back({col, row, mode}); };
    switch (r.shape) {
        case CalcShape::kColumn:
            add(r.firstCol, r.resultRow, CalcRangeMode::kFull);
            break;
        case CalcShape::kRow:
            add(r.resultCol, r.firstRow, CalcRangeMode::kFull);
            break;
        case CalcShape::kBlock:
            // One result below each data column, one beside each data row, then the corner over
            // the whole range. Two data columns and three data rows give 2 + 3 + 1 = 6 targets.
            for (int col = r.firstCol; col <= r.dataLastCol; ++col)
                add(col, r.resultRow, CalcRangeMode::kCalculatedColumn);
            for (int row = r.firstRow; row <= r.dataLastRow; ++row)
                add(r.resultCol, row, CalcRangeMode::kCalculatedRow);
            add(r.resultCol, r.resultRow, CalcRangeMode::kFull);
            break;
    }
    return out;
}

// --- Formula fields in cells ---------------------------------------------------------

int Calc_FormulaFieldIn(Paragraph* head, Paragraph** para, std::int32_t* index) {
    // Finds the first formula field in a paragraph list. The walk ends at a null link or on coming
    // back to the head, so both open and ring lists work. The outputs are written just on success.
    if (!head) return 0;
    Paragraph* p = head;
    do {
        if (p->ctrlBits & Ctrl_Bit(kCtrlField)) {
            const HChar* text = Para_Text(p);
            // Steps over a control as a whole unit, so that its inner characters are not taken for
            // text or for another field mark. The minimum step of 1 keeps the loop moving. The
            // paragraph's last character is not examined.
            for (std::int32_t i = 0; i < p->length - 1;
                 i += Ctrl_IsControl(text[i]) ? std::max(1, Ctrl_UnitLength(text[i])) : 1) {
                if (text[i] != kCtrlField || !Field_IsBegin(text + i)) continue;
                const FieldObj* f = Field_Object(text + i);
                if (!f || f->kind != kFieldFormula) continue;
                *para = p;
                *index = i;
                return 1;
            }
        }
        p = p->next;
    } while (p && p != head);
    return 0;
}

// Index must be that of the begin mark. The search for the end starts behind that mark, and a pair
// ending in another paragraph is refused, since the removal works within one paragraph.
int Calc_RemoveFormulaField(Paragraph* para, std::int32_t index) {
    TextPos end;
    if (!Field_FindPairEnd(para, index + kUnitLen, &end, -1) || end.para != para) return 0;
    // A caret within the field goes to where the field began; one further on moves back by the
    // removed length. With a field of 15 characters at 10, a caret at 30 goes to 15, one at 12 to
    // 10, and one at 10 or before stays.
    const bool caretInside = g_caret && g_caret->para == para && g_caret->index > index &&
                             g_caret->index <= end.index + kUnitLen;
    const std::int32_t removed = end.index + kUnitLen - index;
    if (!Para_FreeAndRemove(para, index, end.index + kUnitLen, 0)) return 0;
    if (g_caret && g_caret->para == para) {
        if (caretInside)
            g_caret->index = index;
        else if (g_caret->index > index)
            g_caret->index -= removed;
    }
    Edit_SetModified();
    return 1;
}

namespace {

// A formula field inserted at the caret, its result left to the next
// recalculation.
int insertFormula(const std::string& formula) {
    // The result part is empty, so the caller has to run Calc_RecalcFormulas afterwards, as
    // actBlockCalc does.
    const FieldObj f = Field_Make(kFieldFormula, 0, {}, {}, Code_Utf8ToHStr(formula), {}, 0);
    return Field_InsertPair(f, {}, 0);
}

Paragraph* lastParagraph(Paragraph* head) {
    Paragraph* p = head;
    while (p->next && p->next != head) p = p->next;
    return p;
}

// Writes the formula into one cell: an empty or text cell gets it at its
// end, a formula cell has its old field replaced; a number is left alone.
// 1 written, 0 failed, -1 a number was kept.
int writeIntoCell(std::int32_t cellIndex, const std::string& formula) {
    // Moves the caret into the cell and leaves it there, because the insertion works at the caret.
    // The caller has to go back to its own cell.
    Cell_Enter(cellIndex);
    TableCell* cell = Tbl_CurCell();
    if (!cell || !cell->text) return 0;
    double value = 0;
    std::string format;
    const int code = Calc_CellValueOf(*cell, &value, &format);
    if (code == kCalcNumber) return -1;
    Paragraph* para = nullptr;
    std::int32_t at = 0;
    // The old field is removed first and the caret set to its place, so the new formula stands
    // where the old one did and text around it stays.
    if (code == kCalcFormula && Calc_FormulaFieldIn(cell->text, &para, &at)) {
        if (!Calc_RemoveFormulaField(para, at)) return 0;
        Caret_DoSetPos(para, at);
    } else {
        Paragraph* last = lastParagraph(cell->text);
        // Before the paragraph's last character, so that the field lands inside the paragraph.
        Caret_DoSetPos(last, last->length - 1);
    }
    return insertFormula(formula);
}

std::string defaultFormula(const CalcKind& kind, const FloatObj* box) {
    const TableCell* cell = Tbl_CurCell();
    std::string text;
    if (kind.axis == 0 || kind.axis == 1) {
        const int index = cell ? (kind.axis == 0 ? cell->row : cell->col) : 0;
        const char* direction =
            kind.axis == 0 ? (index <= 1 ? "BELOW" : "ABOVE") : (index <= 1 ? "RIGHT" : "LEFT");
        text = std::string("=") + kind.function + "(" + direction + ")??" + kind.format;
    } else {
        std::string range;
        CalcRange r;
        // Outside cell block mode, or when the selection has no line shape, the range stays empty
        // and the function name is followed directly by the format.
        if (Tbl_InCellBlockMode() && box &&
            Calc_GetSelectedRange(box->box, Tbl_SelectionIndexes(), &r))
            range = Calc_RangeText(r, CalcRangeMode::kFull);
        text = std::string("=") + kind.function + range + "??" + kind.format;
    }
    if (commaSetting()) text += ",";
    return text;
}

// Writes the formula into the block's result cells; answers 1, or 0 when
// the block has no line shape.
int writeBlockFormulas(FloatObj* box, const std::string& formula, bool* numbersKept) {
    CalcRange r;
    const std::vector<std::int32_t> selection = Tbl_SelectionIndexes();
    if (!Calc_GetSelectedRange(box->box, selection, &r)) return 0;
    // Remembered because each writeIntoCell enters another cell; Cell_Enter at the end brings the
    // caret back.
    const std::int32_t back = Tbl_CurIndex();
    const bool withComma = formula.find(',', formula.find("??")) != std::string::npos;
    for (const CalcTarget& t : Calc_ResultCells(r)) {
        const TableCell* cell = cellAt(box->box, t.col, t.row);
        if (!cell) continue;
        std::string text = formula;
        // A column or row has a single result cell and takes the formula as it was given. In a
        // block each target needs its own range, so the one in the formula is replaced.
        if (r.shape == CalcShape::kBlock) {
            text = Calc_WithRange(formula, Calc_RangeText(r, t.mode));
            if (withComma && text.back() != ',') text += ",";
        }
        if (writeIntoCell(Tbl_IndexOf(cell), text) < 0) *numbersKept = true;
    }
    Cell_Enter(back);
    return 1;
}

// Runs the phases whose flags are set, in the order defaults, dialog, perform, with the formula
// handed on in the record. Results are 0 for failure, 1 for done and 2 for a dialog left without a
// formula.
void actBlockCalc() {
    auto* rec = static_cast<CalcRecord*>(Cmd_GetParam());
    const CalcKind* kind = kindOf(Cmd_GetId());
    FloatObj* box = Tbl_EditedTable();
    if (!rec || !kind || !box) {
        Cmd_SetResult(0);
        return;
    }
    const int flags = Cmd_GetFlags();
    const bool block = Tbl_InCellBlockMode();
    Paragraph* fieldPara = nullptr;
    std::int32_t fieldAt = 0;
    // The formula dialog edits the formula of the cell the caret is in,
    // wherever the caret stands in it.
    const bool onFormula = !block && kind->action == kActTableCalc &&
                           (Calc_CaretInFormula(&fieldPara, &fieldAt) ||
                            (Tbl_CurCell() &&
                             Calc_FormulaFieldIn(Tbl_CurCell()->text, &fieldPara, &fieldAt)));
    if (flags & kPhaseDefaults) {
        std::memset(rec, 0, sizeof *rec);
        if (onFormula)
            setRecordFormula(
                rec, Code_HStrToUtf8(Field_Object(Para_Text(fieldPara) + fieldAt)->subText));
        else
            setRecordFormula(rec, defaultFormula(*kind, box));
    }
    if (flags & kPhaseDialog) {
        // The other actions have no dialog and go on with the formula already in the record.
        if (kind->action == kActTableCalc) {
            HString formula = recordFormula(*rec);
            const int answer = g_tableDialogs->calculation(&formula);
            if (answer == 0 || formula.empty()) {
                Cmd_SetResult(2);
                return;
            }
            setRecordFormula(rec, Code_HStrToUtf8(formula));
        }
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    // Read from the record again rather than carried over, so a call with the perform flag alone
    // works from the formula its caller put there.
    const std::string formula = Code_HStrToUtf8(recordFormula(*rec));
    if (formula.empty()) {
        Cmd_SetResult(0);
        return;
    }
    bool numbersKept = false;
    int done = 0;
    if (onFormula) {
        // The formula at the caret is edited in place.
        FieldObj* f = Field_Object(Para_Text(fieldPara) + fieldAt);
        // Changes the formula text and leaves the field's marks and its result in place; the
        // recalculation below brings the result up to date.
        f->subText = Code_Utf8ToHStr(formula);
        Edit_SetModified();
        done = 1;
    } else if (block) {
        done = writeBlockFormulas(box, formula, &numbersKept);
    } else {
        // Takes out the cell's first formula field, if any, so that the new one replaces it. A 0
        // here is ordinary and means there was none to remove.
        Calc_ClearCellFormula();
        done = insertFormula(formula);
    }
    if (done) {
        // Must follow the writing, as new fields carry no result yet, and come before the redraw,
        // which shows the results.
        Calc_RecalcFormulas(0);
        Tbl_RequestRedraw();
    }
    // Told once after all cells are done, however many numbers were kept. Just the block path sets
    // this flag.
    if (numbersKept) g_tableDialogs->numbersKept();
    Cmd_SetResult(done);
}

void actRecalc() {
    if (Cmd_GetFlags() & kPhasePerform) {
        Calc_RecalcFormulas(kCalcScopeUser);
        // The recalculated cells feed the table's charts.
        Chart_UpdateFromTable();
    }
    Cmd_SetResult(1);
}

}  // namespace

// True when the caret stands directly at the begin mark; a caret further inside the field gives 0,
// which is why actBlockCalc also searches the whole cell. Either output may be null.
int Calc_CaretInFormula(Paragraph** para, std::int32_t* index) {
    if (!g_curDoc || !g_caret || !g_caret->para) return 0;
    const HChar* text = Para_Text(g_caret->para);
    const std::int32_t at = g_caret->index;
    // The length test comes first, so the text is not read beyond the paragraph.
    if (at >= g_caret->para->length || text[at] != kCtrlField || !Field_IsBegin(text + at))
        return 0;
    const FieldObj* f = Field_Object(text + at);
    if (!f || f->kind != kFieldFormula) return 0;
    if (para) *para = g_caret->para;
    if (index) *index = at;
    return 1;
}

int Calc_ClearCellFormula() {
    TableCell* cell = Tbl_CurCell();
    if (!cell || !cell->text) return 0;
    Paragraph* para = nullptr;
    std::int32_t at = 0;
    if (!Calc_FormulaFieldIn(cell->text, &para, &at)) return 0;
    return Calc_RemoveFormulaField(para, at);
}

void Calc_InstallActions() {
    // One handler serves all rows and tells them apart by the action id, so a new row in kKinds is
    // installed without further code.
    for (const CalcKind& k : kKinds) Cmd_InstallHandler(k.action, &actBlockCalc);
    Cmd_InstallHandler(kActTableRecalc, &actRecalc);
    Calc_InstallFormulaFields();
}
