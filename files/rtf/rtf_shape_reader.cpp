// Drawing shapes: a \shp or \shpgrp group read on its raw tokens into an
// RtfShape (its position words, the property pairs of its instance, a
// free form's points, a picture fill, the shapes of a group) and handed to
// the import; and the older drawing objects (\do) read into the same form.
// A shape's result (\shprslt, the older drawing object written for readers
// without shapes) and its text are passed over.
//
// Everything a file states is bounded before it is kept: groups nest at
// most kRtfMaxShapeNesting deep and a drawing holds at most kRtfMaxShapes
// shapes (further ones are passed over), an outline at most
// kRtfMaxShapePoints points (a longer one is dropped), and the picture
// fills of one drawing at most kRtfMaxBinary bytes together.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "files/rtf/rtf_state.h"

namespace {

// Properties numbered up to this take a decimal value.
constexpr int kNumericProperties = 50;
constexpr int kPropFillBlip = 60;
constexpr int kPropVertices = 62;
constexpr int kPropSegments = 63;
// The points of every outline of one drawing together.
constexpr std::size_t kMaxDrawingPoints = 16 * kRtfMaxShapePoints;

// What one drawing has used of its bounds.
struct Budget {
    int shapes = 1;
    std::size_t points = 0;
    std::int64_t fillBytes = 0;
};

std::string_view tokenText(RtfReaderState& rr) {
    return std::string_view(rr.token.text, static_cast<std::size_t>(rr.token.textLength));
}

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The text tokens that follow, up to the first other token (given back).
std::string readWordText(RtfReaderState& rr) {
    std::string out;
    while (Rtf_NextToken(rr) == kRtfText) {
        if (out.size() < 64) out.push_back(static_cast<char>(rr.token.major));
    }
    if (rr.token.cls != kRtfEof) Rtf_UngetToken(rr);
    return out;
}

// The integers of a value's text ("8;3;(0,0);(10,-4)..."), up to the first
// token that is not text (given back). Everything but digits and signs
// separates them. False when there are more than `limit`: the rest is read
// and not kept.
bool readNumbers(RtfReaderState& rr, std::vector<std::int64_t>& out, std::size_t limit) {
    out.clear();
    bool over = false, inNumber = false, negative = false;
    std::int64_t value = 0;
    const auto finish = [&] {
        if (!inNumber) return;
        if (out.size() < limit)
            out.push_back(negative ? -value : value);
        else
            over = true;
        inNumber = negative = false;
        value = 0;
    };
    while (Rtf_NextToken(rr) == kRtfText) {
        const int ch = rr.token.major;
        if (ch >= '0' && ch <= '9') {
            inNumber = true;
            value = std::min<std::int64_t>(value * 10 + (ch - '0'), INT32_MAX);
            continue;
        }
        finish();
        if (ch == '-' || ch == '+') {
            negative = ch == '-';
            inNumber = false;
        }
    }
    finish();
    if (rr.token.cls != kRtfEof) Rtf_UngetToken(rr);
    return !over;
}

void positionWord(RtfShape& shape, const RtfToken& t) {
    const std::int32_t p = t.param == kRtfNoParam ? 0 : t.param;
    switch (t.minor) {
        case 0:
            shape.left = p;
            break;
        case 1:
            shape.top = p;
            break;
        case 2:
            shape.right = p;
            break;
        case 3:
            shape.bottom = p;
            break;
        case 5:
            shape.wrap = p;
            break;
        case 7:   // our own older spelling
        case 10:  // \shpfblwtxt
            shape.behind = p != 0;
            break;
        case 8:
            shape.z = p;
            break;
        case 11:
            shape.hAnchor = kRtfAnchorText;
            break;
        case 12:
            shape.vAnchor = kRtfAnchorPage;
            break;
        case 13:
            shape.hAnchor = kRtfAnchorPage;
            break;
        case 14:
            shape.hAnchor = kRtfAnchorMargin;
            break;
        case 15:
            shape.ignored |= kRtfIgnoreH;
            break;
        case 16:
            shape.vAnchor = kRtfAnchorText;
            break;
        case 17:
            shape.vAnchor = kRtfAnchorMargin;
            break;
        case 18:
            shape.ignored |= kRtfIgnoreV;
            break;
        default:
            break;
    }
}

// posRelH and posRelV as anchors: the margin, the page, the column or
// paragraph; a character or line counts as its column or paragraph.
std::int32_t anchorOfPosRel(std::int32_t v) {
    return v == 0 ? kRtfAnchorMargin : v == 1 ? kRtfAnchorPage : kRtfAnchorText;
}

// A shape whose position words are to be ignored counts from where its
// properties say (by default its column and paragraph).
void resolveAnchors(RtfShape& shape) {
    const auto& p = shape.props;
    if (shape.ignored & kRtfIgnoreH)
        shape.hAnchor = anchorOfPosRel(p[kRtfPropPosRelH].value_or(2));
    if (shape.ignored & kRtfIgnoreV)
        shape.vAnchor = anchorOfPosRel(p[kRtfPropPosRelV].value_or(2));
}

// The group after fillBlip's \sv: a picture becomes the fill; anything
// else is passed over.
bool readFillBlip(RtfReaderState& rr, RtfShape& shape, Budget& budget) {
    if (Rtf_NextToken(rr) == kRtfEof) return false;
    if (!rr.token.isGroup(kRtfBeginGroup)) return Rtf_UngetToken(rr) != 0;
    if (Rtf_NextToken(rr) == kRtfEof) return false;
    if (rr.token.isGroup(kRtfEndGroup)) return true;
    if (!rr.token.isWord(kRtfDestination, rtf_minor::kPict)) {
        if (rr.token.isGroup(kRtfBeginGroup) && !Rtf_SkipOpenRawGroup(rr)) return false;
        return Rtf_SkipOpenRawGroup(rr);
    }
    RtfPicture pic;
    if (!RtfR_ReadPicture(rr, pic)) return false;
    Rtf_NextToken(rr);  // the picture's closing brace, given back by the reader
    budget.fillBytes += static_cast<std::int64_t>(pic.data.size());
    if (!pic.data.empty() && budget.fillBytes <= kRtfMaxBinary) shape.fill = std::move(pic);
    return true;
}

// A free form's points: the element size, the count, then the pairs. A
// list shorter than its count, or longer than the bounds, is dropped.
void readVertices(RtfReaderState& rr, RtfShape& shape, Budget& budget) {
    std::vector<std::int64_t> n;
    const bool whole = readNumbers(rr, n, 2 + 2 * kRtfMaxShapePoints);
    shape.vertices.clear();
    if (!whole || n.size() < 2 || n[1] <= 0) return;
    const auto count = static_cast<std::size_t>(n[1]);
    if (count > kRtfMaxShapePoints || n.size() < 2 + 2 * count ||
        budget.points + count > kMaxDrawingPoints)
        return;
    budget.points += count;
    shape.vertices.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        shape.vertices.push_back({clamp32(n[2 + 2 * i]), clamp32(n[3 + 2 * i])});
}

void readSegments(RtfReaderState& rr, RtfShape& shape) {
    std::vector<std::int64_t> n;
    shape.segments.clear();
    if (!readNumbers(rr, n, 2 + 2 * kRtfMaxShapePoints) || n.size() < 2 || n[1] <= 0) return;
    const auto count = std::min(static_cast<std::size_t>(n[1]), n.size() - 2);
    for (std::size_t i = 0; i < count; ++i)
        shape.segments.push_back(static_cast<std::uint16_t>(n[2 + i] & 0xFFFF));
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The value after \sv of the property named `name`; false at the end of
// the input or on an error.
bool property(RtfReaderState& rr, RtfShape& shape, const std::string& name, Budget& budget) {
    // The geometry box of a free form's points, a name the keyword table
    // does not hold.
    static constexpr std::string_view kGeo[4] = {"geoLeft", "geoTop", "geoRight", "geoBottom"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!equalsNoCase(name, kGeo[i])) continue;
        const std::string value = readWordText(rr);
        char* end = nullptr;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        if (end != value.c_str()) shape.geo[i] = clamp32(v);
        return !rr.error;
    }
    const RtfKeyword* k = Rtf_Lookup(name, true);
    if (!k || k->major != kRtfShapeProp) return true;
    if (k->minor == kPropFillBlip) return readFillBlip(rr, shape, budget);
    if (k->minor == kPropVertices) {
        readVertices(rr, shape, budget);
        return !rr.error;
    }
    if (k->minor == kPropSegments) {
        readSegments(rr, shape);
        return !rr.error;
    }
    if (k->minor < 0 || k->minor > kNumericProperties) return true;
    const std::string value = readWordText(rr);
    char* end = nullptr;
    const long long v = std::strtoll(value.c_str(), &end, 10);
    if (end != value.c_str()) shape.props[static_cast<std::size_t>(k->minor)] = clamp32(v);
    return !rr.error;
}

// Reads a shape's group from just after its word to its closing brace,
// which is read too. False at the end of the input or on an error.
bool readShape(RtfReaderState& rr, RtfShape& shape, int nesting, Budget& budget) {
    int depth = 1;
    std::string name;
    while (!rr.error) {
        const int cls = Rtf_NextToken(rr);
        const RtfToken& t = rr.token;
        if (cls == kRtfEof) return false;
        if (t.isGroup(kRtfBeginGroup)) {
            ++depth;
            continue;
        }
        if (t.isGroup(kRtfEndGroup)) {
            if (--depth == 0) return true;
            continue;
        }
        if (cls == kRtfControl && t.major == kRtfShapeAttr) {
            positionWord(shape, t);
        } else if (cls == kRtfControl && t.major == kRtfDestination &&
                   (t.minor == rtf_minor::kShp || t.minor == rtf_minor::kShpGrp)) {
            // A shape of a group; the word stands just inside its group.
            const bool fits = shape.group && nesting + 1 < kRtfMaxShapeNesting &&
                              budget.shapes < kRtfMaxShapes;
            if (fits) {
                RtfShape child;
                child.group = t.minor == rtf_minor::kShpGrp;
                ++budget.shapes;
                if (!readShape(rr, child, nesting + 1, budget)) return false;
                shape.children.push_back(std::move(child));
            } else if (!Rtf_SkipOpenRawGroup(rr)) {
                return false;
            }
            --depth;
        } else if (cls == kRtfControl && t.major == kRtfDestination &&
                   (t.minor == rtf_minor::kShpRslt || t.minor == rtf_minor::kShpTxt ||
                    t.minor == rtf_minor::kPict || t.minor == rtf_minor::kDo)) {
            if (!Rtf_SkipOpenRawGroup(rr)) return false;
            --depth;
        } else if (cls == kRtfUnknown && tokenText(rr) == "\\sn") {
            name = readWordText(rr);
        } else if (cls == kRtfUnknown && tokenText(rr) == "\\sv") {
            if (!property(rr, shape, name, budget)) return false;
            name.clear();
        }
    }
    return false;
}

void insert(RtfReaderState& rr, RtfShape& shape, int error) {
    rr.hooks->flush();
    if (!rr.hooks->insertShape(shape)) Rtf_SetError(rr, error);
}

// ---- The older drawing objects --------------------------------------------------------------

// One drawing object's primitive as its words describe it.
struct Primitive {
    RtfShape shape;
    int kind = -1;  // the kind word's minor
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    std::uint32_t line = 0, fore = 0, back = 0;  // 0xBBGGRR
    std::int32_t pattern = 0;
    bool hollow = false, rounded = false;
    std::int32_t lineStyle = 0, lineWidth = -1;
    std::int32_t startArrow = 0, endArrow = 0;
    bool flipX = false, flipY = false;
    std::vector<RtfPoint> points;
    std::size_t xs = 0, ys = 0;
};

constexpr int kDpArc = 11, kDpEllipse = 13, kDpLine = 14, kDpPolygon = 15, kDpPolyline = 16,
              kDpTextBox = 18;

void setByte(std::uint32_t& colour, int shift, std::int32_t v) {
    colour = (colour & ~(0xFFu << shift)) |
             (static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift);
}

// The share of the foreground in the shades 2 to 13 of a fill pattern.
std::uint32_t blend(std::uint32_t fore, std::uint32_t back, int percent) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int f = static_cast<int>((fore >> shift) & 0xFF);
        const int b = static_cast<int>((back >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(b + (f - b) * percent / 100) << shift;
    }
    return out;
}

// The primitive as a shape: its kind, its box, its colours and points as
// the properties a shape group would give them.
RtfShape finish(Primitive& d) {
    RtfShape s = std::move(d.shape);
    s.drawObject = true;
    auto& p = s.props;
    s.left = d.x;
    s.top = d.y;
    s.right = clamp32(std::int64_t{d.x} + std::max(0, d.w));
    s.bottom = clamp32(std::int64_t{d.y} + std::max(0, d.h));
    switch (d.kind) {
        case kDpArc:
            p[kRtfPropShapeType] = 19;
            break;
        case kDpEllipse:
            p[kRtfPropShapeType] = 3;
            break;
        case kDpLine:
            p[kRtfPropShapeType] = 20;
            break;
        case kDpPolygon:
        case kDpPolyline:
            p[kRtfPropShapeType] = 0;
            break;
        case kDpTextBox:
            p[kRtfPropShapeType] = 202;
            break;
        default:
            p[kRtfPropShapeType] = d.rounded ? 2 : 1;
            break;
    }
    if (d.kind == kDpLine && d.points.size() >= 2) {
        // The line runs from its first point to its second.
        d.flipX = d.points[0].x > d.points[1].x;
        d.flipY = d.points[0].y > d.points[1].y;
    }
    if (d.flipX) p[kRtfPropFlipH] = 1;
    if (d.flipY) p[kRtfPropFlipV] = 1;
    if (d.kind == kDpPolygon || d.kind == kDpPolyline) {
        // The points are twips from the box's corner.
        s.vertices = std::move(d.points);
        s.closed = d.kind == kDpPolygon;
        if (s.closed && !s.vertices.empty() && !(s.vertices.front() == s.vertices.back()))
            s.vertices.push_back(s.vertices.front());
        s.geo = {0, 0, std::max(1, d.w), std::max(1, d.h)};
    }
    p[kRtfPropLineColor] = static_cast<std::int32_t>(d.line);
    if (d.hollow) p[kRtfPropLine] = 0;
    if (d.lineWidth >= 0) p[kRtfPropLineWidth] = clamp32(std::int64_t{d.lineWidth} * 635);
    p[kRtfPropLineDashing] = d.lineStyle;
    // Solid and hollow heads as the shape properties name them; the slots
    // of shapes other than lines run the other way.
    const auto head = [](int kind) { return kind == 2 ? 5 : kind; };
    const bool swap = d.kind != kDpLine;
    p[kRtfPropStartArrow] = head(swap ? d.endArrow : d.startArrow);
    p[kRtfPropEndArrow] = head(swap ? d.startArrow : d.endArrow);
    // Pattern 0 is clear, 1 solid in the foreground, 2 to 13 shades of it
    // over the background, from 14 on hatches of the foreground.
    static constexpr int kShades[12] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
    if (d.pattern <= 0) {
        p[kRtfPropFilled] = 0;
    } else if (d.pattern == 1) {
        p[kRtfPropFillColor] = static_cast<std::int32_t>(d.fore);
    } else if (d.pattern < 14) {
        p[kRtfPropFillColor] = static_cast<std::int32_t>(blend(d.fore, d.back, kShades[d.pattern - 2]));
    } else {
        const std::int32_t n = d.pattern - 14 < 20 ? d.pattern - 14 : d.pattern - 20;
        s.hatch = kRtfHatch | static_cast<std::uint32_t>(std::clamp(n, 0, 0xFFFF));
        p[kRtfPropFillColor] = static_cast<std::int32_t>(d.back);
        p[kRtfPropFillBackColor] = static_cast<std::int32_t>(d.fore);
    }
    s.wrap = 3;
    return s;
}

// `pointsLeft` is what the drawing may still keep of points.
void primitiveWord(Primitive& d, const RtfToken& t, std::size_t& pointsLeft) {
    const std::int32_t v = t.param == kRtfNoParam ? 0 : t.param;
    switch (t.minor) {
        case 19:
            d.x = v;
            break;
        case 20:
            d.w = v;
            break;
        case 21:
            d.y = v;
            break;
        case 22:
            d.h = v;
            break;
        case 25:
            d.rounded = true;
            break;
        case 26:
        case 27: {
            // A line gives its two ends without a count.
            if (d.kind == kDpLine && d.points.size() < 2) d.points.resize(2);
            std::size_t& at = t.minor == 26 ? d.xs : d.ys;
            if (at < d.points.size()) (t.minor == 26 ? d.points[at].x : d.points[at].y) = v;
            ++at;
            break;
        }
        case 28: {
            // A count beyond the bounds keeps no points: the outline is
            // dropped rather than cut.
            const bool fits = v > 0 && static_cast<std::size_t>(v) <= kRtfMaxShapePoints &&
                              static_cast<std::size_t>(v) <= pointsLeft;
            d.points.assign(fits ? static_cast<std::size_t>(v) : 0, RtfPoint{});
            if (fits) pointsLeft -= static_cast<std::size_t>(v);
            d.xs = d.ys = 0;
            break;
        }
        case 29:
            d.flipX = true;
            break;
        case 30:
            d.flipY = true;
            break;
        case 31:
            setByte(d.line, 16, v);
            break;
        case 32:
            setByte(d.line, 8, v);
            break;
        case 33:
            setByte(d.line, 0, v);
            break;
        case 35:
            d.lineStyle = 3;
            break;
        case 36:
            d.lineStyle = 4;
            break;
        case 37:
            d.lineStyle = 1;
            break;
        case 38:
            d.lineStyle = 2;
            break;
        case 40:
            d.hollow = true;
            break;
        case 41:
            d.lineStyle = 0;
            break;
        case 42:
            d.lineWidth = std::max(0, v);
            break;
        case 43:
            d.endArrow = 2;
            break;
        case 45:
            d.endArrow = 1;
            break;
        case 47:
            d.startArrow = 2;
            break;
        case 49:
            d.startArrow = 1;
            break;
        case 51:
            setByte(d.back, 16, v);
            break;
        case 52:
            setByte(d.back, 8, v);
            break;
        case 53:
            setByte(d.back, 0, v);
            break;
        case 56:
            setByte(d.fore, 16, v);
            break;
        case 57:
            setByte(d.fore, 8, v);
            break;
        case 58:
            setByte(d.fore, 0, v);
            break;
        case 61:
            d.pattern = v;
            break;
        default:
            break;
    }
}

// The box of a group: the union of its shapes' boxes.
void groupBox(RtfShape& g) {
    bool first = true;
    for (const RtfShape& c : g.children) {
        if (first) {
            g.left = c.left;
            g.top = c.top;
            g.right = c.right;
            g.bottom = c.bottom;
            first = false;
            continue;
        }
        g.left = std::min(g.left, c.left);
        g.top = std::min(g.top, c.top);
        g.right = std::max(g.right, c.right);
        g.bottom = std::max(g.bottom, c.bottom);
    }
    auto& p = g.props;
    p[kRtfPropGroupLeft] = g.left;
    p[kRtfPropGroupTop] = g.top;
    p[kRtfPropGroupRight] = g.right;
    p[kRtfPropGroupBottom] = g.bottom;
    for (RtfShape& c : g.children) {
        c.props[kRtfPropRelLeft] = c.left;
        c.props[kRtfPropRelTop] = c.top;
        c.props[kRtfPropRelRight] = c.right;
        c.props[kRtfPropRelBottom] = c.bottom;
    }
}

}  // namespace

void RtfR_ShapeDestination(RtfReaderState& rr) {
    RtfShape shape;
    shape.group = rr.token.isWord(kRtfDestination, rtf_minor::kShpGrp);
    Budget budget;
    if (!readShape(rr, shape, 0, budget) || rr.error) return;
    // The closing brace belongs to the group that holds the shape.
    Rtf_UngetToken(rr);
    resolveAnchors(shape);
    insert(rr, shape, kRtfErrShape);
}

// The words of a drawing object up to its closing brace (given back);
// nested groups (a text box's text) are passed over. A group's kind words
// each begin a new primitive.
void RtfR_DrawObjectDestination(RtfReaderState& rr) {
    RtfShape top;
    Primitive one;
    std::vector<RtfShape> children;
    bool inGroup = false, grouped = false;
    std::int32_t z = 0;
    std::int32_t hAnchor = kRtfAnchorText, vAnchor = kRtfAnchorText;
    Primitive groupPlace;  // the words after the group's end
    std::size_t pointsLeft = kMaxDrawingPoints;
    const auto endPrimitive = [&] {
        if (one.kind >= 0 && static_cast<int>(children.size()) < kRtfMaxShapes)
            children.push_back(finish(one));
        one = Primitive{};
    };
    while (!rr.error) {
        const int cls = Rtf_GetToken(rr, 1);
        const RtfToken& t = rr.token;
        if (cls == kRtfEof) return;
        if (t.isGroup(kRtfBeginGroup)) {
            if (!Rtf_SkipOpenRawGroup(rr)) return;
            continue;
        }
        if (t.isGroup(kRtfEndGroup)) {
            Rtf_UngetToken(rr);
            break;
        }
        if (cls != kRtfControl) continue;
        const std::int32_t v = t.param == kRtfNoParam ? 0 : t.param;
        if (t.major == kRtfShapeProp) {
            switch (t.minor) {
                case 1:
                case 3:
                case 2:
                    hAnchor = t.minor == 1 ? kRtfAnchorPage
                              : t.minor == 3 ? kRtfAnchorMargin
                                             : kRtfAnchorText;
                    break;
                case 4:
                case 6:
                case 5:
                    vAnchor = t.minor == 4 ? kRtfAnchorPage
                              : t.minor == 6 ? kRtfAnchorMargin
                                             : kRtfAnchorText;
                    break;
                case 7:
                    z = v;
                    break;
                case 8:
                    inGroup = grouped = true;
                    children.clear();
                    one = Primitive{};
                    break;
                case 10:
                    if (inGroup) endPrimitive();
                    inGroup = false;
                    break;
                default:
                    break;
            }
        } else if (t.major == kRtfDrawKind) {
            if (inGroup) endPrimitive();
            (grouped && !inGroup ? groupPlace : one).kind = t.minor;
        } else if (t.major == kRtfDrawAttr) {
            primitiveWord(grouped && !inGroup ? groupPlace : one, t, pointsLeft);
        }
    }
    if (rr.error) return;
    if (grouped) {
        if (inGroup) endPrimitive();
        if (children.empty()) return;
        top.group = true;
        top.drawObject = true;
        top.children = std::move(children);
        groupBox(top);
        top.wrap = 3;
    } else {
        if (one.kind < 0) return;
        top = finish(one);
    }
    top.hAnchor = hAnchor;
    top.vAnchor = vAnchor;
    top.z = z;
    // Drawing objects under the text have a height below 8192.
    top.behind = z < 8192;
    insert(rr, top, kRtfErrDrawObject);
}

// The background's group holds one shape, whose fill is the page's: it is
// read whole and the rest of the group passed over.
void RtfR_ReadBackground(RtfReaderState& rr) {
    RtfShape shape;
    bool found = false;
    Budget budget;
    int depth = 1;
    while (depth > 0 && !rr.error) {
        if (Rtf_NextToken(rr) == kRtfEof) return;
        const RtfToken& t = rr.token;
        if (t.isGroup(kRtfBeginGroup)) {
            ++depth;
        } else if (t.isGroup(kRtfEndGroup)) {
            --depth;
        } else if (!found && t.isWord(kRtfDestination, rtf_minor::kShp)) {
            if (!readShape(rr, shape, 0, budget)) return;
            found = true;
            --depth;  // the shape's closing brace
        }
    }
    if (found && !rr.error) rr.hooks->setBackground(shape);
}
