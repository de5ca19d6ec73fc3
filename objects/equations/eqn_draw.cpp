// Drawing a laid-out equation: glyphs through the drawing context, and
// delimiters, integral signs, radicals, bars, accents and long arrows as
// figures sized to what they enclose.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "layout/text/paint_colors.h"
#include "objects/equations/eqn_keywords.h"
#include "objects/equations/eqn_layout.h"
#include "objects/equations/eqn_layout_internal.h"
#include "platform/charcode/internal_code.h"

namespace {

using eqn::pct;

// The width ratio of a relation sign that has no long form.
constexpr int kStretchedRatio = 255;

// One twenty-fourth of the size, at least 1: a size of 960 gives 40, and a size under 24 still
// gives 1 rather than 0.
std::int32_t thin(std::int32_t size) {
    return std::max<std::int32_t>(size / 24, 1);
}

// Points of a cubic curve, for filled figures.
void addCurve(std::vector<DcPoint>& out, DcPoint a, DcPoint b, DcPoint c, DcPoint d,
              int steps = 12) {
    // The loop starts at 1, so the starting point a is not added. The caller must already have put
    // it in out, which lets a second curve join on without a repeated point.
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        auto mix = [&](double pa, double pb, double pc, double pd) {
            return static_cast<std::int32_t>(std::lround(u * u * u * pa + 3 * u * u * t * pb +
                                                         3 * u * t * t * pc + t * t * t * pd));
        };
        out.push_back({mix(a.x, b.x, c.x, d.x), mix(a.y, b.y, c.y, d.y)});
    }
}

// Each method sets the pen or brush it needs before drawing, so none relies on what the context
// held before. Coordinates are logical units with y growing downwards.
class Figures {
  public:
    Figures(HDC dc, COLORREF ink)
        : dc_(dc), ink_(ink), pixel_(std::max<std::int32_t>(L20_DcPixToLogH(dc, 1), 1)) {}

    // A stroke never thinner than one device pixel, so that no bar
    // vanishes at a small size or a low resolution.
    std::int32_t visible(std::int32_t thickness) const { return std::max(thickness, pixel_); }

    // The bar is centred on y: a thickness of 40 covers 20 above and 20 below. A length of zero or
    // less draws nothing.
    void bar(std::int32_t x, std::int32_t y, std::int32_t length, std::int32_t thickness) {
        if (length <= 0) return;
        const std::int32_t t = visible(thickness);
        L20_DcFillRect(dc_, {x, y - t / 2, length, t}, ink_);
    }
    // The width goes to the pen as given; unlike bar(), this does not widen it to a device pixel.
    void stroke(std::initializer_list<DcPoint> points, std::int32_t width) {
        std::vector<DcPoint> p(points);
        L20_DcSetPen(dc_, DcPenStyle::Solid, width, ink_);
        L20_DcPolyline(dc_, p);
    }
    // The callers pass 4, 7 or 13 points, that is 1, 2 or 4 cubic segments, each starting at the
    // end point of the one before. Keep the count at three per segment plus one.
    void curve(std::span<const DcPoint> points, std::int32_t width) {
        L20_DcSetPen(dc_, DcPenStyle::Solid, width, ink_);
        L20_DcBezier(dc_, points);
    }
    void fill(const std::vector<DcPoint>& points) {
        // The null pen keeps an outline from thickening the shape, and the brush is put back to
        // none afterwards so that later outlines are not filled.
        L20_DcSetPen(dc_, DcPenStyle::Null, 0, ink_);
        L20_DcSetBrush(dc_, ink_);
        L20_DcPolygon(dc_, points);
        L20_DcSetBrush(dc_, kColorNone);
    }
    // A dot of an accent: a square, which stays a dot at any resolution.
    void dot(std::int32_t cx, std::int32_t cy, std::int32_t r) {
        const std::int32_t side = visible(2 * r);
        L20_DcFillRect(dc_, {cx - side / 2, cy - side / 2, side, side}, ink_);
    }
    void ring(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry,
              std::int32_t width) {
        L20_DcSetPen(dc_, DcPenStyle::Solid, width, ink_);
        // Without a brush the inside stays open, so the stem of the integral sign already drawn
        // there remains visible.
        L20_DcSetBrush(dc_, kColorNone);
        L20_DcEllipse(dc_, {cx - rx, cy - ry, 2 * rx, 2 * ry});
    }

    // A delimiter filling [top, bottom] within [x, x + w); `mirror` draws
    // the closing form of an opening shape.
    void delimiter(HChar code, std::int32_t x, std::int32_t w, std::int32_t top,
                   std::int32_t bottom, std::int32_t size);
    void integral(std::int32_t x, std::int32_t top, std::int32_t bottom, std::int32_t size,
                  bool contour);
    void arrow(HChar code, std::int32_t x0, std::int32_t x1, std::int32_t y, std::int32_t size);
    // relation() sends only these codes to arrow(). Keep the two in step: arrow() draws a code it
    // does not know as a plain arrow to the right.
    static bool hasLongForm(HChar code) {
        switch (code) {
            case 0x2190:
            case 0x2192:
            case 0x2194:
            case 0x21D0:
            case 0x21D2:
            case 0x21D4:
            case 0x21C4:
            case 0x21C6:
                return true;
            default:
                return false;
        }
    }
    // The tip is at (x, y); direction 1 points right and -1 points left, with the wings trailing
    // behind the tip.
    void arrowHead(std::int32_t x, std::int32_t y, int direction, std::int32_t size);

  private:
    HDC dc_;
    COLORREF ink_;
    std::int32_t pixel_;
};

void Figures::delimiter(HChar code, std::int32_t x, std::int32_t w, std::int32_t top,
                        std::int32_t bottom, std::int32_t size) {
    // At least 1, so that an empty or reversed range still gives a figure with some height.
    const std::int32_t h = std::max<std::int32_t>(bottom - top, 1);
    const std::int32_t mid = top + h / 2;
    const std::int32_t t = visible(std::max<std::int32_t>(size / 6, 1));
    const std::int32_t line = visible(thin(size));
    const bool closing = code == ')' || code == ']' || code == '}' || code == 0x232A ||
                         code == '>' || code == 0x2309 || code == 0x230B;
    // Mirrors an x offset within the box for the closing forms.
    auto at = [&](int permille) {
        // With w 300, an offset of 850 lies at x + 255 in an opening form and at x + 45 in a
        // closing one, so each shape below is written once for both directions.
        return closing ? x + w - w * permille / 1000 : x + w * permille / 1000;
    };
    switch (code) {
        case '(':
        case ')': {
            // The outline runs down the outer curve and back up the inner one, meeting in a point
            // at both ends. Only the two middle control points differ by t, and they weigh three
            // quarters at the halfway point, so a t of 200 gives a stroke about 150 thick in the
            // middle.
            std::vector<DcPoint> p{{at(850), top}};
            addCurve(p, {at(850), top}, {at(150), top + h / 6}, {at(150), bottom - h / 6},
                     {at(850), bottom});
            addCurve(p, {at(850), bottom}, {at(150) + (closing ? -t : t), bottom - h / 5},
                     {at(150) + (closing ? -t : t), top + h / 5}, {at(850), top});
            fill(p);
            return;
        }
        case '[':
        case ']':
        case 0x2308:
        case 0x2309:
        case 0x230A:
        case 0x230B: {
            // The stem lies on the arms' side of the 300 mark, so it has to be moved left by its
            // own thickness in a closing form, where the arms run to the left.
            const std::int32_t stem = closing ? at(300) - 2 * line : at(300);
            L20_DcFillRect(dc_, {stem, top, 2 * line, h}, ink_);
            const std::int32_t a = std::min(at(300), at(800));
            const std::int32_t span = std::abs(at(800) - at(300));
            // The floor signs have no upper arm and the ceiling signs no lower one; square
            // brackets get both.
            if (code != 0x230A && code != 0x230B) L20_DcFillRect(dc_, {a, top, span, line}, ink_);
            if (code != 0x2308 && code != 0x2309)
                L20_DcFillRect(dc_, {a, bottom - line, span, line}, ink_);
            return;
        }
        case '{':
        case '}': {
            // An eighth of the height is the most that keeps top + 2q from passing mid - 2q: a
            // height of 800 gives q 100, and both lie 200 below the top. The limit of half a size
            // keeps the curls of a tall brace small, so that only its straight parts grow.
            const std::int32_t q = std::min<std::int32_t>(h / 8, size / 2);
            std::array<DcPoint, 13> p{{{at(850), top},
                                       {at(500), top},
                                       {at(500), top + q},
                                       {at(500), top + 2 * q},
                                       {at(500), mid - 2 * q},
                                       {at(500), mid - q},
                                       {at(100), mid},
                                       {at(500), mid + q},
                                       {at(500), mid + 2 * q},
                                       {at(500), bottom - 2 * q},
                                       {at(500), bottom - q},
                                       {at(500), bottom},
                                       {at(850), bottom}}};
            // Thinner than the belly of a parenthesis, but never thinner than a straight
            // delimiter's line.
            curve(p, std::max<std::int32_t>(t * 2 / 3, line));
            return;
        }
        case '<':
        case '>':
        case 0x2329:
        case 0x232A:
            stroke({{at(850), top}, {at(150), mid}, {at(850), bottom}}, thin(size));
            return;
        case 0x2016:
            // The two bars are centred on the thirds of the width: with w 300, at 100 and 200.
            L20_DcFillRect(dc_, {x + w / 3 - line / 2, top, line, h}, ink_);
            L20_DcFillRect(dc_, {x + 2 * w / 3 - line / 2, top, line, h}, ink_);
            return;
        case '/':
            stroke({{x + w, top}, {x, bottom}}, thin(size));
            return;
        case '\\':
            stroke({{x, top}, {x + w, bottom}}, thin(size));
            return;
        default:  // "|" and anything else: a straight bar
            L20_DcFillRect(dc_, {x + w / 2 - line / 2, top, line, h}, ink_);
            return;
    }
}

void Figures::integral(std::int32_t x, std::int32_t top, std::int32_t bottom, std::int32_t size,
                       bool contour) {
    const std::int32_t w = eqn::Run::integralWidth(size);
    const std::int32_t h = bottom - top;
    const std::int32_t mid = top + h / 2;
    // Two cubic segments meet at mid. The points mirror each other through the centre, and the
    // control points on either side of mid lie on one straight line with it, so the stem passes
    // through without a kink.
    std::array<DcPoint, 7> p{{{x + w * 95 / 100, top + h / 12},
                              {x + w * 75 / 100, top - h / 40},
                              {x + w * 55 / 100, top + h / 10},
                              {x + w / 2, mid},
                              {x + w * 45 / 100, bottom - h / 10},
                              {x + w * 25 / 100, bottom + h / 40},
                              {x + w * 5 / 100, bottom - h / 12}}};
    curve(p, visible(size / 10));
    if (contour) ring(x + w / 2, mid, w / 3, w / 3, thin(size));
}

void Figures::arrowHead(std::int32_t x, std::int32_t y, int direction, std::int32_t size) {
    // A size of 960 gives a head 192 long with wings 128 above and below the tip. The minimum of 2
    // keeps a tiny arrow from losing its head.
    const std::int32_t len = std::max<std::int32_t>(size / 5, 2);
    stroke({{x - direction * len, y - len * 2 / 3}, {x, y}, {x - direction * len, y + len * 2 / 3}},
           thin(size));
}

void Figures::arrow(HChar code, std::int32_t x0, std::int32_t x1, std::int32_t y,
                    std::int32_t size) {
    const bool twin = code == 0x21D0 || code == 0x21D2 || code == 0x21D4;
    const bool exchange = code == 0x21C4 || code == 0x21C6;
    const bool left = code == 0x2190 || code == 0x21D0 || code == 0x2194 || code == 0x21D4;
    // Of the single and double arrows, only 0x2190 and 0x21D0 have no right head; the two-way
    // forms set both flags.
    const bool right = !left || code == 0x2194 || code == 0x21D4;
    const std::int32_t gap = size / 10;
    if (twin) {
        // The twin bars share one head on the axis. At a size of 960 they lie 96 from it, inside
        // the wings, which reach 128.
        bar(x0, y - gap, x1 - x0, thin(size));
        bar(x0, y + gap, x1 - x0, thin(size));
    } else if (exchange) {
        bar(x0, y - gap, x1 - x0, thin(size));
        bar(x0, y + gap, x1 - x0, thin(size));
        arrowHead(x1, y - gap, 1, size);
        arrowHead(x0, y + gap, -1, size);
        // Each bar has received its own head, so the shared heads below must not be added.
        return;
    } else {
        bar(x0, y, x1 - x0, thin(size));
    }
    if (right) arrowHead(x1, y, 1, size);
    if (left) arrowHead(x0, y, -1, size);
}

// Walks the node tree from the root, passing each node its absolute left edge and baseline. The
// run carries the size and style switches met so far, so nodes have to be visited in script order;
// a node left out would change how the ones after it look.
class Drawer {
  public:
    // Glyphs and figures in the colour of the equation's shape, as its
    // script's first character is coloured.
    Drawer(HDC dc, const EqnPool& pool, const CharShape& base)
        : dc_(dc),
          pool_(pool),
          run_(pool, base),
          ink_(Paint_TextRGB(base.color)),
          figures_(dc, ink_) {}

    void draw(std::int32_t x, std::int32_t baseline) {
        // The run's switches from an earlier walk must not carry over, so it is reset before the
        // root is drawn.
        run_.restart();
        drawNode(pool_.root, x, baseline);
    }

  private:
    HDC dc_;
    const EqnPool& pool_;
    eqn::Run run_;
    // Must stay declared before figures_: members are initialised in the order of declaration, and
    // figures_ is built from this colour.
    COLORREF ink_;
    Figures figures_;

    const EqnNode& at(std::uint16_t n) const { return pool_[n]; }
    // Ascents, descents and vertical shifts are kept as percentages and pass through here; widths
    // and horizontal shifts are already in units and are added as they are.
    std::int32_t u(std::int32_t percent) const { return run_.toUnits(percent); }
    // The width of an item without its scripts, which start where it ends.
    std::int32_t bodyWidth(const EqnNode& n) const {
        // The first script present, upper before lower, marks the end of the body: a matrix 900
        // wide whose upper script is shifted by 700 has a body of 700. The types excluded here
        // answer their full width.
        if (!Eqn_IsStacked(n.type) && n.type != kNodeBigOp && n.type != kNodeIntegral)
            for (std::uint16_t part : {n.upper, n.lower})
                if (part != 0) return at(part).shiftX;
        return n.width;
    }

    void drawList(std::uint16_t first, std::int32_t x, std::int32_t y) {
        // Index 0 ends a list. Each shift counts from the list's own origin, not from the item
        // before, and a positive shiftY raises the item.
        for (std::uint16_t n = first; n != 0; n = at(n).next)
            drawNode(n, x + at(n).shiftX, y - u(at(n).shiftY));
    }
    void drawPart(std::uint16_t part, std::int32_t x, std::int32_t y) {
        // Draws the one node and does not follow its next link; 0 means that the part is absent.
        if (part != 0) drawNode(part, x + at(part).shiftX, y - u(at(part).shiftY));
    }
    void glyphs(const std::vector<EqnPlacedGlyph>& placed, std::int32_t x, std::int32_t y,
                std::int32_t size, int ratio = 100) {
        for (const EqnPlacedGlyph& g : placed) {
            // The font is set for each glyph separately, since upright and italic glyphs can
            // follow one another in the same run.
            const CharShape shape = run_.shapeAt(size, g.italic);
            DcFontSet fonts;
            fonts.size = shape.size;
            fonts.attrs = shape.attrs;
            // The same width ratio goes to all entries, so the result does not depend on which of
            // the faces supplies the glyph.
            fonts.ratios.fill(ratio);
            for (int k = 0; k < kFontGroups; ++k)
                fonts.faces[static_cast<std::size_t>(k)] = shape.face[k];
            L20_DcSetFonts(dc_, fonts);
            L20_DcSetTextColor(dc_, ink_);
            const HChar code = g.code;
            const std::int32_t at_x = x + g.x;
            L20_DcTextOut(dc_, y, std::span<const HChar>(&code, 1),
                          std::span<const std::int32_t>(&at_x, 1));
        }
    }
    void word(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t size) {
        std::vector<EqnPlacedGlyph> placed;
        std::int32_t at_x = 0;
        for (char c : text) {
            placed.push_back({static_cast<HChar>(c), at_x, false});
            // Positions are summed from the upright width of each letter at this size, matching
            // the italic flag of false given above.
            at_x += run_.glyphWidth(static_cast<HChar>(c), size, false);
        }
        glyphs(placed, x, y, size);
    }

    // The sign of REL and BUILDREL: a long arrow where the arrow has one,
    // otherwise its glyph stretched, centred over the span.
    void relation(HChar code, std::int32_t x0, std::int32_t x1, std::int32_t axis, std::int32_t y,
                  std::int32_t s) {
        if (Figures::hasLongForm(code)) {
            figures_.arrow(code, x0, x1, axis, s);
            return;
        }
        const HChar drawn = Eqn_DrawableCode(code);
        // A sign with no drawable code shows the replacement character, so the relation does not
        // vanish from the page.
        const HChar glyph = drawn == 0 ? kInternalReplacement : drawn;
        // The stretched width is needed for centring: a glyph 400 wide becomes 1020, and in a span
        // of 2000 it starts 490 from the left.
        const std::int32_t w = run_.glyphWidth(glyph, s, false) * kStretchedRatio / 100;
        glyphs({{glyph, 0, false}}, x0 + (x1 - x0 - w) / 2, y, s, kStretchedRatio);
    }

    // Steps through a list that takes room but shows nothing (PHANTOM's):
    // a SCALE or style switch in it still holds for what follows, as it
    // did when the list was laid out.
    void passOver(std::uint16_t first) {
        for (std::uint16_t n = first; n != 0; n = at(n).next) {
            // The node's own switch is applied before its child, upper and lower lists, the same
            // order in which drawNode() meets them.
            run_.apply(at(n));
            passOver(at(n).child);
            passOver(at(n).upper);
            passOver(at(n).lower);
        }
    }

    void delimiter(HChar code, std::int32_t x, std::int32_t w, std::int32_t y, const EqnNode& node,
                   std::int32_t s, std::int32_t top);
    bool glyphDelimiter(HChar code, std::int32_t x, std::int32_t w, std::int32_t y,
                        const EqnNode& node, std::int32_t s);
    void drawNode(std::uint16_t n, std::int32_t x, std::int32_t y);
    void drawPile(const EqnNode& node, std::int32_t x, std::int32_t y);
    void drawAccent(const EqnNode& node, std::int32_t x, std::int32_t y, std::int32_t s);
    void drawRoot(const EqnNode& node, std::int32_t x, std::int32_t y, std::int32_t s);
};

// A delimiter shorter than three sizes (five for a brace) is the face's
// own glyph, scaled to the height it spans and kept to its measured width:
// a figure a few pixels wide shows no curve and reads as a bar. Taller
// ones, and signs the face lacks, are figures.
bool Drawer::glyphDelimiter(HChar code, std::int32_t x, std::int32_t w, std::int32_t y,
                            const EqnNode& node, std::int32_t s) {
    // Only these signs may use the face's glyph. Angle brackets, floors, ceilings and slashes
    // answer false here and are drawn as figures.
    switch (code) {
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '|':
        case 0x2016:
            break;
        default:
            return false;
    }
    const HChar drawn = Eqn_DrawableCode(code);
    if (drawn == 0) return false;
    const std::int32_t height = u(node.ascent - node.descent);
    const bool brace = code == '{' || code == '}';
    // At a size of 1000, a parenthesis becomes a figure from a height of 3000 and a brace from
    // 5000.
    if (height >= (brace ? 5 : 3) * s) return false;
    std::int32_t size = s;
    int ratio = 100;
    std::int32_t baseline = y;
    if (height > s) {
        // The glyph is enlarged to the height and narrowed by the same factor, so its width stays
        // near that of size s. With s 1000 and a height of 2000, the size is 1900 and the ratio
        // 52.
        size = pct(height, 95);
        ratio = std::max<int>(static_cast<int>(std::int64_t{100} * s / size), 1);
        // A descent below the baseline is negative, so subtracting it moves down: a descent of
        // -800 units puts the enlarged glyph's baseline 560 lower.
        baseline = y - pct(u(node.descent), 70);
    }
    // Measured at s and not at the enlarged size, because the ratio has already cancelled the
    // extra width.
    const std::int32_t gw = run_.glyphWidth(drawn, s, false);
    glyphs({{drawn, 0, false}}, x + (w - gw) / 2, baseline, size, ratio);
    return true;
}

void Drawer::delimiter(HChar code, std::int32_t x, std::int32_t w, std::int32_t y,
                       const EqnNode& node, std::int32_t s, std::int32_t top) {
    // The glyph is tried first and answers false without having drawn anything, so the figure
    // never lands on top of it. Only the figure uses top.
    if (glyphDelimiter(code, x, w, y, node, s)) return;
    figures_.delimiter(code, x, w, top, y - u(node.descent), s);
}

void Drawer::drawPile(const EqnNode& node, std::int32_t x, std::int32_t y) {
    const std::int32_t s = run_.sizeUnits(node);
    const std::int32_t top = y - u(node.ascent);
    // A case list has an opening brace alone, with no closing partner.
    if (node.type == kNodeCases) delimiter('{', x, run_.delimiterWidth('{', s), y, node, s, top);
    if (node.type == kNodeMatrix && node.glyph[0] != 0) {
        delimiter(node.glyph[0], x, run_.delimiterWidth(node.glyph[0], s), y, node, s, top);
        const std::int32_t rw = run_.delimiterWidth(node.glyph[1], s);
        // Placed flush with the right edge of the body. The full width would not do, since it can
        // include scripts standing after the matrix.
        delimiter(node.glyph[1], x + bodyWidth(node) - rw, rw, y, node, s, top);
    }
    for (std::uint16_t r = node.child; r != 0; r = at(r).next) {
        const EqnNode& row = at(r);
        // In a matrix of form 0 each child is drawn as a node in its own right. Otherwise the
        // child is only a row, which gives its shift to the list of items below it.
        if (node.type == kNodeMatrix && node.matrixForm == 0) {
            drawNode(r, x + row.shiftX, y - u(row.shiftY));
            continue;
        }
        drawList(row.child, x + row.shiftX, y - u(row.shiftY));
    }
}

void Drawer::drawAccent(const EqnNode& node, std::int32_t x, std::int32_t y, std::int32_t s) {
    // The bold setting holds for the child alone and is put back straight after it; otherwise the
    // rest of the equation would take it over.
    const int saved = run_.bold();
    if (node.glyph[0] == kAccentBold) run_.setBold(2);
    drawList(node.child, x, y);
    run_.setBold(saved);
    // Without a child the width is 0, and bar() then draws nothing.
    const std::int32_t childW = node.child != 0 ? at(node.child).shiftX + at(node.child).width : 0;
    const std::int32_t top = y - u(node.ascent);
    // Bars and vector lines lie 23 percent of the size below the top. This is also the upper edge
    // of the other marks, which stand on base at 35 percent and are 12 percent high.
    const std::int32_t line = top + pct(s, 23);
    const std::int32_t head = s / 8;
    switch (node.glyph[0]) {
        case kAccentBold:
            return;
        case kAccentBar:
            figures_.bar(x, line, childW, thin(s));
            return;
        case kAccentVec:
        case kAccentDyad:
            figures_.bar(x, line, childW, thin(s));
            figures_.stroke({{x + childW - head, line - head / 2},
                             {x + childW, line},
                             {x + childW - head, line + head / 2}},
                            thin(s));
            if (node.glyph[0] == kAccentDyad)
                figures_.stroke(
                    {{x + head, line - head / 2}, {x, line}, {x + head, line + head / 2}}, thin(s));
            return;
        case kAccentUnder:
            // Measured up from the bottom of the node, so the line stays below a child that
            // descends deeply.
            figures_.bar(x, y - u(node.descent) + pct(s, 14), childW, thin(s));
            return;
        default:
            break;
    }
    // Marks above the child: stretched over a child more than two and a
    // half times as wide as the mark.
    std::int32_t markW = s * 35 / 100;
    // At a size of 1000 the mark is 350 wide. A child of 875 keeps that width, while one of 900
    // stretches it to 810. Multiplying both sides keeps the comparison in whole numbers.
    if (childW * 10 > markW * 25) markW = childW * 9 / 10;
    const std::int32_t cx = x + childW / 2;
    const std::int32_t base = top + pct(s, 35);
    const std::int32_t h = pct(s, 12);
    const std::int32_t half = markW / 2;
    switch (node.glyph[0]) {
        case kAccentHat:
            figures_.stroke({{cx - half, base}, {cx, base - h}, {cx + half, base}}, thin(s));
            break;
        case kAccentCheck:
            figures_.stroke({{cx - half, base - h}, {cx, base}, {cx + half, base - h}}, thin(s));
            break;
        case kAccentAcute:
            figures_.stroke({{cx - half / 3, base}, {cx + half / 3, base - h}}, thin(s));
            break;
        case kAccentGrave:
            figures_.stroke({{cx - half / 3, base - h}, {cx + half / 3, base}}, thin(s));
            break;
        case kAccentDot:
            figures_.dot(cx, base - h / 2, std::max<std::int32_t>(s / 20, 1));
            break;
        case kAccentDdot:
            // The distance between the dots follows the size and not markW, so a wide child does
            // not pull them apart.
            figures_.dot(cx - s / 8, base - h / 2, std::max<std::int32_t>(s / 20, 1));
            figures_.dot(cx + s / 8, base - h / 2, std::max<std::int32_t>(s / 20, 1));
            break;
        case kAccentTilde: {
            // One control point lies above both ends and the other below them, which gives the
            // wave its rise and its dip.
            std::array<DcPoint, 4> p{{{cx - half, base - h / 4},
                                      {cx - half / 3, base - h * 3 / 2},
                                      {cx + half / 3, base + h / 2},
                                      {cx + half, base - h * 3 / 4}}};
            figures_.curve(p, thin(s));
            break;
        }
        case kAccentBreve: {
            // Both control points lie at base, straight below the ends. The curve does not touch
            // them: its lowest point is a quarter of h above base.
            std::array<DcPoint, 4> p{{{cx - half, base - h},
                                      {cx - half, base},
                                      {cx + half, base},
                                      {cx + half, base - h}}};
            figures_.curve(p, thin(s));
            break;
        }
        default: {  // ARCH and any other: an arc over the child
            std::array<DcPoint, 4> p{{{cx - half, base},
                                      {cx - half / 2, base - h},
                                      {cx + half / 2, base - h},
                                      {cx + half, base}}};
            figures_.curve(p, thin(s));
            break;
        }
    }
}

void Drawer::drawRoot(const EqnNode& node, std::int32_t x, std::int32_t y, std::int32_t s) {
    drawList(node.child, x, y);
    std::int32_t contentW = 0;
    // The greatest right edge is taken over the whole list, because the item that reaches furthest
    // need not be the last.
    for (std::uint16_t c = node.child; c != 0; c = at(c).next)
        contentW = std::max(contentW, at(c).shiftX + at(c).width);
    const std::int32_t over = y - u(node.ascent) + pct(s, 15);
    const std::int32_t low = y - u(node.descent);
    const std::int32_t tickTop = y - s / 2;
    // The four x positions of the sign from left to right: at a size of 960 they are 60, 160, 240
    // and 420 from x.
    const std::int32_t a = x + s / 16;
    const std::int32_t b = x + s / 6;
    const std::int32_t c = x + s / 4;
    const std::int32_t d = x + s / 2 - s / 16;
    figures_.stroke({{a, tickTop + s / 12}, {b, tickTop}}, thin(s));
    // The falling stroke is the heavy one: 60 wide at a size of 960, against 40 for the others.
    figures_.stroke({{b, tickTop}, {c, low}}, std::max<std::int32_t>(s / 16, 1));
    figures_.stroke({{c, low}, {d, over}}, thin(s));
    // The bar starts where the rising stroke ends, so d is taken off its length and its right end
    // does not depend on the width of the sign.
    figures_.bar(d, over, x + std::max(contentW, node.width) - d, thin(s));
}

void Drawer::drawNode(std::uint16_t n, std::int32_t x, std::int32_t y) {
    const EqnNode& node = at(n);
    // Must come before the size is read, because the node itself may switch it. The size is then
    // held in s, so switches inside the child do not alter this node's own signs.
    run_.apply(node);
    const std::int32_t s = run_.sizeUnits(node);
    bool limits = false;
    switch (node.type) {
        case kNodeText: {
            std::vector<EqnPlacedGlyph> placed;
            run_.textGlyphs(node, s, &placed);
            glyphs(placed, x, y, s);
            break;
        }
        case kNodeBigOp: {
            limits = true;
            const std::int32_t opW = run_.bigOperatorWidth(node, s);
            std::int32_t wide = opW;
            for (std::uint16_t part : {node.upper, node.lower})
                if (part != 0) wide = std::max(wide, at(part).width);
            // The operator is centred over the widest of itself and its two limits: 800 wide with
            // a limit of 1200, it starts 200 in.
            const std::int32_t ox = x + (wide - opW) / 2;
            if (node.glyph[0] == kGlyphLim || node.glyph[0] == kGlyphCapLim) {
                word(node.glyph[0] == kGlyphLim ? "lim" : "Lim", ox, y, s);
            } else {
                HChar code = Eqn_DrawableCode(node.glyph[0]);
                // The operator is set a quarter larger than the text, at 1250 for a size of 1000.
                glyphs({{code == 0 ? kInternalReplacement : code, 0, false}}, ox, y, s * 125 / 100);
            }
            break;
        }
        case kNodeIntegral:
            limits = true;
            // At a size of 1000 the sign reaches from 1350 above the baseline to 450 below it.
            figures_.integral(x, y - pct(s, 45) - s * 9 / 10, y + pct(s, 45), s,
                              node.glyph[0] == kGlyphContour);
            break;
        case kNodeAccent:
            drawAccent(node, x, y, s);
            break;
        case kNodePhantom:
            passOver(node.child);
            break;
        case kNodeOver:
        case kNodeAtop:
        case kNodeBinom:
        case kNodeRel:
        case kNodeBuildRel: {
            limits = true;
            // The axis, 35 percent of the size above the baseline, carries both the fraction bar
            // and the long arrows.
            const std::int32_t axis = y - pct(s, 35);
            if (node.type == kNodeOver) figures_.bar(x + s / 16, axis, node.width - s / 4, thin(s));
            if (node.type == kNodeRel || node.type == kNodeBuildRel)
                relation(node.glyph[0], x + s / 6, x + node.width - s / 6, axis, y, s);
            if (node.type == kNodeBinom) {
                const std::int32_t pw = run_.delimiterWidth('(', s);
                const std::int32_t top = y - u(node.ascent);
                // Both signs stand inside the node's width, the closing one flush right, and both
                // use the width of a parenthesis whatever their codes are.
                delimiter(node.glyph[0], x, pw, y, node, s, top);
                delimiter(node.glyph[1], x + node.width - pw, pw, y, node, s, top);
            }
            break;
        }
        case kNodePile:
        case kNodeLPile:
        case kNodeRPile:
        case kNodeEqAlign:
        case kNodeCases:
        case kNodeMatrix:
            drawPile(node, x, y);
            break;
        case kNodeNot: {
            const HChar code = Eqn_DrawableCode(node.glyph[0]);
            const std::int32_t w = run_.glyphWidth(code, s, false);
            if (code != 0) glyphs({{code, 0, false}}, x, y, s);
            const std::int32_t sw = run_.glyphWidth('/', s, false);
            // The slash is centred on the sign it strikes out: a sign 600 wide and a slash of 400
            // put it 100 in.
            glyphs({{'/', 0, false}}, x + (w - sw) / 2, y, s);
            break;
        }
        case kNodeLeft:
        case kNodeRight:
        case kNodeBigg:
            // A code of 0 means that there is no sign here; the node still takes part through its
            // extent and scripts.
            if (node.glyph[0] != 0)
                delimiter(node.glyph[0], x, run_.delimiterWidth(node.glyph[0], s), y, node, s,
                          y - u(node.ascent) + s / 10);
            break;
        case kNodeRoot:
            drawRoot(node, x, y, s);
            break;
        case kNodeGroup:
            drawList(node.child, x, y);
            break;
        default:
            break;
    }
    (void)limits;
    // For the fraction-like types these are the parts above and below the axis; for other nodes
    // they are scripts or limits. They come after the body, so switches in the child have been met
    // first, as in passOver().
    drawPart(node.upper, x, y);
    drawPart(node.lower, x, y);
}

}  // namespace

void Eqn_Draw(HDC dc, const EqnPool& pool, const CharShape& base, std::int32_t x,
              std::int32_t top) {
    // An empty script has no root and draws nothing.
    if (pool.root == 0) return;
    Drawer drawer(dc, pool, base);
    // The pool must have been laid out already, since the root's ascent is read here. It is a
    // percentage of the base size: 120 at a size of 1000 puts the baseline 1200 below top. The
    // product is taken in 64 bits so that it cannot overflow.
    const std::int32_t baseline =
        top + static_cast<std::int32_t>(static_cast<std::int64_t>(base.size) *
                                        pool[pool.root].ascent / 100);
    drawer.draw(x, baseline);
}
