/*
 * Answers layout's calls about objects by passing them to the table, drawing, equation and OLE
 * modules. One stateless object carries the overrides, and Obj_InstallLayoutLink hands its address
 * to g_layoutObjects, through which layout then reaches those modules. Several table calls work on
 * the edited table, which the table module keeps, and do nothing when there is none. A caller
 * therefore enters a cell with enterCellAt or enterCell before it extends a block, resizes cells
 * or draws with the pen.
 */
#include "objects/layout_link.h"

#include "layout/text/line_paint.h"
#include "layout/text/objects_link.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_text_edit.h"
#include "objects/drawing/grid_paint.h"
#include "objects/equations/eqn_box.h"
#include "objects/equations/equations.h"
#include "objects/ole/charts.h"
#include "objects/ole/ole_object.h"
#include "objects/tables/formula_eval.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_paint.h"
#include "objects/tables/table_pen.h"

namespace {

class ObjectsForLayout final : public LayoutObjects {
  public:
    int removeLastCreatePoint() override { return DrawObj_RemoveLastCreatePoint(); }
    void moveToNeighbourCell(int keyCode) override {
        if (Tbl_EditedTable()) Cell_MoveCaretToNeighbour(keyCode);
    }
    void flushTableLayout() override { Tbl_FlushEditedLayout(); }
    void cellTextChanged() override {
        if (!Tbl_EditedTable()) return;
        if (TableCell* cell = Tbl_CurCell()) Cell_UpdateHeight(cell);
    }
    int enterCellAt(FloatObj* box, std::int32_t x, std::int32_t y) override {
        const CtrlHandle ctrl = CtrlData_HandleOf(box);
        return ctrl ? Tbl_Enter(ctrl, x, y, 0) : 0;
    }
    int enterCell(FloatObj* box, std::int32_t index) override {
        const CtrlHandle ctrl = CtrlData_HandleOf(box);
        if (!ctrl) return 0;
        // The table is entered first unless it is already the edited one, because the count and
        // the cells below take no box and speak of the edited table. A bad index or an unused slot
        // then answers 0 with the table already entered.
        if (Tbl_EditedTable() != box && !Tbl_Enter(ctrl, 0, 0, kKeyRight)) return 0;
        if (index < 0 || index >= Tbl_CellCount() ||
            !Tbl_Cells()[static_cast<std::size_t>(index)].inUse)
            return 0;
        if (index != Tbl_CurIndex()) Cell_Enter(index);
        return 1;
    }
    void cellBlockTo(std::int32_t index, bool begin) override {
        if (!Tbl_EditedTable()) return;
        // The block is begun before the caret moves, while the current cell is still the one the
        // caret stood in; the extension to index comes last.
        if (begin) Tbl_BeginCellBlock();
        if (index != Tbl_CurIndex()) Cell_Enter(index);
        Block_CellExtend(index, 0);
        Tbl_RequestRedraw();
    }
    int resizeCells(int mode, int axis, std::int32_t delta) override {
        if (!Tbl_EditedTable() || delta == 0) return 0;
        // A border line that cannot move as one moves the cell with its
        // neighbours instead.
        if (Tbl_ResizeStep(mode, axis, delta)) return 1;
        // Only mode 1 is tried again, as mode 2 with the same axis and delta; a refusal in another
        // mode answers 0 at once.
        return mode == 1 ? Tbl_ResizeStep(2, axis, delta) : 0;
    }
    std::string currentCellName() override {
        if (!Tbl_EditedTable()) return {};
        const TableCell* cell = Tbl_CurCell();
        return cell ? Calc_CellName(cell->col, cell->row) : std::string();
    }
    int tableDrawMode() override { return Tbl_DrawTool(); }
    void cancelTableDrawModes() override { Cmd_CancelTableDrawModes(); }
    int tablePenStroke(const TablePenStroke& stroke, bool erase) override {
        if (!Tbl_EditedTable()) return 0;
        return Tbl_ApplyPenStroke(stroke, erase);
    }
    bool cellFitsText(const TableCell& cell) override {
        // The answer comes from the flag alone; the text is not measured.
        return (cell.cellFlags & kCellNoWrap) != 0;
    }
    int inlineMetrics(const FloatObj& obj, std::int32_t* ascent, std::int32_t* descent) override {
        // The cast is there because Eqn_GetInlineMetrics takes a non-const object, so do not count
        // on an equation staying unchanged here.
        if (obj.box.kind == kBoxEquation)
            return Eqn_GetInlineMetrics(const_cast<FloatObj&>(obj), ascent, descent);
        return Box_InlineTextMetrics(obj, ascent, descent);
    }
    void paintEquationPreview() override { Eqn_PaintPreviewPane(); }
    int openObject(FloatObj* obj) override {
        // An embedded object runs its primary verb; a chart opens through
        // the chart command. Either reports its failure as an error.
        if (Ole_RecordOf(obj)) {
            // Selected before the command runs: Chart_InsertOrEdit is given no object, so the
            // selection is what can tell it which chart is meant.
            Block_ObjSelect(obj);
            if (Chart_IsChartObject(obj))
                Chart_InsertOrEdit();
            else
                Ole_DoVerb(obj);
            return 1;
        }
        // A drawing or a picture opens its property sheet, a line its dialog.
        if (obj && (obj->code == kCtrlImage || obj->code == kCtrlLine)) {
            const bool drawing = obj->code == kCtrlImage && obj->pic.source == kPicDrawing;
            if (drawing && !obj->pic.drawing) return 0;
            const int answer = obj->code == kCtrlLine ? g_drawAttrDialogs->editLine(obj)
                               : drawing              ? g_drawAttrDialogs->editDrawing(obj)
                                                      : g_drawAttrDialogs->editPicture(obj);
            // A negative answer leaves the selection as it was. Zero and above count as opened,
            // and only then is the object selected.
            if (answer < 0) return 0;
            Block_ObjSelect(obj);
            return 1;
        }
        // A null object ends here with 0, as do boxes other than equations.
        if (!obj || obj->code != kCtrlBox || obj->box.kind != kBoxEquation) return 0;
        const CtrlHandle ctrl = CtrlData_HandleOf(obj);
        return ctrl ? Eqn_Enter(ctrl) : 0;
    }
    int drawingLayer(const FloatObj& obj) override { return DrawObj_GetLayer(obj); }
    int compareZOrder(const FloatObj& a, const FloatObj& b) override {
        return DrawObj_CompareZOrder(a, b);
    }
    void drawGrid(std::int32_t page) override { DrawObj_DrawGrid(page); }
    bool captionAt(const FloatObj* obj, std::int32_t x, std::int32_t y) override {
        return Box_CaptionHolds(obj, x, y);
    }
    bool hitObject(FloatObj* obj, std::int32_t x, std::int32_t y, void** shape) override {
        DrawShape* hit = nullptr;
        const bool found = DrawObj_HitTestShape(obj, x, y, 0, &hit);
        // The caller may pass null when it wants only the yes or no. Otherwise shape is written on
        // a miss too, with null unless the hit test set it.
        if (shape) *shape = hit;
        return found;
    }
    void* shapeTextAt(FloatObj* obj, std::int32_t* x, std::int32_t* y, Paragraph** text) override {
        return DrawText_ShapeAt(obj, x, y, text);
    }
    // The page painter hands an object's top-left relative to the page's
    // text origin and body top. Every object is drawn with its caption.
    void drawObject(FloatObj* obj, DcPoint at) override {
        if (!obj) return;
        // With x0 at 1000 and at.x at 200 the box is drawn from 1200. g_paintPage must therefore
        // already describe the page being painted.
        Box_Draw(obj, 0, at.x + g_paintPage.x0, at.y + g_paintPage.bodyY, 0);
    }
};
// Has static lifetime because g_layoutObjects is given its address.
ObjectsForLayout g_objectsForLayout;

}  // namespace

void Obj_InstallLayoutLink() {
    g_layoutObjects.install(&g_objectsForLayout);
}
