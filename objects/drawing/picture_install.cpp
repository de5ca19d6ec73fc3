#include "objects/drawing/picture_install.h"

#include "layout/text/line_paint.h"
#include "layout/text/paint_seams.h"
#include "model/controls.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_data.h"
#include "objects/model_link.h"
#include "objects/tables/table_paint.h"

namespace {

// The page painter hands an object's top-left relative to the page's text
// origin and body top. Boxes are their cells' to draw (equations have no
// drawer yet); pictures and lines are drawn here.
void drawObject(FloatObj* obj, DcPoint at) {
    if (!obj) return;
    const std::int32_t x = at.x + g_paintPage.x0, y = at.y + g_paintPage.bodyY;
    if (obj->code == kCtrlBox) {
        if (obj->box.kind != kBoxEquation) Tbl_Draw(obj, x, y, CellPaint::kAll, false);
        return;
    }
    Box_Draw(obj, 0, x, y, 0);
}

}  // namespace

void Pic_InstallModelHooks() {
    Obj_InstallModelLink();
}

void Pic_Install() {
    Pic_InstallModelHooks();
    PaintHooks paint;
    paint.drawObject = &drawObject;
    Paint_InstallHooks(std::move(paint));
    Pic_InstallActions();
}
