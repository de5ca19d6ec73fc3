// Where the rest of the program reaches the table code: the model's link to
// the objects, the wires of layout and of the command system, the
// inner-text view for the edited cell, and the table actions.
#include "objects/tables/table_install.h"

#include <algorithm>

#include "commands/edit_actions.h"
#include "commands/objects_link.h"
#include "commands/table_link.h"
#include "layout/edit/block.h"
#include "layout/edit/hit_test.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/objects_link.h"
#include "layout/text/paint_colors.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/drawing_text_edit.h"
#include "objects/equations/eqn_box.h"
#include "objects/layout_link.h"
#include "objects/model_link.h"
#include "objects/tables/block_calc.h"
#include "objects/tables/cell_clipboard.h"
#include "objects/tables/hypertext_box.h"
#include "objects/tables/table_actions.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_paint.h"

namespace {

FloatObj* editedTable() {
    return Tbl_EditedTable();
}

void flushEditedLayout() {
    Tbl_FlushEditedLayout();
}

// The edited inner text placed in the document: a table's cell or a
// drawing's text.
class EditedCellView final : public InnerTextView {
  public:
    // The drawing case comes first because editedTable() answers null for every text kind but
    // kTextCell. The order inside the && matters too: editedTable() makes the edited table current
    // before Tbl_CellTextOrigin, which takes no table argument, is called.
    bool textOrigin(std::int32_t* x, std::int32_t* y) override {
        if (g_curDoc && g_edit->textKind == kTextDrawing) return DrawText_Origin(x, y);
        return editedTable() && Tbl_CellTextOrigin(x, y);
    }
    // There is no drawing branch here. While a drawing's text is edited, editedTable() is null, so
    // the answer is false and the four outputs are left as the caller set them.
    bool cellRect(std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* h) override {
        return editedTable() && Tbl_EditedCellRect(x, y, w, h);
    }
    // The rows follow their texts before anything of the table is shown.
    bool redrawEnclosing() override {
        if (g_curDoc && g_edit->textKind == kTextDrawing) return DrawText_RedrawEnclosing();
        if (!editedTable()) return false;
        // Must run before the redraw, since it can change row heights and even lay out the
        // enclosing text again.
        flushEditedLayout();
        return Tbl_RedrawEnclosing();
    }
    int paintChanges(bool interruptible) override {
        if (g_curDoc && g_edit->textKind == kTextDrawing)
            return DrawText_PaintChanges(interruptible);
        return editedTable() ? Tbl_PaintEditedTable(interruptible) : 0;
    }
};
EditedCellView g_cellView;

class TablesForCaret final : public CaretTables {
  public:
    int enterAtCaret(int caretKey, std::int32_t columnX) override {
        return Tbl_EnterAtCaret(cellsX(columnX), caretKey);
    }

  private:
    // A column x as an x from the left of the cells of the table at the
    // caret.
    static std::int32_t cellsX(std::int32_t columnX) {
        const HChar* unit = Para_Text(g_caret->para) + g_caret->index;
        // Ctrl_Obj is asked only when the unit at the caret is a box control; anything else gives
        // x 0.
        const FloatObj* box = *unit == kCtrlBox ? Ctrl_Obj(unit) : nullptr;
        if (!box) return 0;
        std::int32_t ox = 0, oy = 0;
        Hit_CellOrigin(box, &ox, &oy);
        const std::int32_t at = Layout_LineXOfIndex(g_caret->para, g_caret->line, g_caret->index);
        // Takes off the control's place in its line and the offset of the cells inside the box.
        // With columnX 500, the control at 120 and the cells 30 further in, the result is 350. A
        // caret left of the cells would come out negative and is held at 0.
        return std::max(columnX - at - ox, 0);
    }
};
TablesForCaret g_tablesForCaret;

// What the command system asks of the objects: for now, of the tables.
class ObjectsForCommands final : public CommandObjects {
  public:
    int tableRestriction(int which) override {
        // Only restriction 1 is answered, with the lock value of the edited table; other numbers,
        // and a caret outside any cell, give 0. The lookup runs in either case and may switch the
        // current table.
        FloatObj* box = editedTable();
        return which == 1 && box ? int{box->box.lock} : 0;
    }
    bool cellClipboardHasCells() override { return Tbl_CellClipboardHasCells() != 0; }
    int cellBlockOperation(int op) override {
        if (!editedTable()) return 0;
        return Tbl_CellBlockOperation(op, true);
    }
    void drawingTextChanged() override { DrawText_AfterAction(); }
    bool refusesAction(int action) override { return !DrawObj_IsCommandEnabled(action); }
    int pasteCells(const PasteParams& rec) override {
        if (!editedTable()) return 0;
        // A first value of 1 selects overlay, anything else insertion. The second value goes
        // unchanged to both the check and the paste, so they judge the same request, and a failed
        // check returns 0 before the paste is called.
        const bool overlay = rec.cellPaste[0] == 1;
        if (!Tbl_CheckPasteFits(overlay, rec.cellPaste[1])) return 0;
        return Tbl_InsertCellClipboard(overlay, rec.cellPaste[1]);
    }
};
ObjectsForCommands g_objectsForCommands;

}  // namespace

// Not a plain lookup: when another table is current, it switches to the edited one, and callers
// rely on that before using functions that take no box. A null object is returned without touching
// the current table.
FloatObj* Tbl_EditedTable() {
    if (!g_curDoc || g_edit->textKind != kTextCell) return nullptr;
    FloatObj* box = CtrlData_Obj(g_curObj->obj);
    if (box && Tbl_Box() != box) Tbl_SetCurrent(box);
    return box;
}

void Tbl_FlushEditedLayout() {
    FloatObj* box = Tbl_EditedTable();
    if (!box) return;
    // The size is noted first because Tbl_FlushLayout reports nothing back. If a row grows and
    // innerHeight goes from 900 to 1100, the outer text is laid out again; if the size is the same
    // after flushing and compacting, that step is skipped.
    const std::int32_t w = box->geom.innerWidth, h = box->geom.innerHeight;
    Tbl_FlushLayout();
    Tbl_Compact();
    if (box->geom.innerWidth != w || box->geom.innerHeight != h) Tbl_RelayoutOuterText();
}

// The views and command objects handed over here are file-level objects, so the installed pointers
// stay valid while the program runs.
void Tbl_Install() {
    g_innerTextView.install(&g_cellView);
    g_caretTables.install(&g_tablesForCaret);
    Obj_InstallModelLink();
    Obj_InstallLayoutLink();
    g_commandObjects.install(&g_objectsForCommands);
    Tbl_InstallActions();
    Box_InstallActions();
    HyperText_InstallActions();
    Eqn_InstallActions();
    Calc_InstallActions();
}

void Tbl_Uninstall() {
    g_innerTextView.install(nullptr);
    g_caretTables.install(nullptr);
    g_layoutObjects.install(nullptr);
    g_commandObjects.install(nullptr);
}
