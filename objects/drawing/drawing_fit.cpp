// Fitting a shape to the box an RTF shape group gives it: RTF states a
// rotated shape by its unrotated box and the turns of its groups, so the
// box's corners (and the shape's points) are turned back through the turns
// before they become the shape's parallelogram.
#include <algorithm>
#include <cstdlib>

#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/drawing/shape_internal.h"
#include "objects/drawing/shape_procs.h"

namespace {

// RTF turns a shape by 45 to 135 degrees about its box's middle with the
// box's sides exchanged: its corners stand turned by a quarter.
bool turnsSideways(std::int32_t angle) {
    const std::int32_t a = angle % 180;
    return (a >= 45 && a <= 134) || (a >= -135 && a <= -46);
}

std::array<DrawPoint, 3> boxCorners(const DrawShape* s, std::int32_t x1, std::int32_t y1,
                                    std::int32_t x2, std::int32_t y2) {
    if (s->type == kShapeArc) {
        auto c = Shape_ArcFrame(s->data.dirBits, x2 - x1, y2 - y1);
        for (DrawPoint& p : c) p = {p.x + x1, p.y + y1};
        return c;
    }
    return {DrawPoint{x1, y1}, DrawPoint{x2, y1}, DrawPoint{x2, y2}};
}

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

DrawRect DrawObj_FitToRect(DrawShape* shape, std::int32_t refX, std::int32_t refY, std::int32_t x1,
                           std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::span<const DrawRtfTurn> turns, TwipsToUnits toUnits) {
    if (!shape || !toUnits) return {};
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    auto corners = boxCorners(shape, x1, y1, x2, y2);
    if (!turns.empty() && turnsSideways(turns.front().angle)) {
        const DrawPoint mid{clamp32((std::int64_t{x1} + x2) / 2),
                            clamp32((std::int64_t{y1} + y2) / 2)};
        for (DrawPoint& p : corners) p = DrawGeom_Rotate(p, mid, 90);
    }
    DrawPoint* vertices = nullptr;
    const int count = Shape_Send(shape, ShapeMsg_PointList, &vertices);
    std::vector<DrawPoint> points;
    for (int i = 0; vertices && i < count; ++i)
        points.push_back({clamp32(std::int64_t{RtfW_UnitsToTwips(vertices[i].x)} + corners[0].x),
                          clamp32(std::int64_t{RtfW_UnitsToTwips(vertices[i].y)} + corners[0].y)});
    for (const DrawRtfTurn& t : turns) {
        const DrawPoint c{t.cx, t.cy};
        for (DrawPoint& p : corners) p = DrawGeom_Rotate(p, c, -t.angle);
        for (DrawPoint& p : points) p = DrawGeom_Rotate(p, c, -t.angle);
    }
    const DrawRect box = DrawGeom_Bounds4(corners);
    const auto relative = [&](DrawPoint p) {
        return DrawPoint{toUnits(std::int64_t{p.x} - box.x), toUnits(std::int64_t{p.y} - box.y)};
    };
    for (DrawPoint& p : corners) p = relative(p);
    for (int i = 0; vertices && i < count; ++i)
        vertices[i] = relative(points[static_cast<std::size_t>(i)]);
    shape->attrs.par = corners;
    shape->posX = toUnits(std::int64_t{box.x} - refX);
    shape->posY = toUnits(std::int64_t{box.y} - refY);
    shape->width = toUnits(box.w);
    shape->height = toUnits(box.h);
    shape->attrs.centre = {shape->width / 2, shape->height / 2};
    return box;
}
