// Drawing, hit testing and rendering whole trees.
#include <algorithm>

#include "layout/text/line_paint.h"
#include "model/document.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/shape_procs.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/window.h"

namespace {

// Answers 1 when the walk must stop.
int drawList(DrawShape* shape, std::int32_t x, std::int32_t y, int paintMode, int interruptible,
             const DrawShape* skip) {
    for (DrawShape* s = shape; s; s = s->next) {
        const std::int32_t ox = x + s->posX, oy = y + s->posY;
        if (s->child) {
            if (drawList(s->child, ox, oy, paintMode, interruptible, skip)) return 1;
            if (interruptible && Ui_IsInputPending()) return 1;
        }
        if (s->type == kShapeGroup || s == skip) continue;
        ShapeDrawArgs args{ox, oy, paintMode, interruptible ? kDrawStopOnInput : 0};
        if (Shape_Send(s, ShapeMsg_Draw, &args)) return 1;
    }
    return 0;
}

}  // namespace

int DrawObj_DrawTree(DrawTree* tree, std::int32_t x, std::int32_t y, int paintMode,
                     int interruptible, const DrawShape* skip) {
    if (!tree) return 0;
    return drawList(tree->root, x, y, paintMode, interruptible, skip);
}

int DrawObj_DrawCurrentShape(std::int32_t x, std::int32_t y, DrawShape* shape) {
    if (!shape) return 0;
    ShapeDrawArgs args{x, y, 0, 0};
    return Shape_Send(shape, ShapeMsg_Draw, &args);
}

namespace {

DrawRect shapeBounds(const DrawShape* s, std::int32_t x, std::int32_t y) {
    const DrawRect b = DrawGeom_Bounds4(s->attrs.par);
    return {x + b.x, y + b.y, b.w, b.h};
}

std::vector<DrawShape*> siblings(DrawShape* shape) {
    std::vector<DrawShape*> list;
    for (DrawShape* s = shape; s; s = s->next) list.push_back(s);
    return list;
}

DrawShape* hitList(DrawShape* shape, std::int32_t x, std::int32_t y, std::int32_t hx,
                   std::int32_t hy) {
    const auto list = siblings(shape);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        DrawShape* s = *it;
        const std::int32_t ox = x + s->posX, oy = y + s->posY;
        DrawRect b = shapeBounds(s, ox, oy);
        // Thin shapes (a horizontal line) are hit within their pen's reach.
        const std::int32_t reach = std::max(s->attrs.lineThick, 0) / 2 + 30;
        b = {b.x - reach, b.y - reach, b.w + 2 * reach, b.h + 2 * reach};
        if (!DrawGeom_Contains(b, hx, hy)) continue;
        if (s->child) {
            if (DrawShape* hit = hitList(s->child, ox, oy, hx, hy)) return hit;
            continue;
        }
        ShapeHitArgs args{hx, hy, ox, oy};
        if (s->type != kShapeGroup && Shape_Send(s, ShapeMsg_HitTest, &args)) return s;
    }
    return nullptr;
}

}  // namespace

DrawShape* DrawObj_HitTestShapes(DrawShape* shape, std::int32_t x, std::int32_t y) {
    return hitList(shape, 0, 0, x, y);
}

DrawShape* DrawObj_ShapeTextAt(DrawTree* tree, std::int32_t x, std::int32_t y) {
    if (!tree) return nullptr;
    DrawShape* found = nullptr;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t ax, std::int32_t ay) {
        DrawRect area{};
        if (Shape_Send(s, ShapeMsg_TextArea, &area) &&
            DrawGeom_Contains({ax + area.x, ay + area.y, area.w, area.h}, x, y))
            found = s;
        return found == nullptr;
    });
    return found;
}

int DrawObj_RenderToBitmap(DrawTree* tree, std::vector<std::uint32_t>* pixels, int* widthPx,
                           int* heightPx, int dpi) {
    if (!tree || !tree->root || !g_screen || !g_edit || dpi <= 0) return 0;
    DrawObj_ComputeTreeBounds(tree);
    const DrawRect b = tree->bounds;
    const std::int64_t w = std::int64_t{b.w} * dpi / 1800 + 1,
                       h = std::int64_t{b.h} * dpi / 1800 + 1;
    // A drawing is at most a few pages wide; anything larger is a damaged size.
    constexpr std::int64_t kMaxPixels = 1 << 14;
    if (w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels) return 0;
    HDC dc = L20_DcCreateMem(static_cast<int>(w), static_cast<int>(h), dpi);
    if (!dc) return 0;
    L20_DcSetOrigin(dc, -b.x, -b.y);
    const auto savedSurface = g_screen->surface;
    const auto savedTarget = g_edit->outputTarget;
    g_screen->surface = dc;
    g_edit->outputTarget = 0;
    DrawObj_DrawTree(tree, 0, 0, 0, 0, nullptr);
    g_screen->surface = savedSurface;
    g_edit->outputTarget = savedTarget;
    const int ok = L20_DcReadPixels(dc, pixels, widthPx, heightPx);
    L20_DcDestroy(dc);
    return ok;
}
