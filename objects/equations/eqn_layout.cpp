// The vertical and horizontal passes over a parsed equation.
#include "objects/equations/eqn_layout.h"

#include <algorithm>
#include <utility>

#include "layout/text/glyph_measure.h"
#include "objects/equations/eqn_keywords.h"
#include "objects/equations/eqn_layout_internal.h"
#include "platform/charcode/internal_code.h"

namespace {

// Rows: class of the previous item; columns: class of the next one.
constexpr int kSpacing[8][8] = {
    {0, 3, 4, 5, 2, 2, 0, 3}, {3, 3, 0, 5, 0, 2, 0, 3}, {4, 4, 0, 0, 4, 2, 0, 4},
    {6, 6, 0, 0, 6, 2, 0, 5}, {4, 4, 4, 4, 8, 4, 4, 4}, {0, 3, 4, 5, 0, 2, 0, 3},
    {3, 3, 0, 3, 3, 3, 3, 3}, {3, 3, 4, 5, 3, 2, 3, 3},
};

bool isLimWord(const EqnNode& n) {
    return n.glyph[0] == kGlyphLim || n.glyph[0] == kGlyphCapLim;
}

bool isAsciiLetter(HChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Sorts a glyph for the spacing table: 2 for binary operators, 3 for relations and arrows, 4 for
// opening delimiters, 5 for closing ones, 6 for the comma and 0 for the rest. Class 1 comes from
// itemClass(), for built-up items such as fractions. The cases are Unicode values, so a glyph must
// be passed as the script holds it, before Eqn_DrawableCode() changes it.
int Eqn_GlyphClass(HChar c) {
    switch (c) {
        case '(':
        case '[':
        case '{':
        case 0x2308:
        case 0x230A:
        case 0x2329:
            return 4;
        case ')':
        case ']':
        case '}':
        case 0x2309:
        case 0x230B:
        case 0x232A:
            return 5;
        case '*':
        case '+':
        case '-':
        case 0xB1:
        case 0xD7:
        case 0xF7:
        case 0x2213:
        case 0x2217:
        case 0x2218:
        case 0x2219:
        case 0x22C5:
        case 0x2227:
        case 0x2228:
        case 0x2229:
        case 0x222A:
        case 0x2295:
        case 0x2296:
        case 0x2297:
        case 0x2298:
        case 0x2299:
            return 2;
        case '<':
        case '=':
        case '>':
        case 0x2260:
        case 0x2261:
        case 0x2262:
        case 0x2264:
        case 0x2265:
        case 0x2248:
        case 0x2243:
        case 0x2245:
        case 0x223C:
        case 0x221D:
        case 0x226A:
        case 0x226B:
        case 0x2282:
        case 0x2283:
        case 0x2286:
        case 0x2287:
        case 0x2208:
        case 0x2209:
        case 0x220B:
            return 3;
        case ',':
            return 6;
        default:
            return (c >= 0x2190 && c <= 0x21FF) ? 3 : 0;
    }
}

// The answer is in eighteenths of a blank. A letter before "=" is class 0 before class 3, which
// gives 5, so with a blank of 360 units the gap is 5 * 360 / 18 = 100. A class outside 0-7, such
// as the -1 that textGlyphs() uses for "nothing before", gives no space.
int Eqn_ClassSpacing(int previous, int next) {
    if (previous < 0 || previous > 7 || next < 0 || next > 7) return 0;
    return kSpacing[previous][next];
}

// Answers 0 when no internal code can stand for the glyph, and the callers decide what happens
// then: textGlyphs() puts the replacement sign, delimiterWidth() measures a bar, and glyphWidth()
// takes half the size for code 0.
HChar Eqn_DrawableCode(HChar glyph) {
    // The internal code is Unicode up to 0x21F; above, an equation glyph
    // is a Unicode character in a range the internal code leaves empty.
    if (glyph < 0x220) return glyph;
    // These units must leave before the conversion below, which expects a Unicode value.
    if (glyph >= 0x3000) return glyph;  // text of the script itself
    if (const auto code = Code_TryFromUnicode(glyph)) return *code;
    // A variant Greek letter the code lacks is drawn as the letter it
    // varies, never as the replacement sign.
    static constexpr std::pair<HChar, HChar> kVariants[] = {
        {0x03C2, 0x03C3}, {0x03D1, 0x03B8}, {0x03D2, 0x03A5}, {0x03D5, 0x03C6},
        {0x03D6, 0x03C0}, {0x03F1, 0x03C1}, {0x03F5, 0x03B5}};
    // Reached when the direct conversion has failed, so a variant that has a code of its own keeps
    // it. Otherwise 0x03D5, for example, takes the code of 0x03C6.
    for (const auto& [variant, letter] : kVariants)
        if (glyph == variant) return Code_TryFromUnicode(letter).value_or(HChar{0});
    return 0;
}

namespace eqn {

// Carries a style switch over to the items that follow. Nothing here puts the old scale or letter
// style back at the end of a group, so a switch holds until another one replaces it or a new pass
// calls restart(). The two passes must therefore meet the nodes in the same order, or a node would
// get its height at one size and its width at another.
void Run::apply(const EqnNode& n) {
    switch (n.type) {
        case kNodeScale:
            scale_ = n.glyph[0];
            break;
        case kNodeRm:
            roman_ = true;
            break;
        case kNodeIt:
            roman_ = false;
            break;
        case kNodeMit:
            roman_ = false;
            break;
        default:
            break;
    }
}

// The faces come from the base shape, but its ratio and spacing are set to neutral, so that
// equation widths depend on size and style alone. The size is held at 1 or more, since a very
// small one can round down to 0.
CharShape Run::shapeAt(std::int32_t size, bool italic) const {
    CharShape shape = base_;
    shape.size = std::max<std::int32_t>(size, 1);
    shape.attrs &= ~(kAttrItalic | kAttrBold | kAttrSuperscript | kAttrSubscript | kAttrUnderline);
    if (italic) shape.attrs |= kAttrItalic;
    if (bold_ != 0) shape.attrs |= kAttrBold;
    for (auto& r : shape.ratio) r = 100;
    for (auto& sp : shape.spacing) sp = 0;
    return shape;
}

std::int32_t Run::glyphWidth(HChar internal, std::int32_t size, bool italic) const {
    // Code 0 has no glyph to measure; half the size keeps a place for it, so that its neighbours
    // do not run together.
    if (internal == 0) return size / 2;
    CharShape shape = shapeAt(size, italic);
    const int group = Glyph_Group(internal);
    return Glyph_Width(internal, shape.face[group], shape.attrs, shape.size, 100);
}

// Walks a text node once for both uses: without a vector it gives the width, with one also the
// place of each glyph. Keeping both in one walk makes the measured width agree with the positions.
// Positions count from the left edge of the node.
std::int32_t Run::textGlyphs(const EqnNode& n, std::int32_t size,
                             std::vector<EqnPlacedGlyph>* out) const {
    if (out) out->clear();
    const std::int32_t quarter = blank(size) / 4;
    std::int32_t x = 0;
    int previous = -1;
    auto place = [&](HChar glyph, bool italic) {
        const HChar code = Eqn_DrawableCode(glyph);
        // The class is taken from the script's glyph and not from the drawable code, because
        // Eqn_GlyphClass() knows the operators by their Unicode values.
        const int cls = Eqn_GlyphClass(glyph);
        if (previous >= 0) x += Eqn_ClassSpacing(previous, cls) * blank(size) / 18;
        if (out) out->push_back({code == 0 ? kInternalReplacement : code, x, italic});
        x += glyphWidth(code == 0 ? kInternalReplacement : code, size, italic);
        previous = cls;
    };
    // A literal node keeps no text of its own: glyph[1] and glyph[2] are the start and length of a
    // stretch of the pool's tokens. It is set upright, and the loop stops at the end of the tokens
    // even if the length reaches further.
    if (n.glyph[0] == kGlyphLiteral) {
        const HString& t = pool_.tokens;
        const std::size_t start = n.glyph[1];
        const std::size_t length = n.glyph[2];
        for (std::size_t i = start; i < start + length && i < t.size(); ++i) place(t[i], false);
        return x;
    }
    // A copy, so that marks inside this text change the style for the rest of this node and leave
    // the running style of the equation alone.
    bool roman = roman_;
    for (int i = 1; i <= n.glyph[0] && i <= kEqnTextUnits; ++i) {
        const HChar u = n.glyph[static_cast<std::size_t>(i)];
        if (u == kTextRomanMark || u == kTextRomanEnd) {
            // The end mark goes back to the running style, which may itself be roman. Both marks
            // add a quarter blank but keep the previous class, so the class spacing across them is
            // still added.
            roman = u == kTextRomanMark ? true : roman_;
            x += quarter;
            continue;
        }
        if (u == kTextQuarterBlank) {
            x += quarter;
            continue;
        }
        // A blank forgets the previous class, so no class spacing is added on top of it for the
        // next glyph.
        if (u == ' ') {
            x += blank(size);
            previous = -1;
            continue;
        }
        // Double and triple primes are set as repeated single ones: 0x2034 runs k from 0 to 2 and
        // places three 0x2032.
        if (u >= 0x2032 && u <= 0x2034) {
            for (int k = 0; k <= u - 0x2032; ++k) place(0x2032, true);
            continue;
        }
        // Italic is for ASCII letters outside roman text; digits, operators and Greek letters stay
        // upright.
        place(u, !roman && isAsciiLetter(u));
    }
    return x;
}

std::int32_t Run::textWidth(const EqnNode& n, std::int32_t size) const {
    return textGlyphs(n, size, nullptr);
}

std::int32_t Run::bigOperatorWidth(const EqnNode& n, std::int32_t size) const {
    if (n.glyph[0] == kGlyphLim || n.glyph[0] == kGlyphCapLim) {
        std::int32_t w = 0;
        for (char c : std::string_view(n.glyph[0] == kGlyphLim ? "lim" : "Lim"))
            w += glyphWidth(static_cast<HChar>(c), size, false);
        return w;
    }
    // Measured at the size it is drawn at, so that nothing overlaps it.
    return glyphWidth(Eqn_DrawableCode(n.glyph[0]), size * 125 / 100, false);
}

// An empty delimiter still takes an eighth of the size. A narrow one is widened to a quarter of
// the size, so at size 1000 a bar 180 wide counts as 250.
std::int32_t Run::delimiterWidth(HChar code, std::int32_t size) const {
    if (code == 0) return size / 8;
    const HChar drawn = Eqn_DrawableCode(code);
    return std::max(glyphWidth(drawn == 0 ? HChar{'|'} : drawn, size, false), size / 4);
}

}  // namespace eqn

namespace {

using eqn::pct;

// Runs the two passes over one pool with one running style. The vertical pass writes shiftY,
// ascent and descent in percent of the base size, the horizontal pass shiftX and width in units.
// Shifts are relative to the enclosing item, so moving a node moves its parts with it.
class Layouter {
  public:
    Layouter(EqnPool& pool, const CharShape& base) : pool_(pool), run_(pool, base) {}

    void vertical() {
        run_.restart();
        measureItem(pool_.root);
    }
    void horizontal() {
        run_.restart();
        layoutNode(pool_.root);
    }
    const eqn::Run& run() const { return run_; }

  private:
    EqnPool& pool_;
    eqn::Run run_;

    // Node number 0 means "none" and ends the lists. The passes hold these references across
    // recursive calls and add no nodes to the pool while they run.
    EqnNode& at(std::uint16_t n) { return pool_[n]; }

    // ---- vertical pass: percent of the base size
    struct Extents {
        // Heights count upwards from the baseline, so what hangs below it has a negative descent:
        // at size 100 plain text has 100 and 0, an integral sign 140 and -60.
        int ascent = 0;
        int descent = 0;
    };

    Extents measureList(std::uint16_t first);
    void measureItem(std::uint16_t n);
    int measureBody(std::uint16_t n);
    Extents measureScripts(std::uint16_t n, int s);
    void measurePile(std::uint16_t n);
    void measureFraction(std::uint16_t n, int s);

    // ---- horizontal pass: units
    std::int32_t layoutList(std::uint16_t first, int previousClass);
    std::int32_t layoutCell(std::uint16_t first, std::uint16_t* after);
    std::int32_t layoutRun(std::uint16_t first, int previousClass, bool toColumnMark,
                           std::uint16_t* after);
    std::int32_t layoutNode(std::uint16_t n);
    std::int32_t layoutItem(std::uint16_t n);
    std::int32_t layoutPile(std::uint16_t n);
    int itemClass(const EqnNode& n);
};

// Measures the items of a list on one baseline and answers their common extents. LEFT nodes stay
// on a stack until their RIGHT comes, growing with the items between. An empty list gives 0 and 0,
// so callers that need a minimum height test for it first.
Layouter::Extents Layouter::measureList(std::uint16_t first) {
    std::vector<std::uint16_t> open;  // LEFT nodes not yet closed
    Extents line{0, 0};
    bool any = false;
    for (std::uint16_t n = first; n != 0; n = at(n).next) {
        const int s = measureBody(n);
        EqnNode& node = at(n);
        // A closing delimiter and BIGG take the height of what they stand
        // beside before their scripts are placed, and keep it: their scripts
        // stand above and below the delimiter, never stretch it.
        const bool sized = node.type == kNodeRight || node.type == kNodeBigg;
        // The innermost open LEFT has by now grown to cover what stands between the pair, so
        // copying its extents makes both delimiters equally tall. A RIGHT without an open LEFT
        // keeps its plain text height.
        if (node.type == kNodeRight && !open.empty()) {
            node.ascent = std::max(node.ascent, at(open.back()).ascent);
            node.descent = std::min(node.descent, at(open.back()).descent);
            open.pop_back();
        } else if (node.type == kNodeBigg && any) {
            // BIGG looks back at the whole line so far, not just at the item before it; as the
            // first item it keeps its plain height.
            node.ascent = std::max(node.ascent, line.ascent);
            node.descent = std::min(node.descent, line.descent);
        }
        const Extents outer = measureScripts(n, s);
        if (!sized) {
            node.ascent = outer.ascent;
            node.descent = outer.descent;
        }
        const int top = node.shiftY + outer.ascent;
        const int bottom = node.shiftY + outer.descent;
        if (node.type == kNodeLeft) {
            // On a LEFT node these two fields serve the nesting: rowCount is the depth, 1 for an
            // outermost pair, and matrixForm the number of the LEFT around it, or 0. Elsewhere
            // matrixForm tells how a matrix was written.
            node.rowCount = static_cast<int>(open.size()) + 1;
            node.matrixForm = open.empty() ? 0 : open.back();
            open.push_back(n);
        } else if (!sized) {
            // All open pairs grow, not just the innermost, since an item inside nested delimiters
            // must be covered by each of them. The scripts of the item count too, as top and
            // bottom include them.
            for (std::uint16_t left : open) {
                at(left).ascent = std::max(at(left).ascent, top);
                at(left).descent = std::min(at(left).descent, bottom);
            }
        }
        line.ascent = any ? std::max(line.ascent, top) : top;
        line.descent = any ? std::min(line.descent, bottom) : bottom;
        any = true;
    }
    // Open LEFT nodes grew after they were counted.
    for (std::uint16_t n = first; n != 0; n = at(n).next) {
        line.ascent = std::max(line.ascent, at(n).shiftY + at(n).ascent);
        line.descent = std::min(line.descent, at(n).shiftY + at(n).descent);
    }
    return line;
}

// Leaves a band between the parts for the line: the upper part rests its bottom at 55 % of the
// size and the lower part hangs with its top at 41 %. At size 100, parts of ascent 100 and descent
// 0 get shifts of 55 and -59, so the whole reaches from 155 to -59. A missing part leaves the
// plain extent on its side.
void Layouter::measureFraction(std::uint16_t n, int s) {
    EqnNode& node = at(n);
    node.ascent = s;
    node.descent = 0;
    if (node.upper != 0) {
        measureItem(node.upper);
        EqnNode& upper = at(node.upper);
        upper.shiftY = pct(s, 55) - upper.descent;
        node.ascent = upper.shiftY + upper.ascent;
    }
    if (node.lower != 0) {
        measureItem(node.lower);
        EqnNode& lower = at(node.lower);
        lower.shiftY = pct(s, 41) - lower.ascent;
        node.descent = lower.shiftY + lower.descent;
    }
}

// Stacks rows downwards from a first baseline at 0, then shifts them all so that the pile is
// centred about the line it stands in. Needs the rows measured first, since the steps between
// baselines depend on their heights.
void Layouter::measurePile(std::uint16_t n) {
    EqnNode& node = at(n);
    const int s = run_.effective(node);
    const int gap = pct(s, 20);
    std::vector<std::uint16_t> rows;
    for (std::uint16_t r = node.child; r != 0; r = at(r).next) {
        if (node.type == kNodeMatrix && node.matrixForm == 0) {
            measurePile(r);  // a column of a matrix written as columns
        } else {
            Extents e = measureList(at(r).child);
            // An empty row keeps the height of a line of text, so that it still holds its place in
            // the pile.
            at(r).ascent = at(r).child != 0 ? e.ascent : s;
            at(r).descent = at(r).child != 0 ? e.descent : 0;
        }
        rows.push_back(r);
    }
    if (node.type == kNodeMatrix && node.matrixForm == 0) {
        node.ascent = s;
        node.descent = 0;
        for (std::uint16_t c : rows) {
            // Columns come here through measurePile() and never through measureBody(), which
            // clears the shift of other items, so it is cleared here. Each column has already
            // centred its own rows.
            at(c).shiftY = 0;
            node.ascent = std::max(node.ascent, at(c).ascent);
            node.descent = std::min(node.descent, at(c).descent);
        }
        return;
    }
    // Baselines from the first row down.
    std::vector<int> baseline(rows.size(), 0);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // What the two rows need between their baselines so as not to touch. At size 100 the step
        // is 120 while the need is 120 or less; with a descent of -30 above an ascent of 110 the
        // need is 140, and the step becomes 140 + 10 = 150.
        const int need = at(rows[i]).ascent - at(rows[i - 1]).descent;
        const int step = need > s + gap ? need + gap / 2 : s + gap;
        baseline[i] = baseline[i - 1] - step;
    }
    int middle = 0;
    if (!rows.empty()) {
        const std::size_t k = rows.size();
        // With an odd number of rows the middle row sits on the baseline of the line. With an even
        // number the reference lies half the size below the row above the middle: two plain rows
        // at 0 and -120 give -50 at size 100, so they end up at 50 and -70.
        middle = (k % 2 == 1) ? baseline[k / 2] : baseline[k / 2 - 1] - s / 2;
    }
    node.ascent = s;
    node.descent = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EqnNode& row = at(rows[i]);
        row.shiftY = baseline[i] - middle;
        node.ascent =
            i == 0 ? row.shiftY + row.ascent : std::max(node.ascent, row.shiftY + row.ascent);
        node.descent =
            i == 0 ? row.shiftY + row.descent : std::min(node.descent, row.shiftY + row.descent);
    }
}

// For single parts and the root. List items do not come through here, because measureList() has to
// size delimiters between the two steps.
void Layouter::measureItem(std::uint16_t n) {
    const int s = measureBody(n);
    const Extents outer = measureScripts(n, s);
    at(n).ascent = outer.ascent;
    at(n).descent = outer.descent;
}

// The item's own extents, without its scripts; answers its size.
int Layouter::measureBody(std::uint16_t n) {
    EqnNode& node = at(n);
    node.shiftY = 0;
    // The switch must be applied before the size is read, so that a SCALE node and the items after
    // it are measured at the new scale.
    run_.apply(node);
    const int s = run_.effective(node);
    switch (node.type) {
        case kNodeBigOp:
            // A sign drawn at 125 % is as tall as that, so that its upper
            // limit stands clear of it; the words "lim" are text.
            node.ascent = isLimWord(node) ? s : pct(s, 125);
            node.descent = 0;
            break;
        case kNodeText:
        case kNodeNot:
        case kNodeLeft:
        case kNodeRight:
        case kNodeBigg:
            node.ascent = s;
            node.descent = 0;
            break;
        case kNodeAccent:
        case kNodePhantom:
        case kNodeRoot:
        case kNodeGroup: {
            Extents e = node.child != 0 ? measureList(node.child) : Extents{s, 0};
            node.ascent = e.ascent;
            node.descent = e.descent;
            // Marks drawn above need 15 % more height; the under mark and bold add nothing above
            // their contents.
            if (node.type == kNodeAccent && node.glyph[0] != kAccentUnder &&
                node.glyph[0] != kAccentBold)
                node.ascent += pct(s, 15);
            if (node.type == kNodeRoot) node.ascent += pct(s, 10);
            break;
        }
        case kNodeOver:
        case kNodeAtop:
        case kNodeBinom:
        case kNodeRel:
        case kNodeBuildRel:
            measureFraction(n, s);
            break;
        case kNodePile:
        case kNodeLPile:
        case kNodeRPile:
        case kNodeEqAlign:
        case kNodeCases:
        case kNodeMatrix:
            measurePile(n);
            break;
        case kNodeIntegral:
            // The sign is twice as tall as the size and reaches below the baseline: 140 and -60 at
            // size 100.
            node.ascent = s + pct(s, 40);
            node.descent = pct(s, 40) - s;
            break;
        default:  // style switches, SCALE and column marks take no room
            node.ascent = 0;
            node.descent = 0;
            break;
    }
    return s;
}

// Places the scripts of an item measured without them; answers the
// extents of the item with its scripts. The parts of stacked nodes are
// placed by the node itself.
Layouter::Extents Layouter::measureScripts(std::uint16_t n, int s) {
    const Extents own{at(n).ascent, at(n).descent};
    if (Eqn_IsStacked(at(n).type)) return own;
    const std::int32_t type = at(n).type;
    const bool textLike = type == kNodeText || type == kNodeRight || type == kNodeGroup;
    const bool integral = type == kNodeIntegral;
    Extents outer = own;
    if (const std::uint16_t up = at(n).upper; up != 0) {
        measureItem(up);
        EqnNode& upper = at(up);
        // The bottom of a superscript stands at half the size on plain text, and on a taller group
        // the same distance below its top: at size 100 an ascent of 180 gives 180 - 100 + 50 =
        // 130. Other items, such as big operators, get the script wholly above them.
        const int rise = textLike ? pct(s, 50) : s;
        int lowest = std::max(own.ascent - s + rise, rise);
        // The limits of an integral stand beside the sign, within its height of 140 to -60, so
        // they do not start from its top and bottom edges.
        if (integral) lowest = s;
        upper.shiftY = lowest - upper.descent;
        outer.ascent = std::max(outer.ascent, upper.shiftY + upper.ascent);
    }
    if (const std::uint16_t down = at(n).lower; down != 0) {
        measureItem(down);
        EqnNode& lower = at(down);
        const int highest = integral ? 0 : textLike ? pct(s, 44) : own.descent;
        lower.shiftY = highest - lower.ascent;
        outer.descent = std::min(outer.descent, lower.shiftY + lower.descent);
    }
    return outer;
}

// Answers one class per item, used for the space before it and the space after it. A text counts
// by its first unit that is not a roman mark; an empty or literal text is ordinary.
int Layouter::itemClass(const EqnNode& n) {
    switch (n.type) {
        case kNodeText:
            if (n.glyph[0] == kGlyphLiteral || n.glyph[0] == 0) return 0;
            for (int i = 1; i <= n.glyph[0] && i <= kEqnTextUnits; ++i) {
                HChar u = n.glyph[static_cast<std::size_t>(i)];
                if (u != kTextRomanMark && u != kTextRomanEnd) return Eqn_GlyphClass(u);
            }
            return 0;
        case kNodeNot:
            return Eqn_GlyphClass(n.glyph[0]);
        case kNodeBigOp:
        case kNodeOver:
        case kNodeAtop:
        case kNodeBinom:
        case kNodeRel:
        case kNodeBuildRel:
        case kNodePile:
        case kNodeLPile:
        case kNodeRPile:
        case kNodeEqAlign:
        case kNodeCases:
        case kNodeMatrix:
        case kNodeIntegral:
        case kNodeRoot:
            return 1;
        case kNodeAccent:
        case kNodePhantom:
            return 0;
        case kNodeRight:
            return 5;
        default:
            return 4;
    }
}

// Items side by side with the spacing of their classes, up to the end of
// the list or, in a pile row, the next column mark.
std::int32_t Layouter::layoutRun(std::uint16_t first, int previousClass, bool toColumnMark,
                                 std::uint16_t* after) {
    std::int32_t x = 0;
    int previous = previousClass;
    std::uint16_t n = first;
    for (; n != 0 && !(toColumnMark && at(n).type == kNodeColumnMark); n = at(n).next) {
        // Laid out first, because this applies any style switch, and the space below is computed
        // from the size in force after it.
        const std::int32_t w = layoutNode(n);
        const int cls = itemClass(at(n));
        const std::int32_t space =
            Eqn_ClassSpacing(previous, cls) * run_.blank(run_.sizeUnits(at(n))) / 18;
        at(n).shiftX = x + space;
        x += space + w;
        previous = cls;
    }
    // Tells the caller where the run stopped: the column mark, or 0 at the end of the list.
    if (after) *after = n;
    return x;
}

std::int32_t Layouter::layoutList(std::uint16_t first, int previousClass) {
    return layoutRun(first, previousClass, false, nullptr);
}

// The items of one cell of a pile row, up to the next column mark.
std::int32_t Layouter::layoutCell(std::uint16_t first, std::uint16_t* after) {
    // A cell starts as if after class 4, like the contents of a group, so cells in one column
    // begin with comparable spacing.
    return layoutRun(first, 4, true, after);
}

// Measures cells first, since a column's width is known when its widest cell is, and moves the
// items into place in a second walk over the same rows. Used for piles and also, called on itself,
// for a matrix written as columns.
std::int32_t Layouter::layoutPile(std::uint16_t n) {
    EqnNode& node = at(n);
    const std::int32_t s = run_.sizeUnits(node);
    const std::int32_t blank = run_.blank(s);
    std::int32_t left = 0;
    std::int32_t right = 0;
    if (node.type == kNodeCases) left = run_.delimiterWidth('{', s) + blank / 2;
    if (node.type == kNodeMatrix && node.glyph[0] != 0) {
        left = run_.delimiterWidth(node.glyph[0], s) + blank / 4;
        right = run_.delimiterWidth(node.glyph[1], s) + blank / 4;
    }
    // The children are columns here, so each is laid out as a pile of its own and they are set
    // side by side, with a blank between them but none after the last.
    if (node.type == kNodeMatrix && node.matrixForm == 0) {
        std::int32_t x = left;
        for (std::uint16_t c = node.child; c != 0; c = at(c).next) {
            const std::int32_t w = layoutPile(c);
            at(c).shiftX = x;
            at(c).width = w;
            x += w + (at(c).next != 0 ? blank : 0);
        }
        node.width = x + right;
        return node.width;
    }
    // Cells: every row split at its column marks.
    struct Cell {
        std::uint16_t first;
        std::uint16_t mark;  // the mark after it, or 0
        std::int32_t width;
    };
    std::vector<std::vector<Cell>> cells;
    std::vector<std::int32_t> columns;
    for (std::uint16_t r = node.child; r != 0; r = at(r).next) {
        std::vector<Cell> row;
        std::uint16_t item = at(r).child;
        // A row without marks gives one cell, and an empty row or a mark at the row's end gives an
        // empty cell of width 0. Rows may therefore differ in their number of cells, and the
        // columns follow the longest row.
        for (;;) {
            std::uint16_t after = 0;
            const std::int32_t w = layoutCell(item, &after);
            row.push_back({item, after, w});
            if (after == 0) break;
            at(after).width = 0;
            item = at(after).next;
        }
        if (columns.size() < row.size()) columns.resize(row.size(), 0);
        for (std::size_t j = 0; j < row.size(); ++j)
            columns[j] = std::max(columns[j], row[j].width);
        cells.push_back(std::move(row));
    }
    std::vector<std::int32_t> columnX(columns.size(), 0);
    std::int32_t total = 0;
    // Cell widths of 300 and 500 with a blank of 250 put the columns at 0 and 550 and make the
    // total 1050.
    for (std::size_t j = 0; j < columns.size(); ++j) {
        columnX[j] = total;
        total += columns[j] + (j + 1 < columns.size() ? blank : 0);
    }
    std::size_t i = 0;
    for (std::uint16_t r = node.child; r != 0; r = at(r).next, ++i) {
        at(r).shiftX = left;
        at(r).width = total;
        for (std::size_t j = 0; j < cells[i].size(); ++j) {
            const Cell& cell = cells[i][j];
            // Never negative, as the column is at least as wide as its widest cell.
            std::int32_t free = columns[j] - cell.width;
            std::int32_t offset = free / 2;
            if (node.type == kNodeLPile || node.type == kNodeCases) offset = 0;
            if (node.type == kNodeRPile) offset = free;
            // Columns alternate between right and left, so that the text on both sides of a mark
            // meets at it and the rows line up there. A single column is set to the left.
            if (node.type == kNodeEqAlign) offset = (j % 2 == 0 && columns.size() > 1) ? free : 0;
            // Adds to the shifts layoutRun() gave within the cell. They stay relative to the row,
            // whose own shift makes room for the left delimiter.
            for (std::uint16_t item = cell.first; item != 0 && item != cell.mark;
                 item = at(item).next)
                at(item).shiftX += columnX[j] + offset;
            if (cell.mark != 0) at(cell.mark).shiftX = columnX[j] + columns[j];
        }
    }
    node.width = left + total + right;
    return node.width;
}

std::int32_t Layouter::layoutItem(std::uint16_t n) {
    EqnNode& node = at(n);
    run_.apply(node);
    const std::int32_t s = run_.sizeUnits(node);
    switch (node.type) {
        case kNodeText:
            return run_.textWidth(node, s);
        case kNodeBigOp: {
            const std::int32_t op = run_.bigOperatorWidth(node, s);
            std::int32_t wide = op;
            // The widths of both limits must be known before either can be centred. With a sign of
            // 600, an upper limit of 1000 and a lower one of 400, the item is 1000 wide and the
            // limits start at 0 and 300.
            for (std::uint16_t part : {node.upper, node.lower})
                if (part != 0) wide = std::max(wide, layoutNode(part));
            for (std::uint16_t part : {node.upper, node.lower})
                if (part != 0) at(part).shiftX = (wide - at(part).width) / 2;
            return wide;
        }
        case kNodeIntegral: {
            const std::int32_t sign = eqn::Run::integralWidth(s);
            std::int32_t widest = 0;
            if (node.upper != 0) {
                widest = std::max(widest, layoutNode(node.upper));
                const std::int32_t partSize = run_.sizeUnits(at(node.upper));
                // The upper limit starts half an "i" before the right edge of the sign and the
                // lower one a whole "z" before it, measured at the limits' own size.
                at(node.upper).shiftX = sign - run_.glyphWidth('i', partSize, true) / 2;
            }
            if (node.lower != 0) {
                widest = std::max(widest, layoutNode(node.lower));
                const std::int32_t partSize = run_.sizeUnits(at(node.lower));
                at(node.lower).shiftX = sign - run_.glyphWidth('z', partSize, true);
            }
            return sign + widest;
        }
        case kNodeAccent:
        case kNodePhantom: {
            // Bold changes glyph widths, so it must be on while the contents are measured; the old
            // value is put back for the items after it. The vertical pass needs no such step, as
            // its heights come from sizes alone.
            const int saved = run_.bold();
            if (node.type == kNodeAccent && node.glyph[0] == kAccentBold) run_.setBold(2);
            const std::int32_t w = layoutList(node.child, 4);
            run_.setBold(saved);
            return w;
        }
        case kNodeOver:
        case kNodeAtop:
        case kNodeBinom:
        case kNodeRel:
        case kNodeBuildRel: {
            const std::int32_t wu = node.upper != 0 ? layoutNode(node.upper) : 0;
            const std::int32_t wl = node.lower != 0 ? layoutNode(node.lower) : 0;
            const std::int32_t wide = std::max(wu, wl);
            std::int32_t grow = 2 * (s / 4);
            std::int32_t move = s / 8;
            if (node.type == kNodeBinom) {
                // Room for the parentheses on both sides, the parts between.
                const std::int32_t paren = run_.delimiterWidth('(', s);
                grow = 2 * paren;
                move = paren;
            } else if (node.type == kNodeRel || node.type == kNodeBuildRel) {
                grow = s;
                move = s / 2;
            }
            // The narrower part is centred against the wider: with widths of 400 and 1000 the
            // upper part starts at move + 300 and the lower at move.
            if (node.upper != 0) at(node.upper).shiftX = move + (wide - wu) / 2;
            if (node.lower != 0) at(node.lower).shiftX = move + (wide - wl) / 2;
            return wide + grow;
        }
        case kNodePile:
        case kNodeLPile:
        case kNodeRPile:
        case kNodeEqAlign:
        case kNodeCases:
        case kNodeMatrix:
            return layoutPile(n);
        case kNodeColumnMark:
            return run_.blank(s);
        case kNodeLeft:
        case kNodeRight:
        case kNodeBigg:
            return run_.delimiterWidth(node.glyph[0], s);
        case kNodeNot:
            return run_.glyphWidth(Eqn_DrawableCode(node.glyph[0]), s, false);
        case kNodeRoot: {
            const std::int32_t w = layoutList(node.child, 4);
            // Makes room for the root sign in front. It must follow layoutList(), which sets these
            // shifts afresh.
            for (std::uint16_t c = node.child; c != 0; c = at(c).next) at(c).shiftX += s / 2;
            return w + s / 2;
        }
        case kNodeGroup:
            return layoutList(node.child, 4);
        default:
            return 0;  // style switches and SCALE
    }
}

std::int32_t Layouter::layoutNode(std::uint16_t n) {
    std::int32_t w = layoutItem(n);
    EqnNode& node = at(n);
    const bool limits =
        node.type == kNodeBigOp || node.type == kNodeIntegral || Eqn_IsStacked(node.type);
    // Other items carry their scripts to the right, both starting at the same place, so the item
    // grows by the wider of the two. Big operators, integrals and stacked nodes have placed their
    // parts in layoutItem(), and doing it again here would move them and count their width twice.
    if (!limits) {
        std::int32_t widest = 0;
        for (std::uint16_t part : {node.upper, node.lower}) {
            if (part == 0) continue;
            widest = std::max(widest, layoutNode(part));
            at(part).shiftX = w;
        }
        w += widest;
    }
    node.width = w;
    return w;
}

}  // namespace

// Lays out the parsed tree in place and reports its size in units. The heights inside the nodes
// stay in percent of the base size; just the totals in the extent are converted.
void Eqn_Layout(EqnPool* pool, const CharShape& base, EqnExtent* extent) {
    Layouter layouter(*pool, base);
    layouter.vertical();
    layouter.horizontal();
    const EqnNode& root = (*pool)[pool->root];
    (*pool)[0].ascent = root.ascent;
    (*pool)[0].descent = root.descent;
    const eqn::Run& run = layouter.run();
    extent->width = root.width;
    // The baseline is the distance from the top edge down to it. The height subtracts the descent
    // because that is negative below the baseline: 155 and -59 percent make 214.
    extent->baseline = run.toUnits(root.ascent);
    extent->height = run.toUnits(root.ascent - root.descent);
}
