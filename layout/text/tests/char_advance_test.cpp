/*
 * Checks character widths, heights, spacing, unit stepping, ruby placement and box-piece masks
 * against numbers worked out by hand. The fixture switches to synthetic font metrics, so an
 * expected width follows from size, ratio and spacing. Some tests pass a bare shape and units to
 * the measuring calls; others build a one-paragraph body and measure by index. Several change one
 * object or shape step by step, so the order of their expectations matters. The box-piece tests
 * need no document and run without the fixture.
 */
#include "layout/text/char_advance.h"

#include <gtest/gtest.h>

#include "layout/text/box_glyphs.h"
#include "layout/text/control_texts.h"
#include "layout/text/tests/layout_fixture.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/page_setup.h"

namespace test {
namespace {

class CharAdvanceTest : public LayoutTest {};

// One character or one whole control, closing code included, because the measuring call gets only
// a pointer to the first unit. Of the ratios, only the Korean one is set.
struct AdvanceCase {
    HString units;
    std::int32_t attrs;
    std::int32_t ratioKor;
    std::int32_t expected;
};

TEST_F(CharAdvanceTest, AdvancesOfCharactersAndPlainControls) {
    const std::vector<AdvanceCase> cases = {
        {u"A", 0, 100, 125},                       // Latin: half an em
        {HString(1, kHan), 0, 100, 250},           // Korean: one em
        {u" ", 0, 100, 125},                       // blank: size / 2
        {u" ", 0, 50, 62},                         // scaled by the Korean ratio
        {HString({30, 0}), 0, 100, 125},           // kept blank: size / 2
        {HString({31, 0}), 0, 100, 62},            // narrow kept blank: size / 4
        {HString({31, 0}), 0, 200, 124},           // size / 4 then the ratio
        {HString({9, 777, 3, 9}), 0, 100, 777},    // a tab's stored width
        {HString({24, 0xFFF6, 24}), 0, 100, -10},  // a signed stored width
        {HString({25, 0, 25}), 0, 100, 0},         // other controls: nothing
        {u" ", 0x80, 100, 125},  // measured in its face: the synthetic face has 125
        {HString({23, 'A', kHan, 0, 23}), 0, 100, 250},  // composed: the widest part
    };
    // Integer steps truncate, so their order shows: a blank at ratio 50 is 125 * 50 / 100 = 62,
    // and code 31 at ratio 200 is first 250 / 4 = 62 and then 124, not 125. The stored width
    // 0xFFF6 is read as a signed 16-bit value.
    for (const AdvanceCase& c : cases) {
        CharShape shape;
        shape.attrs = c.attrs;
        shape.ratio[kGroupKor] = c.ratioKor;
        EXPECT_EQ(Layout_CharAdvance(c.units.data(), shape), c.expected)
            << "first unit " << static_cast<int>(c.units[0]);
    }
}

// The extra is a percentage of the width passed in: 250 * 10 / 100 = 25 and 125 * -20 / 100 = -25.
// Code 30 gets 0 while both groups set here are non-zero, so that zero comes from the code, not
// from the shape.
TEST_F(CharAdvanceTest, LetterSpacingFollowsTheGroupAndSkipsLowCodes) {
    CharShape shape;
    shape.spacing[kGroupKor] = 10;
    shape.spacing[kGroupEng] = -20;
    EXPECT_EQ(Layout_LetterSpacing(kHan, 250, shape), 25);
    EXPECT_EQ(Layout_LetterSpacing(u'A', 125, shape), -25);
    EXPECT_EQ(Layout_LetterSpacing(30, 125, shape), 0);
    shape.spacing[kGroupEng] = 0;
    EXPECT_EQ(Layout_LetterSpacing(u'A', 125, shape), 0);
}

// The suffix is set before measuring because it is part of the measured text. The expected 375 * 3
// / 4 truncates to 281.
TEST_F(CharAdvanceTest, FootnoteMarkMeasuresThreeQuartersOfItsNumberText) {
    g_docInfo->pageSetup[kPsFootnoteSuffix] = ')';
    Paragraph* p = bodyOf(u"x");
    HChar* unit = insertControl(p, 0, kCtrlFootnote);
    auto* note = Ctrl_DataAs<NoteBlock>(unit);
    ASSERT_NE(note, nullptr);
    note->number = 12;
    // "12)" is three half-em characters: 375, of which three quarters.
    EXPECT_EQ(Layout_CharAdvanceAt(p, 0), 375 * 3 / 4);
}

// A non-zero outer width wins, and 0 falls back to the inner width. Anchored to the paragraph, the
// object takes no width in the line and the height is the character size again, 250.
TEST_F(CharAdvanceTest, ObjectsMeasureOnlyWhenAnchoredAsCharacters) {
    Paragraph* p = bodyOf(u"x");
    HChar* unit = insertControl(p, 0, kCtrlImage);
    FloatObj* obj = Ctrl_Obj(unit);
    ASSERT_NE(obj, nullptr);
    obj->geom.outerWidth = 900;
    obj->geom.innerWidth = 800;
    obj->geom.outerHeight = 1200;
    obj->anchor = kAnchorChar;
    EXPECT_EQ(Layout_CharAdvanceAt(p, 0), 900);
    EXPECT_EQ(Layout_CharHeightAt(p, 0), 1200);
    obj->geom.outerWidth = 0;
    EXPECT_EQ(Layout_CharAdvanceAt(p, 0), 800);
    obj->anchor = kAnchorPara;
    EXPECT_EQ(Layout_CharAdvanceAt(p, 0), 0);
    EXPECT_EQ(Layout_CharHeightAt(p, 0), 250);
}

// The number 123 measures as three digits of 125. The 7 in the unnumbered control must not be
// measured: as a digit it would give 125, not 250.
TEST_F(CharAdvanceTest, AutomaticNumberIsTheSizeUntilNumbered) {
    CharShape shape;
    const HChar unnumbered[] = {18, 0, 7, 18};
    const HChar numbered[] = {18, 1, 123, 18};
    EXPECT_EQ(Layout_CharAdvance(unnumbered, shape), 250);
    EXPECT_EQ(Layout_CharAdvance(numbered, shape), 375);
}

// The plain width leaves spacing out, the second call adds it after each character (450), and the
// pair form adds it only between neighbours (425). Spacing is taken from the size of 250 here;
// from the character width of 125 it would be 12.
TEST_F(CharAdvanceTest, DisplayTextWidthsWithSpacing) {
    CharShape shape;
    shape.spacing[kGroupEng] = 10;  // 250 * 10 / 100 = 25 per character
    const HChar text[] = {'a', 'b', 'c', 0};
    EXPECT_EQ(Layout_TextWidth(text, shape), 375);
    EXPECT_EQ(Layout_TextWidthSpacing(text, shape), 375 + 3 * 25);
    EXPECT_EQ(Layout_TextWidthPairs(text, shape), 375 + 2 * 25);
}

TEST_F(CharAdvanceTest, RunMetricsRiseEightyFivePercent) {
    Paragraph* p = bodyOf(u"ab");
    std::int32_t ascent = 0;
    std::int32_t total = 0;
    Layout_RunMetrics(p, 0, 2, &ascent, &total);
    EXPECT_EQ(ascent, 212);  // 250 * 85 / 100
    EXPECT_EQ(total, 250);
}

// The tab fills indices 1 to 4, so stepping back from 5 must land on its opening code at 1, not on
// its closing code at 4.
TEST_F(CharAdvanceTest, SteppingOverWholeControls) {
    const HChar text[] = {'a', 9, 0, 0, 9, 'b', 13};
    EXPECT_EQ(Layout_PrevCharIndex(text, 0), 0);
    EXPECT_EQ(Layout_PrevCharIndex(text, 5), 1);
    EXPECT_EQ(Layout_PrevCharIndex(text, 1), 0);
    // The trailing 13 is left out because the paragraph brings its own end unit, which makes the
    // length 7.
    Paragraph* p = bodyOf(HString(text, 6));
    std::int32_t length = 0;
    EXPECT_EQ(Layout_NextCharIndex(p, 1, &length), 5);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(Layout_NextCharIndex(p, 5), 6);
    EXPECT_EQ(Layout_NextCharIndex(p, 6), 6);  // never past the paragraph end
}

TEST_F(CharAdvanceTest, CellWidthClassAndCaretSizes) {
    EXPECT_EQ(Layout_CellWidthClass(kHan), 2);
    EXPECT_EQ(Layout_CellWidthClass(u'A'), 1);
    EXPECT_EQ(Layout_CellWidthClass(9), 1);
    // With a shape index of -1 the caret's pending shape supplies the values. The 100 equals 400 /
    // 2 * 50 / 100, the same sum as for a blank.
    g_caret->charShape = -1;
    g_caret->pendingShape.size = 400;
    g_caret->pendingShape.ratio[kGroupKor] = 50;
    EXPECT_EQ(Caret_CharSize(), 400);
    EXPECT_EQ(Caret_DefaultLineHeight(), 100);
}

// At size 200 the main text has ascent 170 and descent 30. An annotation above adds its size and a
// gap of 12 to the ascent, 170 + 12 + 100 = 282, which is also the height. One below adds its size
// to the descent, 30 + 100 = 130, without the gap. A percent of 0 means half the size; 30 gives
// 200 * 30 / 100 = 60.
TEST_F(CharAdvanceTest, RubyTextsMakeRoomForTheirAnnotations) {
    CharShape base;
    base.size = 200;
    struct Case {
        std::uint16_t position, percent, flags;
        std::int32_t height, ascent, descent;  // ascent 0: the usual metrics
    };
    const Case cases[] = {
        {0, 0, 0, 100 + 182, 170 + 12 + 100, 30},  // above, half the size
        {0, 30, 0, 60 + 182, 170 + 12 + 60, 30},
        {1, 0, 0, 200 + 100, 170, 30 + 100},  // below
        {4, 0, 0, 200, 0, 0},                 // in the line gap: no room of its own
        {2, 0, 0, 200, 0, 0},                 // centred
        {0, 0, 0x20, 333, 333 - 33, 33},      // a fixed height and descent
    };
    for (const Case& c : cases) {
        FieldObj ruby;
        ruby.kind = 1;
        ruby.text = u"base";
        ruby.subText = u"ru";
        ruby.position = c.position;
        ruby.percent = c.percent;
        ruby.flags = c.flags;
        ruby.fixedHeight = 333;
        ruby.fixedDescent = 33;
        EXPECT_EQ(Field_Height(ruby, base), c.height) << c.position << "/" << c.percent;
        std::int32_t ascent = 0, descent = 0;
        EXPECT_EQ(Field_Metrics(ruby, base, &ascent, &descent), c.ascent ? 1 : 0) << c.position;
        if (c.ascent) {
            EXPECT_EQ(ascent, c.ascent) << c.position;
            EXPECT_EQ(descent, c.descent) << c.position;
        }
    }
}

// An annotation standing in the gap above its line shows only when the gap
// (for a paragraph's first line, the space above the paragraph) holds it;
// annotations over or under their main text always show.
TEST_F(CharAdvanceTest, AnAnnotationInTheGapShowsOnlyWhereTheGapHoldsIt) {
    Paragraph* p = bodyOf(u"x");
    breakAll(p);
    CharShape base;
    base.size = 200;
    FieldObj ruby;
    ruby.kind = 1;
    ruby.text = u"base";
    ruby.subText = u"ru";
    ruby.position = kRubyInGap;  // it rises 12 + 100 over the main text
    CharShape annotation;
    std::int32_t rise = 0, shift = 0;
    // A space of 111 is one short of 12 + 100, and 112 just holds it.
    const struct {
        std::int32_t spaceBefore;
        std::uint16_t position;
        int shown;
    } cases[] = {
        {0, kRubyInGap, 0}, {111, kRubyInGap, 0}, {112, kRubyInGap, 1}, {0, kRubyAbove, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spaceBefore);
        editParaShape(p, [&](ParaShape& s) { s.spaceBefore = c.spaceBefore; });
        ruby.position = c.position;
        int needsRoom = -1;
        EXPECT_EQ(Field_RubyFitLine(ruby, base, p, 0, &needsRoom), c.shown);
        EXPECT_EQ(needsRoom, 0);
        // The layout call is given no paragraph, so the fit check runs first and the two must
        // agree.
        EXPECT_EQ(Field_RubyLayout(ruby, base, &annotation, &rise, &shift), c.shown == 1);
    }
}

// The annotation takes the shade colour and keeps italic but not bold. At size 200 "abcdef" is 600
// wide; ratio 50 leaves 300, still over the 200 of the main text, so the spacing has to go
// negative, to -50 at the lowest.
TEST_F(CharAdvanceTest, AWideAnnotationNarrowsThenClosesUpOverItsMainText) {
    CharShape base;
    base.size = 200;
    base.attrs = kAttrBold | kAttrItalic;
    base.shadeColor = 3;
    FieldObj ruby;
    ruby.kind = 1;
    ruby.text = u"ab";  // 200 wide
    ruby.percent = 100;
    CharShape annotation;
    std::int32_t rise = 0, shift = 0;

    // Narrower than its main text: as it is, in the shade colour, centred.
    ruby.subText = u"a";
    ASSERT_TRUE(Field_RubyLayout(ruby, base, &annotation, &rise, &shift));
    EXPECT_EQ(annotation.size, 200);
    EXPECT_EQ(annotation.color, 3);
    EXPECT_EQ(annotation.attrs, kAttrItalic);
    EXPECT_EQ(annotation.ratio[kGroupEng], 100);
    EXPECT_EQ(annotation.spacing[kGroupEng], 0);
    EXPECT_EQ(shift, 50);
    EXPECT_EQ(rise, 12 + 200);

    // Wider: every ratio down to 50 first, then the spacing, until it fits.
    ruby.subText = u"abcdef";
    ASSERT_TRUE(Field_RubyLayout(ruby, base, &annotation, &rise, &shift));
    for (const std::int32_t r : annotation.ratio) EXPECT_EQ(r, 50);
    EXPECT_LT(annotation.spacing[kGroupEng], 0);
    EXPECT_GE(annotation.spacing[kGroupEng], -50);
    EXPECT_LE(Field_RubyTextWidth(annotation, ruby.subText), 200);
    EXPECT_EQ(shift, (200 - Field_RubyTextWidth(annotation, ruby.subText)) / 2);

    // Kept as it is: no narrowing, and no field but a ruby text is laid out.
    ruby.flags = 0x02;
    ASSERT_TRUE(Field_RubyLayout(ruby, base, &annotation, &rise, &shift));
    EXPECT_EQ(annotation.ratio[kGroupEng], 100);
    ruby.kind = 0;
    EXPECT_FALSE(Field_RubyLayout(ruby, base, &annotation, &rise, &shift));
}

// Each style of the first family has 11 pieces, so 0x3013 + 11 + 9 is piece 9 of style 2. The
// character mask keeps the low four bits of the glyph mask: 0x33 gives 3 and 0x5d gives 0xd.
TEST(BoxGlyphs, MasksAndStyles) {
    EXPECT_EQ(Box_GlyphMask(0x3013), 10);
    EXPECT_EQ(Box_GlyphMask(0x3013 + 11 + 9), 3);  // style 2, piece 9
    EXPECT_EQ(Box_LineStyle(0x3013 + 11 + 9), 2);
    EXPECT_EQ(Box_GlyphMask(0x3012), 0);
    EXPECT_EQ(Box_KsGlyphMask(0x35E1), 3);
    EXPECT_EQ(Box_KsGlyphMask(0x35E1 + 11), 0x33);  // heavy horizontal
    EXPECT_EQ(Box_KsGlyphMask(0x35F7), 0xce);
    EXPECT_EQ(Box_KsGlyphMask(0x3624), 0xaa);
    EXPECT_EQ(Box_ExtGlyphMask(0x37D5), 0x5d);
    EXPECT_EQ(Box_OtherGlyphMask(0x37D5), 0x5d);
    EXPECT_EQ(Box_CharMask(0x35E1 + 11), 3);
    EXPECT_EQ(Box_CharMask(0x37D5), 0xd);
    EXPECT_EQ(Box_LineStyle(0x37D5), (5 | 8) + 1);
    EXPECT_EQ(Box_LineStyle(0x35E1 + 11), 11);          // heavy horizontal only
    EXPECT_EQ(Box_LineStyle(0x35E1 + 12), 13);          // heavy vertical only
    EXPECT_EQ(Box_LineStyle(0x35E1 + 13), 10);          // heavy both
    EXPECT_EQ(Box_LineStyle(0x35E1), 9);                // light
    // Test this result for zero or non-zero, not for 1: the first family gives 1, while 0x35E1
    // gives the masked bits themselves, 2.
    EXPECT_EQ(Box_ConnectsRightOrDown(0x3013), 1);      // mask 10
    EXPECT_EQ(Box_ConnectsRightOrDown(0x3013 + 8), 0);  // mask 5
    EXPECT_EQ(Box_ConnectsRightOrDown(0x35E1), 0x02);   // 3 & 0x0A
}

TEST(BoxGlyphs, WordCharacters) {
    EXPECT_FALSE(Edit_IsWordChar(0x3401));
    for (HChar c = 0; c <= 32; ++c) EXPECT_FALSE(Edit_IsWordChar(c));
    // The horizontal piece is no word character but the piece at 0x3013 is, so being a box piece
    // does not decide it.
    EXPECT_FALSE(Edit_IsWordChar(0x3013 + 9));  // horizontal line piece
    EXPECT_TRUE(Edit_IsWordChar(0x3013));
    EXPECT_TRUE(Edit_IsWordChar(u'a'));
    EXPECT_TRUE(Edit_IsWordChar(kHan));
}

}  // namespace
}  // namespace test
