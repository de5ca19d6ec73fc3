// The text of the shape being edited: drawing its area alone while it is
// typed into, and growing a text box to its text.
#include <algorithm>

#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/view_redraw.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/shape_internal.h"
#include "objects/drawing/shape_procs.h"
#include "platform/hstring.h"
#include "platform/ui/window.h"

namespace {

// Paint_ParaList's flags as the text-area pass composes them.
constexpr unsigned kAreaRequested = kListRequested;
constexpr unsigned kAreaClearBelow = kListClearBelow;
constexpr unsigned kAreaInterrupt = kListInterrupt;
constexpr unsigned kAreaClip = kListClip;

// A repaint that only the text's own lines need (a typing echo, a
// changed line) leaves the shape and the others as they are.
constexpr std::uint32_t kRequestWholeObject = 128;
constexpr std::uint32_t kRequestFromLines = 64;
constexpr std::uint32_t kRequestRepaintAll = 4;

Paragraph* textOf(DrawShape* s) {
    Paragraph* text = nullptr;
    Shape_Send(s, ShapeMsg_GetText, &text);
    return text;
}

std::uint32_t pendingRequest() {
    return g_view ? g_view->redraw : 0xFFFF;
}

// The shape's own outline, under its text, for a pass that draws them
// both: its occupied rectangle is cleared first.
void drawShapeUnderText(DrawShape* s, std::int32_t ox, std::int32_t oy, int paintMode) {
    const DrawRect o = s->occupied;
    Paint_PageBackgroundFill(ox + o.x, oy + o.y, o.w, o.h, 0);
    ShapeDrawArgs args{ox, oy, paintMode, kDrawSkipText};
    Shape_Send(s, ShapeMsg_Draw, &args);
}

}  // namespace

int DrawObj_DrawTextArea(const DrawTextEdit& edit, int paintMode, std::int32_t x, std::int32_t y,
                         int interruptible, int mode) {
    DrawTree* tree = DrawObj_TreeOf(edit.obj);
    DrawShape* shape = edit.shape;
    if (!tree || !shape) return 0;
    if (mode == 1 && DrawObj_DrawTree(tree, x, y, paintMode, interruptible, shape)) return 1;
    const std::uint32_t request = pendingRequest();
    const bool repaintingAll = request == kRequestRepaintAll && edit.secondRepaint;
    const bool textOnly = mode == 3 && request < kRequestWholeObject;
    const std::int32_t ox = x + shape->absX, oy = y + shape->absY;
    unsigned options = kAreaClip;
    // Drawn over its shape, the text keeps the shape's fill under it.
    if (!textOnly) options |= kListOverShape;
    if (!textOnly) {
        if (interruptible && Ui_IsInputPending()) return 1;
        if (!repaintingAll) drawShapeUnderText(shape, ox, oy, paintMode);
    } else {
        const bool wholeLines = (shape->attrs.etc & kEtcVertAlign) && request >= kRequestFromLines;
        if (!wholeLines) options |= kAreaRequested;
        if (interruptible) options |= kAreaInterrupt;
        if (!repaintingAll) options |= kAreaClearBelow;
    }
    DrawRect area{};
    if (!Shape_Send(shape, ShapeMsg_TextArea, &area) || area.w <= 0 || area.h <= 0) return 0;
    Paragraph* text = textOf(shape);
    if (!text) return 0;
    area.x += ox;
    area.y += oy;
    std::int32_t top = area.y;
    if (shape->attrs.etc & kEtcVertAlign) {
        top += std::max(0, area.h - Shape_ListHeight(text)) / 2;
        // The band above centred text holds nothing a line would clear.
        if ((options & kAreaClearBelow) && !(options & kAreaRequested) && top > area.y)
            Paint_PageBackgroundFill(area.x, area.y, area.w, top - area.y, 0);
    }
    return Paint_ParaList(text, 0, top, area.y + area.h, area.x, area.x + area.w, nullptr, -1,
                          options);
}

namespace {

Paragraph* topText(DrawShape* top) {
    if (top->type == kShapeTextBox) return top->data.boxText;
    return (top->attrs.etc & kEtcHasText) ? top->attrs.text : nullptr;
}

std::int32_t contentHeight(const FloatObj* obj) {
    const ObjGeom& g = obj->geom;
    return g.innerHeight + std::min(0, g.innerTop) + std::min(0, g.innerBottom);
}

std::int32_t scaled(std::int32_t v, std::int32_t ratio) {
    return L20_MulDiv(v, ratio, 10000);
}

// Only the top-level shape grows: its height, corners and (for ellipses)
// control points follow the vertical ratio, and its procedure is told.
void growShape(DrawShape* s, std::int32_t ratio) {
    ShapeScale r{10000, ratio};
    Shape_Send(s, ShapeMsg_Resized, &r, 0);
    s->height = scaled(s->height, ratio);
    for (DrawPoint& p : s->attrs.par) p.y = scaled(p.y, ratio);
    if (s->type == kShapeEllipse || s->type == kShapeEllipseFree)
        for (DrawPoint& p : s->data.ctrl) p.y = scaled(p.y, ratio);
}

}  // namespace

int DrawObj_AutoGrowTextBox(DrawTextEdit* edit) {
    FloatObj* obj = edit ? edit->obj : nullptr;
    DrawTree* tree = DrawObj_TreeOf(obj);
    if (!tree || !tree->root || Pic_FixedSize(obj)) return 0;
    DrawShape* top = tree->root;
    Paragraph* text = topText(top);
    const std::int32_t innerH = obj->geom.innerHeight;
    if (!text || innerH <= 0) return 0;
    std::int32_t needed =
        Shape_ListHeight(text) + 2 * top->attrs.vMargin + innerH - contentHeight(obj);
    if (needed < innerH) needed = std::max(needed, edit->minHeight);
    if (needed <= 0 || needed == edit->height) return 0;
    View_ObjectChanged(obj, 1);
    growShape(top, L20_MulDiv(needed, 10000, innerH));
    obj->geom.innerHeight = needed;
    edit->height = needed;
    Ctrl_ObjUpdateOuterSize(obj);
    DrawObj_ComputeTreeBounds(tree);
    View_ObjectChanged(obj, 1);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    return 1;
}
