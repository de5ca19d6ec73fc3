// The attribute record of the selected shapes: collected for the dialog,
// applied back to every shape and to the defaults of new shapes.
#include "objects/drawing/drawing_attrs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/controls.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/shape_procs.h"
#include "objects/object_record.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_pen.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/hstring.h"

// Attributes of drawings travel through one DrawAttrDlg record: collecting merges the shapes into
// it field by field, a dialog reached through g_drawAttrDialogs edits it, and applying writes it
// to the defaults and back into the shapes. A state per field tells whether the shapes agree, and
// a field marked mixed is left alone on the way back. The picture fill goes a separate way because
// an embedded one owns a temporary file. The same pattern of read, compare, store and finish
// serves the placement of pictures and boxes, and lines. The action handlers at the end run these
// steps according to the phase flags of the call.
Wire<DrawAttrDialogs> g_drawAttrDialogs("DrawAttrDialogs");

namespace {

// The length is bounded by the array, so a name that fills it without a closing zero is still read
// within its limits.
std::string fillName(const DrawAttrs& a) {
    return std::string(a.fill.name.data(), strnlen(a.fill.name.data(), a.fill.name.size()));
}

// Copies at most size - 1 characters into the zeroed array, which keeps the name zero-ended; a
// longer name is cut. Clearing unrenewed matters to takeFill, which from then on counts an
// embedded file of this name as the shape's own and deletes it when the fill is replaced.
void setFillName(DrawAttrs* a, const std::string& name) {
    a->fill.name.fill(0);
    std::copy_n(name.begin(), std::min(name.size(), a->fill.name.size() - 1),
                a->fill.name.begin());
    a->fill.unrenewed = false;
}

// Both the picture bit and a name are needed: a name left behind without the bit, or the bit
// without a name, counts as no fill.
bool hasFill(const DrawAttrs& a) {
    return (a.tileKind & kTilePicture) && a.fill.name[0] != 0;
}

// A flag of the flags word as a field value.
std::int64_t etcBit(const DrawAttrs& a, std::uint32_t bit) {
    return (a.etc & bit) ? 1 : 0;
}

// The value of a field, for comparing (the picture fill compares apart).
std::int64_t fieldValue(const DrawAttrs& a, int field) {
    switch (field) {
        case kFieldLineStyle:
            return a.lineStyle;
        case kFieldEndKind:
            return a.endKind;
        case kFieldStartKind:
            return a.startKind;
        case kFieldLineColor:
            return a.lineColor;
        case kFieldLineThick:
            return a.lineThick;
        case kFieldFaceColor:
            return a.faceColor;
        case kFieldFillKind:
            // The picture bit is masked out because it belongs to kFieldPictureFill; two shapes
            // with the same kind but different pictures must still agree on this field.
            return a.tileKind & ~kTilePicture;
        case kFieldTileColor:
            return a.tileColor;
        case kFieldHMargin:
            return a.hMargin;
        case kFieldVMargin:
            return a.vMargin;
        case kFieldCorner:
            return etcBit(a, kEtcRoundEdge);
        case kFieldArcForm:
            return etcBit(a, kEtcPie);
        case kFieldGradFrom:
            return a.gradient.fromColor;
        case kFieldGradTo:
            return a.gradient.toColor;
        case kFieldGradStyle:
            return a.gradient.style;
        case kFieldGradAngle:
            return a.gradient.angle;
        case kFieldGradCentreX:
            return a.gradient.centreX;
        case kFieldGradCentreY:
            return a.gradient.centreY;
        case kFieldGradSteps:
            return a.gradient.steps;
        case kFieldHalfCircle:
            return etcBit(a, kEtcHalfCircle);
        case kFieldAutoSize:
            return etcBit(a, kEtcAutoSizeBitmap);
        case kFieldHasText:
            return etcBit(a, kEtcHasText);
        case kFieldTextCentred:
            return etcBit(a, kEtcVertAlign);
        case kFieldBrightness:
            return a.fill.brightness;
        case kFieldContrast:
            return a.fill.contrast;
        case kFieldEffect:
            return a.fill.effect;
        default:
            // kFieldPictureFill ends here too, so it always compares equal; callers have to use
            // sameFill for it.
            return 0;
    }
}

// Replaces a single flag and keeps the rest, so that fields sharing the etc word can be applied
// one by one.
void setEtc(DrawAttrs* a, std::uint32_t bit, const DrawAttrs& from) {
    a->etc = (a->etc & ~bit) | (from.etc & bit);
}

// The counterpart of fieldValue, and both must know the same fields. A field missing there would
// never be seen to differ and so never be applied; one missing here would be reported as changed
// without having been copied.
void copyField(DrawAttrs* a, const DrawAttrs& from, int field) {
    switch (field) {
        case kFieldLineStyle:
            a->lineStyle = from.lineStyle;
            break;
        case kFieldEndKind:
            a->endKind = from.endKind;
            break;
        case kFieldStartKind:
            a->startKind = from.startKind;
            break;
        case kFieldLineColor:
            a->lineColor = from.lineColor;
            break;
        case kFieldLineThick:
            a->lineThick = from.lineThick;
            break;
        case kFieldFaceColor:
            a->faceColor = from.faceColor;
            break;
        case kFieldFillKind:
            // The target keeps its own picture bit and takes only the other bits, so applying a
            // fill kind neither adds nor removes a picture.
            a->tileKind = (a->tileKind & kTilePicture) | (from.tileKind & ~kTilePicture);
            break;
        case kFieldTileColor:
            a->tileColor = from.tileColor;
            break;
        case kFieldHMargin:
            a->hMargin = from.hMargin;
            break;
        case kFieldVMargin:
            a->vMargin = from.vMargin;
            break;
        case kFieldCorner:
            setEtc(a, kEtcRoundEdge, from);
            break;
        case kFieldArcForm:
            setEtc(a, kEtcPie, from);
            break;
        case kFieldGradFrom:
            a->gradient.fromColor = from.gradient.fromColor;
            break;
        case kFieldGradTo:
            a->gradient.toColor = from.gradient.toColor;
            break;
        case kFieldGradStyle:
            a->gradient.style = from.gradient.style;
            break;
        case kFieldGradAngle:
            a->gradient.angle = from.gradient.angle;
            break;
        case kFieldGradCentreX:
            a->gradient.centreX = from.gradient.centreX;
            break;
        case kFieldGradCentreY:
            a->gradient.centreY = from.gradient.centreY;
            break;
        case kFieldGradSteps:
            a->gradient.steps = from.gradient.steps;
            break;
        case kFieldHalfCircle:
            setEtc(a, kEtcHalfCircle, from);
            break;
        case kFieldAutoSize:
            setEtc(a, kEtcAutoSizeBitmap, from);
            break;
        case kFieldHasText:
            setEtc(a, kEtcHasText, from);
            break;
        case kFieldTextCentred:
            setEtc(a, kEtcVertAlign, from);
            break;
        case kFieldBrightness:
            a->fill.brightness = from.fill.brightness;
            break;
        case kFieldContrast:
            a->fill.contrast = from.fill.contrast;
            break;
        case kFieldEffect:
            a->fill.effect = from.fill.effect;
            break;
        default:
            break;
    }
}

// Two records without a fill are equal whatever type or name is left in them. Brightness, contrast
// and effect are not compared, since they are fields of their own.
bool sameFill(const DrawAttrs& a, const DrawAttrs& b) {
    if (hasFill(a) != hasFill(b)) return false;
    if (!hasFill(a)) return true;
    return a.fill.type == b.fill.type && fillName(a) == fillName(b);
}

// The check for a drawing tree is what lets eachShape follow pic.drawing without testing it again.
bool isDrawing(const FloatObj* obj) {
    return obj && obj->code == kCtrlImage && obj->pic.source == kPicDrawing &&
           obj->pic.drawing;
}

// An empty list stands for the selection. A list that holds objects but no drawings gives an empty
// result and does not fall back to the selection.
std::vector<FloatObj*> chosen(const std::vector<FloatObj*>& given) {
    std::vector<FloatObj*> out;
    for (FloatObj* obj : given.empty() ? DrawObj_Selected() : given)
        if (isDrawing(obj)) out.push_back(obj);
    return out;
}

// The non-group shapes of a drawing, children first.
template <class Visit>
void eachShape(FloatObj* obj, Visit&& visit) {
    DrawObj_Walk(obj->pic.drawing->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        // Groups are passed over, so their own attributes neither count when collecting nor change
        // when applying.
        if (s->type != kShapeGroup) visit(s);
        return true;
    });
}

// A shape's picture fill after the record changed it: an embedded fill
// gets a temporary file of its own, the old one of the shape goes.
bool takeFill(DrawShape* shape, const DrawAttrDlg& rec) {
    DrawAttrs& a = shape->attrs;
    const DrawAttrs& r = rec.attrs;
    if (sameFill(a, r)) return false;
    // Ownership and the old name are taken before anything is overwritten. A fill still marked
    // unrenewed is not counted as owned, so its file is left in place.
    const bool ownedBefore = hasFill(a) && a.fill.type == kFillEmbedded && !a.fill.unrenewed;
    const std::string oldName = fillName(a);
    std::string newName = hasFill(r) ? fillName(r) : std::string();
    if (!newName.empty() && r.fill.type == kFillEmbedded) {
        // The record names a file chosen to be embedded, or the embedded
        // copy of another shape: either way this shape gets its own copy.
        const std::string source =
            newName.find('/') == std::string::npos ? Pic_TempPath(newName) : newName;
        std::string copy;
        // The copy is made before the shape or its old file is touched, so a failure leaves the
        // shape with the fill it had.
        if (!Pic_CopyToTempFile(&copy, TempExt::kFromSource, newName, source)) return false;
        newName = copy;
    }
    if (ownedBefore) Pic_DeleteTempFile(oldName);
    setFillName(&a, newName);
    // Without a name the type falls back to linked, so no later change takes the shape for the
    // owner of an embedded file.
    a.fill.type = newName.empty() ? kFillLinked : r.fill.type;
    a.fillMissing = 0;
    if (newName.empty())
        a.tileKind &= ~kTilePicture;
    else
        a.tileKind |= kTilePicture;
    return true;
}

// The text around an object is laid out again and the window redrawn.
void refresh(FloatObj* obj) {
    DrawObj_ComputeControlBounds(obj);
    Ctrl_ObjUpdateOuterSize(obj);
}

}  // namespace

// Adds one shape to the record. Each field goes from unseen to shared with the first shape and to
// mixed at the first difference, and never back. With thicknesses 10, 10 and 20 the first is
// copied, the second agrees and the third makes the field mixed, while the record still shows 10.
// The states must be set to unseen before the first shape, or it is compared with whatever the
// record held.
void DrawAttr_Merge(DrawAttrDlg* rec, const DrawAttrs& shape) {
    for (int f = 0; f < kDrawAttrFields; ++f) {
        std::uint8_t& state = rec->state[static_cast<std::size_t>(f)];
        if (f == kFieldPictureFill) {
            // Here the comparison is with the shape before, as the fill is replaced at the end of
            // each call. That is enough: for the fills A, B, A the second already makes the state
            // mixed, and it stays so.
            if (state == kAttrShared && !sameFill(rec->attrs, shape)) state = kAttrMixed;
        } else if (state == kAttrUnseen) {
            copyField(&rec->attrs, shape, f);
            state = kAttrShared;
        } else if (state == kAttrShared && fieldValue(rec->attrs, f) != fieldValue(shape, f)) {
            state = kAttrMixed;
        }
    }
    std::uint8_t& fill = rec->state[kFieldPictureFill];
    // Done after the loop, so that the first shape's fill is not compared with the one the record
    // started with.
    if (fill == kAttrUnseen) fill = kAttrShared;
    // The fill shown is the last shape's, whatever the others hold.
    rec->attrs.fill.type = shape.fill.type;
    setFillName(&rec->attrs, fillName(shape));
    // Only the picture bit follows the last shape; the other bits stay as kFieldFillKind merged
    // them.
    rec->attrs.tileKind = (rec->attrs.tileKind & ~kTilePicture) | (shape.tileKind & kTilePicture);
}

// Copies the fields that are not mixed and really differ, and answers a mask with bit f set for
// each field f changed: changes in fields 1 and 4 give 2 + 16 = 18. Zero means the shape was left
// as it was. Unseen fields would be applied like shared ones, which is why collecting leaves none
// behind.
std::uint32_t DrawAttr_ApplyTo(DrawAttrs* shape, const DrawAttrDlg& rec) {
    std::uint32_t mask = 0;
    for (int f = 0; f < kDrawAttrFields; ++f) {
        if (f == kFieldPictureFill || rec.state[static_cast<std::size_t>(f)] == kAttrMixed) continue;
        if (fieldValue(*shape, f) == fieldValue(rec.attrs, f)) continue;
        copyField(shape, rec.attrs, f);
        // The shift needs field numbers below 32.
        mask |= 1u << f;
    }
    // Takes over type and name only, with no file copied. For shapes the fill is therefore marked
    // mixed beforehand and handed to takeFill.
    if (rec.state[kFieldPictureFill] != kAttrMixed && !sameFill(*shape, rec.attrs)) {
        shape->fill.type = rec.attrs.fill.type;
        setFillName(shape, fillName(rec.attrs));
        shape->tileKind = (shape->tileKind & ~kTilePicture) | (rec.attrs.tileKind & kTilePicture);
        mask |= kMaskFillFile;
    }
    return mask;
}

bool DrawAttr_IsMixed(const DrawAttrDlg& rec) {
    return std::find(rec.state.begin(), rec.state.end(), kAttrMixed) != rec.state.end();
}

// Starts from the defaults, then merges every shape of the chosen drawings; answers the number of
// drawings, not of shapes.
int DrawObj_CollectAttributes(DrawAttrDlg* rec, std::int32_t* caps,
                              const std::vector<FloatObj*>& drawings) {
    rec->attrs = g_drawDefaults;
    // The record must not carry the paragraph pointer that belongs to the defaults.
    rec->attrs.text = nullptr;
    const std::vector<FloatObj*> objs = chosen(drawings);
    if (objs.empty()) {
        // With no drawing the record simply shows the defaults. All fields are shared, so whatever
        // the user sets is applied to them, and caps of -1 has every bit set.
        rec->state.fill(kAttrShared);
        *caps = -1;
        return 0;
    }
    rec->state.fill(kAttrUnseen);
    std::uint32_t bits = 0;
    for (FloatObj* obj : objs)
        eachShape(obj, [&](DrawShape* s) {
            DrawAttr_Merge(rec, s->attrs);
            // The union of the shapes' masks: a capability counts as soon as one shape has it, so
            // answers of 3 and 12 give 15.
            bits |= static_cast<std::uint32_t>(Shape_Send(s, ShapeMsg_AttrMask));
        });
    // A field is still unseen only when no shape was visited, as in a drawing of nothing but
    // groups. Mixed keeps values that came from the defaults from being applied as if they had
    // been chosen.
    for (std::uint8_t& s : rec->state)
        if (s == kAttrUnseen) s = kAttrMixed;
    rec->attrs.text = nullptr;
    *caps = static_cast<std::int32_t>(bits);
    return static_cast<int>(objs.size());
}

// Changes the defaults first and then the shapes, so with nothing selected only new shapes are
// affected. The answer speaks of the drawings alone: 0 can still mean that the defaults changed.
int DrawObj_ApplyAttributes(const DrawAttrDlg& rec, const std::vector<FloatObj*>& drawings) {
    // The defaults never keep a picture fill: it belongs to the shapes.
    DrawAttrDlg defaults = rec;
    defaults.attrs.tileKind &= ~kTilePicture;
    defaults.attrs.fill.name.fill(0);
    defaults.attrs.fill.type = kFillLinked;
    // Marking the field mixed makes DrawAttr_ApplyTo skip it, so whether the edited shapes hold
    // text does not carry over to new ones.
    defaults.state[kFieldHasText] = kAttrMixed;
    Paragraph* keptText = g_drawDefaults.text;
    DrawAttr_ApplyTo(&g_drawDefaults, defaults);
    // Needed besides the clearing above, because a mixed fill is skipped by DrawAttr_ApplyTo and
    // would leave a picture bit already in the defaults.
    if (g_drawDefaults.tileKind & kTilePicture) g_drawDefaults.tileKind &= ~kTilePicture;
    g_drawDefaults.text = keptText;

    const std::vector<FloatObj*> objs = chosen(drawings);
    std::vector<FloatObj*> changed;
    // The fill is taken apart, so that an embedded one gets its own file.
    DrawAttrDlg others = rec;
    others.state[kFieldPictureFill] = kAttrMixed;
    for (FloatObj* obj : objs) {
        bool any = false;
        eachShape(obj, [&](DrawShape* s) {
            std::uint32_t mask = DrawAttr_ApplyTo(&s->attrs, others);
            if (rec.state[kFieldPictureFill] != kAttrMixed && takeFill(s, rec))
                mask |= kMaskFillFile;
            // The message goes out after the new attributes are stored, and a shape in which
            // nothing changed gets none.
            if (!mask) return;
            Shape_Send(s, ShapeMsg_AttrsChanged, const_cast<DrawAttrDlg*>(&rec),
                       static_cast<int>(mask));
            any = true;
        });
        // A drawing without a changed shape is neither measured again nor listed as changed.
        if (!any) continue;
        refresh(obj);
        changed.push_back(obj);
    }
    DrawObj_FinishChange(changed);
    return changed.empty() ? 0 : 1;
}

namespace {

bool isBox(const FloatObj* obj) {
    return obj && obj->code == kCtrlBox;
}


}  // namespace

// A box's cells follow a new content size: each cell's place and extent
// scale with it, so the grid keeps its proportions.
void DrawObj_ScaleBoxCells(FloatObj* box, std::int32_t w, std::int32_t h) {
    // The old size is raised to at least 1, so an empty box does not lead to a division by zero.
    const std::int32_t oldW = std::max(box->geom.innerWidth, 1);
    const std::int32_t oldH = std::max(box->geom.innerHeight, 1);
    for (TableCell& c : box->box.cells) {
        // The far edges are scaled, not the widths, and before x and y are overwritten. Neighbours
        // sharing an edge then get the same number for it and no gap opens by rounding. Going from
        // width 100 to 150, cells at 0 to 40 and 40 to 100 land at 0 to 60 and 60 to 150.
        const std::int32_t right = L20_MulDiv(c.x + c.width, w, oldW);
        const std::int32_t bottom = L20_MulDiv(c.y + c.height, h, oldH);
        c.x = L20_MulDiv(c.x, w, oldW);
        c.y = L20_MulDiv(c.y, h, oldH);
        // A cell squeezed to nothing keeps an extent of 1.
        c.width = std::max(right - c.x, 1);
        c.height = std::max(bottom - c.y, 1);
        c.keptHeight = c.height;
    }
    box->geom.innerWidth = w;
    box->geom.innerHeight = h;
}

// Margins are given in the order left, right, top, bottom. A null object gives the default
// placement.
DrawPlacement DrawObj_GetPlacement(const FloatObj* obj) {
    DrawPlacement p;
    if (!obj) return p;
    p.width = obj->geom.innerWidth;
    p.height = obj->geom.innerHeight;
    p.outer[0] = obj->geom.outerLeft;
    p.outer[1] = obj->geom.outerRight;
    p.outer[2] = obj->geom.outerTop;
    p.outer[3] = obj->geom.outerBottom;
    p.inner[0] = obj->geom.innerLeft;
    p.inner[1] = obj->geom.innerRight;
    p.inner[2] = obj->geom.innerTop;
    p.inner[3] = obj->geom.innerBottom;
    // For a box the inner margins shown are those of its cells; DrawObj_SetPlacement stores them
    // back to the same place.
    if (isBox(obj)) {
        p.inner[0] = obj->geom.cellLeft;
        p.inner[1] = obj->geom.cellRight;
        p.inner[2] = obj->geom.cellTop;
        p.inner[3] = obj->geom.cellBottom;
    }
    p.anchor = obj->anchor;
    p.flow = obj->flow;
    p.xOffset = obj->xOffset;
    p.yOffset = obj->yOffset;
    p.captionPos = obj->captionPos;
    TrackFrame frame;
    // The page position is filled in only when a frame is found, so placed must be tested before
    // pageX and pageY are used. DrawObj_SetPlacement does not read these three.
    if (DrawObj_PageFrame(obj, &frame)) {
        p.placed = true;
        p.pageX = frame.left;
        p.pageY = frame.top;
    }
    return p;
}

// Compares with the present placement and touches only what differs; 1 when something changed, 0
// when nothing did or the object is neither a picture nor a box.
int DrawObj_SetPlacement(FloatObj* obj, const DrawPlacement& p) {
    if (!Pic_IsPicture(obj) && !isBox(obj)) return 0;
    const DrawPlacement old = DrawObj_GetPlacement(obj);
    bool changed = false;
    const std::int32_t w = std::max(p.width, 1), h = std::max(p.height, 1);
    if (w != old.width || h != old.height) {
        if (isBox(obj)) {
            // Each kind resizes differently: a box scales its cells, a drawing its shape tree, and
            // any other picture just takes the new numbers.
            DrawObj_ScaleBoxCells(obj, w, h);
            Ctrl_ObjUpdateOuterSize(obj);
        } else if (isDrawing(obj)) {
            DrawObj_ResizeTree(obj, w, h, ResizeNotify::kYes, 0);
        } else {
            obj->geom.innerWidth = w;
            obj->geom.innerHeight = h;
            Ctrl_ObjUpdateOuterSize(obj);
        }
        changed = true;
    }
    // Remembered against the old placement, since the object's anchor is overwritten before the
    // rescan is decided.
    const bool anchorChanged = p.anchor != old.anchor;
    if (anchorChanged || p.flow != old.flow || p.xOffset != old.xOffset ||
        p.yOffset != old.yOffset || p.captionPos != old.captionPos ||
        !std::equal(p.outer, p.outer + 4, old.outer) ||
        (!isDrawing(obj) && !std::equal(p.inner, p.inner + 4, old.inner))) {
        obj->anchor = std::clamp(p.anchor, 0, 3);
        obj->flow = std::clamp(p.flow, 0, 2);
        obj->xOffset = p.xOffset;
        obj->yOffset = p.yOffset;
        obj->captionPos = p.captionPos;
        // Outer margins below 0 are stored as 0, so -5 becomes 0.
        obj->geom.outerLeft = std::max(p.outer[0], 0);
        obj->geom.outerRight = std::max(p.outer[1], 0);
        obj->geom.outerTop = std::max(p.outer[2], 0);
        obj->geom.outerBottom = std::max(p.outer[3], 0);
        if (isBox(obj)) {
            // A box's inner margins are its cells'.
            obj->geom.cellLeft = std::max(p.inner[0], 0);
            obj->geom.cellRight = std::max(p.inner[1], 0);
            obj->geom.cellTop = std::max(p.inner[2], 0);
            obj->geom.cellBottom = std::max(p.inner[3], 0);
        } else if (!isDrawing(obj)) {
            // Unlike the cell margins of a box, these are stored as given and may be negative.
            obj->geom.innerLeft = p.inner[0];
            obj->geom.innerRight = p.inner[1];
            obj->geom.innerTop = p.inner[2];
            obj->geom.innerBottom = p.inner[3];
        }
        Ctrl_ObjUpdateOuterSize(obj);
        changed = true;
    }
    if (!changed) return 0;
    // A box's cells take their new size and margins before the text around it.
    if (isBox(obj)) Tbl_RelayoutBox(obj);
    // The chains of floating objects follow the anchor kinds.
    if (anchorChanged) Ctrl_RescanAll();
    DrawObj_FinishChange({obj});
    return 1;
}

// Gives a picture another file, embedded as a temporary copy or linked by its path. Drawings and
// OLE objects are refused, as is an empty path.
int Pic_ChangeFile(FloatObj* obj, const std::string& path, bool embed) {
    if (!Pic_IsPicture(obj) || isDrawing(obj) || obj->pic.source == kPicOle || path.empty())
        return 0;
    std::string name = path;
    // Copied before the object is touched, so a failed copy leaves the old picture in place.
    if (embed && !Pic_CopyToTempFile(&name, TempExt::kFromSource, path, path)) return 0;
    const std::string old = Pic_SourceName(obj);
    const bool ownedBefore = obj->pic.source == kPicEmbedded;
    if (!Pic_SetSourceName(obj, name)) {
        // Only the copy made above may go; without embed the name is the user's own file.
        if (embed) Pic_DeleteTempFile(name);
        L20_SetErrorStr(kErrNoSuchFile, path);
        return 0;
    }
    // The old copy is deleted only once the new name is accepted, and not when both names are the
    // same, as that file is now in use.
    if (ownedBefore && old != name) Pic_DeleteTempFile(old);
    obj->pic.source = embed ? kPicEmbedded : kPicLinked;
    Pic_SetMissing(obj, false);
    // The new file is measured when next drawn.
    obj->flags |= kPicNotMeasured;
    DrawObj_FinishChange({obj});
    return 1;
}

// A line keeps its geometry in fields that other objects use differently: captionPos and number
// hold the first point, and keepSpacing holds the style.
LinePlacement Line_Get(const FloatObj* obj) {
    LinePlacement l;
    if (!obj) return l;
    l.anchor = obj->anchor;
    l.x1 = obj->captionPos;
    l.y1 = obj->number;
    l.x2 = obj->x2;
    l.y2 = obj->y2;
    l.thickness = obj->lineWidth;
    l.style = obj->keepSpacing;
    l.colour = obj->line.colour;
    return l;
}

// Stores without checking the object's kind, so the caller must pass a line; in a picture or box
// the same write would change the caption position. Comparing with the old values and finishing
// the change are left to Line_Set.
void Line_Store(FloatObj* obj, const LinePlacement& l) {
    obj->anchor = std::clamp(l.anchor, 0, 3);
    obj->captionPos = l.x1;
    obj->number = l.y1;
    obj->x2 = l.x2;
    obj->y2 = l.y2;
    obj->lineWidth = std::max(l.thickness, 0);
    obj->keepSpacing = l.style;
    obj->line.colour = l.colour;
    Ctrl_ObjNormalizeLine(obj);
}

// Does nothing and answers 0 when all eight values are as before, so confirming a dialog unchanged
// causes no rescan and no finishing of a change.
int Line_Set(FloatObj* obj, const LinePlacement& l) {
    if (!obj || obj->code != kCtrlLine) return 0;
    const LinePlacement old = Line_Get(obj);
    if (old.anchor == l.anchor && old.x1 == l.x1 && old.y1 == l.y1 && old.x2 == l.x2 &&
        old.y2 == l.y2 && old.thickness == l.thickness && old.style == l.style &&
        old.colour == l.colour)
        return 0;
    Line_Store(obj, l);
    // Only another anchor kind calls for the rescan; moved end points or a new colour do not.
    if (old.anchor != l.anchor) Ctrl_RescanAll();
    DrawObj_FinishChange({obj});
    return 1;
}

namespace {

// Action 373: the attributes of the selected drawings, or of new shapes
// when nothing is selected.
void actAttributes() {
    auto* rec = static_cast<DrawAttrDlg*>(Cmd_GetParam());
    if (!rec) return;
    const int flags = Cmd_GetFlags();
    // Static, because the defaults and dialog phases may come in separate calls; until the first
    // collection it is -1, every bit set.
    static std::int32_t caps = -1;
    if (flags & kPhaseDefaults) DrawObj_CollectAttributes(rec, &caps);
    if (flags & kPhaseDialog) {
        const int answer =
            g_drawAttrDialogs->editAttributes(rec, caps, DrawAttr_IsMixed(*rec) ? 1 : 0);
        // Below 0 reports the dialog as unavailable and 0 is a cancel. Both return here, so a
        // perform phase in the same call does not apply the record.
        if (answer <= 0) {
            if (answer < 0) L20_SetError(kErrFeatureUnavailable);
            Cmd_SetResult(0);
            return;
        }
    }
    if (flags & kPhasePerform) {
        DrawObj_ApplyAttributes(*rec);
        // Reports success even when no drawing changed, since the defaults may have.
        Cmd_SetResult(1);
    }
}

// The modify actions change the object at the caret (or the one selected
// object, or the box being typed in) when it is of the action's kind: its
// record is loaded, the property dialog applies what the user confirms,
// and a record given without the dialog is applied as it stands.
void actModify() {
    const int flags = Cmd_GetFlags();
    // Table drawing modes end only when the action is about to show or change something, not when
    // it merely loads its record.
    if (flags & (kPhaseDialog | kPhasePerform)) Cmd_CancelTableDrawModes();
    const std::int32_t want = Ctrl_ObjKindOfAction(Cmd_GetId());
    std::int32_t kind = -1;
    FloatObj* obj = Ctrl_ObjAtCaret(&kind);
    if (!obj || kind != want) {
        // An object of another kind at the caret stops the action as a
        // cancelled dialog would; none at all is a failure.
        Cmd_SetResult(obj ? 2 : 0);
        return;
    }
    // With several objects selected the caret's one is not the one meant.
    if (Block_ObjFirstSelected() && !Block_ObjOnlySelected()) {
        Cmd_SetResult(0);
        return;
    }
    auto* rec = static_cast<ObjDlgData*>(Cmd_GetParam());
    // Filled only once the object has passed the checks above, so a refused action leaves the
    // record untouched.
    if (rec && (flags & kPhaseDefaults)) Ctrl_ObjLoadFrom(obj, rec, kind);
    if (flags & kPhaseDialog) {
        int answer = -1;
        if (obj->code == kCtrlLine)
            answer = g_drawAttrDialogs->editLine(obj);
        else if (obj->code == kCtrlBox)
            answer = g_drawAttrDialogs->editBox(obj);
        else if (isDrawing(obj))
            answer = g_drawAttrDialogs->editDrawing(obj);
        else
            answer = g_drawAttrDialogs->editPicture(obj);
        if (answer < 0) L20_SetError(kErrFeatureUnavailable);
        Cmd_SetResult(answer > 0 ? 1 : 0);
        // Returns even if the perform flag is set too: the dialog has already applied the change,
        // and going on would apply the record a second time.
        return;
    }
    // A call for the defaults alone ends here, successful once the object was found to fit.
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(rec ? Ctrl_ObjModify(obj, rec, kind) : 0);
}

}  // namespace

void DrawObj_InstallAttributeActions() {
    Cmd_InstallHandler(act::DrawObjProperties, &actAttributes, sizeof(DrawAttrDlg));
    // One handler serves all five actions; it tells them apart by the object kind that
    // Ctrl_ObjKindOfAction gives for the running action's number.
    for (int action : {266, 267, 268, 270, 271})
        Cmd_InstallHandler(action, &actModify, sizeof(ObjDlgData));
}
