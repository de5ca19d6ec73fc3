// Rectangles (type 2): the common parallelogram with optional rounded or
// half-circle corners and optional text; and text boxes (type 6): a
// rectangle whose text is its private data and always present.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "layout/text/line_paint.h"
#include "model/controls.h"
#include "model/paragraph.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_stream.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/drawing/shape_internal.h"

namespace {

// When both flags are set, the half circle wins. The result is a share of half the shorter side,
// not of the side itself.
int cornerPercent(const DrawShape* s) {
    if (s->attrs.etc & kEtcHalfCircle) return 100;
    if (s->attrs.etc & kEtcRoundEdge) return 25;
    return 0;
}

double length(DrawPoint a, DrawPoint b) {
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

}  // namespace

// Gives the four plain corners when there is no rounding or a side has no length, otherwise 36
// points, nine for each corner. For sides 800 and 400, 25 percent gives a radius of 400 / 2 * 25 /
// 100 = 50, and 100 percent gives 200, which turns both short sides into half circles.
std::vector<DrawPoint> Shape_RoundedParallelogram(const DrawShape* s, int percent) {
    const auto corners = DrawGeom_Corners(s->attrs.par);
    if (percent <= 0) return {corners.begin(), corners.end()};
    // Rounded in the shape's own frame (P0 -> P1 across, P1 -> P2 down),
    // then mapped onto the parallelogram.
    const auto& p = s->attrs.par;
    const double w = length(p[0], p[1]), h = length(p[1], p[2]);
    if (w <= 0 || h <= 0) return {corners.begin(), corners.end()};
    const double r = std::min(w, h) / 2 * percent / 100;
    // Takes u along P0 to P1 and v along P1 to P2 as fractions of the side lengths, so (w, 0)
    // lands on P1 and (w, h) on P2. The divisions rely on the zero-length check above.
    const auto map = [&](double u, double v) {
        return DrawPoint{static_cast<std::int32_t>(std::lround(p[0].x + u / w * (p[1].x - p[0].x) +
                                                               v / h * (p[2].x - p[1].x))),
                         static_cast<std::int32_t>(std::lround(p[0].y + u / w * (p[1].y - p[0].y) +
                                                               v / h * (p[2].y - p[1].y)))};
    };
    constexpr int kSteps = 8;
    // The order of the centres matches the start angles below: -90, 0, 90 and 180 degrees with y
    // pointing down. The first arc runs from (w - r, 0) to (w, r), and the polygon's straight
    // edges join each arc to the next.
    const double centres[4][2] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    std::vector<DrawPoint> out;
    for (int corner = 0; corner < 4; ++corner) {
        const double start = -std::numbers::pi / 2 + corner * std::numbers::pi / 2;
        for (int i = 0; i <= kSteps; ++i) {
            const double t = start + std::numbers::pi / 2 * i / kSteps;
            out.push_back(
                map(centres[corner][0] + r * std::cos(t), centres[corner][1] + r * std::sin(t)));
        }
    }
    return out;
}

// The figure is relative to the shape's origin, and x and y move it into place. Nothing is drawn
// when neither a picture fill nor the selected style applies.
void Shape_DrawClosed(HDC dc, const DrawShape* s, std::span<const DrawPoint> figure, std::int32_t x,
                      std::int32_t y) {
    const auto points = Shape_ToDc(figure, x, y);
    const DrawRect box = DrawGeom_Bounds(figure);
    if (DrawStyle_FillPicture(dc, s->attrs, {box.x + x, box.y + y, box.w, box.h})) {
        if (!DrawStyle_HasLine(s->attrs)) return;
        // The picture already covers the inside, so the polygon may add only the line. The fill is
        // cleared in a copy, which leaves the shape's own attributes untouched.
        DrawAttrs outline = s->attrs;
        outline.faceColor = kDrawNoColor;
        outline.tileKind = 0;
        outline.gradient.style = 0;
        DrawStyle_Select(dc, outline);
    } else if (!DrawStyle_Select(dc, s->attrs)) {
        return;
    }
    L20_DcPolygon(dc, points);
}

// A point inside counts only for a filled figure; otherwise it must lie within the style's
// tolerance of the outline. The figure must hold at least one point.
bool Shape_HitClosed(const DrawShape* s, std::span<const DrawPoint> figure, const ShapeHitArgs& h,
                     bool filled) {
    std::vector<DrawPoint> at(figure.begin(), figure.end());
    for (DrawPoint& p : at) p = {p.x + h.ox, p.y + h.oy};
    if (filled && DrawGeom_InPolygon(at, h.hx, h.hy)) return true;
    // Repeating the first point brings the closing side into the polyline test.
    at.push_back(at.front());
    return DrawGeom_NearPolyline(at, h.hx, h.hy, DrawStyle_HitTolerance(s->attrs));
}

// Drawing and hit testing both take their outline from here, so the area that answers a click
// follows the rounded corners.
std::vector<DrawPoint> Shape_RectOutline(const DrawShape* s) {
    return Shape_RoundedParallelogram(s, cornerPercent(s));
}

namespace {

int drawRect(DrawShape* s, const ShapeDrawArgs& d) {
    if (HDC dc = Paint_Surface()) Shape_DrawClosed(dc, s, Shape_RectOutline(s), d.x, d.y);
    return 0;
}

// The order matters: a rectangle with text is tested as a box even without line or fill, and one
// smaller than a handle is hit at once, before the test that rejects invisible shapes.
int hitRect(DrawShape* s, const ShapeHitArgs& h) {
    if (s->attrs.etc & kEtcHasText) return Shape_BoxHit(s, h) ? 1 : 0;
    if (Shape_SmallerThanHandle(s)) return 1;
    if (!DrawStyle_HasLine(s->attrs) && !DrawStyle_IsFilled(s->attrs)) return 0;
    return Shape_HitClosed(s, Shape_RectOutline(s), h, DrawStyle_IsFilled(s->attrs)) ? 1 : 0;
}

// Serves both rectangles and text boxes. Rounding is checked first, so a rounded text box is
// written as shape type 2, not 202.
void rtfRectProps(DrawShape* s, ShapeRtfArgs* rtf, bool inGroup) {
    RtfShapeWriter& w = *rtf->writer;
    if (s->attrs.etc & (kEtcRoundEdge | kEtcHalfCircle)) {
        RtfShape_Prop(w, "shapeType", 2);
        if (s->attrs.etc & kEtcHalfCircle) RtfShape_Prop(w, "adjustValue", 10800);
    } else {
        RtfShape_Prop(w, "shapeType", s->type == kShapeTextBox ? 202 : 1);
    }
    RtfShape_CommonProps(w, *s, inGroup, rtf->parentAngle, RtfFill::kWith, RtfLine::kWith,
                         RtfForm::kShape);
}

}  // namespace

int ShapeProc_Rect(int type, DrawShape* shape, int msg, void* arg, int flags) {
    switch (msg) {
        case ShapeMsg_Draw:
            // The figure goes first, so whatever the fallback paints lies on top of it.
            drawRect(shape, *static_cast<ShapeDrawArgs*>(arg));
            return ShapeProc_WithText(type, shape, msg, arg, flags);
        case ShapeMsg_HitTest:
            return hitRect(shape, *static_cast<ShapeHitArgs*>(arg));
        case ShapeMsg_AttrMask:
            // The added bits leave out the margins, pie, text and vertical alignment; those count
            // only if the fallback reports them.
            return ShapeProc_WithText(type, shape, msg, arg, flags) | 0x3FF4FF;
        case ShapeMsg_RtfOld:
            static_cast<ShapeRtfArgs*>(arg)->writer->write("\\dprect");
            return 0;
        case ShapeMsg_RtfProps:
        case ShapeMsg_RtfPropsInGroup:
            rtfRectProps(shape, static_cast<ShapeRtfArgs*>(arg), msg == ShapeMsg_RtfPropsInGroup);
            return 0;
        default:
            return ShapeProc_WithText(type, shape, msg, arg, flags);
    }
}

// --- Text boxes ------------------------------------------------------------------------

namespace {

void reflowBox(DrawShape* s) {
    Shape_ReflowText(s->data.boxText, Shape_TextArea(s).w);
}

// The text is converted before anything is written, so a failure here adds nothing to the stream.
// Both chunks are written here, an empty one and then the text, which is why the answer is
// kChunksDone.
int writeBoxText(DrawShape* s) {
    DrawStream* out = Shape_Stream();
    std::vector<std::uint8_t> bytes;
    if (!out || !out->form() || !s->data.boxText ||
        !out->form()->writeText(s->data.boxText, &bytes))
        return kChunksFailed;
    out->u32(0);
    out->chunk(bytes);
    return kChunksDone;
}

// Mirrors the writer: skips the first chunk, then reads the second as text. A box without text is
// not accepted, so a null list counts as failure.
int readBoxText(DrawShape* s) {
    DrawStream* in = Shape_Stream();
    if (!in || !in->form()) return kChunksFailed;
    in->skipChunk();
    const std::uint32_t n = in->chunkLength();
    const auto bytes = in->view(n);
    // Checked before parsing, so a chunk that runs past the data never reaches the text reader.
    if (!in->ok()) return kChunksFailed;
    s->data.boxText = in->form()->readText(bytes);
    return s->data.boxText ? kChunksDone : kChunksFailed;
}

}  // namespace

// Falls back to ShapeProc_Common directly and not through ShapeProc_WithText, because the text
// lives in boxText and is handled here.
int ShapeProc_TextBox(int type, DrawShape* shape, int msg, void* arg, int flags) {
    // Messages before a shape exists have only the common behaviour.
    if (!shape) return ShapeProc_Common(type, shape, msg, arg, flags);
    // A reference to the shape's own field, so the shared helper and the cases below can replace
    // the list in place.
    Paragraph*& text = shape->data.boxText;
    if (const auto answer = Shape_TextListMessage(text, shape, msg, arg, flags)) return *answer;
    switch (msg) {
        case ShapeMsg_Create:
            text = Para_NewEmpty();
            return text ? 1 : 0;
        case ShapeMsg_Draw: {
            const auto& d = *static_cast<ShapeDrawArgs*>(arg);
            drawRect(shape, d);
            Shape_PaintText(text, shape, d);
            return 0;
        }
        case ShapeMsg_Resized:
        case ShapeMsg_TextChanged:
            reflowBox(shape);
            return 0;
        case ShapeMsg_HitTest:
            return Shape_BoxHit(shape, *static_cast<ShapeHitArgs*>(arg)) ? 1 : 0;
        case ShapeMsg_AttrsChanged:
            // Of the attributes, only the horizontal margin leads to new line breaks here, since
            // the text is laid out to the width of its area.
            if (flags & kMaskHMargin) reflowBox(shape);
            return 0;
        case ShapeMsg_CopyData: {
            const auto* src = static_cast<const DrawShape*>(arg);
            // Cleared without freeing, so a source without text, or a failed copy, leaves null and
            // not an earlier pointer. The first still answers 1, the second 0.
            text = nullptr;
            if (!src->data.boxText) return 1;
            text = Para_CopyList(src->data.boxText, CopyMode::kMemory, flags);
            return text ? 1 : 0;
        }
        case ShapeMsg_WriteData:
            return writeBoxText(shape);
        case ShapeMsg_ReadData:
            return readBoxText(shape);
        case ShapeMsg_Flip:
            // The flip comes first, so the text is laid out to the area that results from it.
            ShapeProc_Common(type, shape, msg, arg, flags);
            reflowBox(shape);
            return 0;
        case ShapeMsg_AttrMask:
            // Holds all bits up to kMaskVertAlign except kMaskPie and kMaskHasText; the text of a
            // box is not optional.
            return 0xBFF7FF;
        case ShapeMsg_RtfProps:
        case ShapeMsg_RtfPropsInGroup:
            rtfRectProps(shape, static_cast<ShapeRtfArgs*>(arg), msg == ShapeMsg_RtfPropsInGroup);
            return 0;
        default:
            return ShapeProc_Common(type, shape, msg, arg, flags);
    }
}
