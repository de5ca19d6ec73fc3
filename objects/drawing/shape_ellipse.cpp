// Ellipses (types 3 and 8) and quarter-ellipse arcs (types 4 and 9). An
// ellipse is inscribed in its parallelogram; its two control points mark
// the start and end of the drawn part (full when both project onto one
// point). An arc of type 4 is the quarter ellipse from P0 to P2 bulging
// towards P1, kept with the direction bits of its box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "layout/text/line_paint.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_stream.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/drawing/shape_internal.h"

namespace {

// Handles the messages for curves kept as three corners of a parallelogram. For an ellipse, the
// two control points and the pie flag choose between a full outline, a closed sector and an open
// arc, and drawing, hit testing and RTF output make that same choice over the same point builders.
// An arc gets its corners from direction bits and box size, on creation and again after reading.
// The type must be settled before private data is written, because a plain ellipse and a free arc
// write none. Messages without a case here go on to ShapeProc_WithText.
constexpr int kArcPoints = 22;

bool isPie(const DrawShape* s) {
    return (s->attrs.etc & kEtcPie) != 0;
}

}  // namespace

// Compares the projections and not the control points themselves, so two different points still
// mean a full ellipse when they land on one place. Creation sets both to the same point, which
// makes a new ellipse full.
bool Shape_EllipseIsFull(const DrawShape* s) {
    const auto& par = s->attrs.par;
    return DrawGeom_ProjectOnEllipse(par, s->data.ctrl[0]) ==
           DrawGeom_ProjectOnEllipse(par, s->data.ctrl[1]);
}

namespace {

// The drawn part of a partial ellipse, from its start to its end.
std::vector<DrawPoint> ellipseArc(const DrawShape* s) {
    EllipseFrame e;
    // Without a usable frame the list stays empty; sector() then yields the centre alone, so
    // callers must accept lists of no points or one.
    if (!DrawGeom_EllipseFrame(s->attrs.par, &e)) return {};
    return DrawGeom_EllipsePoints(e, DrawGeom_EllipseParam(e, s->data.ctrl[0]),
                                  DrawGeom_EllipseParam(e, s->data.ctrl[1]), false);
}

// Falls back to the corners of the parallelogram when no ellipse frame can be made from it, so
// that the shape still has an outline to draw and hit.
std::vector<DrawPoint> fullEllipse(const DrawShape* s) {
    EllipseFrame e;
    if (!DrawGeom_EllipseFrame(s->attrs.par, &e)) {
        const auto corners = DrawGeom_Corners(s->attrs.par);
        return {corners.begin(), corners.end()};
    }
    return DrawGeom_EllipsePoints(e, 0, 0, true);
}

// Takes the midpoint of the opposite corners P0 and P2, which also holds for a sheared or turned
// parallelogram. The sum is made in 64 bits because two large coordinates could overflow 32:
// corners (0, 0) and (100, 61) give (50, 30), the half being cut off.
DrawPoint ellipseCentre(const DrawShape* s) {
    const auto& p = s->attrs.par;
    return {static_cast<std::int32_t>((std::int64_t{p[0].x} + p[2].x) / 2),
            static_cast<std::int32_t>((std::int64_t{p[0].y} + p[2].y) / 2)};
}

// Works on its own copy of the arc, so the caller's curve stays open. With the centre as last
// point, closing the polygon adds both straight edges: from the arc's end to the centre and from
// there to its start.
std::vector<DrawPoint> sector(std::vector<DrawPoint> arc, DrawPoint centre) {
    arc.push_back(centre);
    return arc;
}

// Draws an open curve: the sector filled without a pen when the shape is
// filled, then the outline with its arrowheads.
void drawOpen(HDC dc, const DrawShape* s, const std::vector<DrawPoint>& arc, DrawPoint centre,
              std::int32_t x, std::int32_t y) {
    // The fill comes first so that the outline and arrowheads lie on top of it. It uses the
    // sector, since an open curve encloses no area of its own.
    if (DrawStyle_IsFilled(s->attrs)) {
        DrawStyle_SelectFillPen(dc, s->attrs);
        L20_DcPolygon(dc, Shape_ToDc(sector(arc, centre), x, y));
    }
    // The outline is moved in a copy, because the sector above is taken from the unmoved arc and
    // Shape_ToDc is given the offset itself.
    std::vector<DrawPoint> at(arc);
    for (DrawPoint& p : at) p = {p.x + x, p.y + y};
    DrawStyle_ArrowedLine(dc, at, s->attrs);
}

// Does nothing without a surface, or when the shape has neither line nor fill. The result is not
// used by ShapeProc_Ellipse, which goes on to the text in either case.
int drawEllipse(DrawShape* s, const ShapeDrawArgs& d) {
    HDC dc = Paint_Surface();
    if (!dc || (!DrawStyle_HasLine(s->attrs) && !DrawStyle_IsFilled(s->attrs))) return 0;
    // Fullness is tested before the pie flag: a full ellipse with that flag set is drawn as a
    // plain outline, without edges to its centre.
    if (Shape_EllipseIsFull(s))
        Shape_DrawClosed(dc, s, fullEllipse(s), d.x, d.y);
    else if (isPie(s))
        Shape_DrawClosed(dc, s, sector(ellipseArc(s), ellipseCentre(s)), d.x, d.y);
    else
        drawOpen(dc, s, ellipseArc(s), ellipseCentre(s), d.x, d.y);
    return 0;
}

// Tests from the coarsest rule to the finest: the whole box when there is text, any point when the
// shape is smaller than a handle, then the closed figure or the open curve. The order matters,
// since a tiny shape would otherwise be hard to pick.
int hitEllipse(DrawShape* s, const ShapeHitArgs& h) {
    if (s->attrs.etc & kEtcHasText) return Shape_BoxHit(s, h) ? 1 : 0;
    if (Shape_SmallerThanHandle(s)) return 1;
    // The last argument is a constant true and does not depend on the shape's fill style; the pie
    // case below does the same.
    if (Shape_EllipseIsFull(s)) return Shape_HitClosed(s, fullEllipse(s), h, true) ? 1 : 0;
    if (isPie(s))
        return Shape_HitClosed(s, sector(ellipseArc(s), ellipseCentre(s)), h, true) ? 1 : 0;
    std::vector<DrawPoint> arc = ellipseArc(s);
    // The arc is relative to the shape's origin, so it is moved by ox, oy into the coordinates of
    // the tested point before distances are compared.
    for (DrawPoint& p : arc) p = {p.x + h.ox, p.y + h.oy};
    return DrawGeom_NearPolyline(arc, h.hx, h.hy, DrawStyle_HitTolerance(s->attrs)) ? 1 : 0;
}

// Writes data for the free type only: a 16-byte chunk with x and y of both control points, then an
// empty one. A plain ellipse answers kChunksNone, so its control points are not stored.
int writeControlPoints(DrawShape* s) {
    if (s->type != kShapeEllipseFree) return kChunksNone;
    std::uint8_t b[16];
    const std::int32_t v[4] = {s->data.ctrl[0].x, s->data.ctrl[0].y, s->data.ctrl[1].x,
                               s->data.ctrl[1].y};
    // Least significant byte first, whatever the machine's own order. Byte 5 is taken from v[1],
    // shifted right by 8. The cast to unsigned keeps the shift well defined for negative
    // coordinates.
    for (int i = 0; i < 16; ++i)
        b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v[i / 4]) >> (8 * (i % 4)));
    DrawStream* out = Shape_Stream();
    if (!out || !Shape_WriteChunk(b)) return kChunksFailed;
    // A zero length stands for the second, empty chunk, which readControlPoints passes over with
    // skipChunk.
    out->u32(0);
    return kChunksDone;
}

// Mirror of writeControlPoints. The control points are set as soon as the first chunk is read, so
// they have already changed if passing over the second one fails.
int readControlPoints(DrawShape* s) {
    if (s->type != kShapeEllipseFree) return kChunksNone;
    std::vector<std::uint8_t> b;
    if (!Shape_ReadChunk(16, &b)) return kChunksFailed;
    std::int32_t v[4];
    // Shape_ReadChunk has ensured at least 16 bytes, so the highest index used here, 4 * 3 + 3 =
    // 15, is in range.
    for (int i = 0; i < 4; ++i)
        v[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[4 * i]) |
                                         (static_cast<std::uint32_t>(b[4 * i + 1]) << 8) |
                                         (static_cast<std::uint32_t>(b[4 * i + 2]) << 16) |
                                         (static_cast<std::uint32_t>(b[4 * i + 3]) << 24));
    s->data.ctrl = {DrawPoint{v[0], v[1]}, DrawPoint{v[2], v[3]}};
    DrawStream* in = Shape_Stream();
    in->skipChunk();
    return in->ok() ? kChunksDone : kChunksFailed;
}

// Turns the shape into the free type when the plain one could not describe it: the edge P0-P1 is
// not horizontal, the edge P1-P2 is not vertical, or only a part is drawn. The change goes one
// way; a free ellipse is not made plain again. It has to run before the data is written, because
// only the free type stores control points.
void settleEllipseType(DrawShape* s) {
    const auto& p = s->attrs.par;
    if (p[0].y != p[1].y || p[2].x != p[1].x || !Shape_EllipseIsFull(s))
        s->type = kShapeEllipseFree;
}

// Shifts each point sideways in proportion to its absolute y, then makes the coordinates relative
// to the new box again. Heights do not change, so only absX and width are updated. A zero b leaves
// the shape as it was and still reports 1.
int shearEllipse(DrawShape* s, const ShapeShearArgs& sh) {
    if (sh.b == 0) return 1;
    const auto shear = [&](DrawPoint& p) {
        // The product is formed in 64 bits and divided last to keep precision. With a = 100, b =
        // 200, absX = 10 and absY = 0, the point (0, 100) goes to 10 - 100 * 100 / 200 = -40,
        // while (0, 0) goes to 10.
        p.x = static_cast<std::int32_t>(std::int64_t{p.x} + s->absX + std::min(sh.a, 0) -
                                        std::int64_t{sh.a} * (std::int64_t{p.y} + s->absY) / sh.b);
    };
    for (DrawPoint& p : s->attrs.par) shear(p);
    for (DrawPoint& p : s->data.ctrl) shear(p);
    // The box is taken from the parallelogram only, and the control points are moved back by the
    // same amount. Using bounds of their own would shift them against the ellipse.
    const DrawRect box = DrawGeom_Bounds4(s->attrs.par);
    for (DrawPoint& p : s->attrs.par) p.x -= box.x;
    for (DrawPoint& p : s->data.ctrl) p.x -= box.x;
    s->absX = box.x;
    s->width = box.w;
    return 1;
}

// Partial ellipses and arcs go to RTF as free forms: a pie as one closed
// shape, an open arc as a group of its filled sector and its outline.
void rtfPartial(DrawShape* s, ShapeRtfArgs* rtf, const std::vector<DrawPoint>& arc,
                DrawPoint centre, bool pie) {
    RtfShapeWriter& w = *rtf->writer;
    // A pie needs no group, because fill and line share one closed outline.
    if (pie) {
        const auto closed = sector(arc, centre);
        RtfShape_FreeForm(w, closed, s->width, s->height, true, *s, rtf->parentAngle,
                          RtfFill::kWith, RtfLine::kWith);
        return;
    }
    RtfShape_GroupRect(w);
    // Writes one member of the group with its own shape id. Two groups are opened, \shp and
    // \shpinst, and the two closing braces at the end match them; a new early exit in between
    // would unbalance the RTF.
    const auto child = [&](const std::vector<DrawPoint>& points, bool closed, RtfFill fill,
                           RtfLine line) {
        w.write("\n{\\shp ");
        char buf[48];
        std::snprintf(buf, sizeof buf, "{\\*\\shpinst \\shplid%d", DrawObj_NextShapeId());
        w.write(buf);
        RtfShape_Prop(w, "relLeft", w.placement.left);
        RtfShape_Prop(w, "relTop", w.placement.top);
        RtfShape_Prop(w, "relRight", w.placement.right);
        RtfShape_Prop(w, "relBottom", w.placement.bottom);
        RtfShape_FreeForm(w, points, s->width, s->height, closed, *s, rtf->parentAngle, fill, line);
        w.write("}\n");
        w.write("}\n");
    };
    // The filled sector has no line, or the edges to the centre would show. The outline follows it
    // and so lies above the fill.
    child(sector(arc, centre), true, RtfFill::kWith, RtfLine::kNone);
    child(arc, false, RtfFill::kNone, RtfLine::kWith);
}

}  // namespace

// A null shape is passed on before the switch, since the cases below read the shape.
int ShapeProc_Ellipse(int type, DrawShape* shape, int msg, void* arg, int flags) {
    if (!shape) return ShapeProc_WithText(type, shape, msg, arg, flags);
    switch (msg) {
        case ShapeMsg_Create: {
            const auto& p = shape->attrs.par;
            // Both control points start in the middle of the edge P0-P1. As they are equal they
            // project onto one point, and the ellipse starts out full.
            const DrawPoint mid{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
            shape->data.ctrl = {mid, mid};
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        }
        case ShapeMsg_Draw:
            // The figure is painted before the text, so the text stays readable on a filled shape.
            drawEllipse(shape, *static_cast<ShapeDrawArgs*>(arg));
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        case ShapeMsg_HandleCount:
            // Bit 1 of flags asks about the shape's own points, here the two control points, in
            // place of the eight handles.
            if (flags & 1) {
                if (arg) *static_cast<int*>(arg) = 0;
                return 2;
            }
            if (arg) *static_cast<int*>(arg) = 1;
            return 8;
        case ShapeMsg_HitTest:
            return hitEllipse(shape, *static_cast<ShapeHitArgs*>(arg));
        case ShapeMsg_WriteData:
            return writeControlPoints(shape);
        case ShapeMsg_ReadData:
            return readControlPoints(shape);
        case ShapeMsg_AttrMask:
            // The two masks differ in the bit 0x800 alone: a partial ellipse has it, as arcs do,
            // and a full one does not add it.
            return ShapeProc_WithText(type, shape, msg, arg, flags) |
                   (Shape_EllipseIsFull(shape) ? 0x37F0FF : 0x37F8FF);
        case ShapeMsg_HasCtrlPoints:
            return 1;
        case ShapeMsg_BeforeSave:
            settleEllipseType(shape);
            return 0;
        case ShapeMsg_Shear:
            return shearEllipse(shape, *static_cast<ShapeShearArgs*>(arg));
        case ShapeMsg_RtfOld:
            static_cast<ShapeRtfArgs*>(arg)->writer->write("\\dpellipse");
            return 0;
        case ShapeMsg_RtfProps:
        case ShapeMsg_RtfPropsInGroup: {
            auto* rtf = static_cast<ShapeRtfArgs*>(arg);
            if (Shape_EllipseIsFull(shape)) {
                RtfShape_Prop(*rtf->writer, "shapeType", 3);
                RtfShape_CommonProps(*rtf->writer, *shape, msg == ShapeMsg_RtfPropsInGroup,
                                     rtf->parentAngle, RtfFill::kWith, RtfLine::kWith,
                                     RtfForm::kShape);
            } else {
                rtfPartial(shape, rtf, ellipseArc(shape), ellipseCentre(shape), isPie(shape));
            }
            return 0;
        }
        // Must agree with rtfPartial, which writes a group for exactly this case: a partial
        // ellipse that is not a pie.
        case ShapeMsg_RtfAsGroup:
            return !Shape_EllipseIsFull(shape) && !isPie(shape) ? 1 : 0;
        default:
            return ShapeProc_WithText(type, shape, msg, arg, flags);
    }
}

// --- Arcs ------------------------------------------------------------------------------

std::array<DrawPoint, 3> Shape_ArcFrame(std::uint32_t dirBits, std::int32_t w, std::int32_t h) {
    const bool left = dirBits & 1, up = dirBits & 2;
    if (left != up) {
        if (!left) return {DrawPoint{0, 0}, DrawPoint{w, 0}, DrawPoint{w, h}};
        return {DrawPoint{w, h}, DrawPoint{0, h}, DrawPoint{0, 0}};
    }
    if (left) return {DrawPoint{0, h}, DrawPoint{0, 0}, DrawPoint{w, 0}};
    return {DrawPoint{w, 0}, DrawPoint{w, h}, DrawPoint{0, h}};
}

namespace {

std::array<DrawPoint, 3> quadrantFrame(bool left, bool up, std::int32_t w, std::int32_t h) {
    return Shape_ArcFrame((left ? 1u : 0u) | (up ? 2u : 0u), w, h);
}

// Needs width, height and direction bits to be set already. The frame reaches to size - 1 because
// createArc stores the size as extent + 1: a width of 101 gives corners at 0 and 100. The limit at
// 0 keeps an empty size from turning the frame inside out.
void rebuildArcFrame(DrawShape* s) {
    s->attrs.par = quadrantFrame(s->data.dirBits & 1, s->data.dirBits & 2,
                                 std::max(s->width - 1, 0), std::max(s->height - 1, 0));
}

std::vector<DrawPoint> arcPoints(const DrawShape* s) {
    return DrawGeom_QuarterArc(s->attrs.par, kArcPoints);
}

// The fourth corner of the parallelogram, opposite P1. Corners (100, 0), (100, 50), (0, 50) give
// (0, 0), the centre of the ellipse this quarter belongs to.
DrawPoint arcCentre(const DrawShape* s) {
    const auto& p = s->attrs.par;
    return {p[0].x + p[2].x - p[1].x, p[0].y + p[2].y - p[1].y};
}

// Builds the size, frame and bits from the two given points. From (300, 200) to (100, 500), dx =
// -200 and dy = 300, so the size is 201 by 301 and the bits are 1. Equal points give a size of 1
// by 1. If the text part cannot be created it returns 0 before the bits are set.
int createArc(DrawShape* s, const ShapeCreateArgs& c) {
    const DrawPoint a = c.params->first, b = c.params->second;
    const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
    // The difference of two 32-bit values may not fit in 32 bits. The limit is one below the
    // maximum to leave room for the + 1 that follows.
    const auto w = static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(dx), INT32_MAX - 1));
    const auto h = static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(dy), INT32_MAX - 1));
    s->width = w + 1;
    s->height = h + 1;
    s->attrs.par = quadrantFrame(dx < 0, dy < 0, w, h);
    s->attrs.centre = {s->width / 2, s->height / 2};
    if ((s->attrs.etc & kEtcHasText) &&
        !ShapeProc_WithText(s->type, s, ShapeMsg_Create, nullptr, 0))
        return 0;
    s->data.dirBits = Shape_DirectionBits(a, b);
    return 1;
}

int drawArc(DrawShape* s, const ShapeDrawArgs& d) {
    HDC dc = Paint_Surface();
    if (!dc) return 0;
    const auto arc = arcPoints(s);
    if (isPie(s))
        Shape_DrawClosed(dc, s, sector(arc, arcCentre(s)), d.x, d.y);
    else
        drawOpen(dc, s, arc, arcCentre(s), d.x, d.y);
    return 0;
}

// For a pie the sector decides alone. A filled open arc tries the sector first and then the curve,
// and an unfilled one is hit near its curve only, so the empty area inside it does not catch the
// pointer.
int hitArc(DrawShape* s, const ShapeHitArgs& h) {
    if (s->attrs.etc & kEtcHasText) return Shape_BoxHit(s, h) ? 1 : 0;
    const auto arc = arcPoints(s);
    const bool filled = DrawStyle_IsFilled(s->attrs);
    if (isPie(s) || filled) {
        if (Shape_SmallerThanHandle(s)) return 1;
        if (Shape_HitClosed(s, sector(arc, arcCentre(s)), h, true)) return 1;
        if (isPie(s)) return 0;
    }
    std::vector<DrawPoint> at(arc);
    for (DrawPoint& p : at) p = {p.x + h.ox, p.y + h.oy};
    return DrawGeom_NearPolyline(at, h.hx, h.hy, DrawStyle_HitTolerance(s->attrs)) ? 1 : 0;
}

// Keeps the quarter type only for an arc that direction bits can restore; arrowheads or a turned
// or sheared frame make it free. An arc that is already free stays so.
void settleArcType(DrawShape* s) {
    if (s->type == kShapeArcFree) return;
    if (s->attrs.startKind || s->attrs.endKind) {
        s->type = kShapeArcFree;
        return;
    }
    const auto& p = s->attrs.par;
    // On each axis the test holds exactly when P1 shares its coordinate with P0 or P2, meaning
    // that P1 lies in a corner of the box. For x values 100, 100, 0 both sides are 100; with P1 at
    // 90 the left side is 80 and the arc becomes free.
    const bool quarter = std::llabs(2 * std::int64_t{p[1].x} - p[2].x - p[0].x) ==
                             std::llabs(std::int64_t{p[0].x} - p[2].x) &&
                         std::llabs(2 * std::int64_t{p[1].y} - p[0].y - p[2].y) ==
                             std::llabs(std::int64_t{p[0].y} - p[2].y);
    s->type = quarter ? kShapeArc : kShapeArcFree;
}

void rtfOldArc(DrawShape* s, RtfShapeWriter& w) {
    w.write("\\dparc");
    // Direction bits of 1 are the unflipped case and reach the default without a further keyword.
    switch (s->data.dirBits & 3) {
        case 0:
            w.write("\\dparcflipy");
            break;
        case 2:
            w.write("\\dparcflipx\\dparcflipy");
            break;
        case 3:
            w.write("\\dparcflipx");
            break;
        default:
            break;
    }
}

}  // namespace

int ShapeProc_Arc(int type, DrawShape* shape, int msg, void* arg, int flags) {
    // Comes before the null check because the line's code for this message uses only the argument:
    // the box is the bounds of the two given points.
    if (msg == ShapeMsg_InsertBounds) return ShapeProc_Line(type, shape, msg, arg, flags);
    if (!shape) return ShapeProc_WithText(type, shape, msg, arg, flags);
    switch (msg) {
        case ShapeMsg_Create:
            return createArc(shape, *static_cast<ShapeCreateArgs*>(arg));
        case ShapeMsg_Draw:
            drawArc(shape, *static_cast<ShapeDrawArgs*>(arg));
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        case ShapeMsg_HandleCount:
            if (flags & 1) return 0;
            if (arg) *static_cast<int*>(arg) = 1;
            return 8;
        case ShapeMsg_HitTest:
            return hitArc(shape, *static_cast<ShapeHitArgs*>(arg));
        case ShapeMsg_WriteData:
            // A free arc writes no bits, since bits cannot describe its frame. Reading has to make
            // the same distinction, or it would consume a chunk that was not written.
            return shape->type == kShapeArc ? Shape_WriteDirectionBits(shape) : kChunksNone;
        case ShapeMsg_ReadData: {
            if (shape->type != kShapeArc) return kChunksNone;
            const int r = Shape_ReadDirectionBits(shape);
            // The file holds only the bits, so the corners are worked out again from them and the
            // box. After a failed read the frame is left alone.
            if (r != kChunksFailed) rebuildArcFrame(shape);
            return r;
        }
        case ShapeMsg_Flip:
            // The bits must follow the flip, because the next read builds the frame from them.
            shape->data.dirBits =
                Shape_FlipDirectionBits(shape->data.dirBits, static_cast<std::uint32_t>(flags));
            // A shape with text turns through its text's procedure.
            if (shape->attrs.etc & kEtcHasText)
                ShapeProc_WithText(type, shape, msg, arg, flags);
            else
                ShapeProc_Common(type, shape, msg, arg, flags);
            return 0;
        case ShapeMsg_AttrMask:
            return ShapeProc_WithText(type, shape, msg, arg, flags) | 0x37F8FF;
        case ShapeMsg_BeforeSave:
            settleArcType(shape);
            return 0;
        case ShapeMsg_RtfOld:
            rtfOldArc(shape, *static_cast<ShapeRtfArgs*>(arg)->writer);
            return 0;
        case ShapeMsg_RtfProps:
        case ShapeMsg_RtfPropsInGroup:
            rtfPartial(shape, static_cast<ShapeRtfArgs*>(arg), arcPoints(shape), arcCentre(shape),
                       isPie(shape));
            return 0;
        // Every arc that is not a pie is written as a group, matching the branch in rtfPartial.
        case ShapeMsg_RtfAsGroup:
            return isPie(shape) ? 0 : 1;
        default:
            return ShapeProc_WithText(type, shape, msg, arg, flags);
    }
}
