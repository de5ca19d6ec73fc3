// Drawing shapes into drawings: an RtfShape tree (shapes, groups of them,
// free forms, picture fills, the older drawing objects) becomes a tree of
// drawing shapes. A shape's box is given unturned, in its group's
// coordinates; the turns of the shape and of every group around it are
// undone through DrawObj_FitToRect, so that each shape ends as the
// parallelogram it is drawn as.
#include "files/rtf/rtf_import_shapes.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/page_setup.h"
#include "model/paragraph.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/drawing/shape_procs.h"

namespace {

// Lengths from the file, bounded so that no shape grows past what layout
// handles.
constexpr std::int32_t kMaxLength = 1000000;
std::int32_t lengthOf(std::int64_t twips) {
    return std::clamp(Rtf_TwipsToUnits(twips), 0, kMaxLength);
}
std::int32_t unitsOf(std::int64_t twips) {
    return Rtf_TwipsToUnits(std::clamp<std::int64_t>(twips, -kMaxLength, kMaxLength));
}
std::int32_t toUnits(std::int64_t twips) {
    return unitsOf(twips);
}

// A free form's geometry box when it states none.
constexpr std::int32_t kGeoSize = 21600;

const char* extensionOf(RtfPictKind kind) {
    switch (kind) {
        case RtfPictKind::kPng:
            return "x.PNG";
        case RtfPictKind::kJpeg:
            return "x.JPG";
        case RtfPictKind::kWmf:
            return "x.WMF";
        case RtfPictKind::kEmf:
            return "x.EMF";
        case RtfPictKind::kBitmap:
        case RtfPictKind::kDib:
            return "x.BMP";
        case RtfPictKind::kMacPict:
            return "x.QDW";
        default:
            return "x.P$$";
    }
}

// A metafile in RTF has no placeable header; the file gets one, so that
// the picture keeps the size the RTF gives it.
std::vector<std::uint8_t> placeableMetafile(const RtfPicture& pic) {
    constexpr std::uint16_t kTwipsPerInch = 1440;
    const auto w =
        static_cast<std::uint16_t>(std::clamp(pic.goalW > 0 ? pic.goalW : 1440, 1, 32767));
    const auto h =
        static_cast<std::uint16_t>(std::clamp(pic.goalH > 0 ? pic.goalH : 1440, 1, 32767));
    std::vector<std::uint8_t> out(22, 0);
    const auto put16 = [&](std::size_t at, std::uint16_t v) {
        out[at] = static_cast<std::uint8_t>(v);
        out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put16(0, 0xCDD7);
    put16(2, 0x9AC6);
    put16(10, w);
    put16(12, h);
    put16(14, kTwipsPerInch);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(out[i] | out[i + 1] << 8);
    put16(20, sum);
    out.insert(out.end(), pic.data.begin(), pic.data.end());
    return out;
}

std::int32_t prop(const RtfShape& s, int i, std::int32_t otherwise) {
    return s.props[static_cast<std::size_t>(i)].value_or(otherwise);
}
bool has(const RtfShape& s, int i) {
    return s.props[static_cast<std::size_t>(i)].has_value();
}

// A box in twips; x1 <= x2, y1 <= y2.
struct Box {
    std::int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int64_t w() const { return x2 - x1; }
    std::int64_t h() const { return y2 - y1; }
};

Box boxOf(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const auto c = [](std::int64_t v) { return std::clamp<std::int64_t>(v, -kMaxLength, kMaxLength); };
    return {c(std::min(x1, x2)), c(std::min(y1, y2)), c(std::max(x1, x2)), c(std::max(y1, y2))};
}

// ROTATION in 16.16 degrees to whole degrees, clockwise as RTF turns.
std::int32_t degreesOf(const RtfShape& s) {
    const std::int64_t fixed = prop(s, kRtfPropRotation, 0);
    const std::int64_t d = (fixed + 32768) / 65536;
    return static_cast<std::int32_t>(d % 360);
}

// RTF stores a shape turned by 45 to 135 degrees either way with its box's
// sides exchanged.
bool sideways(std::int32_t angle) {
    const std::int32_t a = angle % 180;
    return (a >= 45 && a < 135) || (a > -135 && a <= -45);
}

// The box of the shape as it stands unturned.
Box unturned(const Box& b, std::int32_t angle) {
    if (!sideways(angle)) return b;
    const std::int64_t cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2;
    return boxOf(cx - b.h() / 2, cy - b.w() / 2, cx - b.h() / 2 + b.h(), cy - b.w() / 2 + b.w());
}

// Maps a box of a group's coordinates into the group's own box.
struct Mapping {
    Box from, to;
    std::int64_t x(std::int64_t v) const {
        return from.w() ? to.x1 + (v - from.x1) * to.w() / from.w() : to.x1;
    }
    std::int64_t y(std::int64_t v) const {
        return from.h() ? to.y1 + (v - from.y1) * to.h() / from.h() : to.y1;
    }
    Box map(const Box& b) const { return boxOf(x(b.x1), y(b.y1), x(b.x2), y(b.y2)); }
};

// Whether the picture is one of the hatch patterns our writer sends as a
// pattern fill's picture: its kind, else -1.
int hatchKindOf(const RtfPicture& pic) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(pic.data.size() * 2);
    for (const std::uint8_t v : pic.data) {
        hex += kDigits[v >> 4];
        hex += kDigits[v & 15];
    }
    for (int kind = 0; kind <= 5; ++kind) {
        const std::string blip = RtfShape_HatchBlip(kind);
        const std::string tail = "}" + hex + "}}}";
        if (!hex.empty() && blip.size() > tail.size() &&
            blip.compare(blip.size() - tail.size(), tail.size(), tail) == 0)
            return kind;
    }
    return -1;
}

// Arrowheads: our kinds are RTF's numbers (1 triangle, 2 stealth, 3
// diamond, 4 oval, 5 open); its chevrons (6, 7) come closest to the open
// head, anything else unknown to the triangle.
std::int32_t arrowOf(std::int32_t v) {
    if (v <= 0) return 0;
    if (v <= 5) return v;
    return v <= 7 ? 5 : 1;
}

// A free form's outline: the points by the path's segments. A curve's
// control points are not points of ours: the curve goes through its end
// and its middle, both marked curved.
struct Outline {
    std::vector<DrawPoint> points;
    std::vector<std::uint8_t> kinds;
    bool closed = false;
};

Outline outlineOf(const std::vector<DrawPoint>& v, const std::vector<std::uint16_t>& segments) {
    Outline o;
    std::size_t at = 0;
    const auto push = [&](DrawPoint p, std::uint8_t kindBefore) {
        if (!o.kinds.empty()) o.kinds.back() = kindBefore;
        o.points.push_back(p);
        o.kinds.push_back(0);
    };
    for (const std::uint16_t seg : segments) {
        const int type = seg >> 13;
        const std::size_t count = std::max<std::size_t>(1, seg & 0x1FFF);
        if (type == 2 && at < v.size()) {  // move to
            push(v[at++], 0);
        } else if (type == 0) {  // lines
            for (std::size_t i = 0; i < count && at < v.size(); ++i) push(v[at++], 0);
        } else if (type == 1) {  // cubic curves
            for (std::size_t i = 0; i < count && at + 3 <= v.size(); ++i, at += 3) {
                const DrawPoint p0 = o.points.empty() ? v[at] : o.points.back();
                const DrawPoint c1 = v[at], c2 = v[at + 1], p3 = v[at + 2];
                const DrawPoint mid{
                    static_cast<std::int32_t>((std::int64_t{p0.x} + 3 * std::int64_t{c1.x} +
                                               3 * std::int64_t{c2.x} + p3.x) / 8),
                    static_cast<std::int32_t>((std::int64_t{p0.y} + 3 * std::int64_t{c1.y} +
                                               3 * std::int64_t{c2.y} + p3.y) / 8)};
                if (o.points.empty()) push(p0, 0);
                push(mid, 1);
                push(p3, 1);
            }
        } else if (type == 3) {  // close
            o.closed = true;
        } else if (type == 4) {  // end
            break;
        }
    }
    // Without a usable path every point is joined by a straight line.
    if (segments.empty() || o.points.size() < 2) {
        o.points = v;
        o.kinds.assign(v.size(), 0);
    }
    return o;
}

class Builder {
  public:
    bool failed = false;

    // The shape in its box (absolute twips, unturned as the file gives
    // it), under the turns of the groups around it, innermost first.
    DrawShape* build(const RtfShape& s, const Box& box, const std::vector<DrawRtfTurn>& outer) {
        const std::int32_t angle = degreesOf(s);
        const Box frame = unturned(box, angle);
        std::vector<DrawRtfTurn> turns;
        // FitToRect stands a box on its side for a first turn near 90
        // degrees; the frame here is unturned already.
        turns.push_back({0, 0, 0});
        // Our turns run the other way round from RTF's.
        turns.push_back({-angle, static_cast<std::int32_t>((frame.x1 + frame.x2) / 2),
                         static_cast<std::int32_t>((frame.y1 + frame.y2) / 2)});
        turns.insert(turns.end(), outer.begin(), outer.end());
        DrawShape* shape = s.group ? group(s, frame, turns) : leaf(s, frame, turns);
        if (!shape) return nullptr;
        std::uint32_t flip = 0;
        if (prop(s, kRtfPropFlipH, 0) || prop(s, kRtfPropRelFlipH, 0)) flip |= 2;
        if (prop(s, kRtfPropFlipV, 0) || prop(s, kRtfPropRelFlipV, 0)) flip |= 4;
        // Lines and arcs carry their flips as their direction.
        if (flip && shape->type != kShapeLine && shape->type != kShapeArc) {
            DrawObj_FlipTree(shape, flip);
            DrawObj_SetAbsolute(shape, 0, 0);
        }
        return shape;
    }

  private:
    DrawShape* group(const RtfShape& s, const Box& frame, const std::vector<DrawRtfTurn>& turns) {
        // The group's coordinates: its group rectangle, else its own box.
        Box space = frame;
        if (has(s, kRtfPropGroupLeft) && has(s, kRtfPropGroupTop) && has(s, kRtfPropGroupRight) &&
            has(s, kRtfPropGroupBottom)) {
            const Box g = boxOf(prop(s, kRtfPropGroupLeft, 0), prop(s, kRtfPropGroupTop, 0),
                                prop(s, kRtfPropGroupRight, 0), prop(s, kRtfPropGroupBottom, 0));
            if (g.w() > 0 && g.h() > 0) space = g;
        }
        const Mapping into{space, frame};
        DrawShape* g = DrawObj_NewShape(kShapeGroup, 1, 1);
        if (!g) {
            failed = true;
            return nullptr;
        }
        DrawShape** tail = &g->child;
        for (const RtfShape& c : s.children) {
            // A shape's place in the group; a group inside a group may give
            // it only as its group rectangle.
            Box place;
            if (has(c, kRtfPropRelLeft) || has(c, kRtfPropRelRight)) {
                place = boxOf(prop(c, kRtfPropRelLeft, 0), prop(c, kRtfPropRelTop, 0),
                              prop(c, kRtfPropRelRight, 0), prop(c, kRtfPropRelBottom, 0));
            } else if (c.group && has(c, kRtfPropGroupLeft)) {
                place = boxOf(prop(c, kRtfPropGroupLeft, 0), prop(c, kRtfPropGroupTop, 0),
                              prop(c, kRtfPropGroupRight, 0), prop(c, kRtfPropGroupBottom, 0));
            } else {
                continue;
            }
            DrawShape* made = build(c, into.map(place), turns);
            if (failed) break;
            if (!made) continue;
            *tail = made;
            tail = &made->next;
        }
        if (failed || !g->child) {
            DrawObj_FreeShapes(g, 0);
            return nullptr;
        }
        // The group's frame is what its shapes cover.
        std::int32_t x1 = g->child->absX, y1 = g->child->absY;
        std::int32_t x2 = x1 + g->child->width, y2 = y1 + g->child->height;
        for (DrawShape* c = g->child; c; c = c->next) {
            x1 = std::min(x1, c->absX);
            y1 = std::min(y1, c->absY);
            x2 = std::max(x2, c->absX + c->width);
            y2 = std::max(y2, c->absY + c->height);
        }
        g->absX = x1;
        g->absY = y1;
        DrawObj_ResetFrame(g, std::max(1, x2 - x1), std::max(1, y2 - y1));
        g->attrs.centre = {g->width / 2, g->height / 2};
        return g;
    }

    DrawShape* leaf(const RtfShape& s, const Box& frame, const std::vector<DrawRtfTurn>& turns) {
        const std::int32_t w = std::max(1, lengthOf(frame.w()));
        const std::int32_t h = std::max(1, lengthOf(frame.h()));
        DrawInsertParams p;
        const std::int32_t kind = prop(s, kRtfPropShapeType, 1);
        switch (kind) {
            case 0:
                p.type = kShapePoly;
                break;
            case 3:
                p.type = kShapeEllipse;
                break;
            case 19:
                p.type = kShapeArc;
                break;
            case 20:
            case 32:  // a straight connector
                p.type = kShapeLine;
                break;
            case 202:
                p.type = kShapeTextBox;
                break;
            default:
                p.type = kShapeRect;
                break;
        }
        if (p.type == kShapePoly && !outline(s, frame, w, h, p)) return nullptr;
        if (!attributes(s, p)) return nullptr;
        p.first = {0, 0};
        p.second = {w, h};
        DrawShape* shape = DrawObj_CreateShape(&p, {0, 0, w, h});
        if (!shape) {
            failed = true;
            return nullptr;
        }
        if (p.type == kShapeLine || p.type == kShapeArc)
            shape->data.dirBits =
                (prop(s, kRtfPropFlipH, 0) || prop(s, kRtfPropRelFlipH, 0) ? 1u : 0u) |
                (prop(s, kRtfPropFlipV, 0) || prop(s, kRtfPropRelFlipV, 0) ? 2u : 0u);
        DrawObj_FitToRect(shape, 0, 0, static_cast<std::int32_t>(frame.x1),
                          static_cast<std::int32_t>(frame.y1), static_cast<std::int32_t>(frame.x2),
                          static_cast<std::int32_t>(frame.y2), turns, &toUnits);
        shape->absX = shape->posX;
        shape->absY = shape->posY;
        return shape;
    }

    // A free form's points from its geometry box into the shape's frame,
    // in units from its corner; false for an outline of fewer than two.
    static bool outline(const RtfShape& s, const Box& frame, std::int32_t w, std::int32_t h,
                        DrawInsertParams& p) {
        if (s.vertices.size() < 2) return false;
        Box geo = boxOf(s.geo[0].value_or(0), s.geo[1].value_or(0),
                        s.geo[2].value_or(kGeoSize), s.geo[3].value_or(kGeoSize));
        if (geo.w() <= 0) geo.x2 = geo.x1 + kGeoSize;
        if (geo.h() <= 0) geo.y2 = geo.y1 + kGeoSize;
        const Mapping into{geo, boxOf(0, 0, frame.w(), frame.h())};
        std::vector<DrawPoint> v;
        v.reserve(s.vertices.size());
        for (const RtfPoint& q : s.vertices)
            v.push_back({std::clamp(unitsOf(into.x(q.x)), -w, 2 * w),
                         std::clamp(unitsOf(into.y(q.y)), -h, 2 * h)});
        Outline o = outlineOf(v, s.segments);
        o.closed = o.closed || s.closed;
        if (o.points.size() < 2) return false;
        if (o.closed && !(o.points.front() == o.points.back())) {
            o.points.push_back(o.points.front());
            o.kinds.push_back(0);
        }
        const bool anyCurve = std::any_of(o.kinds.begin(), o.kinds.end() - 1,
                                          [](std::uint8_t k) { return k != 0; });
        const bool allCurves = std::all_of(o.kinds.begin(), o.kinds.end() - 1,
                                           [](std::uint8_t k) { return k != 0; });
        p.type = !anyCurve ? kShapePoly : allCurves ? kShapeCurve : kShapeMixed;
        p.vertices = std::move(o.points);
        p.kinds = std::move(o.kinds);
        p.closed = o.closed;
        return true;
    }

    bool attributes(const RtfShape& s, DrawInsertParams& p) {
        DrawAttrs& a = p.attrs;
        a = g_drawDefaults;
        a.text = nullptr;
        a.etc = 0;
        a.tileKind = 0;
        a.gradient = {};
        a.fill = {};
        const std::int32_t kind = prop(s, kRtfPropShapeType, 1);
        if (kind == 2)
            a.etc |= prop(s, kRtfPropAdjustValue, 0) == 10800 ? kEtcHalfCircle : kEtcRoundEdge;
        // Colours are 0xBBGGRR in both.
        a.lineColor = prop(s, kRtfPropLineColor, 0) & 0xFFFFFF;
        // Line widths are in EMUs: 635 to a twip.
        a.lineThick = lengthOf(prop(s, kRtfPropLineWidth, 9525) / 635);
        a.lineStyle = std::clamp(prop(s, kRtfPropLineDashing, 0), 0, 255);
        a.startKind = arrowOf(prop(s, kRtfPropStartArrow, 0));
        a.endKind = arrowOf(prop(s, kRtfPropEndArrow, 0));
        if (prop(s, kRtfPropArrowsOk, 1) == 0) a.startKind = a.endKind = 0;
        a.faceColor = prop(s, kRtfPropFillColor, 0xFFFFFF) & 0xFFFFFF;
        const std::int32_t fillType = prop(s, kRtfPropFillType, 0);
        std::int32_t gradient = prop(s, kRtfPropOwnFillType, 0);
        if (gradient == 0 && fillType == 7) gradient = 1;
        if (gradient == 0 && fillType == 6) gradient = p.type == kShapeEllipse ? 2 : 4;
        if (gradient >= 1 && gradient <= 4) {
            DrawGradient& g = a.gradient;
            g.style = gradient;
            g.fromColor = prop(s, kRtfPropFillBackColor, 0xFFFFFF) & 0xFFFFFF;
            g.toColor = a.faceColor;
            if (has(s, kRtfPropFillAngle))
                g.angle = (360 - ((prop(s, kRtfPropFillAngle, 0) >> 16) % 360)) % 360;
            const std::int32_t focus = prop(s, kRtfPropFillFocus, 50);
            g.centreX = std::clamp(prop(s, kRtfPropOwnFocusX, focus), 0, 100);
            g.centreY = std::clamp(prop(s, kRtfPropOwnFocusY, focus), 0, 100);
            g.steps = std::clamp(prop(s, kRtfPropOwnSteps, 50), 1, 256);
        }
        if (s.hatch) {
            a.tileKind = kTileHatch | std::min<std::uint32_t>(s.hatch & kTileHatchKindMask, 5);
            a.tileColor = prop(s, kRtfPropFillBackColor, 0) & 0xFFFFFF;
        }
        if (fillType == 3) a.etc |= kEtcAutoSizeBitmap;
        if (s.fill && fillType == 1) {
            // A pattern: ours, or drawn in its colours.
            const int hatch = hatchKindOf(*s.fill);
            if (hatch >= 0) {
                a.tileKind = kTileHatch | static_cast<std::uint32_t>(hatch);
                a.tileColor = a.faceColor;
                a.faceColor = prop(s, kRtfPropFillBackColor, 0xFFFFFF) & 0xFFFFFF;
            }
        } else if (s.fill && !pictureFill(s, a)) {
            return false;
        }
        if (prop(s, kRtfPropLine, 1) == 0) a.lineColor = kDrawNoColor;
        if (prop(s, kRtfPropFilled, 1) == 0 || p.type == kShapeLine || p.type == kShapeArc)
            a.faceColor = kDrawNoColor;
        return true;
    }

    bool pictureFill(const RtfShape& s, DrawAttrs& a) {
        RtfPicture pic = *s.fill;
        std::string name;
        if (!RtfI_PictureFile(pic, &name)) {
            failed = true;
            return false;
        }
        DrawPictureFill& f = a.fill;
        std::copy_n(name.begin(), std::min(name.size(), f.name.size() - 1), f.name.begin());
        f.type = kFillEmbedded;
        a.tileKind |= kTilePicture;
        f.left = lengthOf(prop(s, kRtfPropOwnFillLeft, 0));
        f.top = lengthOf(prop(s, kRtfPropOwnFillTop, 0));
        f.right = lengthOf(prop(s, kRtfPropOwnFillRight, 0));
        f.bottom = lengthOf(prop(s, kRtfPropOwnFillBottom, 0));
        f.brightness = static_cast<std::int8_t>(
            std::clamp<std::int64_t>(std::int64_t{prop(s, kRtfPropPictureBrightness, 0)} * 100 / 32768,
                                     -100, 100));
        f.contrast = static_cast<std::int8_t>(std::clamp<std::int64_t>(
            (std::int64_t{prop(s, kRtfPropPictureContrast, 65536)} * 100 - 6553600) / 65536, -100,
            100));
        f.effect = prop(s, kRtfPropPictureGray, 0) ? 1 : prop(s, kRtfPropPictureBiLevel, 0) ? 2 : 0;
        return true;
    }
};

// An offset that would read as one of our alignments (-3 to -1) is moved
// by a unit or two: the file meant a place, not an alignment.
std::int32_t plainOffset(std::int32_t v) {
    if (v > kAlignNear || v < kAlignCentred) return v;
    return v == kAlignCentred ? kAlignCentred - 1 : 0;
}

// posh and posv as our alignments; none for a shape placed by its offset.
std::optional<std::int32_t> alignmentOf(std::int32_t pos) {
    switch (pos) {
        case 1:
        case 4:
            return kAlignNear;
        case 2:
            return kAlignCentred;
        case 3:
        case 5:
            return kAlignFar;
        default:
            return std::nullopt;
    }
}

// RTF counts a shape's place across from the page, the margins or the
// column, and down from the page, the margins or the paragraph. Ours
// counts on the paper from its edge, on the page from the text area's
// corner, and by the paragraph from the column and the paragraph; the
// text area's corner on the paper is the step between them. A column is
// taken as the first one: which column holds the shape is known only
// once the text is laid out.
void placeAsTheFileSays(FloatObj& o, const RtfShape& shape, std::int32_t x, std::int32_t y) {
    if (prop(shape, kRtfPropPseudoInline, 0) != 0) {
        o.anchor = kAnchorChar;
        o.xOffset = o.yOffset = 0;
        return;
    }
    const PaperOrigin origin =
        g_docInfo ? PageSetup_TextOrigin(g_docInfo->pageSetup) : PaperOrigin{};
    const bool acrossPage = shape.hAnchor == kRtfAnchorPage;
    if (shape.vAnchor == kRtfAnchorText) {
        o.anchor = kAnchorPara;
        if (acrossPage) x -= origin.x;
    } else if (shape.vAnchor == kRtfAnchorMargin && !acrossPage) {
        o.anchor = kAnchorPage;
    } else {
        o.anchor = kAnchorPaper;
        if (!acrossPage) x += origin.x;
        if (shape.vAnchor != kRtfAnchorPage) y += origin.y;
    }
    o.xOffset = alignmentOf(prop(shape, kRtfPropPosH, 0)).value_or(plainOffset(x));
    // By its paragraph a shape stands at its offset down.
    const auto down = alignmentOf(prop(shape, kRtfPropPosV, 0));
    o.yOffset = o.anchor != kAnchorPara && down ? *down : plainOffset(y);
}

// \shpwr: 1 text above and below only, 2 text around the shape (4 and 5
// around its outline, which ours keeps as its box), 3 none (in front or
// behind).
std::int32_t flowOf(std::int32_t wrap) {
    switch (wrap) {
        case 2:
        case 4:
        case 5:
            return kFlowBeside;
        case 3:
            return kFlowIgnore;
        default:
            return kFlowBlock;
    }
}

}  // namespace

bool RtfI_PictureFile(RtfPicture& pic, std::string* name) {
    const std::vector<std::uint8_t> bytes =
        pic.kind == RtfPictKind::kWmf ? placeableMetafile(pic) : std::move(pic.data);
    return Pic_BytesToTempFile(name, TempExt::kFromContents, extensionOf(pic.kind), bytes) != 0;
}

CtrlHandle RtfI_MakeDrawing(const RtfShape& shape, bool* failed) {
    *failed = false;
    const Box box = boxOf(shape.left, shape.top, shape.right, shape.bottom);
    if (box.w() <= 0 && box.h() <= 0) return 0;
    Builder b;
    DrawShape* root = b.build(shape, box, {});
    if (!root) {
        *failed = b.failed;
        return 0;
    }
    if (!DrawObj_IsTreeExportable(root)) {
        DrawObj_FreeShapes(root, 0);
        return 0;
    }
    // The drawing's content starts where its shapes do.
    const std::int32_t ox = root->absX, oy = root->absY;
    DrawObj_Walk(root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        s->absX -= ox;
        s->absY -= oy;
        return true;
    });
    DrawObj_SetRelative(root, 0, 0);
    DrawTree* tree = DrawObj_NewTree();
    if (!tree) {
        DrawObj_FreeShapes(root, 0);
        *failed = true;
        return 0;
    }
    tree->root = root;
    const bool behind = shape.behind || prop(shape, kRtfPropBehindDocument, 0) != 0;
    tree->zKey = static_cast<std::uint32_t>(std::clamp(shape.z, 0, 0xFFFFFF)) |
                 (behind ? kZKeyBehind : 0u);
    DrawObj_ComputeTreeBounds(tree);
    const CtrlHandle h = CtrlData_New(kCtrlImage);
    FloatObj* o = h ? CtrlData_Obj(h) : nullptr;
    if (!o) {
        DrawObj_FreeDrawing(tree);
        *failed = true;
        return 0;
    }
    Pic_Head(o);
    o->pic.source = kPicDrawing;
    o->pic.drawing = tree;
    o->text = Para_NewEmpty();
    placeAsTheFileSays(*o, shape, ox, oy);
    o->flow = flowOf(shape.wrap);
    o->geom.innerWidth = std::max(1, root->width);
    o->geom.innerHeight = std::max(1, root->height);
    Ctrl_ObjUpdateOuterSize(o);
    return h;
}
