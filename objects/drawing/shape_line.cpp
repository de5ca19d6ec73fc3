// Lines (type 1): a box and two direction bits, never a parallelogram of
// their own. Bit 1: the line runs from right to left; bit 2: from bottom
// to top.
#include <algorithm>
#include <cstdlib>

#include "layout/text/line_paint.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_stream.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/drawing/shape_internal.h"

// Draws, hit tests, turns, stores and exports a line as one diagonal of its box, with two bits
// choosing the diagonal and its direction. The end points are not stored: drawing, hit testing and
// rotation compute them from the bits and the size, so a resize needs no other update. The far end
// lies at size - 1: width 101, height 51 and bits 1 give the start (100, 0) and the end (0, 50).
// The bit helpers also serve quarter arcs.
DrawPoint Shape_LineStart(const DrawShape* s) {
    return {(s->data.dirBits & 1) ? s->width - 1 : 0, (s->data.dirBits & 2) ? s->height - 1 : 0};
}

// Tests the same bits as Shape_LineStart with the results exchanged, so the two points are always
// in opposite corners. Both functions have to change together.
DrawPoint Shape_LineEnd(const DrawShape* s) {
    return {(s->data.dirBits & 1) ? 0 : s->width - 1, (s->data.dirBits & 2) ? 0 : s->height - 1};
}

// Equal coordinates set no bit, so a vertical line counts as running rightwards and a horizontal
// one as running downwards. From (300, 200) to (100, 500) only x falls, which gives 1.
std::uint32_t Shape_DirectionBits(DrawPoint from, DrawPoint to) {
    return (to.x < from.x ? 1u : 0u) | (to.y < from.y ? 2u : 0u);
}

// The turn is applied before the mirrors, the same order flipPoly uses. Repeated turns take the
// bits through 0, 1, 3, 2 and back to 0, a clockwise quarter each time.
std::uint32_t Shape_FlipDirectionBits(std::uint32_t bits, std::uint32_t flip) {
    if (flip & 1) bits = ((bits & 2) ? 0u : 1u) | ((bits & 1) ? 2u : 0u);
    if (flip & 2) bits ^= 1;
    if (flip & 4) bits ^= 2;
    return bits;
}

// Stores the bits as a four-byte chunk, lowest byte first. It answers kChunksClose, while the
// shapes that write both of their chunks themselves answer kChunksDone.
int Shape_WriteDirectionBits(const DrawShape* s) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(s->data.dirBits >> (8 * i));
    return Shape_WriteChunk(b) ? kChunksClose : kChunksFailed;
}

// Keeps only the two defined bits, so other bits in a file do not enter the shape. A failed read
// leaves the old bits in place.
int Shape_ReadDirectionBits(DrawShape* s) {
    std::vector<std::uint8_t> b;
    if (!Shape_ReadChunk(4, &b)) return kChunksFailed;
    s->data.dirBits =
        (static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24)) &
        3u;
    return kChunksClose;
}

namespace {

// A line has no area to fill, so without a pen there is nothing to draw.
int drawLine(DrawShape* s, const ShapeDrawArgs& d) {
    if (!DrawStyle_HasLine(s->attrs)) return 0;
    HDC dc = Paint_Surface();
    if (!dc) return 0;
    const DrawPoint a = Shape_LineStart(s), b = Shape_LineEnd(s);
    const DrawPoint line[] = {{a.x + d.x, a.y + d.y}, {b.x + d.x, b.y + d.y}};
    DrawStyle_ArrowedLine(dc, line, s->attrs);
    return 0;
}

int hitLine(DrawShape* s, const ShapeHitArgs& h) {
    const DrawPoint a = Shape_LineStart(s), b = Shape_LineEnd(s);
    const DrawPoint line[] = {{a.x + h.ox, a.y + h.oy}, {b.x + h.ox, b.y + h.oy}};
    return DrawGeom_NearPolyline(line, h.hx, h.hy, DrawStyle_HitTolerance(s->attrs)) ? 1 : 0;
}

// Turns both ends about (cx, cy) and reports their bounds; the shape itself changes only when
// apply is set. A whole number of full turns returns 0 with the unturned box, avoiding any
// rounding.
int rotateLine(DrawShape* s, ShapeRotateArgs* r, bool apply) {
    if (r->angle % 360 == 0) {
        r->bounds = {r->ox, r->oy, s->width, s->height};
        return 0;
    }
    const DrawPoint c{r->cx, r->cy};
    const DrawPoint a0 = Shape_LineStart(s), b0 = Shape_LineEnd(s);
    const DrawPoint a = DrawGeom_Rotate({a0.x + r->ox, a0.y + r->oy}, c, r->angle);
    const DrawPoint b = DrawGeom_Rotate({b0.x + r->ox, b0.y + r->oy}, c, r->angle);
    const DrawPoint ends[] = {a, b};
    r->bounds = DrawGeom_Bounds(ends);
    if (apply) {
        // The bits come from the turned ends in their old order, so the start stays the start.
        // Half a turn of a line running right and down makes it run left and up: bits 0 become 3.
        s->data.dirBits = Shape_DirectionBits(a, b);
        DrawObj_ResetFrame(s, r->bounds.w, r->bounds.h);
        s->attrs.centre = {r->bounds.w / 2, r->bounds.h / 2};
    }
    return 1;
}

// Uses the placement's extents and not the shape's size, so the points fit the box already set for
// the writer. For a width of 600 and bits 1 the first x is 600 and the second 0.
void rtfOldLine(DrawShape* s, RtfShapeWriter& w) {
    const std::int32_t wd = w.placement.right - w.placement.left;
    const std::int32_t ht = w.placement.bottom - w.placement.top;
    const std::uint32_t bits = s->data.dirBits;
    char buf[96];
    std::snprintf(buf, sizeof buf, "\\dpline\\dpptx%d\\dppty%d\\dpptx%d\\dppty%d",
                  (bits & 1) ? wd : 0, (bits & 2) ? ht : 0, (bits & 1) ? 0 : wd,
                  (bits & 2) ? 0 : ht);
    w.write(buf);
}

}  // namespace

// There is no null check: the cases for defaults and insert bounds use only the argument, while
// the others that are handled with data read the shape.
int ShapeProc_Line(int type, DrawShape* shape, int msg, void* arg, int flags) {
    switch (msg) {
        case ShapeMsg_Create: {
            const auto* c = static_cast<ShapeCreateArgs*>(arg);
            shape->data.dirBits = Shape_DirectionBits(c->params->first, c->params->second);
            return 1;
        }
        case ShapeMsg_Defaults: {
            auto* p = static_cast<DrawInsertParams*>(arg);
            p->first = {0, 0};
            // With the far end at size - 1, the ends 0 and 1799 belong to a box of 1800 on each
            // side.
            p->second = {1799, 1799};
            return 0;
        }
        case ShapeMsg_InsertBounds: {
            auto* c = static_cast<ShapeCreateArgs*>(arg);
            const DrawPoint ends[] = {c->params->first, c->params->second};
            c->origin = DrawGeom_Bounds(ends);
            return 0;
        }
        case ShapeMsg_Draw:
            return drawLine(shape, *static_cast<ShapeDrawArgs*>(arg));
        case ShapeMsg_HandleCount:
            if (flags & 1) return 0;
            if (arg) *static_cast<int*>(arg) = 2;
            return 2;
        case ShapeMsg_HitTest:
            return hitLine(shape, *static_cast<ShapeHitArgs*>(arg));
        case ShapeMsg_WriteData:
            return Shape_WriteDirectionBits(shape);
        case ShapeMsg_ReadData:
            return Shape_ReadDirectionBits(shape);
        case ShapeMsg_Flip:
            shape->data.dirBits =
                Shape_FlipDirectionBits(shape->data.dirBits, static_cast<std::uint32_t>(flags));
            return ShapeProc_Common(type, shape, msg, arg, flags);
        case ShapeMsg_AttrMask:
            return 0x1F;
        case ShapeMsg_RotateAbout:
        // Both messages compute the same bounds, but only RotateAbout changes the line.
        case ShapeMsg_RotatedBounds:
            return rotateLine(shape, static_cast<ShapeRotateArgs*>(arg),
                              msg == ShapeMsg_RotateAbout);
        case ShapeMsg_KeepsRotation:
        case ShapeMsg_IsTwoPoint:
            return 1;
        case ShapeMsg_RotatedResize:
            return 0;
        case ShapeMsg_RtfOld:
            rtfOldLine(shape, *static_cast<ShapeRtfArgs*>(arg)->writer);
            return 0;
        case ShapeMsg_RtfProps:
        case ShapeMsg_RtfPropsInGroup: {
            auto* rtf = static_cast<ShapeRtfArgs*>(arg);
            RtfShape_Prop(*rtf->writer, "shapeType", 20);
            RtfShape_CommonProps(*rtf->writer, *shape, msg == ShapeMsg_RtfPropsInGroup,
                                 rtf->parentAngle, RtfFill::kWith, RtfLine::kWith, RtfForm::kShape);
            return 0;
        }
        default:
            return ShapeProc_Common(type, shape, msg, arg, flags);
    }
}
