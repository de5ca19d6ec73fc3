// Shapes made of a vertex list: polylines and polygons of straight
// segments (type 5), curves (7), mixed polygons (10) and freehand lines
// (11, stored as 5). The kind of a vertex says whether the segment that
// starts at it is straight (0) or curved; a closed polygon (flag 0x20)
// keeps its first and last vertices equal.
#include <algorithm>
#include <cstdio>

#include "layout/text/line_paint.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_stream.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/drawing/shape_internal.h"

namespace {

// A vertex list beyond this is refused when read: creation stops at 1024
// points, and a count from a file must not reserve memory it does not hold.
constexpr std::uint64_t kMaxVertices = 1u << 20;
// Distance, added in x and in y, by which openAt moves the last vertex off the first so that the
// opened ends can be told apart.
constexpr std::int32_t kOpenSeparation = 150;

bool isClosed(const DrawShape* s) {
    return (s->attrs.etc & kEtcClosed) != 0;
}

// Worked out anew on each call from the vertices and their kinds, relative to the shape's origin.
// Callers may change the returned list without touching the shape.
std::vector<DrawPoint> outline(const DrawShape* s) {
    return DrawGeom_PolyOutline(s->data.vertices, s->data.kinds, isClosed(s));
}

// Moves the vertices so that their box starts at (0, 0), then sets frame and centre from its size:
// x values from 30 to 130 become 0 to 100. An empty list has no bounds and leaves the shape
// unchanged.
void fitToVertices(DrawShape* s) {
    if (s->data.vertices.empty()) return;
    const DrawRect box = DrawGeom_Bounds(s->data.vertices);
    for (DrawPoint& v : s->data.vertices) v = {v.x - box.x, v.y - box.y};
    DrawObj_ResetFrame(s, box.w, box.h);
    s->attrs.centre = {box.w / 2, box.h / 2};
}

// Takes the vertex lists over from the parameters, which are left empty. The insert bounds
// therefore have to be computed before this call, both because they need the vertices and because
// c->origin is subtracted here.
int createPoly(DrawShape* s, ShapeCreateArgs* c) {
    DrawInsertParams& p = *c->params;
    s->data.vertices = std::move(p.vertices);
    s->data.kinds = std::move(p.kinds);
    p.vertices.clear();
    p.kinds.clear();
    // Later code expects one kind for each vertex. Missing kinds are filled in by type and surplus
    // ones cut off: a curve with four vertices and two kinds gets two more entries of 1.
    s->data.kinds.resize(s->data.vertices.size(), s->type == kShapeCurve ? 1 : 0);
    for (DrawPoint& v : s->data.vertices) v = {v.x - c->origin.x, v.y - c->origin.y};
    if (p.closed)
        s->attrs.etc |= kEtcClosed;
    else
        s->attrs.etc &= ~static_cast<std::uint32_t>(kEtcClosed);
    // A freehand line starts without face colour, gradient or tile, whatever the incoming
    // attributes held.
    if (s->type == kShapeFreehand) {
        s->attrs.faceColor = kDrawNoColor;
        s->attrs.gradient.style = 0;
        s->attrs.tileKind = 0;
    }
    return ShapeProc_WithText(s->type, s, ShapeMsg_Create, c, 0);
}

int drawPoly(DrawShape* s, const ShapeDrawArgs& d) {
    HDC dc = Paint_Surface();
    if (!dc || s->data.vertices.empty()) return 0;
    std::vector<DrawPoint> line = outline(s);
    if (DrawStyle_IsFilled(s->attrs)) {
        const DrawRect box = DrawGeom_Bounds(line);
        // The plain fill runs only when DrawStyle_FillPicture returns false, so the two kinds of
        // fill exclude each other.
        if (!DrawStyle_FillPicture(dc, s->attrs, {box.x + d.x, box.y + d.y, box.w, box.h})) {
            DrawStyle_SelectFillPen(dc, s->attrs);
            L20_DcPolygon(dc, Shape_ToDc(line, d.x, d.y));
        }
    }
    if (!DrawStyle_HasLine(s->attrs)) return 0;
    // Moved only now, after the fill: the box and Shape_ToDc above add the offset themselves, and
    // an earlier move would apply it twice.
    for (DrawPoint& p : line) p = {p.x + d.x, p.y + d.y};
    // A copy of the attributes, so that dropping the arrowheads for this one drawing does not
    // alter the shape.
    DrawAttrs pen = s->attrs;
    // Closed outlines carry no arrowheads.
    if (isClosed(s)) pen.startKind = pen.endKind = 0;
    DrawStyle_ArrowedLine(dc, line, pen);
    return 0;
}

// The interior counts only for a filled shape, open polylines included, since drawPoly fills those
// as well. Without a fill, the pointer has to be near the line.
int hitPoly(DrawShape* s, const ShapeHitArgs& h) {
    if (s->attrs.etc & kEtcHasText) return Shape_BoxHit(s, h) ? 1 : 0;
    if (Shape_SmallerThanHandle(s)) return 1;
    std::vector<DrawPoint> line = outline(s);
    for (DrawPoint& p : line) p = {p.x + h.ox, p.y + h.oy};
    if (DrawStyle_IsFilled(s->attrs) && DrawGeom_InPolygon(line, h.hx, h.hy)) return 1;
    return DrawGeom_NearPolyline(line, h.hx, h.hy, DrawStyle_HitTolerance(s->attrs)) ? 1 : 0;
}

// Copies both lists, so the two shapes share no vertices afterwards, and then passes the message
// on for the text. The cast is needed because message arguments are not const.
int copyPoly(DrawShape* s, const DrawShape* src, int flags) {
    s->data.vertices = src->data.vertices;
    s->data.kinds = src->data.kinds;
    return ShapeProc_WithText(s->type, s, ShapeMsg_CopyData, const_cast<DrawShape*>(src), flags);
}

// Writes two chunks, each led by its length: the vertex count, then the coordinates, followed by
// the kinds for the mixed type. Three vertices take 24 bytes, or 27 when mixed. The other types
// imply their kinds, so settlePolyType has to run first.
int writePoly(DrawShape* s) {
    DrawStream* out = Shape_Stream();
    if (!out) return kChunksFailed;
    const auto count = static_cast<std::uint32_t>(s->data.vertices.size());
    out->u32(4);
    out->u32(count);
    const bool withKinds = s->type == kShapeMixed;
    out->u32(count * (withKinds ? 9u : 8u));
    for (const DrawPoint& v : s->data.vertices) {
        out->i32(v.x);
        out->i32(v.y);
    }
    // The length written above promises one kind for each vertex, so a shorter list is filled up
    // with 0 to keep the stream in step.
    if (withKinds)
        for (std::size_t i = 0; i < count; ++i)
            out->u8(i < s->data.kinds.size() ? s->data.kinds[i] : 0);
    return kChunksDone;
}

// Drops whatever was read so far, so that a failed read leaves an empty shape and not half a
// polygon.
int readFailed(DrawShape* s) {
    s->data.vertices.clear();
    s->data.kinds.clear();
    return kChunksFailed;
}

// Reads the count, checks it against the length of the second chunk, then fills the lists. For
// types without stored kinds they are set from the type, the reverse of what writePoly leaves out.
int readPoly(DrawShape* s) {
    DrawStream* in = Shape_Stream();
    std::vector<std::uint8_t> head;
    if (!in || !Shape_ReadChunk(4, &head)) return readFailed(s);
    const std::uint64_t count = static_cast<std::uint64_t>(head[0]) |
                                (std::uint64_t{head[1]} << 8) | (std::uint64_t{head[2]} << 16) |
                                (std::uint64_t{head[3]} << 24);
    const bool withKinds = s->type == kShapeMixed;
    // The product is taken in 64 bits: a count near 2^32 / 8 must not wrap
    // to a small length that a short chunk would satisfy.
    const std::uint64_t need = count * (withKinds ? 9u : 8u);
    const std::uint32_t length = in->chunkLength();
    // All three checks stand before the resize, so memory is reserved only for a count that is
    // within the limit and covered by the chunk's length.
    if (!in->ok() || count > kMaxVertices || length < need) return readFailed(s);
    s->data.vertices.resize(count);
    for (DrawPoint& v : s->data.vertices) {
        v.x = in->getI32();
        v.y = in->getI32();
    }
    s->data.kinds.assign(count, s->type == kShapeCurve ? 1 : 0);
    if (withKinds)
        for (std::uint8_t& k : s->data.kinds) k = in->getU8();
    // Passes over bytes beyond the expected ones so that the next read starts at the right place:
    // a mixed list of three needs 27 bytes, and a length of 30 skips 3. The check above ensures
    // the difference is not negative.
    in->skip(length - need);
    if (!in->ok()) return readFailed(s);
    if (count == 0) {
        s->data.vertices.clear();
        s->data.kinds.clear();
    }
    return kChunksDone;
}

// Chooses the type that stores the kinds without loss: one common kind needs only the type,
// different ones need the mixed form. Without kinds the type stays as it is.
void settlePolyType(DrawShape* s) {
    if (s->type == kShapeFreehand) {
        s->type = kShapePoly;
        return;
    }
    const auto& k = s->data.kinds;
    if (k.empty()) return;
    bool mixed = false;
    // The last vertex is left out because no segment starts at it. Kinds 0, 0, 1 are therefore
    // still a straight polyline, while 0, 1, 0 are mixed.
    for (std::size_t i = 1; i + 1 < k.size(); ++i)
        if (k[i] != k[0]) mixed = true;
    s->type = mixed ? kShapeMixed : k[0] ? kShapeCurve : kShapePoly;
}

// Turns first, then mirrors, about the centre of the box. Distances from the centre are doubled so
// that odd sizes lose no half. In a box of 100 by 50, a quarter turn takes (100, 0) to the
// distances (100, -50), then (50, 100), and with the new size of 50 by 100 to (50, 100).
void flipPoly(DrawShape* s, std::uint32_t bits) {
    const std::int32_t w = s->width, h = s->height;
    const std::int32_t nw = (bits & 1) ? h : w, nh = (bits & 1) ? w : h;
    for (DrawPoint& v : s->data.vertices) {
        std::int64_t dx = 2 * std::int64_t{v.x} - w, dy = 2 * std::int64_t{v.y} - h;
        if (bits & 1) {
            const std::int64_t t = dx;
            dx = -dy;
            dy = t;
        }
        if (bits & 2) dx = -dx;
        if (bits & 4) dy = -dy;
        v = {static_cast<std::int32_t>((dx + nw) / 2), static_cast<std::int32_t>((dy + nh) / 2)};
    }
}

// The vertices go to absolute coordinates and are turned; the common procedure runs next, and only
// then is r->bounds used to make them relative again. Reading the bounds before that call would
// use values not yet meant for this turn.
int rotatePoly(DrawShape* s, ShapeRotateArgs* r) {
    const DrawPoint c{r->cx, r->cy};
    for (DrawPoint& v : s->data.vertices)
        v = DrawGeom_Rotate({v.x + r->ox, v.y + r->oy}, c, r->angle);
    ShapeProc_Common(s->type, s, ShapeMsg_RotateAbout, r, 0);
    for (DrawPoint& v : s->data.vertices) v = {v.x - r->bounds.x, v.y - r->bounds.y};
    return 1;
}

// Works like shearEllipse, but takes the new box from the vertices and resets the frame from its
// size. With a = -100, b = 200, absX = 10 and absY = 0, the point (0, 0) goes to -90 and (0, 200)
// to 10. An empty list or a zero b changes nothing.
int shearPoly(DrawShape* s, const ShapeShearArgs& sh) {
    if (sh.b == 0 || s->data.vertices.empty()) return 1;
    for (DrawPoint& v : s->data.vertices)
        v.x = static_cast<std::int32_t>(std::int64_t{v.x} + s->absX + std::min(sh.a, 0) -
                                        std::int64_t{sh.a} * (std::int64_t{v.y} + s->absY) / sh.b);
    const DrawRect box = DrawGeom_Bounds(s->data.vertices);
    for (DrawPoint& v : s->data.vertices) v.x -= box.x;
    s->absX = box.x;
    s->width = box.w;
    DrawObj_ResetFrame(s, s->width, s->height);
    return 1;
}

// Opens a closed polygon at its present seam when index is negative, otherwise at the segment
// following that vertex. For A B C D A and index 1 the list becomes C D A B C, and the last C is
// then moved away. A shape that is already open is left alone. The kinds must be as many as the
// vertices.
void openAt(DrawShape* s, std::int32_t index) {
    auto& v = s->data.vertices;
    auto& k = s->data.kinds;
    if (!isClosed(s) || v.size() < 2) return;
    s->attrs.etc &= ~static_cast<std::uint32_t>(kEtcClosed);
    if (index >= 0) {
        // The first and last vertex of a closed polygon are one point: turn
        // the distinct ones so that the list starts after the vertex.
        v.pop_back();
        k.pop_back();
        const auto n = static_cast<std::int32_t>(v.size());
        // Wraps at the end: with four distinct vertices, index 3 gives shift 0, and index 4, the
        // repeated first vertex, gives the same shift as index 0.
        const auto shift = static_cast<std::size_t>((index % n + 1) % n);
        std::rotate(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(shift), v.end());
        std::rotate(k.begin(), k.begin() + static_cast<std::ptrdiff_t>(shift), k.end());
        v.push_back(v.front());
        k.push_back(k.back());
    }
    // Only the repeated end moves, so the first vertex keeps its place. The box may have grown,
    // which is why the shape is fitted again.
    v.back() = {v.back().x + kOpenSeparation, v.back().y + kOpenSeparation};
    fitToVertices(s);
}

// Writes the stored vertices, not the expanded outline, so that the count and the points that
// follow it come from the same list.
void rtfOldPoly(DrawShape* s, RtfShapeWriter& w) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "\\dppolyline\\dppolycount%zu", s->data.vertices.size());
    w.write(buf);
    for (const DrawPoint& v : s->data.vertices) {
        std::snprintf(buf, sizeof buf, "\\dpptx%d\\dppty%d", RtfW_UnitsToTwips(v.x),
                      RtfW_UnitsToTwips(v.y));
        w.write(buf);
    }
}

}  // namespace

int ShapeProc_Poly(int type, DrawShape* shape, int msg, void* arg, int flags) {
    if (!shape) {
        if (msg == ShapeMsg_Defaults) return 0;
        // The box comes from the vertex list in the parameters, and createPoly later subtracts its
        // origin from the same vertices.
        if (msg == ShapeMsg_InsertBounds) {
            auto* c = static_cast<ShapeCreateArgs*>(arg);
            c->origin = DrawGeom_Bounds(c->params->vertices);
            return 0;
        }
        return ShapeProc_WithText(type, shape, msg, arg, flags);
    }
    switch (msg) {
        case ShapeMsg_Create:
            return createPoly(shape, static_cast<ShapeCreateArgs*>(arg));
        case ShapeMsg_Draw:
            drawPoly(shape, *static_cast<ShapeDrawArgs*>(arg));
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        case ShapeMsg_Resized:
            if (flags == 0 && arg) {
                const auto& r = *static_cast<ShapeScale*>(arg);
                // Scales are in parts of 10000: an sx of 15000 takes x = 40 to 60.
                for (DrawPoint& v : shape->data.vertices)
                    v = {L20_MulDiv(v.x, r.sx, 10000), L20_MulDiv(v.y, r.sy, 10000)};
            }
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        case ShapeMsg_HandleCount:
            if (flags & 1) {
                if (arg) *static_cast<int*>(arg) = 0;
                return static_cast<int>(shape->data.vertices.size());
            }
            if (arg) *static_cast<int*>(arg) = 1;
            return 8;
        case ShapeMsg_HitTest:
            return hitPoly(shape, *static_cast<ShapeHitArgs*>(arg));
        case ShapeMsg_CopyData:
            return copyPoly(shape, static_cast<const DrawShape*>(arg), flags);
        case ShapeMsg_WriteData:
            return writePoly(shape);
        case ShapeMsg_ReadData:
            return readPoly(shape);
        case ShapeMsg_FreeData:
            shape->data.vertices.clear();
            shape->data.vertices.shrink_to_fit();
            shape->data.kinds.clear();
            shape->data.kinds.shrink_to_fit();
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        case ShapeMsg_Flip:
            // Runs before the message is passed on, because flipPoly works from the width and
            // height as they were before the turn.
            flipPoly(shape, static_cast<std::uint32_t>(flags));
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        case ShapeMsg_AttrMask:
            return ShapeProc_WithText(type, shape, msg, arg, flags) | 0x37F0FF;
        case ShapeMsg_RotateAbout:
            return rotatePoly(shape, static_cast<ShapeRotateArgs*>(arg));
        case ShapeMsg_BeforeSave:
            settlePolyType(shape);
            return 0;
        case ShapeMsg_PointHit: {
            const auto& h = *static_cast<ShapeHitArgs*>(arg);
            // Tests the vertices themselves and not the expanded outline, so the result refers to
            // the shape's own points.
            std::vector<DrawPoint> at(shape->data.vertices);
            for (DrawPoint& p : at) p = {p.x + h.ox, p.y + h.oy};
            return DrawGeom_PolylineHit(at, isClosed(shape), h.hx, h.hy,
                                        DrawStyle_HitTolerance(shape->attrs));
        }
        case ShapeMsg_Shear:
            return shearPoly(shape, *static_cast<ShapeShearArgs*>(arg));
        case ShapeMsg_OpenAt:
            openAt(shape, flags);
            return 0;
        case ShapeMsg_IsClosed:
            return isClosed(shape) ? 1 : 0;
        case ShapeMsg_HasPointList:
            return 1;
        case ShapeMsg_RtfOld:
            rtfOldPoly(shape, *static_cast<ShapeRtfArgs*>(arg)->writer);
            return 0;
        case ShapeMsg_RtfProps:
        case ShapeMsg_RtfPropsInGroup: {
            auto* rtf = static_cast<ShapeRtfArgs*>(arg);
            const auto points = outline(shape);
            RtfShape_FreeForm(*rtf->writer, points, shape->width, shape->height, isClosed(shape),
                              *shape, rtf->parentAngle, RtfFill::kWith, RtfLine::kWith);
            return 0;
        }
        case ShapeMsg_NotExportable:
            return shape->data.vertices.empty() ? 1 : 0;
        case ShapeMsg_PointList:
            // Hands out a pointer into the shape's own list; it holds only until the list is
            // changed or freed. With a null argument, only the count is returned.
            if (arg) *static_cast<const DrawPoint**>(arg) = shape->data.vertices.data();
            return static_cast<int>(shape->data.vertices.size());
        default:
            return ShapeProc_WithText(type, shape, msg, arg, flags);
    }
}
