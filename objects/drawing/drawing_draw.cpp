// Drawing, hit testing and rendering whole trees.
#include <algorithm>
#include <cstdlib>

#include "layout/text/line_paint.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/shape_procs.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/window.h"

namespace {

// Answers 1 when the walk must stop.
int drawList(DrawShape* shape, std::int32_t x, std::int32_t y, int paintMode, int interruptible,
             const DrawShape* skip) {
    for (DrawShape* s = shape; s; s = s->next) {
        // Positions are relative to the parent, so offsets add up on the way down: with x at 0, a
        // parent at 100 holding a child at 20 draws that child at 120.
        const std::int32_t ox = x + s->posX, oy = y + s->posY;
        // Children are drawn before the shape that holds them. A stop inside them is passed up at
        // once, so no later sibling is drawn.
        if (s->child) {
            if (drawList(s->child, ox, oy, paintMode, interruptible, skip)) return 1;
            if (interruptible && Ui_IsInputPending()) return 1;
        }
        // This test stands after the recursion, so leaving out a shape still draws its children.
        if (s->type == kShapeGroup || s == skip) continue;
        ShapeDrawArgs args{ox, oy, paintMode, interruptible ? kDrawStopOnInput : 0};
        if (Shape_Send(s, ShapeMsg_Draw, &args)) return 1;
    }
    return 0;
}

}  // namespace

// Answers 1 when the walk was cut short and the picture is therefore incomplete, 0 when it ran
// through or there was no tree.
int DrawObj_DrawTree(DrawTree* tree, std::int32_t x, std::int32_t y, int paintMode,
                     int interruptible, const DrawShape* skip) {
    if (!tree) return 0;
    return drawList(tree->root, x, y, paintMode, interruptible, skip);
}

// Here x and y are the shape's own origin: posX and posY are not added, so the caller must have
// counted them in. Neither children nor siblings are drawn.
int DrawObj_DrawCurrentShape(std::int32_t x, std::int32_t y, DrawShape* shape) {
    if (!shape) return 0;
    ShapeDrawArgs args{x, y, 0, 0};
    return Shape_Send(shape, ShapeMsg_Draw, &args);
}

namespace {

// Taken from the parallelogram rather than from width and height, so that a turned shape is
// covered to its outermost corners.
DrawRect shapeBounds(const DrawShape* s, std::int32_t x, std::int32_t y) {
    const DrawRect b = DrawGeom_Bounds4(s->attrs.par);
    return {x + b.x, y + b.y, b.w, b.h};
}

// The shapes are linked forwards only; the copy lets the hit test walk them backwards.
std::vector<DrawShape*> siblings(DrawShape* shape) {
    std::vector<DrawShape*> list;
    for (DrawShape* s = shape; s; s = s->next) list.push_back(s);
    return list;
}

// Later siblings are drawn over earlier ones, so the search runs from the last to the first and
// the frontmost shape wins.
DrawShape* hitList(DrawShape* shape, std::int32_t x, std::int32_t y, std::int32_t hx,
                   std::int32_t hy) {
    const auto list = siblings(shape);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        DrawShape* s = *it;
        const std::int32_t ox = x + s->posX, oy = y + s->posY;
        DrawRect b = shapeBounds(s, ox, oy);
        // Thin shapes (a horizontal line) are hit within their pen's reach.
        const std::int32_t reach = std::max(s->attrs.lineThick, 0) / 2 + 30;
        // With a pen 40 thick the reach is 20 + 30 = 50, so the box of a level line, 1 high, grows
        // to 101.
        b = {b.x - reach, b.y - reach, b.w + 2 * reach, b.h + 2 * reach};
        // A miss here also rules out everything below the shape: children are looked at only
        // inside their parent's widened box.
        if (!DrawGeom_Contains(b, hx, hy)) continue;
        if (s->child) {
            if (DrawShape* hit = hitList(s->child, ox, oy, hx, hy)) return hit;
            // A shape with children is hit only through them and never answers for itself.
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

namespace {

// A band this wide around a drawing whose top-level shape carries text
// takes the click, so that the text inside stays the text's.
constexpr std::int32_t kTextFrameBand = 30;

bool carriesText(const DrawShape* s) {
    return s && (s->type == kShapeTextBox || (s->attrs.etc & kEtcHasText));
}

// The shape whose text is being edited in this drawing, or null.
DrawShape* editedShape(const FloatObj* obj) {
    // The order matters: g_edit is read only once a document is known to be open, and the current
    // shape only once the edited control proves to belong to this drawing.
    if (!g_curDoc || g_edit->textKind != kTextDrawing || CtrlData_Obj(g_edit->editCtrl) != obj)
        return nullptr;
    return static_cast<DrawShape*>(g_curObj->shape);
}

// The origin of a shape relative to the content origin, found by walking
// the tree (positions are relative to the parent).
bool originOf(DrawTree* tree, const DrawShape* target, DrawPoint* at) {
    // The point is written only when the target is found, so the caller must test the answer
    // before using it.
    bool found = false;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t ax, std::int32_t ay) {
        if (s == target) {
            *at = {ax, ay};
            found = true;
        }
        return !found;
    });
    return found;
}

// Within `reach` of the segment, measured across its major axis; the ends
// count.
bool nearSegment(DrawPoint a, DrawPoint b, std::int32_t x, std::int32_t y, std::int32_t reach) {
    // Both ends are tested as squares. This also settles a segment of no length, which the dx == 0
    // test below would otherwise turn away.
    for (const DrawPoint end : {a, b})
        if (std::abs(x - end.x) <= reach && std::abs(y - end.y) <= reach) return true;
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) >= std::abs(dy)) {
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x) || dx == 0) return false;
        // For a segment from (0,0) to (100,50) and x = 40 the line stands at y = 20, so y = 25 is
        // a hit with a reach of 5.
        const std::int64_t lineY = a.y + (x - a.x) * dy / dx;
        return std::abs(y - lineY) <= reach;
    }
    // Here dy is larger than dx in size, so it cannot be zero in the division.
    if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) return false;
    const std::int64_t lineX = a.x + (y - a.y) * dx / dy;
    return std::abs(x - lineX) <= reach;
}

}  // namespace

// The point is relative to the content origin. The text frame is tried first, then the shape being
// edited, then all shapes from front to back.
DrawShape* DrawObj_HitTestTree(FloatObj* obj, std::int32_t x, std::int32_t y) {
    DrawTree* tree = DrawObj_TreeOf(obj);
    if (!tree || !tree->root) return nullptr;
    const ObjGeom& g = obj->geom;
    if (!tree->root->next && carriesText(tree->root)) {
        const DrawRect outer{-kTextFrameBand, -kTextFrameBand, g.innerWidth + 2 * kTextFrameBand,
                             g.innerHeight + 2 * kTextFrameBand};
        // With an inner width of 1000 the band takes x from -30 to 29 and from 970 to 1029. A
        // drawing no more than 60 wide or high has an empty inner box, so all of it counts as
        // frame.
        const DrawRect inner{kTextFrameBand, kTextFrameBand, g.innerWidth - 2 * kTextFrameBand,
                             g.innerHeight - 2 * kTextFrameBand};
        if (DrawGeom_Contains(outer, x, y) && !DrawGeom_Contains(inner, x, y)) return tree->root;
    }
    // The edited shape is asked before the stacking order counts, so a shape lying in front does
    // not take clicks meant for it. A miss goes on to the ordinary search.
    if (DrawShape* edited = editedShape(obj)) {
        DrawPoint at;
        ShapeHitArgs args{x, y, 0, 0};
        if (originOf(tree, edited, &at)) {
            args.ox = at.x;
            args.oy = at.y;
            if (Shape_Send(edited, ShapeMsg_HitTest, &args)) return edited;
        }
    }
    return hitList(tree->root, 0, 0, x, y);
}

// The point is relative to the object's corner. True with a null shape is a valid answer: it means
// a line or another object that is not a drawing.
bool DrawObj_HitTestShape(FloatObj* obj, std::int32_t x, std::int32_t y, std::int32_t tolerance,
                          DrawShape** shape) {
    if (shape) *shape = nullptr;
    if (!obj) return false;
    DcRect paint;
    Box_GetControlRect(obj, &paint, kRectPaint);
    if (!DrawGeom_Contains({paint.x - obj->x, paint.y - obj->y, paint.w, paint.h}, x, y))
        return false;
    if (obj->code == kCtrlLine) {
        // The line's ends are stored as positions and made relative to the smaller of each pair:
        // 300 and 100 become 200 and 0.
        const std::int32_t minX = std::min(obj->captionPos, obj->x2);
        const std::int32_t minY = std::min(obj->number, obj->y2);
        const DrawPoint a{obj->captionPos - minX, obj->number - minY};
        const DrawPoint b{obj->x2 - minX, obj->y2 - minY};
        return nearSegment(a, b, x, y, std::max(tolerance, kDrawHandleUnits / 2));
    }
    if (obj->code != kCtrlImage || obj->pic.source != kPicDrawing) return true;
    const DcPoint content = Box_ContentOrigin(obj, 0, 0);
    DrawShape* hit = DrawObj_HitTestTree(obj, x - content.x, y - content.y);
    if (shape) *shape = hit;
    return hit != nullptr;
}

// Finds the first shape in walking order whose text area holds the point, which need not be the
// frontmost. The area is relative to the shape's origin.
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
    // There are 1800 units to the inch: 3600 units at 96 dpi give 192 + 1 = 193 pixels. The 64-bit
    // product keeps a huge size from wrapping past the limit below.
    const std::int64_t w = std::int64_t{b.w} * dpi / 1800 + 1,
                       h = std::int64_t{b.h} * dpi / 1800 + 1;
    // A drawing is at most a few pages wide; anything larger is a damaged size.
    constexpr std::int64_t kMaxPixels = 1 << 14;
    if (w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels) return 0;
    HDC dc = L20_DcCreateMem(static_cast<int>(w), static_cast<int>(h), dpi);
    if (!dc) return 0;
    // The bounds need not start at 0; the negated corner brings their top left to the corner of
    // the bitmap.
    L20_DcSetOrigin(dc, -b.x, -b.y);
    // Drawing finds its target through these globals, so they are exchanged just for the walk. A
    // return added before they are put back would leave the screen pointing at the memory surface.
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
