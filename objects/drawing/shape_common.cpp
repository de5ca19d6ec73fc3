// The dispatch of shape messages, and the procedures every kind falls back
// on: ShapeProc_Common (the geometry all shapes share), ShapeProc_WithText
// (the text rectangles, ellipses, arcs and polygons may carry) and
// ShapeProc_Group.
#include <algorithm>

#include "layout/text/line_break.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "model/controls.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/drawing/shape_internal.h"
#include "objects/drawing/shape_procs.h"

// Indexed by shape type, so the order of the entries must match the type numbers and a new kind
// needs an entry at its own number. Several types share a procedure (ShapeProc_Poly stands at 5,
// 7, 10 and 11), which is why each procedure also gets the type.
const ShapeProc g_shapeProcs[kShapeTypes] = {
    ShapeProc_Group,   ShapeProc_Line, ShapeProc_Rect,    ShapeProc_Ellipse,
    ShapeProc_Arc,     ShapeProc_Poly, ShapeProc_TextBox, ShapeProc_Poly,
    ShapeProc_Ellipse, ShapeProc_Arc,  ShapeProc_Poly,    ShapeProc_Poly,
};

// Asks a kind without a shape at hand: the procedure gets a null shape. Any message outside the
// list answers 0, the same as ShapeProc_Common gives for a message it does not handle.
int Shape_SendType(int type, int msg, void* arg, int flags) {
    if (type < 0 || type >= kShapeTypes) return 0;
    // Only the messages of creation and of the kind as such come without a
    // shape; the procedures may count on one for every other.
    switch (msg) {
        case ShapeMsg_Defaults:
        case ShapeMsg_InsertBounds:
        case ShapeMsg_CreateExtra:
        case ShapeMsg_HandleCount:
        case ShapeMsg_AttrMask:
            break;
        default:
            return 0;
    }
    return g_shapeProcs[type](type, nullptr, msg, arg, flags);
}

// A null shape or a type outside the table answers 0, so callers that test the answer, such as
// Shape_PaintText, need no check of their own.
int Shape_Send(DrawShape* shape, int msg, void* arg, int flags) {
    if (!shape || shape->type < 0 || shape->type >= kShapeTypes) return 0;
    return g_shapeProcs[shape->type](shape->type, shape, msg, arg, flags);
}

namespace {

// One pointer for the whole program, null until Shape_SetStream is first called. Setting it
// replaces the old pointer without freeing it.
DrawStream* g_stream = nullptr;

}  // namespace

DrawStream* Shape_Stream() {
    return g_stream;
}

void Shape_SetStream(DrawStream* stream) {
    g_stream = stream;
}

DrawShape* DrawObj_CreateShape(DrawInsertParams* params, const DrawRect& origin) {
    DrawShape* shape = DrawObj_NewShape(params->type, origin.w, origin.h);
    if (!shape) return nullptr;
    shape->attrs = params->attrs;
    // The copy above also brought over the text pointer of the params. It is cleared so that the
    // shape never shares that list; a kind with text makes its own on ShapeMsg_Create.
    shape->attrs.text = nullptr;
    // The frame and the centre are set after the copy of the attributes, which would otherwise
    // overwrite them with those of the params.
    DrawObj_ResetFrame(shape, origin.w, origin.h);
    shape->attrs.centre = {origin.w / 2, origin.h / 2};
    ShapeCreateArgs args{params, origin};
    // An answer of 0 means the kind could not set itself up, for instance when no empty paragraph
    // could be made; the half-built shape is then freed and the caller gets null.
    if (!Shape_Send(shape, ShapeMsg_Create, &args)) {
        DrawObj_FreeShapes(shape, 0);
        return nullptr;
    }
    return shape;
}

// --- Helpers the kind procedures share -------------------------------------------------

DrawRect Shape_Bounds(const DrawShape* s) {
    return DrawGeom_Bounds4(s->attrs.par);
}

std::array<DrawPoint, 4> Shape_CornersAt(const DrawShape* s, std::int32_t x, std::int32_t y) {
    auto corners = DrawGeom_Corners(s->attrs.par);
    for (DrawPoint& p : corners) p = {p.x + x, p.y + y};
    return corners;
}

std::vector<DcPoint> Shape_ToDc(std::span<const DrawPoint> points, std::int32_t x, std::int32_t y) {
    std::vector<DcPoint> out;
    out.reserve(points.size());
    for (const DrawPoint& p : points) out.push_back({p.x + x, p.y + y});
    return out;
}

bool Shape_SmallerThanHandle(const DrawShape* s) {
    return s->width < kDrawHandleUnits || s->height < kDrawHandleUnits;
}

bool Shape_BoxHit(const DrawShape* s, const ShapeHitArgs& hit) {
    // A shape narrower or lower than a handle counts as hit whatever the point is, so the caller
    // must already have narrowed the search to its surroundings.
    if (Shape_SmallerThanHandle(s)) return true;
    return DrawGeom_Contains({hit.ox, hit.oy, s->width, s->height}, hit.hx, hit.hy);
}

std::int32_t Shape_ListHeight(Paragraph* head) {
    if (!head) return 0;
    std::int32_t height = 0;
    Paragraph* p = head;
    // The paragraphs form a ring, so the walk ends on coming back to the head. The heights come
    // from the lines of the last layout; after a change of width the list must be reflowed first.
    do {
        for (std::int32_t n = 0; n < p->lineCount; ++n) height += Para_LineAdvance(p, n);
        p = p->next;
    } while (p != head);
    return height;
}

void Shape_ReflowText(Paragraph* list, std::int32_t width) {
    if (list && width > 0) LayoutText_ReflowParaList(list, width, NoWrap::kNo);
}

DrawRect Shape_TextArea(const DrawShape* s) {
    const DrawAttrs& a = s->attrs;
    // Relative to the shape's own corner. Wide margins can make the size zero or negative: a width
    // of 300 with hMargin 160 gives -20. Shape_ReflowText and Shape_PaintText both skip such an
    // area.
    return {a.hMargin, a.vMargin, s->width - 2 * a.hMargin, s->height - 2 * a.vMargin};
}

void Shape_PaintText(Paragraph* list, const DrawShape* s, const ShapeDrawArgs& d) {
    if (!list || (d.options & kDrawSkipText)) return;
    DrawRect area{};
    // The area is asked for by message, not computed here, so that a kind may answer with a
    // rectangle of its own; an answer of 0 leaves the text unpainted.
    if (!Shape_Send(const_cast<DrawShape*>(s), ShapeMsg_TextArea, &area)) return;
    if (area.w <= 0 || area.h <= 0) return;
    std::int32_t top = d.y + area.y;
    // Centres the text by its laid-out height: 400 in an area of 1000 starts 300 lower. Text
    // taller than the area would give a negative shift, so it is held at 0 and the text starts at
    // the top edge.
    if (s->attrs.etc & kEtcVertAlign) top += std::max(0, (area.h - Shape_ListHeight(list)) / 2);
    Paint_ParaList(list, 0, top, d.y + area.y + area.h, d.x + area.x, d.x + area.x + area.w,
                   nullptr, -1, kListClip | kListOverShape);
}

// --- ShapeProc_Common ---------------------------------------------------------------------

namespace {

std::int32_t handleHalf() {
    return kDrawHandleUnits / 2;
}

bool growsForArrows(const DrawShape* s) {
    const auto& a = s->attrs;
    // Closed kinds may carry arrow settings too, but those add no room; an ellipse counts when it
    // is not full.
    if (!a.startKind && !a.endKind) return false;
    switch (s->type) {
        case kShapeLine:
        case kShapeArc:
        case kShapePoly:
        case kShapeCurve:
        case kShapeArcFree:
        case kShapeMixed:
        case kShapeFreehand:
            return true;
        case kShapeEllipse:
            return !Shape_EllipseIsFull(s);
        default:
            return false;
    }
}

int occupied(DrawShape* s, DrawRect* out) {
    const std::int32_t pen = std::max(s->attrs.lineThick, 0) / 2;
    // The margin is at least half a handle, so that the handles fit even round a thin line. With
    // arrows, three line widths more are added on every side: a thickness of 40 adds 120.
    std::int32_t mx = std::max(pen, handleHalf()), my = mx;
    if (growsForArrows(s)) {
        mx += 3 * std::max(s->attrs.lineThick, 0);
        my += 3 * std::max(s->attrs.lineThick, 0);
    }
    const DrawRect b = Shape_Bounds(s);
    *out = {b.x - mx, b.y - my, b.w + 2 * mx, b.h + 2 * my};
    return 0;
}

// Turns the parallelogram (and an ellipse's control points) by 90 degrees
// about the middle of its bounds.
void turnQuarter(DrawShape* s) {
    const DrawRect b = Shape_Bounds(s);
    // Taken before any point moves: the outline and the control points must turn about the same
    // middle.
    const DrawPoint mid{b.x + b.w / 2, b.y + b.h / 2};
    for (DrawPoint& p : s->attrs.par) p = DrawGeom_Rotate(p, mid, 90);
    if (s->type == kShapeEllipse || s->type == kShapeEllipseFree)
        for (DrawPoint& p : s->data.ctrl) p = DrawGeom_Rotate(p, mid, 90);
    std::swap(s->width, s->height);
    // The margins change places with the sides, so the text area is worked out from matching
    // values after the turn.
    std::swap(s->attrs.hMargin, s->attrs.vMargin);
}

int rotateAbout(DrawShape* s, ShapeRotateArgs* r, bool apply) {
    // Works on a copy, so that ShapeMsg_RotatedBounds can report the new bounds and leave the
    // shape as it is. The points are moved by (ox, oy) first, because the centre is given in the
    // coordinates outside the shape.
    std::array<DrawPoint, 3> par = s->attrs.par;
    const DrawPoint c{r->cx, r->cy};
    for (DrawPoint& p : par) p = DrawGeom_Rotate({p.x + r->ox, p.y + r->oy}, c, r->angle);
    r->bounds = DrawGeom_Bounds4(par);
    if (!apply) return 1;
    // Makes the points relative to the new bounds again. A 200 x 100 box at (0, 0) turned by 90
    // degrees about (100, 50) has its bounds at (50, -50), 100 x 200; the caller finds the shape's
    // new position in r->bounds.
    for (DrawPoint& p : par) p = {p.x - r->bounds.x, p.y - r->bounds.y};
    s->attrs.par = par;
    // Control points must go through the same turn and the same shift as the outline, or the two
    // would drift apart. Kinds that leave this message to ShapeProc_Common answer 0 and are passed
    // over.
    if (Shape_Send(s, ShapeMsg_HasCtrlPoints))
        for (DrawPoint& p : s->data.ctrl) {
            p = DrawGeom_Rotate({p.x + r->ox, p.y + r->oy}, c, r->angle);
            p = {p.x - r->bounds.x, p.y - r->bounds.y};
        }
    s->width = r->bounds.w;
    s->height = r->bounds.h;
    s->attrs.centre = {s->width / 2, s->height / 2};
    return 1;
}

}  // namespace

int ShapeProc_Common(int type, DrawShape* shape, int msg, void* arg, int flags) {
    (void)type;
    switch (msg) {
        case ShapeMsg_Create:
        case ShapeMsg_CopyData:
            return 1;
        case ShapeMsg_Defaults:
            static_cast<DrawInsertParams*>(arg)->second = {1800, 1800};
            return 0;
        case ShapeMsg_InsertBounds: {
            auto* c = static_cast<ShapeCreateArgs*>(arg);
            // The second pair of the params is a size here, not a corner: with the default of 1800
            // x 1800 the box starts at the first point and is 1800 wide and high.
            c->origin = {c->params->first.x, c->params->first.y, c->params->second.x,
                         c->params->second.y};
            return 0;
        }
        case ShapeMsg_Occupied:
            return shape ? occupied(shape, static_cast<DrawRect*>(arg)) : 0;
        case ShapeMsg_HandleCount:
            if (flags & 1) return 0;
            if (arg) *static_cast<int*>(arg) = 1;
            return 8;
        case ShapeMsg_TrackUpdate:
        case ShapeMsg_PointHit:
            return -1;
        case ShapeMsg_WriteData:
        case ShapeMsg_ReadData:
            return kChunksNone;
        case ShapeMsg_Flip:
            // Without bit 0 of the flags the shared geometry stays as it is.
            if (shape && (flags & 1)) turnQuarter(shape);
            return 0;
        case ShapeMsg_RotateAbout:
        case ShapeMsg_RotatedBounds:
            return shape ? rotateAbout(shape, static_cast<ShapeRotateArgs*>(arg),
                                       msg == ShapeMsg_RotateAbout)
                         : 0;
        default:
            return 0;
    }
}

// --- Shapes with text ---------------------------------------------------------------------

std::optional<int> Shape_TextListMessage(Paragraph*& text, DrawShape* shape, int msg, void* arg,
                                         int flags) {
    // An empty result means the message is not about the text list and the caller has to go on; 0
    // cannot say that, as it is a proper answer here.
    switch (msg) {
        case ShapeMsg_FreeData:
            Para_FreeList(text, flags);
            // The text is a reference to the caller's pointer, so clearing it keeps a later
            // message from reaching the freed list.
            text = nullptr;
            return 0;
        case ShapeMsg_TextArea:
            *static_cast<DrawRect*>(arg) = Shape_TextArea(shape);
            return 1;
        case ShapeMsg_GetText:
            *static_cast<Paragraph**>(arg) = text;
            return 1;
        case ShapeMsg_SetText:
            // Takes the list as it is: the former one is not freed and nothing is reflowed, so the
            // sender must see to both.
            text = static_cast<Paragraph*>(arg);
            return 0;
        default:
            return std::nullopt;
    }
}

// --- ShapeProc_WithText -----------------------------------------------------------------

namespace {

void reflowShapeText(DrawShape* s) {
    Shape_ReflowText(s->attrs.text, Shape_TextArea(s).w);
}

}  // namespace

int ShapeProc_WithText(int type, DrawShape* shape, int msg, void* arg, int flags) {
    // Shapes without text, and questions about a kind without a shape, act as plain geometry. The
    // mask still offers the text attribute, so that text can be switched on.
    if (!shape || !(shape->attrs.etc & kEtcHasText)) {
        if (msg == ShapeMsg_AttrMask) return static_cast<int>(kMaskHasText);
        return ShapeProc_Common(type, shape, msg, arg, flags);
    }
    auto& text = shape->attrs.text;
    if (const auto answer = Shape_TextListMessage(text, shape, msg, arg, flags)) return *answer;
    switch (msg) {
        case ShapeMsg_Create:
            text = Para_NewEmpty();
            return text ? 1 : 0;
        case ShapeMsg_Draw:
            Shape_PaintText(text, shape, *static_cast<ShapeDrawArgs*>(arg));
            return 0;
        case ShapeMsg_Flip:
            // The shape turns as one without text would; its text follows.
            ShapeProc_Common(type, shape, msg, arg, flags);
            // The turn has exchanged width, height and margins, so the lines must be broken again
            // for the new width.
            reflowShapeText(shape);
            return 0;
        case ShapeMsg_Resized:
        case ShapeMsg_TextChanged:
            reflowShapeText(shape);
            return 0;
        case ShapeMsg_HitTest:
            return Shape_BoxHit(shape, *static_cast<ShapeHitArgs*>(arg)) ? 1 : 0;
        case ShapeMsg_AttrsChanged: {
            const auto mask = static_cast<std::uint32_t>(flags);
            // The flag is known to be set here, so a change of it means that text was switched on.
            // If no paragraph can be made, the flag is taken back and the shape goes on as one
            // without text.
            if ((mask & kMaskHasText) && !text && !(text = Para_NewEmpty()))
                shape->attrs.etc &= ~static_cast<std::uint32_t>(kEtcHasText);
            // The line width depends on the horizontal margin alone; the vertical one is read
            // afresh at each painting.
            if (mask & kMaskHMargin) reflowShapeText(shape);
            return static_cast<int>(mask & kMaskHasText);
        }
        case ShapeMsg_CopyData: {
            const auto* src = static_cast<const DrawShape*>(arg);
            // Dropped without freeing, since the pointer may be the source's own after a copy of
            // the attributes. A source without text counts as success; a failed copy leaves null
            // and answers 0.
            text = nullptr;
            if (!src->attrs.text) return 1;
            text = Para_CopyList(src->attrs.text, CopyMode::kMemory, flags);
            return text ? 1 : 0;
        }
        case ShapeMsg_AttrMask:
            return 0xC00300;
        default:
            return ShapeProc_Common(type, shape, msg, arg, flags);
    }
}

// --- ShapeProc_Group ----------------------------------------------------------------------

int ShapeProc_Group(int type, DrawShape* shape, int msg, void* arg, int flags) {
    switch (msg) {
        case ShapeMsg_RtfProps:
        case ShapeMsg_RtfPropsInGroup: {
            auto* rtf = static_cast<ShapeRtfArgs*>(arg);
            // Reads the writer's placement, which must therefore be set before this message is
            // sent.
            RtfShape_GroupRect(*rtf->writer);
            RtfShape_CommonProps(*rtf->writer, *shape, msg == ShapeMsg_RtfPropsInGroup,
                                 rtf->parentAngle, RtfFill::kWith, RtfLine::kWith, RtfForm::kShape);
            return 0;
        }
        default:
            return ShapeProc_Common(type, shape, msg, arg, flags);
    }
}
