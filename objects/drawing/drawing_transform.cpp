// Geometric operations on shapes and whole trees: the rotation angle,
// frames, rotating, shearing, flipping and rescaling.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/shape_procs.h"
#include "platform/hstring.h"

// The direction of the frame's first edge, from par[0] to par[1], in thousandths of a degree
// divided by the divisor; 1000 gives whole degrees. Because y grows downward, an edge sloping down
// to the right has a small positive angle.
std::int32_t DrawObj_ShapeAngle(const DrawShape* shape, std::int32_t divisor) {
    const auto& par = shape->attrs.par;
    const std::int64_t dx = std::int64_t{par[1].x} - par[0].x;
    const std::int64_t dy = std::int64_t{par[1].y} - par[0].y;
    std::int32_t angle = 0;
    // An upright edge has no quotient to take the arc tangent of. A frame whose two corners
    // coincide also lands here and answers 90 degrees.
    if (dx == 0) {
        angle = dy < 0 ? 270000 : 90000;
    } else {
        const double e =
            std::atan(static_cast<double>(std::llabs(dy)) / static_cast<double>(std::llabs(dx))) *
            180.0 / std::numbers::pi;
        // e is the slope without signs, 0 to 90 degrees, and the signs choose the quadrant: (100,
        // -100) has e = 45 and gives 315, (-100, -100) gives 225.
        double a = 0;
        if (dx > 0)
            a = dy >= 0 ? e : 360 - e;
        else
            a = dy >= 0 ? 180 - e : 180 + e;
        angle = static_cast<std::int32_t>(a * 1000);
    }
    // A divisor read from nowhere but callers; 0 would divide by zero.
    if (divisor <= 1) return angle;
    angle /= divisor;
    // Whole degrees truncate: take the neighbour that levels the frame best
    // when the shape is turned back by it.
    std::int32_t best = angle;
    // -1 marks that nothing has been measured yet. The truncated angle is tried first and replaced
    // only by a strictly smaller skew, so it wins a tie. An edge at 29.999 degrees truncates to
    // 29, and its neighbour 30 can then win. The winner is not folded into 0..359, so an edge just
    // short of a full turn can answer 360.
    std::int64_t bestSkew = -1;
    for (const std::int32_t candidate : {angle, angle - 1, angle + 1}) {
        const DrawPoint p0 = DrawGeom_Rotate(par[0], shape->attrs.centre, -candidate);
        const DrawPoint p1 = DrawGeom_Rotate(par[1], shape->attrs.centre, -candidate);
        const std::int64_t skew = std::llabs(std::int64_t{p1.y} - p0.y);
        if (bestSkew < 0 || skew < bestSkew) {
            bestSkew = skew;
            best = candidate;
        }
    }
    return best;
}

void DrawObj_ResetFrame(DrawShape* shape, std::int32_t w, std::int32_t h) {
    shape->width = w;
    shape->height = h;
    // The corners are inclusive, hence w - 1 and h - 1: 100 x 50 gives (0,0), (99,0), (99,49). The
    // fourth corner is implied by the other three. The centre is not touched, so a caller that
    // changes the size sets it too.
    shape->attrs.par = {DrawPoint{0, 0}, DrawPoint{w - 1, 0}, DrawPoint{w - 1, h - 1}};
}

DrawRect DrawObj_ParallelogramBounds(const std::array<DrawPoint, 3>& par) {
    return DrawGeom_Bounds4(par);
}

// Turns the three corners back by the shape's own angle, about the middle of their bounds, and so
// answers the frame as it lies before rotation. The shape is not changed, and bounds may be null
// when only the corners are wanted.
std::array<DrawPoint, 3> DrawObj_RotatedFrame(const DrawShape* shape, DrawRect* bounds) {
    const DrawRect box = DrawGeom_Bounds4(shape->attrs.par);
    const DrawPoint mid{box.x + box.w / 2, box.y + box.h / 2};
    const std::int32_t angle = DrawObj_ShapeAngle(shape, 1000);
    std::array<DrawPoint, 3> turned{};
    for (std::size_t i = 0; i < 3; ++i)
        turned[i] = DrawGeom_Rotate(shape->attrs.par[i], mid, -angle);
    if (bounds) *bounds = DrawGeom_Bounds4(turned);
    return turned;
}

// --- Rotation ---------------------------------------------------------------------

namespace {

// The remainder keeps the sign of its operand, so -30 needs the added 360 to become 330. The
// argument is 64 bits wide so that a sum of two angles cannot overflow on the way in.
std::int32_t normalDegrees(std::int64_t a) {
    a %= 360;
    return static_cast<std::int32_t>(a < 0 ? a + 360 : a);
}

}  // namespace

// Turns the shape, its following siblings and all their descendants about one fixed point in
// absolute coordinates, so absX and absY must be up to date before the call. The relative
// positions posX and posY are not written here.
void DrawObj_RotateTree(DrawShape* shape, std::int32_t cx, std::int32_t cy, std::int32_t angle,
                        std::int32_t dx, std::int32_t dy) {
    for (DrawShape* s = shape; s; s = s->next) {
        DrawObj_RotateTree(s->child, cx, cy, angle, dx, dy);
        // The shape's procedure gets the old absolute position in the arguments, and the new
        // position is read back from args.bounds after the call, with the extra offset (dx, dy)
        // added.
        ShapeRotateArgs args{angle, cx, cy, s->absX, s->absY, {}};
        Shape_Send(s, ShapeMsg_RotateAbout, &args);
        s->attrs.gradient.angle = normalDegrees(std::int64_t{s->attrs.gradient.angle} + angle);
        s->absX = args.bounds.x + dx;
        s->absY = args.bounds.y + dy;
    }
}

DrawRect DrawObj_RotatedBounds(DrawShape* shape, std::int32_t x, std::int32_t y, std::int32_t cx,
                               std::int32_t cy, std::int32_t angle) {
    DrawRect all{};
    // The first bounds are taken as they are; a union with the empty start rectangle could stretch
    // the result to the origin. If no shape contributes, the empty rectangle is the answer.
    bool first = true;
    DrawObj_Walk(shape, x, y, [&](DrawShape* s, std::int32_t ax, std::int32_t ay) {
        // A group adds no bounds of its own, as only its members draw something to be measured.
        if (s->type == kShapeGroup) return true;
        ShapeRotateArgs args{angle, cx, cy, ax, ay, {}};
        Shape_Send(s, ShapeMsg_RotatedBounds, &args);
        all = first ? args.bounds : DrawGeom_Union(all, args.bounds);
        first = false;
        return true;
    });
    return all;
}

// --- Shear ----------------------------------------------------------------------------

void DrawObj_ShearTree(DrawShape* shape, std::int32_t a, std::int32_t b) {
    // b is a divisor: a shear without one does nothing rather than divide
    // by zero.
    if (a == 0 || b == 0) return;
    for (DrawShape* s = shape; s; s = s->next) {
        DrawObj_ShearTree(s->child, a, b);
        ShapeShearArgs args{a, b};
        // A shape whose procedure answers nonzero has sheared itself; the general code below
        // serves the others.
        if (Shape_Send(s, ShapeMsg_Shear, &args)) continue;
        auto& par = s->attrs.par;
        for (DrawPoint& p : par) {
            // The shear works on absolute coordinates, so that shapes at different heights stay
            // joined. With a = 10 and b = 100, a point at (50, 40) goes to 50 - 4 = 46. For a
            // negative a, min(a, 0) moves everything left first: at heights from 0 to a positive
            // b, points shift left by 0 to |a| for either sign.
            const std::int64_t x = std::int64_t{p.x} + s->absX + std::min(a, 0) -
                                   std::int64_t{a} * (std::int64_t{p.y} + s->absY) / b;
            // The limits keep the narrowing defined and leave room for the differences taken
            // between corners afterwards.
            p.x = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
        }
        // The x values are absolute now, so the new left edge is taken off again and becomes absX.
        // The y values were never changed, and absY and the height stay valid.
        const DrawRect box = DrawGeom_Bounds4(par);
        for (DrawPoint& p : par) p.x -= box.x;
        s->absX = box.x;
        s->width = box.w;
    }
}

// --- Flipping -------------------------------------------------------------------------

namespace {

// Brings the corners back to start at (0, 0) after mirroring has made them negative. Control
// points move by the same offset, or they would slip against the frame. The offset is not added to
// the position here: flipShapes places the shape by its middle afterwards.
void makeRelativeToBounds(DrawShape* s) {
    auto& par = s->attrs.par;
    const DrawRect box = DrawGeom_Bounds4(par);
    for (DrawPoint& p : par) p = {p.x - box.x, p.y - box.y};
    if (Shape_Send(s, ShapeMsg_HasCtrlPoints))
        for (DrawPoint& p : s->data.ctrl) p = {p.x - box.x, p.y - box.y};
    s->width = box.w;
    s->height = box.h;
    s->attrs.centre = {box.w / 2, box.h / 2};
}

void mirrorCorners(DrawShape* s, bool horizontal) {
    auto& par = s->attrs.par;
    auto& ctrl = s->data.ctrl;
    const bool withCtrl = Shape_Send(s, ShapeMsg_HasCtrlPoints) != 0;
    // This mirrors about the shape's own origin, not its middle.
    for (DrawPoint& p : par) (horizontal ? p.x : p.y) = -(horizontal ? p.x : p.y);
    if (!withCtrl) return;
    // Keeping the parallelogram's sense keeps the drawn part of an ellipse
    // running the same way; its two ends change places instead.
    if (horizontal) {
        // The fourth corner has to be worked out before the swap, from the old ones. Mirrored in
        // x, (0,0), (99,0), (99,49) is (0,0), (-99,0), (-99,49); the fourth corner is (0,49), and
        // the result (-99,0), (0,0), (0,49) runs top-left, top-right, bottom-right again.
        par[2] = {par[2].x + par[0].x - par[1].x, par[2].y + par[0].y - par[1].y};
        std::swap(par[0], par[1]);
    } else {
        par[0] = {par[0].x + par[2].x - par[1].x, par[0].y + par[2].y - par[1].y};
        std::swap(par[1], par[2]);
    }
    std::swap(ctrl[0], ctrl[1]);
    for (DrawPoint& p : ctrl) (horizontal ? p.x : p.y) = -(horizontal ? p.x : p.y);
    // The end kinds change places along with the control points they belong to.
    std::swap(s->attrs.startKind, s->attrs.endKind);
}

// Bit 1 is a quarter turn, bit 2 mirrors left to right, bit 4 top to bottom, in that order; the
// order matters because a turn and a mirror do not commute. Each shape's middle is carried about
// the fixed point (fx, fy), and its own corners are dealt with separately.
void flipShapes(DrawShape* shape, std::uint32_t bits, std::int32_t fx, std::int32_t fy) {
    for (DrawShape* s = shape; s; s = s->next) {
        flipShapes(s->child, bits, fx, fy);
        const std::int64_t oldW = s->width, oldH = s->height;
        // The middle is taken before the Flip message and the mirroring, both of which may change
        // the frame.
        std::int64_t mx = s->absX + oldW / 2 - fx, my = s->absY + oldH / 2 - fy;
        Shape_Send(s, ShapeMsg_Flip, nullptr, static_cast<int>(bits));
        if (bits & 1) {
            // With y growing downward this turns clockwise: a middle at (10, 0) goes to (0, 10).
            const std::int64_t t = mx;
            mx = -my;
            my = t;
        }
        if (bits & 2) {
            mx = -mx;
            mirrorCorners(s, true);
        }
        if (bits & 4) {
            my = -my;
            mirrorCorners(s, false);
        }
        makeRelativeToBounds(s);
        // The width used here is the new one from makeRelativeToBounds. About fx = 100, a shape at
        // 10 with width 20 has its middle at -80; mirrored to 80 it lands at 100 + 80 - 10 = 170.
        s->absX = static_cast<std::int32_t>(fx + mx - s->width / 2);
        s->absY = static_cast<std::int32_t>(fy + my - s->height / 2);
    }
}

// Sizes every group to its children's frames; answers the union of the
// list's frames.
DrawRect fitGroups(DrawShape* shape) {
    DrawRect all{};
    bool first = true;
    for (DrawShape* s = shape; s; s = s->next) {
        // Having children is what makes a shape a group here. They are fitted first, so that
        // nested groups grow from the inside out, and the group's old corners are replaced by an
        // upright frame.
        if (s->child) {
            const DrawRect r = fitGroups(s->child);
            s->absX = r.x;
            s->absY = r.y;
            DrawObj_ResetFrame(s, r.w, r.h);
            s->attrs.centre = {r.w / 2, r.h / 2};
        }
        const DrawRect frame{s->absX, s->absY, s->width, s->height};
        all = first ? frame : DrawGeom_Union(all, frame);
        first = false;
    }
    return all;
}

}  // namespace

DrawRect DrawObj_FlipTree(DrawShape* shape, std::uint32_t bits) {
    // The groups must fit their children before the flip, as the middle of the whole is the fixed
    // point, and again after it, as the children have moved. The absolute positions have to be
    // valid on entry; the relative ones are rebuilt from them at the end.
    const DrawRect before = fitGroups(shape);
    flipShapes(shape, bits, before.x + before.w / 2, before.y + before.h / 2);
    const DrawRect after = fitGroups(shape);
    DrawObj_SetRelative(shape, 0, 0);
    return after;
}

int DrawObj_FlipControl(FloatObj* obj, std::uint32_t bits) {
    DrawTree* tree = DrawObj_TreeOf(obj);
    if (!tree || !tree->root) return 0;
    // The flip works on absolute positions, so these are first derived from the relative ones.
    DrawObj_SetAbsolute(tree->root, 0, 0);
    const std::int32_t cx = obj->geom.innerWidth / 2, cy = obj->geom.innerHeight / 2;
    // Only the groups' frames are needed here: the fixed point is the middle of the object's inner
    // area, not of the shapes.
    fitGroups(tree->root);
    flipShapes(tree->root, bits, cx, cy);
    const DrawRect frame = fitGroups(tree->root);
    // The content keeps its origin at the top-left of what the shapes cover;
    // a group's children keep their places in it.
    DrawObj_SetRelative(tree->root, frame.x, frame.y);
    DrawObj_SetAbsolute(tree->root, 0, 0);
    // Compared before the inner size is overwritten. The answer tells whether the covered area
    // moved or changed size; the flip itself has been carried out even when it is 0.
    const bool changed = frame.x != 0 || frame.y != 0 || frame.w != obj->geom.innerWidth ||
                         frame.h != obj->geom.innerHeight;
    obj->geom.innerWidth = frame.w;
    obj->geom.innerHeight = frame.h;
    Ctrl_ObjUpdateOuterSize(obj);
    DrawObj_ComputeTreeBounds(tree);
    return changed ? 1 : 0;
}

// --- Rescaling ----------------------------------------------------------------------

namespace {

// Ratios are in ten-thousandths: 200 at 15000 gives 300.
std::int32_t scaled(std::int32_t v, std::int32_t ratio) {
    return L20_MulDiv(v, ratio, 10000);
}

void scaleShape(DrawShape* s, const ShapeScale& r, ResizeNotify notify = ResizeNotify::kYes) {
    auto& a = s->attrs;
    for (DrawPoint& p : a.par) p = {scaled(p.x, r.sx), scaled(p.y, r.sy)};
    a.centre = {scaled(a.centre.x, r.sx), scaled(a.centre.y, r.sy)};
    if (Shape_Send(s, ShapeMsg_HasCtrlPoints))
        for (DrawPoint& p : s->data.ctrl) p = {scaled(p.x, r.sx), scaled(p.y, r.sy)};
    // A picture fill's margins (its crop) scale with the shape.
    a.fill.left = scaled(a.fill.left, r.sx);
    a.fill.right = scaled(a.fill.right, r.sx);
    a.fill.top = scaled(a.fill.top, r.sy);
    a.fill.bottom = scaled(a.fill.bottom, r.sy);
    // The size is read from the scaled corners and not scaled by itself, so that rounding cannot
    // set the two apart.
    const DrawRect box = DrawGeom_Bounds4(a.par);
    s->width = box.w;
    s->height = box.h;
    ShapeScale args = r;
    if (notify == ResizeNotify::kYes) {
        Shape_Send(s, ShapeMsg_Resized, &args, 0);
        return;
    }
    // Untold, the shape's procedure does not map its point list: it
    // follows the frame here, so that a polygon keeps its shape.
    for (DrawPoint& v : s->data.vertices) v = {scaled(v.x, r.sx), scaled(v.y, r.sy)};
}

void scaleList(DrawShape* shape, const ShapeScale& r) {
    for (DrawShape* s = shape; s; s = s->next) {
        // Positions are relative to the parent, so scaling them by the same ratio keeps a child's
        // place in its group. Children are scaled before their parent is told of its new size.
        s->posX = scaled(s->posX, r.sx);
        s->posY = scaled(s->posY, r.sy);
        scaleList(s->child, r);
        scaleShape(s, r);
    }
}

}  // namespace

int DrawObj_ResizeTree(FloatObj* obj, std::int32_t newW, std::int32_t newH, ResizeNotify notify,
                       int options) {
    DrawTree* tree = DrawObj_TreeOf(obj);
    const std::int32_t oldW = obj ? obj->geom.innerWidth : 0;
    const std::int32_t oldH = obj ? obj->geom.innerHeight : 0;
    // Sizes come from files and dialogs: a drawing without extent has no
    // ratio to scale by.
    if (!tree || !tree->root || oldW <= 0 || oldH <= 0 || newW <= 0 || newH <= 0) return 0;
    // From 200 to 300 wide, sx is 15000. Both ratios are fixed before the inner size is
    // overwritten below.
    const ShapeScale r{L20_MulDiv(newW, 10000, oldW), L20_MulDiv(newH, 10000, oldH)};
    DrawShape* top = tree->root;
    if (options & 1) {
        // Line thickness has no axis of its own and takes the mean: 15000 and 10000 scale it by
        // 12500. Only the first top-level shape's line and margins are affected.
        top->attrs.lineThick = scaled(top->attrs.lineThick, (r.sx + r.sy) / 2);
        top->attrs.hMargin = scaled(top->attrs.hMargin, r.sx);
        top->attrs.vMargin = scaled(top->attrs.vMargin, r.sy);
    }
    for (DrawShape* s = top; s; s = s->next) {
        s->posX = scaled(s->posX, r.sx);
        s->posY = scaled(s->posY, r.sy);
        scaleList(s->child, r);
        // Only the top-level shape may be left untold; its centre, corners
        // and control points are scaled all the same.
        scaleShape(s, r, s == top ? notify : ResizeNotify::kYes);
    }
    const DrawRect box = DrawGeom_Bounds4(top->attrs.par);
    // A single top-level shape defines the object's size, so its rounded frame is used and it is
    // put at the origin. With several shapes no single frame covers them all, and the requested
    // size is taken.
    obj->geom.innerWidth = top->next ? newW : box.w;
    obj->geom.innerHeight = top->next ? newH : box.h;
    if (!top->next) {
        top->posX = top->posY = 0;
        top->attrs.centre = {box.w / 2, box.h / 2};
    }
    Ctrl_ObjUpdateOuterSize(obj);
    DrawObj_ComputeTreeBounds(tree);
    return 1;
}
