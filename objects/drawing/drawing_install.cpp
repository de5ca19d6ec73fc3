#include "objects/drawing/drawing_install.h"

#include "model/objects/float_obj.h"
#include "model/seams.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/shape_procs.h"

namespace {

DrawShape* shapeOf(void* shape) {
    return static_cast<DrawShape*>(shape);
}

}  // namespace

void DrawObj_InstallModelHooks() {
    Model_SetHook(&ObjectHooks::drawCopyTree,
                  [](const DrawTree* tree) { return DrawObj_CopyDrawing(tree); });
    Model_SetHook(&ObjectHooks::drawFreeTree, [](DrawTree* tree) { DrawObj_FreeDrawing(tree); });
    Model_SetHook(&ObjectHooks::drawShapeTexts,
                  [](FloatObj* obj) { return DrawObj_TextsOf(DrawObj_TreeOf(obj)); });
    Model_SetHook(&ObjectHooks::drawComputeBounds,
                  [](FloatObj* obj) { DrawObj_ComputeControlBounds(obj); });
    Model_SetHook(&ObjectHooks::drawShapeTextWidth, [](FloatObj* obj, void* shape) {
        DrawRect area{};
        if (shape && Shape_Send(shapeOf(shape), ShapeMsg_TextArea, &area)) return area.w;
        return obj ? obj->geom.innerWidth : 0;
    });
    Model_SetHook(&ObjectHooks::drawShapeTextHead, [](FloatObj* obj, void* shape) -> Paragraph** {
        if (!shape) return obj ? &obj->text : nullptr;
        DrawShape* s = shapeOf(shape);
        if (s->type == kShapeTextBox) return &s->data.boxText;
        return (s->attrs.etc & kEtcHasText) ? &s->attrs.text : nullptr;
    });
}
