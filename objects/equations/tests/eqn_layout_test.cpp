// Laid-out equations measured: extents, positions and widths by the
// layout rules, in the synthetic metrics (every ASCII glyph half an em).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "layout/text/paint_colors.h"
#include "objects/equations/eqn_format.h"
#include "objects/equations/eqn_keywords.h"
#include "objects/equations/eqn_layout.h"
#include "objects/equations/tests/eqn_test_support.h"
#include "platform/charcode/internal_code.h"
#include "platform/draw/draw_context.h"
#include "platform/fonts/char_width.h"

namespace {

using eqn_test::h;

constexpr int kSize = 1000;  // the base size, so that percent * 10 is units

class EqnLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Font_SetMetricsSource(MetricsSource::Synthetic);
        base_.size = kSize;
    }
    void TearDown() override { Font_SetMetricsSource(MetricsSource::Fonts); }

    // The first item of the equation's first line.
    const EqnNode& layout(std::string_view script) {
        EXPECT_EQ(Eqn_ParseScript(&pool_, h(script)), 0) << script;
        Eqn_Layout(&pool_, base_, &extent_);
        return item(0);
    }
    const EqnNode& item(int k) {
        std::uint16_t n = pool_[pool_[pool_.root].child].child;
        for (int i = 0; i < k && n != 0; ++i) n = pool_[n].next;
        return pool_[n];
    }
    const EqnNode& node(std::uint16_t n) { return pool_[n]; }

    EqnPool pool_;
    CharShape base_;
    EqnExtent extent_;
};

TEST_F(EqnLayoutTest, ASuperscriptSitsHalfASizeUpAtTwoThirdsSize) {
    const EqnNode& x = layout("x^2_i");
    const EqnNode& sup = node(x.upper);
    const EqnNode& sub = node(x.lower);
    EXPECT_EQ(sup.sizePct, 64);
    EXPECT_EQ(sup.shiftY + sup.descent, 50);  // its lowest point
    EXPECT_EQ(sub.shiftY + sub.ascent, 44);   // the subscript's highest point
    EXPECT_EQ(x.ascent, 50 + 64);
    // Both scripts start where the letter ends.
    EXPECT_EQ(sup.shiftX, 500);
    EXPECT_EQ(sub.shiftX, 500);
    EXPECT_EQ(x.width, 500 + 320);
}

TEST_F(EqnLayoutTest, AFractionIsAsWideAsItsWiderPartPlusHalfASize) {
    const EqnNode& f = layout("a over bcd");
    EXPECT_EQ(f.type, kNodeOver);
    EXPECT_EQ(f.width, 1500 + kSize / 2);
    EXPECT_EQ(node(f.upper).shiftY + node(f.upper).descent, 55);
    EXPECT_EQ(node(f.lower).shiftY + node(f.lower).ascent, 41);
    EXPECT_EQ(f.ascent, 155);
    EXPECT_EQ(f.descent, -59);
    // The narrower part is centred over the wider one.
    EXPECT_EQ(node(f.upper).shiftX - node(f.lower).shiftX, 500);
    // The bar: 35 % of the size above the baseline, from size / 16 on.
    HDC rec = L20_DcCreateRecording(400, 400, 1800);
    Eqn_Draw(rec, pool_, base_, 0, 0);
    const int baseline = extent_.baseline;
    bool bar = false;
    for (const std::string& line : L20_DcLog(rec))
        if (line.rfind("FillRect", 0) == 0 &&
            line.find(" " + std::to_string(kSize / 16 + f.shiftX) + " " +
                      std::to_string(baseline - 350 - 41 / 2)) != std::string::npos)
            bar = true;
    EXPECT_TRUE(bar);
    L20_DcDestroy(rec);
}

// ATOP is padded as a fraction is, without the bar.
TEST_F(EqnLayoutTest, AtopIsPaddedLikeAFraction) {
    const EqnNode& f = layout("a atop bcd");
    EXPECT_EQ(f.type, kNodeAtop);
    EXPECT_EQ(f.width, 1500 + kSize / 2);
    EXPECT_EQ(node(f.upper).shiftY + node(f.upper).descent, 55);
    EXPECT_EQ(node(f.lower).shiftY + node(f.lower).ascent, 41);
    EXPECT_EQ(node(f.upper).shiftX - node(f.lower).shiftX, 500);
}

TEST_F(EqnLayoutTest, LeftAndRightTakeTheExtentsOfWhatTheyEnclose) {
    layout("LEFT ( a over b RIGHT )");
    const EqnNode& left = item(0);
    const EqnNode& right = item(2);
    EXPECT_EQ(left.type, kNodeLeft);
    EXPECT_EQ(left.ascent, 155);
    EXPECT_EQ(left.descent, -59);
    EXPECT_EQ(right.ascent, 155);
    EXPECT_EQ(right.descent, -59);
    EXPECT_EQ(extent_.height, (155 + 59) * kSize / 100);
    EXPECT_EQ(extent_.baseline, 155 * kSize / 100);
}

// A closing delimiter is as tall as the run it closes, not stretched over
// its own scripts, and its superscript stands above it.
TEST_F(EqnLayoutTest, AClosingDelimiterKeepsItsRunsHeightAndItsScriptsStandAboveIt) {
    for (const char* script : {"LEFT ( a RIGHT ) ^2", "LEFT ( a over b RIGHT ) ^2"}) {
        SCOPED_TRACE(script);
        layout(script);
        const EqnNode& left = item(0);
        const EqnNode& right = item(2);
        ASSERT_EQ(right.type, kNodeRight);
        ASSERT_NE(right.upper, 0);
        EXPECT_EQ(right.ascent, left.ascent);
        EXPECT_EQ(right.descent, left.descent);
        const EqnNode& sup = node(right.upper);
        EXPECT_EQ(sup.shiftY + sup.descent, left.ascent - 100 + 50);  // its lowest point
        EXPECT_EQ(extent_.baseline, (left.ascent - 50 + 64) * kSize / 100);
    }
    // BIGG takes the line so far, and its script stands on top of it.
    layout("a over b BIGG | ^2");
    const EqnNode& bigg = item(1);
    ASSERT_EQ(bigg.type, kNodeBigg);
    EXPECT_EQ(bigg.ascent, 155);
    EXPECT_EQ(bigg.descent, -59);
    EXPECT_EQ(node(bigg.upper).shiftY + node(bigg.upper).descent, 155);
}

// The figures of an item (a matrix's closing delimiter, tall enough to be
// a figure) end where the item ends, before its scripts.
TEST_F(EqnLayoutTest, AnItemsFiguresStopWhereItsScriptsStart) {
    for (const char* script : {"PMATRIX{a&b#c&d#e&f#g&h}^T", "BMATRIX{a&b#c&d#e&f#g&h}^T",
                               "DMATRIX{a&b#c&d#e&f#g&h}_{ij}"}) {
        SCOPED_TRACE(script);
        const EqnNode& it = layout(script);
        const std::uint16_t part = it.upper != 0 ? it.upper : it.lower;
        ASSERT_NE(part, 0);
        const std::int32_t scriptStart = it.shiftX + node(part).shiftX;
        HDC rec = L20_DcCreateRecording(400, 400, 1800);
        Eqn_Draw(rec, pool_, base_, 0, 0);
        std::int32_t rightmost = 0;
        for (const std::string& line : L20_DcLog(rec)) {
            std::istringstream in(line);
            std::string call;
            in >> call;
            if (call == "FillRect") {
                std::int32_t x = 0, y = 0, w = 0;
                in >> x >> y >> w;
                rightmost = std::max(rightmost, x + w);
            } else if (call == "Polygon" || call == "Polyline" || call == "Bezier") {
                std::string point;
                while (in >> point) rightmost = std::max(rightmost, std::stoi(point));
            }
        }
        L20_DcDestroy(rec);
        EXPECT_GT(rightmost, 0);
        EXPECT_LE(rightmost, scriptStart);
    }
}

// REL draws the long forms of the arrows it knows; any other sign is its
// glyph stretched, not an arrow.
TEST_F(EqnLayoutTest, ARelationWithoutALongFormIsItsGlyphStretched) {
    struct Case {
        const char* script;
        bool arrowHead;
        const char* glyph;  // drawn stretched, or ""
    };
    for (const Case& c : {Case{"REL -> {a} {b}", true, ""}, Case{"REL = {a} {b}", false, "\"=\""},
                          Case{"BUILDREL == {abc}", false, "\"\xE2\x89\xA1\""}}) {
        SCOPED_TRACE(c.script);
        layout(c.script);
        HDC rec = L20_DcCreateRecording(400, 400, 1800);
        Eqn_Draw(rec, pool_, base_, 0, 0);
        bool head = false;
        bool stretched = false;
        std::string fonts;
        for (const std::string& line : L20_DcLog(rec)) {
            if (line.rfind("Polyline", 0) == 0) head = true;
            if (line.rfind("SetFonts", 0) == 0) fonts = line;
            if (*c.glyph != 0 && line.rfind("TextOut", 0) == 0 &&
                line.find(c.glyph) != std::string::npos)
                stretched = fonts.find("/255") != std::string::npos;
        }
        L20_DcDestroy(rec);
        EXPECT_EQ(head, c.arrowHead);
        EXPECT_EQ(stretched, *c.glyph != 0);
    }
}

// The glyphs and the figures take the colour of the script's first
// character, as the equation's shape is that character's.
TEST_F(EqnLayoutTest, AnEquationIsDrawnInTheColourOfItsScript) {
    base_.color = 2;
    const COLORREF ink = Paint_TextRGB(2);
    ASSERT_NE(ink, Paint_TextRGB(0));
    layout("bar x over sqrt y + LEFT ( a RIGHT )");
    HDC rec = L20_DcCreateRecording(400, 400, 1800);
    Eqn_Draw(rec, pool_, base_, 0, 0);
    std::map<std::string, int> inked;
    for (const std::string& line : L20_DcLog(rec)) {
        std::istringstream in(line);
        std::string call;
        in >> call;
        std::vector<std::int64_t> numbers;
        for (std::int64_t v = 0; in >> v;) numbers.push_back(v);
        if (call == "SetTextColor" || call == "FillRect" || call == "SetPen") {
            ASSERT_FALSE(numbers.empty()) << line;
            EXPECT_EQ(numbers.back(), static_cast<std::int64_t>(ink)) << line;
            ++inked[call];
        }
    }
    L20_DcDestroy(rec);
    EXPECT_GT(inked["SetTextColor"], 0);
    EXPECT_GT(inked["FillRect"], 0);
    EXPECT_GT(inked["SetPen"], 0);
}

TEST_F(EqnLayoutTest, EqalignLinesAlignAtTheirColumnMarks) {
    layout("a & = b # ccc & = d # ee & = fffff");
    std::vector<std::int32_t> marks;
    std::vector<std::int32_t> firstEnds;
    // The script's own lines are the rows of the top EQALIGN.
    for (std::uint16_t row = pool_[pool_.root].child; row != 0; row = pool_[row].next) {
        const EqnNode& first = pool_[pool_[row].child];
        const EqnNode& mark = pool_[first.next];
        ASSERT_EQ(mark.type, kNodeColumnMark);
        marks.push_back(mark.shiftX);
        firstEnds.push_back(first.shiftX + first.width);
    }
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0], marks[1]);
    EXPECT_EQ(marks[1], marks[2]);
    // The parts before the mark are right-aligned.
    EXPECT_EQ(firstEnds[0], firstEnds[1]);
    EXPECT_EQ(firstEnds[1], firstEnds[2]);
}

TEST_F(EqnLayoutTest, AnIntegralWithLimitsIsWiderByItsWiderLimit) {
    const EqnNode& bare = layout("INT f");
    const std::int32_t sign = bare.width;
    const EqnNode& both = layout("INT _0 ^{abc} f");
    EXPECT_EQ(both.type, kNodeIntegral);
    // The group {abc} starts with the spacing of a list's first item.
    EXPECT_EQ(node(both.upper).width, 3 * 320 + 4 * 320 / 18);
    EXPECT_EQ(both.width, sign + node(both.upper).width);
    EXPECT_EQ(both.ascent, 100 + 64);  // above the sign's own 140
    EXPECT_EQ(node(both.upper).shiftY + node(both.upper).descent, 100);
    EXPECT_EQ(node(both.lower).shiftY + node(both.lower).ascent, 0);
}

TEST_F(EqnLayoutTest, PilesStackRowsASizeAndAGapApart) {
    const EqnNode& p = layout("pile{a#b}");
    const EqnNode& first = node(p.child);
    const EqnNode& second = node(first.next);
    EXPECT_EQ(first.shiftY - second.shiftY, 120);
    // Two rows: the baseline lies half a size below the upper row's.
    EXPECT_EQ(first.shiftY, 50);
    const EqnNode& three = layout("pile{a#b#c}");
    EXPECT_EQ(node(node(three.child).next).shiftY, 0);  // the middle row
}

TEST_F(EqnLayoutTest, BigOperatorLimitsAreCentredAndARootAddsHalfASize) {
    const EqnNode& sum = layout("SUM from {i=0} to n");
    const EqnNode& from = node(sum.lower);
    EXPECT_EQ(sum.width, std::max(from.width, sum.width));
    EXPECT_EQ(from.shiftX, (sum.width - from.width) / 2);
    // The upper limit stands on the operator, which is drawn at 125 % and
    // is as tall as that; the lower limit hangs below it.
    EXPECT_EQ(sum.ascent, 125 + 64);
    EXPECT_EQ(node(sum.upper).shiftY + node(sum.upper).descent, 125);
    EXPECT_EQ(node(sum.lower).shiftY + node(sum.lower).ascent, 0);
    // "lim" is a word drawn at the size of the text.
    EXPECT_EQ(node(layout("lim from {n} x").lower).shiftY, -64);
    EXPECT_EQ(layout("lim x").ascent, 100);
    const EqnNode& root = layout("sqrt x");
    // The radicand is a list: its first item takes the opening space.
    EXPECT_EQ(root.width, 4 * 500 / 18 + 500 + kSize / 2);
    EXPECT_EQ(root.ascent, 110);
}

TEST_F(EqnLayoutTest, ScaleSetsTheSizeOfWhatFollows) {
    layout("SCALE 50 x");
    EXPECT_EQ(item(1).width, 250);
    layout("SCALE 150 x");
    EXPECT_EQ(item(1).width, 500);
}

// PHANTOM takes the room of its content and draws none of it; a SCALE
// inside it holds for what follows in the drawing as in the layout.
TEST_F(EqnLayoutTest, APhantomDrawsNothingAndItsScaleHoldsForWhatFollows) {
    layout("PHANTOM {SCALE 50 xx} y");
    const EqnNode& y = item(1);
    EXPECT_EQ(y.width, 250);
    HDC rec = L20_DcCreateRecording(400, 400, 1800);
    Eqn_Draw(rec, pool_, base_, 0, 0);
    std::string fonts;
    std::vector<std::string> drawn;
    for (const std::string& line : L20_DcLog(rec)) {
        if (line.rfind("SetFonts", 0) == 0) fonts = line;
        if (line.rfind("TextOut", 0) != 0) continue;
        std::istringstream in(line);
        std::string call;
        std::int32_t baseline = 0, x = 0;
        in >> call >> baseline >> x;
        drawn.push_back(line.substr(line.find('"')));
        std::istringstream size(fonts);
        std::int32_t points = 0;
        size >> call >> points;
        EXPECT_EQ(points, kSize / 2) << line;
        EXPECT_EQ(x, pool_[pool_[pool_.root].child].shiftX + y.shiftX) << line;
    }
    L20_DcDestroy(rec);
    EXPECT_EQ(drawn, std::vector<std::string>{"\"y\""});
}

// Delimiters shorter than three sizes (a brace five) are the face's glyph,
// scaled to their height and kept to their width; taller ones are figures.
TEST_F(EqnLayoutTest, ShortDelimitersAreGlyphsAndTallOnesFigures) {
    struct Case {
        const char* script;
        const char* glyph;  // the delimiter drawn as text, or "" for a figure
        int size;           // the size it is drawn at; 0: by the item's height
    };
    const int fraction = (155 + 59) * kSize / 100 * 95 / 100;
    for (const Case& c :
         {Case{"LEFT ( x RIGHT )", "(", kSize}, Case{"LEFT ( x RIGHT )", ")", kSize},
          Case{"LEFT ( a over b RIGHT )", "(", fraction},
          Case{"LEFT { a over b RIGHT }", "{", fraction}, Case{"LEFT | x RIGHT |", "|", kSize},
          Case{"BINOM a b", "(", fraction}, Case{"PMATRIX{a&b#c&d}", ")", 0},
          Case{"cases{a#b}", "{", 0}, Case{"LEFT ( pile{a#b#c#d} RIGHT )", "", 0},
          Case{"LEFT [ pile{a#b#c#d} RIGHT ]", "", 0}}) {
        SCOPED_TRACE(c.script);
        const EqnNode& first = layout(c.script);
        HDC rec = L20_DcCreateRecording(400, 400, 1800);
        Eqn_Draw(rec, pool_, base_, 0, 0);
        std::string fonts;
        std::string asText;
        bool figure = false;
        for (const std::string& line : L20_DcLog(rec)) {
            if (line.rfind("SetFonts", 0) == 0) fonts = line;
            if (line.rfind("Polygon", 0) == 0 || line.rfind("Bezier", 0) == 0 ||
                (line.rfind("FillRect", 0) == 0 && *c.glyph == 0))
                figure = true;
            if (*c.glyph != 0 && line.rfind("TextOut", 0) == 0 &&
                line.find(std::string("\"") + c.glyph + "\"") != std::string::npos)
                asText = fonts;
        }
        L20_DcDestroy(rec);
        if (*c.glyph == 0) {
            EXPECT_TRUE(figure);
            continue;
        }
        EXPECT_FALSE(figure);
        ASSERT_FALSE(asText.empty());
        std::istringstream in(asText);
        std::string call;
        int size = 0, attrs = 0;
        in >> call >> size >> attrs;
        const int want =
            c.size != 0 ? c.size : (first.ascent - first.descent) * kSize / 100 * 95 / 100;
        const int wantSize = want <= kSize ? kSize : want;
        EXPECT_EQ(size, wantSize);
        // Kept to the width of the glyph at the text's size.
        const std::string ratio = "/" + std::to_string(100 * kSize / wantSize);
        EXPECT_NE(asText.find(ratio), std::string::npos) << asText;
    }
}

TEST_F(EqnLayoutTest, FormattedEquationsAreKeptPerScriptAndShape) {
    Eqn_ClearCache();
    EqnFormatted a = Eqn_FormatScript(h("x over y"), base_);
    EqnFormatted again = Eqn_FormatScript(h("x over y"), base_);
    EXPECT_EQ(a.tree.get(), again.tree.get());
    CharShape bigger = base_;
    bigger.size = 2 * kSize;
    EqnFormatted other = Eqn_FormatScript(h("x over y"), bigger);
    EXPECT_NE(a.tree.get(), other.tree.get());
    EXPECT_EQ(other.extent.width, 2 * a.extent.width);
    EXPECT_EQ(Eqn_CacheCount(), 2u);
    EqnFormatted bad = Eqn_FormatScript(h("x over"), base_);
    EXPECT_EQ(bad.error, kEqnErrNoItem);
    EXPECT_EQ(bad.tree, nullptr);
    Eqn_ClearCache();
}

// Every Greek letter the keywords name, the variant letters (epsilon,
// varsigma...) among them, is drawn with a character of the code, never
// with the replacement sign.
TEST(EqnSymbols, EveryGreekLetterIsDrawnWithACharacterOfTheCode) {
    std::string missing;
    for (const EqnKeyword& k : g_eqnKeywords) {
        if ((k.cls != kEqnSymbol && k.cls != kEqnSymbolExact) || k.code < 0x0370 || k.code > 0x03FF)
            continue;
        const HChar drawn = Eqn_DrawableCode(k.code);
        if (drawn == 0 || drawn == kInternalReplacement) missing += std::string(k.name) + " ";
    }
    EXPECT_EQ(missing, "");
}

}  // namespace
