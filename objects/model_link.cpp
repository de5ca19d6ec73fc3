/*
 * Answers the model's calls about objects by passing them to the table, picture, drawing, equation
 * and chart modules. Obj_InstallModelLink gives g_modelObjects the address of one stateless
 * object, and the model works through it. Shapes cross this interface as void pointers to
 * DrawShape: textShapes hands them out, and shapeTextHead and shapeTextWidth take them back.
 */
#include "objects/model_link.h"

#include "model/document.h"
#include "model/object_link.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/shape_procs.h"
#include "objects/equations/eqn_box.h"
#include "objects/ole/charts.h"
#include "objects/tables/formulas.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_layout.h"

namespace {

DrawShape* shapeOf(void* shape) {
    return static_cast<DrawShape*>(shape);
}

class ObjectsForModel final : public ModelObjects {
  public:
    // The rescan walks every box; each table operation makes its own box
    // current for its duration, so the rescan leaves the context alone.
    void makeTableCurrent(FloatObj*) override {}
    void fitTableToWidth(FloatObj* box, std::int32_t width) override {
        if (box && box->box.kind == kBoxTable && width > 0) Tbl_FitWidths({box, width});
    }
    void relayoutTable(FloatObj* box) override { Tbl_RelayoutBox(box); }
    void detachCharts(std::int32_t tableId) override { Chart_DetachFromTable(tableId); }
    void typesetEquation(FloatObj* box) override { static_cast<void>(Eqn_Format(box, false)); }
    // Ends the cell block, then settles work put off during editing. Formulas come first so that
    // charts and layout follow the recalculation; compaction comes last.
    void leaveCell(FloatObj* box) override {
        if (!box) return;
        Block_CellEnd(0);
        if (g_curDoc && g_edit->mode == 2) g_edit->mode = 0;
        // An equation's size is its typeset script's, not a cell layout's.
        if (box->box.kind == kBoxEquation) return;
        if (g_curDoc && (g_edit->pendingWork & kWorkFormulas)) {
            // Cleared before the recalculation, so a bit set again during it is kept.
            g_edit->pendingWork &= ~std::uint32_t{kWorkFormulas};
            Calc_RecalcTable(box, 0);
        }
        // The calls below take no box and work on the current table, which the guard makes this
        // one until the method returns.
        TblCurrentGuard guard(box);
        // The charts fed by the table see the cells as they are left, not
        // as they were at the last pause.
        if (g_curDoc && (g_edit->pendingWork & kWorkCharts) && box->box.kind == kBoxTable)
            Chart_UpdateFromTable();
        Tbl_FlushLayout();
        Tbl_Compact();
    }

    int copyPictureData(const FloatObj* src, FloatObj* dst) override {
        return Pic_CopyControlData(src, dst, PicCopy::kMemory);
    }
    void freePictureData(FloatObj* obj) override { Pic_FreeControlData(obj); }
    void drawingCopiedIn(FloatObj* obj) override { Pic_RenumberDrawing(obj); }
    void drawingPasted(FloatObj* obj) override { Pic_SpreadPastedDrawing(obj); }

    DrawTree* copyDrawing(const DrawTree* tree) override { return DrawObj_CopyDrawing(tree); }
    void freeDrawing(DrawTree* tree) override { DrawObj_FreeDrawing(tree); }
    std::vector<Paragraph**> shapeTexts(FloatObj* obj) override {
        return DrawObj_TextsOf(DrawObj_TreeOf(obj));
    }
    void computeDrawingBounds(FloatObj* obj) override { DrawObj_ComputeControlBounds(obj); }
    std::int32_t shapeTextWidth(FloatObj* obj, void* shape) override {
        DrawRect area{};
        // A shape that answers the message gives its text area's width; otherwise the object's
        // inner width serves, or 0 with no object.
        if (shape && Shape_Send(shapeOf(shape), ShapeMsg_TextArea, &area)) return area.w;
        return obj ? obj->geom.innerWidth : 0;
    }
    std::vector<void*> textShapes(FloatObj* obj) override {
        std::vector<void*> shapes;
        DrawTree* tree = DrawObj_TreeOf(obj);
        if (!tree) return shapes;
        DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
            // A shape able to hold text but with an empty ring is left out.
            if (Paragraph** ring = shapeTextHead(obj, s); ring && *ring) shapes.push_back(s);
            return true;
        });
        return shapes;
    }
    // Returns the address of the head pointer, so a caller can also replace the first paragraph. A
    // null shape means the object's own text; a shape that is neither a text box nor flagged with
    // kEtcHasText gives null.
    Paragraph** shapeTextHead(FloatObj* obj, void* shape) override {
        if (!shape) return obj ? &obj->text : nullptr;
        DrawShape* s = shapeOf(shape);
        if (s->type == kShapeTextBox) return &s->data.boxText;
        return (s->attrs.etc & kEtcHasText) ? &s->attrs.text : nullptr;
    }
};
ObjectsForModel g_objectsForModel;

}  // namespace

void Obj_InstallModelLink() {
    g_modelObjects.install(&g_objectsForModel);
}
