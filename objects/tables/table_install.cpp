// Where the rest of the program reaches the table code: the model's link to
// the objects, the hooks of layout, of the editing code and of the command
// system, the inner-text view for the edited cell, and the table actions.
#include "objects/tables/table_install.h"

#include "commands/edit_actions.h"
#include "commands/seams.h"
#include "commands/table_link.h"
#include "layout/edit/edit_seams.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_paint.h"
#include "layout/text/paint_colors.h"
#include "layout/text/paint_seams.h"
#include "layout/text/text_seams.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/model_link.h"
#include "objects/tables/cell_clipboard.h"
#include "objects/tables/table_actions.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_paint.h"

namespace {

// The table being edited is the current table while its cell is the
// current text.
FloatObj* editedTable() {
    if (!g_curDoc || g_edit->textKind != kTextCell) return nullptr;
    FloatObj* box = CtrlData_Obj(g_curObj->obj);
    if (box && Tbl_Box() != box) Tbl_SetCurrent(box);
    return box;
}

// The rows follow the text; a table that changed its size moves the text
// around it.
void flushEditedLayout() {
    FloatObj* box = editedTable();
    if (!box) return;
    const std::int32_t w = box->geom.innerWidth, h = box->geom.innerHeight;
    Tbl_FlushLayout();
    Tbl_Compact();
    if (box->geom.innerWidth != w || box->geom.innerHeight != h) Tbl_RelayoutOuterText();
}

class EditedCellView final : public InnerTextView {
  public:
    bool textOrigin(std::int32_t* x, std::int32_t* y) override {
        return editedTable() && Tbl_CellTextOrigin(x, y);
    }
    // The rows follow their texts before anything of the table is shown.
    bool redrawEnclosing() override {
        if (!editedTable()) return false;
        flushEditedLayout();
        return Tbl_RedrawEnclosing();
    }
    int paintChanges(bool interruptible) override {
        return editedTable() ? Tbl_PaintEditedTable(interruptible) : 0;
    }
};
EditedCellView g_cellView;

class TablesForCaret final : public CaretTables {
  public:
    int enterAtCaret(int caretKey) override { return Tbl_EnterAtCaret(0, caretKey); }
};
TablesForCaret g_tablesForCaret;

void drawObject(FloatObj* obj, DcPoint at) {
    if (!obj || obj->code != kCtrlBox || obj->box.kind == kBoxEquation) return;
    Tbl_Draw(obj, at.x + g_paintPage.x0, at.y + g_paintPage.bodyY, CellPaint::kAll, false);
}

int pasteCells(const PasteParams& rec) {
    if (!editedTable()) return 0;
    const bool overlay = rec.cellPaste[0] == 1;
    if (!Tbl_CheckPasteFits(overlay, rec.cellPaste[1])) return 0;
    return Tbl_InsertCellClipboard(overlay, rec.cellPaste[1]);
}

int askBlockDirection(PasteParams* rec) {
    BlockDirRecord dir{0, rec->cellPaste[0], rec->cellPaste[1]};
    const int answer = g_tableDialogs->blockDirection(&dir);
    if (answer == 0) return 0;
    if (answer > 0) {
        rec->cellPaste[0] = dir.mode;
        rec->cellPaste[1] = dir.side;
    }
    return 1;
}

}  // namespace

void Tbl_Install() {
    g_innerTextView.install(&g_cellView);
    g_caretTables.install(&g_tablesForCaret);
    Obj_InstallModelLink();
    TextLayoutHooks text;
    text.updateCellHeight = [] {
        if (!editedTable()) return;
        if (TableCell* cell = Tbl_CurCell()) Cell_UpdateHeight(cell);
    };
    text.cellFitsText = [](const TableCell& cell) { return (cell.cellFlags & kCellNoWrap) != 0; };
    Layout_InstallTextHooks(std::move(text));
    PaintHooks paint;
    paint.drawObject = &drawObject;
    Paint_InstallHooks(std::move(paint));
    Edit_SetHook(&EditHooks::cellNeighbourMove, [](int key) {
        if (editedTable()) Cell_MoveCaretToNeighbour(key);
    });
    Edit_SetHook(&EditHooks::tableFlushLayout, &flushEditedLayout);
    Cmd_SetHook(&CommandHooks::tblFlushLayout, &flushEditedLayout);
    Cmd_SetHook(&CommandHooks::tblRestricted, [](int which) {
        FloatObj* box = editedTable();
        return which == 1 && box ? int{box->box.lock} : 0;
    });
    Cmd_SetHook(&CommandHooks::tblCellClipboardHasCells, &Tbl_CellClipboardHasCells);
    Cmd_SetHook(&CommandHooks::tblCellBlockOperation, [](int op) {
        if (!editedTable()) return 0;
        return Tbl_CellBlockOperation(op, true);
    });
    Cmd_SetHook(&CommandHooks::tblPasteCells, &pasteCells);
    Cmd_SetHook(&CommandHooks::dlgTableBlockDir, &askBlockDirection);
    Tbl_InstallActions();
}
