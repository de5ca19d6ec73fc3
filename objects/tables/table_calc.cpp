// Cell addresses and values of a table for its formulas, and the
// recalculation of its formula fields.
#include "objects/tables/table_calc.h"

#include <algorithm>

#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "layout/text/view_state.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/ctrl_handle.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/paragraph.h"
#include "model/walker.h"
#include "objects/tables/formulas.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_layout.h"
#include "platform/charcode/convert.h"

namespace {

// Answers null for ordinary text, other controls, a field's other units and fields of other kinds.
// The code is tested first, so the field calls see only field units.
const FieldObj* formulaFieldAt(const HChar* unit) {
    if (*unit != kCtrlField || !Field_IsBegin(unit)) return nullptr;
    const FieldObj* f = Field_Object(unit);
    return f && f->kind == kFieldFormula ? f : nullptr;
}

// The cell's first paragraph with its control codes stepped over; the
// first formula field met there is reported with its text.
HString plainFirstParagraph(const TableCell& cell, const FieldObj** formula = nullptr) {
    // The text a field shows lies after its begin unit as ordinary characters, so a formula's last
    // result is part of what is returned.
    HString out;
    if (formula) *formula = nullptr;
    if (cell.text == nullptr) return out;
    const HChar* text = Para_Text(cell.text);
    for (std::int32_t i = 0; i < cell.text->length;) {
        const HChar u = text[i];
        if (Ctrl_IsControl(u)) {
            // Only the first formula field is kept; later ones in the paragraph are stepped over
            // like other controls.
            if (formula && !*formula) *formula = formulaFieldAt(text + i);
            // The step is at least 1, so a control of length 0 cannot hold the loop in place.
            i += std::max(1, Ctrl_UnitLength(u));
            continue;
        }
        out.push_back(u);
        ++i;
    }
    return out;
}

// The formula field text as the evaluator reads it (formulas are Ascii).
std::string fieldFormula(HStringView text) {
    return Code_HStrToUtf8(text);
}

}  // namespace

int Tbl_MaxIndex(int axis, const BoxTail& box) {
    // Stays -1 when no cell is in use, which makes every index lie outside the table. With cells
    // in columns 0, 1 and 3 the answer for axis 0 is 3.
    int most = -1;
    for (const TableCell& c : box.cells)
        if (c.inUse) most = std::max<int>(most, axis == 0 ? c.col : c.row);
    return most;
}

const TableCell* Tbl_CellByIndex(const BoxTail& box, int col, int row) {
    // Only a cell whose own column and row match is found. A position within the table's bounds
    // may have none, and the answer is then null.
    for (const TableCell& c : box.cells)
        if (c.inUse && c.col == col && c.row == row) return &c;
    return nullptr;
}

// Takes the first paragraph that has any text, not the whole cell. The buffer is ended at once, so
// it is a valid empty string when the answer is 0.
int Calc_GetCellText(const TableCell& cell, char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    buffer[0] = '\0';
    const Paragraph* p = cell.text;
    if (p == nullptr) return 0;
    do {
        HString plain;
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length;) {
            const HChar u = text[i];
            if (Ctrl_IsControl(u)) {
                i += std::max(1, Ctrl_UnitLength(u));
                continue;
            }
            // Leading spaces are dropped and later ones kept: "  12 3" becomes "12 3". A paragraph
            // of spaces alone stays empty, and the search goes on to the next.
            if (!(plain.empty() && u == ' ')) plain.push_back(u);
            ++i;
        }
        if (!plain.empty()) {
            // The cut is made in character units before conversion; the capacity separately bounds
            // the converted text.
            Calc_To8Bit(HStringView(plain).substr(0, kCalcCellTextUnits), buffer, capacity);
            return 1;
        }
        // The paragraphs form a ring, so the walk ends on coming back to the first one, or at a
        // null link.
        p = p->next;
    } while (p != nullptr && p != cell.text);
    return 0;
}

int Calc_CellValueOf(const TableCell& cell, double* value, std::string* format) {
    *value = 0;
    // The format is filled only for a formula cell, so it is emptied first to keep a caller's
    // earlier one from lingering.
    format->clear();
    const FieldObj* formula = nullptr;
    const HString plain = plainFirstParagraph(cell, &formula);
    const int found = Calc_NumberInText(plain, value);
    if (!found) *value = 0;
    if (formula) {
        std::string expression;
        Calc_SplitFormat(fieldFormula(formula->subText), &expression, format);
        // A formula takes precedence over the number: the cell is reported as a formula even when
        // its shown text holds no number, and the value is then 0.
        return kCalcFormula;
    }
    return found ? kCalcNumber : kCalcNoNumber;
}

int Cell_RecalcFields(const BoxTail& box, TableCell* cell, int scope) {
    if (cell == nullptr || cell->text == nullptr) return 0;
    // These three locals build on each other: the scope points to the calculated cell, which
    // points to the cell source. Declared in this order, the scope is the first to go, and it is
    // in force during every refresh below.
    BoxCalcCells cells(box, cell);
    const CalcCell calculated{&cells, cell->col, cell->row};
    const CalcCellScope current(&calculated);
    int changed = 0;
    Paragraph* p = cell->text;
    do {
        // Paragraphs whose control bits show no field are passed over without reading their text.
        if (p->ctrlBits & Ctrl_Bit(kCtrlField)) {
            // Refreshing replaces the shown text after the begin unit, so the
            // text is read again at every step.
            for (std::int32_t i = 0; i < p->length - 1;) {
                const HChar* unit = Para_Text(p) + i;
                // The step is worked out before the refresh, because the refresh may replace the
                // text that `unit` points into. It covers the begin unit only, so the walk carries
                // on through the new text.
                const std::int32_t step =
                    Ctrl_IsControl(*unit) ? std::max(1, Ctrl_UnitLength(*unit)) : 1;
                if (formulaFieldAt(unit) &&
                    Field_RefreshCallback(kFieldEventFormulas | static_cast<std::uint32_t>(scope),
                                          p, i))
                    changed = 1;
                i += step;
            }
        }
        p = p->next;
    } while (p != nullptr && p != cell->text);
    // Tells whether anything changed, not how many fields did.
    return changed;
}

int BoxCalcCells::cellValue(int col, int row, double* value, std::string* format) {
    *value = 0;
    format->clear();
    // The bounds are tested before the search to tell two cases apart: column 3 of a table whose
    // last column is 2 is outside, while a gap within the bounds has no cell.
    if (col < 0 || row < 0 || col > Tbl_MaxIndex(0, box_) || row > Tbl_MaxIndex(1, box_))
        return kCalcOutside;
    const TableCell* cell = Tbl_CellByIndex(box_, col, row);
    if (cell == nullptr) return kCalcNoCell;
    // Compared by address, so the calculated cell must be one of this box's own cells. It is
    // reported as itself instead of giving its old shown value.
    if (cell == self_) return kCalcSelf;
    return Calc_CellValueOf(*cell, value, format);
}

// --- Recalculation -------------------------------------------------------------------

int Calc_RecalcTable(FloatObj* box, int scope) {
    if (box == nullptr || box->box.kind != kBoxTable) return 0;
    const bool edited = box == Tbl_EditedTable();
    // Tbl_LiveCells and Tbl_Ctx work on the current table, so the box has to be current for the
    // rest of the call.
    TblCurrentGuard guard(box);
    int changed = 0;
    for (TableCell* cell : Tbl_LiveCells()) {
        if (!Cell_RecalcFields(box->box, cell, scope)) continue;
        // Only cells whose fields changed are reflowed; the layout of the table as a whole waits
        // until all cells are done.
        Cell_ReflowText(cell);
        cell->flags |= kCellChanged;  // drawn again with the edited table
        ++changed;
    }
    if (!changed) return 0;
    Tbl_Ctx().layoutDirty = true;
    if (edited)
        Tbl_FlushEditedLayout();
    else
        Tbl_FlushLayout();
    return changed;
}

int Calc_RecalcFormulas(int scope) {
    if (!g_curDoc) return 0;
    int changed = 0;
    if (FloatObj* table = Tbl_EditedTable()) {
        changed = Calc_RecalcTable(table, scope);
        // Other cells than the edited one changed: the whole table is drawn.
        if (changed) Tbl_RequestRedraw();
    } else {
        int result = 0;
        Doc_WalkTextRange(
            [&](int code, HChar* unit, Paragraph* para, std::int32_t) {
                if (code != kCtrlBox) return kWalkContinue;
                FloatObj* box = CtrlData_Obj(Ctrl_HandleAt(unit));
                if (box && box->box.kind == kBoxTable && Calc_RecalcTable(box, scope)) {
                    ++changed;
                    // The table may have a new height, so the paragraph that holds it is marked
                    // and then reflowed.
                    LayoutText_MarkDirty(para, 0);
                    LayoutText_ReflowPara(para, 0);
                }
                // The walk also goes into the boxes, which is how tables inside cells are reached.
                return kWalkContinue | kWalkDescend;
            },
            &result, nullptr);
        // One full redraw after the walk serves all the tables changed.
        if (changed) View_DoInvalidate(kRedrawFull, nullptr, 0);
    }
    // The pending formula work counts as done even when no result changed.
    Edit_ClearPendingWork(kWorkFormulas);
    // The caret is set to its own place again, since new results may have shifted the layout
    // around it.
    if (changed && g_caret && g_caret->para)
        Caret_DoSetPos(g_caret->para, g_caret->index);
    return changed;
}

void Calc_InstallFormulaFields() {
    // The evaluator works in UTF-8 and fields hold HChar text, so the formula is converted on the
    // way in and the result on the way out.
    Field_SetFormulaCallback([](HStringView formula, HString* out) {
        std::string result;
        Calc_FormulaResult(fieldFormula(formula), &result);
        *out = Code_Utf8ToHStr(result);
        return 1;
    });
}

// Must be built before the table is edited. Cells not in use are recorded too, so that entry i
// here always stands for entry i of the cell array.
FormulaAddresses::FormulaAddresses(const FloatObj* box) {
    if (!box) return;
    for (const TableCell& c : box->box.cells) before_.push_back({c.inUse != 0, c.col, c.row});
}

void FormulaAddresses::moveReferences(FloatObj* box) const {
    if (!box) return;
    std::vector<TableCell>& cells = box->box.cells;
    // Each old column (row) goes where the first of its cells went.
    std::vector<int> columns(256, -1), rows(256, -1);
    const std::size_t n = std::min(before_.size(), cells.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Old and new addresses are paired by place in the array, so the edit must leave surviving
        // cells at their places. A cell unused before or after says nothing about where its column
        // went.
        if (!before_[i].live || !cells[i].inUse) continue;
        int& col = columns[static_cast<std::size_t>(before_[i].col)];
        int& row = rows[static_cast<std::size_t>(before_[i].row)];
        // The smallest new index wins. When a column is inserted before column 1, cells of old
        // column 1 now say 2 and those of column 2 say 3, so references to them move along by one.
        if (col < 0 || cells[i].col < col) col = cells[i].col;
        if (row < 0 || cells[i].row < row) row = cells[i].row;
    }
    bool moved = false;
    for (int k = 0; k < 256; ++k) {
        int& col = columns[static_cast<std::size_t>(k)];
        int& row = rows[static_cast<std::size_t>(k)];
        // A column no surviving cell speaks for maps to itself, so references to it keep their
        // address.
        if (col < 0) col = k;
        if (row < 0) row = k;
        moved = moved || col != k || row != k;
    }
    // When all addresses map to themselves, no formula text is rewritten.
    if (!moved) return;
    for (TableCell& c : cells) {
        if (!c.inUse || !c.text) continue;
        Paragraph* p = c.text;
        do {
            HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length;
                 i += Ctrl_IsControl(text[i]) ? std::max(1, Ctrl_UnitLength(text[i])) : 1) {
                if (!formulaFieldAt(text + i)) continue;
                // The new formula goes into the field object, not the paragraph, so `text` and the
                // length stay valid during the loop. The shown result is not recalculated here.
                FieldObj* f = Field_Object(text + i);
                f->subText =
                    Code_Utf8ToHStr(Calc_RemapReferences(Code_HStrToUtf8(f->subText), columns, rows));
            }
            p = p->next;
        } while (p != c.text);
    }
}
