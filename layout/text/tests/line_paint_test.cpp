// Drawing one line: what the recording logs, worked out by hand from the
// synthetic metrics (a Latin letter half its size wide).
#include <gtest/gtest.h>

#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/paint_colors.h"
#include "layout/text/paint_texts.h"
#include "layout/text/tests/paint_fixture.h"
#include "model/control_codes.h"
#include "model/ctrl_data.h"
#include "model/objects/small_controls.h"

namespace {

// Checks how one line of text is painted, by comparing the calls a recording device logs with
// positions computed by hand. The tests build a one-paragraph body, adjust its character shapes,
// line record or control units, call Paint_Line or Paint_Control, and then filter the log by call
// name. The same line is painted for the window or for paper depending on global state, so tests
// that need both clear the log between passes. Hit testing and caret positions are checked against
// the same metrics, and the last tests cover the colour and number-text helpers without the
// fixture.
class LinePaintTest : public test::PaintTest {
  protected:
    // One paragraph in size 200 (Latin letters 100 wide), one line.
    Paragraph* line(const std::string& text, test::LineSpec spec = {}) {
        Paragraph* p = setBody({text});
        CharShape s = baseShape(p);
        s.size = 200;
        // The size goes over the whole paragraph before the line record is set, so every letter is
        // 100 wide unless a test reshapes part of it later.
        reshape(p, 0, p->length, s);
        spec.height = spec.height == 250 ? 200 : spec.height;
        setLines(p, {spec});
        return p;
    }
};

TEST_F(LinePaintTest, CharactersStandAtTheirAdvancesFromTheTextLeft) {
    Paragraph* p = line("AB CD", {.textLeft = 100});
    Paint_Line(p, 0, 1000, 2000, 100000);
    // Baseline: top + 85 % of the height - 1.
    EXPECT_EQ(logOf({"TextOut"}),
              std::vector<std::string>{"TextOut 2169 1100,1200,1300,1400,1500 \"AB CD\""});
}

TEST_F(LinePaintTest, AShapeChangeStartsANewRunWherePositionsGoOn) {
    // The line is 400 high to suit the larger run. The baseline comes from the line and not from
    // the run, so both runs stand at 340 - 1 = 339.
    Paragraph* p = line("ABCD", {.height = 400});
    CharShape big = baseShape(p);
    big.size = 400;
    reshape(p, 2, 4, big);
    Paint_Line(p, 0, 0, 0, 100000);
    // A and B advance 100 each, so the second run starts at 200; C is 200 wide at size 400, which
    // puts D at 400.
    EXPECT_EQ(logOf({"TextOut"}),
              (std::vector<std::string>{"TextOut 339 0,100 \"AB\"", "TextOut 339 200,400 \"CD\""}));
    // One font selection for each run, not for each letter.
    EXPECT_EQ(logOf({"SetFonts"}).size(), 2u);
}

TEST_F(LinePaintTest, JustifiedLineSkipsItsLeadingBlanksUnstretched) {
    // Blanks 100 + 50 extra after the first letter, letters 100 + 10.
    Paragraph* p = line("  AB CD", {.extraPerBlank = 50, .extraPerChar = 10});
    // The two leading blanks take their plain 100 each, so A stands at 1000 + 200. Each letter
    // then advances 110 and the inner blank 150, which gives 1420 + 150 = 1570 for C.
    Paint_Line(p, 0, 1000, 0, 100000);
    EXPECT_EQ(logOf({"TextOut"}),
              std::vector<std::string>{"TextOut 169 1200,1310,1420,1570,1680 \"AB CD\""});
    // The caret and the mouse see the same positions.
    const std::vector<std::int32_t> xs = {1200, 1310, 1420, 1570, 1680};
    // Layout_LineXOfIndex counts from the line's left and includes the leading blanks in its
    // index, hence the added 1000 and the i + 2.
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(1000 + Layout_LineXOfIndex(p, 0, i + 2), xs[static_cast<std::size_t>(i)]) << i;
}

TEST_F(LinePaintTest, AFittedLineStretchesItsLeadingBlanksToo) {
    // With flag 0x8000 set, the leading blanks take the extra as well: 2 x (100 + 50) = 300 before
    // A.
    Paragraph* p = line("  AB", {.extraPerBlank = 50, .flags = 0x8000});
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 169 300,400 \"AB\""});
    EXPECT_EQ(Layout_LineXOfIndex(p, 0, 2), 300);
}

TEST_F(LinePaintTest, UnitsPastTheRightEdgeAreNotDrawn) {
    Paragraph* p = line("ABCDEF");
    // The edge at 250 cuts through C, which covers 200 to 300. A unit that starts before the edge
    // is drawn whole; D starts at 300 and is left out.
    Paint_Line(p, 0, 0, 0, 250);
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 169 0,100,200 \"ABC\""});
}

TEST_F(LinePaintTest, StaleExtrasAreComputedBeforeDrawing) {
    // The marker value means the extras must be worked out first. Painting has to ask the
    // installed pages object for them and then use what it stored; otherwise the marker itself
    // would enter the advances.
    Paragraph* p = line("AB", {.extraPerChar = kExtraNotComputed});
    struct Justifying final : test::HandPages {
        void justifyLine(Paragraph* para, std::int32_t n) override {
            ++justified;
            Para_GetLine(para, n)->extraPerChar = 20;
        }
        int justified = 0;
    } pages;
    // The pages object is a local that is passed by address, so the painting has to happen while
    // it is in scope.
    Paint_UsePages(&pages);
    Paint_Line(p, 0, 0, 0, 100000);
    // One request for the line is enough, and the stored 20 moves B from 100 to 120.
    EXPECT_EQ(pages.justified, 1);
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 169 0,120 \"AB\""});
}

TEST_F(LinePaintTest, FullShadeUnderlinesInTheTextColour) {
    Paragraph* p = line("AB");
    CharShape s = baseShape(p);
    s.attrs |= kAttrUnderline;
    // At full shade the band takes shadeColor, so an underline in that same colour would vanish
    // into it; the underline takes the text colour instead. Colours are logged as 0x00BBGGRR:
    // 16711680 is blue and 255 is red.
    s.shade = 100;
    s.color = 4;       // red
    s.shadeColor = 1;  // blue
    reshape(p, 0, 2, s);
    Paint_Line(p, 0, 0, 0, 100000);
    // The band under the two letters in blue, the underline at the line's
    // bottom in red.
    EXPECT_EQ(logOf({"ShadeRect", "SetPen", "Line ", "SetTextColor"}),
              (std::vector<std::string>{"ShadeRect 0 0 200 200 100 16711680", "SetPen 0 0 255",
                                        "Line 0 200 200 200", "SetTextColor 255"}));
}

TEST_F(LinePaintTest, UnderlineRunsFollowTheLineColour) {
    Paragraph* p = line("ABCD");
    CharShape s = baseShape(p);
    s.attrs |= kAttrUnderline;
    s.shadeColor = 1;
    reshape(p, 0, 2, s);
    // Both halves are underlined and differ only in shadeColor, which is what splits the underline
    // into two strokes meeting at 200.
    s.shadeColor = 4;
    reshape(p, 2, 4, s);
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"Line "}),
              (std::vector<std::string>{"Line 0 200 200 200", "Line 200 200 400 200"}));
}

// The wavy mark flags misspelt words: the window shows it (over an
// underline), paper shows neither it nor a line in its place, only the
// underline of the text's own format.
TEST_F(LinePaintTest, WavyMarksShowOnTheWindowOnly) {
    Paragraph* p = line("ABCD");
    CharShape s = baseShape(p);
    s.attrs |= 0x40000000;
    reshape(p, 0, 2, s);
    // The wavy bit is still set in s, so C and D carry both marks while A and B carry only the
    // wavy one. On the window a single wave runs from 0 to 400; on paper only the underline from
    // 200 to 400 remains.
    s.attrs |= kAttrUnderline;
    reshape(p, 2, 4, s);
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"WavyLine", "Line "}), std::vector<std::string>{"WavyLine 0 400 200 255"});
    clearLog();
    // Setting the print device and outputTarget 1 turns the next Paint_Line into output for paper.
    g_print->device = dc_;
    g_edit->outputTarget = 1;
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"WavyLine", "Line "}), std::vector<std::string>{"Line 200 200 400 200"});
}

TEST_F(LinePaintTest, AutomaticColourIsTheWindowTextOnScreenAndBlackOnPaper) {
    Paragraph* p = line("A");
    // The window text colour is given a value other than black, so the two outputs can be told
    // apart: 0x123456 is logged as 1193046 and paper logs 0.
    struct OwnText final : test::ClassicColours {
        COLORREF systemColour(SysColor c) override {
            return c == SysColor::WindowText ? 0x123456 : 0xFFFFFF;
        }
    } colours;
    g_viewColours.install(&colours);
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"SetTextColor"}), std::vector<std::string>{"SetTextColor 1193046"});
    clearLog();
    g_print->device = dc_;
    g_edit->outputTarget = 1;
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"SetTextColor"}), std::vector<std::string>{"SetTextColor 0"});
}

TEST_F(LinePaintTest, TabLeadersFillTheTabWithRoom) {
    struct Case {
        std::int32_t size, tabWidth;
        std::size_t leaders;
    };
    // c = max(size / 4, 5); count = (width - 2c) / c, at most 1024.
    for (const Case& c : {Case{100, 40, 0}, Case{200, 2000, 38}, Case{20, 32000, 1024}}) {
        Paragraph* p = setBody({"{9}A"});
        CharShape s = baseShape(p);
        s.size = c.size;
        reshape(p, 0, p->length, s);
        HChar* tab = Para_Text(p);
        // The tab control keeps its width in its second unit and the leader character in its
        // third.
        tab[1] = static_cast<HChar>(c.tabWidth);
        tab[2] = 0x3066;
        setLines(p, {{.height = c.size}});
        clearLog();
        Paint_Line(p, 0, 0, 0, 0x7FFFFFFF);
        const std::vector<std::string> out = logOf({"TextOut"});
        const std::size_t step = static_cast<std::size_t>(std::max(c.size / 4, 5));
        if (c.leaders == 0) {
            ASSERT_EQ(out.size(), 1u) << c.tabWidth;  // only the letter
            continue;
        }
        ASSERT_EQ(out.size(), 2u);
        std::string xs;
        for (std::size_t k = 0; k < c.leaders; ++k)
            xs += (k ? "," : "") + std::to_string(step + k * step);
        // The leaders start one step into the tab and follow at equal steps. The blank that closes
        // the prefix makes the comparison fail if more positions are logged than expected.
        const std::string prefix =
            "TextOut " + std::to_string(L20_MulDiv(c.size, 85, 100) - 1) + " " + xs + " ";
        EXPECT_EQ(out[0].rfind(prefix, 0), 0u) << c.tabWidth;
        // The letter after the tab stands at the tab's width.
        EXPECT_NE(out[1].find(" " + std::to_string(c.tabWidth) + " \"A\""), std::string::npos);
    }
}

TEST_F(LinePaintTest, MarksShowParagraphEndsAndBlanksOnTheWindow) {
    Paragraph* p = line("A B");
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"TextOut"}).size(), 1u);
    clearLog();
    g_view->markDisplay = 1;
    Paint_Line(p, 0, 0, 0, 100000);
    const std::vector<std::string> marks = logOf({"TextOut"});
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].rfind("TextOut 169 300 ", 0), 0u) << marks[1];  // the mark after "A B"
    clearLog();
    // The value 4 adds the blank marks and still shows the paragraph mark, so the log grows from
    // two calls to three.
    g_view->markDisplay = 4;
    Paint_Line(p, 0, 0, 0, 100000);
    // Text, paragraph mark, and the blank mark over the blank at 100.
    const std::vector<std::string> all = logOf({"TextOut"});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].rfind("TextOut 169 100 ", 0), 0u) << all[2];
    clearLog();
    // markDisplay stays at 4 here, which shows that paper ignores it: only the text itself is
    // drawn.
    g_print->device = dc_;
    g_edit->outputTarget = 1;
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(logOf({"TextOut"}).size(), 1u);
}

TEST_F(LinePaintTest, PageNumberShowsThePageDrawnAndHashesInAnInnerText) {
    Paragraph* p = line("A{18}");
    HChar* number = Para_Text(p) + 1;
    number[1] = 0;  // the page number
    CharShape s = baseShape(p);
    s.size = 200;
    std::int32_t w = 0, h = 0;
    // The page index and its number differ on purpose, so the expected 7 can only come from
    // pageNumber. Paint_Control also stores it in the control's third unit.
    g_paintPage = {.valid = true, .page = 6, .pageNumber = 7};
    Paint_Control(number, s, 500, 169, 200, &w, &h);
    g_paintPage.valid = false;
    EXPECT_EQ(number[2], 7);
    // On the window the number is centred in its reserved width (the size).
    EXPECT_EQ(w, 200);
    // One digit is 100 wide in a reserved 200, so it moves in by (200 - 100) / 2 = 50.
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 169 550 \"7\""});
    clearLog();
    g_edit->textKind = kTextInner;
    Paint_Control(number, s, 500, 169, 200, &w, &h);
    // The text kind is global, so it is put back before the check.
    g_edit->textKind = kTextBody;
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 169 500,600 \"##\""});
}

TEST_F(LinePaintTest, ParagraphBorderSidesFollowItsFlags) {
    Paragraph* p = line("AB", {.rightLimit = 999});
    ParaShape ps = *Para_GetParaShape(p);
    ps.borderLine = 1;
    ps.borderBits = 0x10 | 0x40 | 0x80;  // left, top, bottom
    ps.spaceBefore = 50;
    Para_SetParaShape(p, ps);
    g_print->device = dc_;
    g_edit->outputTarget = 1;
    setSpacing(p, 100);
    // The line's top is 100 and it is 200 high. With 50 of space before, the sides run from 50 to
    // 300, and the right limit of 999 ends the horizontal ones. The right side's bit is not set,
    // so no stroke stands at 999.
    Paint_Line(p, 0, 0, 100, 100000);
    // From above the space before to the line's bottom.
    EXPECT_EQ(logOf({"Line "}), (std::vector<std::string>{"Line 0 50 0 300", "Line 0 50 999 50",
                                                          "Line 0 300 999 300"}));
}

TEST_F(LinePaintTest, HitTestingFindsUnitsFromMidpointToMidpoint) {
    Paragraph* p = line("AB", {.textLeft = 100});
    struct Case {
        std::int32_t x, answer, index;
    };
    // A covers 100 to 200 and B 200 to 300, so the index changes at 150 and 250. The answer is -1
    // left of the text, 0 within it and 1 past its end.
    for (const Case& c : {Case{50, -1, 0}, Case{100, 0, 0}, Case{149, 0, 0}, Case{150, 0, 1},
                          Case{249, 0, 1}, Case{250, 0, 2}, Case{100000, 1, 2}}) {
        // An index that can't be a result shows that the call really writes one.
        std::int32_t index = -7;
        EXPECT_EQ(Layout_LineHitTest(0, c.x, p, 0, &index), c.answer) << c.x;
        EXPECT_EQ(index, c.index) << c.x;
    }
    // Over the whole width of a unit.
    std::int32_t index = -7;
    // At 199 the midpoint rule would give index 1; by whole units the point still belongs to A.
    EXPECT_EQ(Layout_LineHitTest(kHitWholeUnit, 199, p, 0, &index), 0);
    EXPECT_EQ(index, 0);
    index = 2;
    // Here the index is input and x is not the point sought: two letters give 200, without the
    // textLeft of 100.
    EXPECT_EQ(Layout_LineHitTest(kHitXOfIndex | kHitTotalWidth, 0, p, 0, &index), 200);
}

TEST_F(LinePaintTest, ControlsShowTheTextsLayoutMeasured) {
    Paragraph* p = line("A{8}B{22}");
    HChar* date = Para_Text(p) + 1;
    // These eight units are the date's format, in which 1, 2 and 3 are replaced by year, month and
    // day.
    for (int i = 0; i < 8; ++i) date[1 + i] = static_cast<HChar>("1. 2. 3."[i]);
    date[41] = 2026;
    date[42] = 12;
    date[44] = 14;
    // The date control takes 48 units, so the merge control starts after A, those 48 and B.
    HChar* merge = Para_Text(p) + 1 + 48 + 1;
    Ctrl_PutMergeName(merge, u"no");
    Paint_Line(p, 0, 0, 0, 100000);
    // "2026. 12. 14." is 13 characters of 100; "{{ no }" follows "B".
    EXPECT_EQ(logOf({"TextOut"}),
              (std::vector<std::string>{
                  "TextOut 169 0 \"A\"",
                  "TextOut 169 100,200,300,400,500,600,700,800,900,1000,1100,1200,1300 "
                  "\"2026. 12. 14.\"",
                  "TextOut 169 1400 \"B\"",
                  "TextOut 169 1500,1600,1700,1800,1900,2000,2100 \"{{ no }\""}));
}

TEST_F(LinePaintTest, ARubyTextDrawsItsAnnotationOverItsMainText) {
    Paragraph* p = line("AB");
    FieldObj* ruby = Ctrl_DataAs<FieldObj>(insertControl(p, 1, kCtrlField));
    ASSERT_NE(ruby, nullptr);
    ruby->kind = 1;
    ruby->text = u"base";
    ruby->subText = u"ru";
    CharShape s = baseShape(p);
    s.size = 200;
    // The length now includes the inserted control's units, so the ruby text gets size 200 along
    // with the letters.
    reshape(p, 0, p->length, s);
    Paint_Line(p, 0, 0, 0, 100000);
    // The line rises to hold the annotation: its baseline stands 85 % of
    // the size, 6 % of it and the annotation's size below the top (282 -
    // 1). "base" is 400 wide; "ru" at half the size is 100, centred over
    // it, its top at the line's (281 - 170 - 112), its baseline 85 % of its
    // size below that.
    EXPECT_EQ(logOf({"TextOut"}), (std::vector<std::string>{
                                      "TextOut 281 0 \"A\"",
                                      "TextOut 281 100,200,300,400 \"base\"",
                                      "TextOut 84 250,300 \"ru\"",
                                      "TextOut 281 500 \"B\"",
                                  }));
}

TEST_F(LinePaintTest, BoxDrawingStrokesJoinOnPaper) {
    // A corner piece (right and down) and a horizontal piece, 200 wide
    // each with 50 of character extra; the line gap is 60 % of 200.
    const HString corner{0x3013, 0x301C};
    Paragraph* p = line("");
    ASSERT_EQ(Para_InsertUnits(p, 0, corner.data(), 2), 1);
    CharShape s = baseShape(p);
    s.size = 200;
    reshape(p, 0, p->length, s);
    // The line record is set again because line() made it for an empty paragraph, before the two
    // pieces were inserted.
    setLines(p, {{.height = 200, .extraPerChar = 50}});
    auto positions = [&] {
        std::vector<std::string> out;
        for (const std::string& l : logOf({"TextOut"})) out.push_back(l.substr(0, l.find(" \"")));
        return out;
    };
    Paint_Line(p, 0, 0, 0, 100000);
    EXPECT_EQ(positions(), std::vector<std::string>{"TextOut 169 0,250"});
    clearLog();
    g_print->device = dc_;
    g_edit->outputTarget = 1;
    Paint_Line(p, 0, 0, 0, 100000);
    // The second horizontal stroke of each piece, 50 to its right, fills the character extra. The
    // downward strokes stand 50 and 100 below the baseline, within the line gap of 120.
    EXPECT_EQ(positions(), (std::vector<std::string>{
                               "TextOut 169 0", "TextOut 169 50",  // the corner, its stroke right
                               "TextOut 219 0", "TextOut 269 0",   // down through the gap
                               "TextOut 169 250", "TextOut 169 300"}));
    clearLog();
    s.attrs |= 0x01;  // kept apart
    reshape(p, 0, p->length, s);
    Paint_Line(p, 0, 0, 0, 100000);
    // With the 0x01 attribute the pieces are still drawn one by one on paper, but no joining
    // strokes are added.
    EXPECT_EQ(positions(), (std::vector<std::string>{"TextOut 169 0", "TextOut 169 250"}));
}

TEST(PaintColors, IndexesMapThroughThePalette) {
    // Values are in 0x00BBGGRR order, so index 1 is blue; index 9 gives the same blue.
    EXPECT_EQ(Paint_ColorToRGB(1), 0xFF0000u);
    EXPECT_EQ(Paint_ColorToRGB(9), 0xFF0000u);
    EXPECT_EQ(Paint_ColorToRGB(2), 0x008000u);
    EXPECT_EQ(Paint_ColorToRGB(8), 0x808080u);
    EXPECT_EQ(Paint_ColorToRGB(7), 0xFFFFFFu);
    EXPECT_EQ(Paint_ColorToRGB(0), 0u);
    EXPECT_EQ(Paint_IndexedColor(1), 0x89000000u);
    EXPECT_EQ(Paint_IndexedColorOrNone(0), 0x80000000u);
    // Index 8 has a colour but no name, and a negative index also gets the placeholder.
    EXPECT_EQ(Paint_ColorName(8), "????");
    EXPECT_EQ(Paint_ColorName(-1), "????");
}

TEST(PaintTexts, RomanNumeralsAndPageNumberStyles) {
    struct Case {
        std::int32_t n;
        const char* roman;
    };
    // Zero gives an empty text. 444 and 999 use the subtractive pairs at every digit: cd + xl + iv
    // and cm + xc + ix.
    for (const Case& c : {Case{0, ""}, Case{4, "iv"}, Case{9, "ix"}, Case{14, "xiv"},
                          Case{49, "xlix"}, Case{444, "cdxliv"}, Case{999, "cmxcix"}})
        EXPECT_EQ(Paint_FormatRoman(c.n), c.roman) << c.n;
    EXPECT_EQ(Paint_PageNumberText(7, 0), u"7");
    // Style 1 is upper-case Roman; 3, 4 and 5 set hyphens around Arabic, upper-case and lower-case
    // Roman numbers.
    EXPECT_EQ(Paint_PageNumberText(7, 1), u"VII");
    EXPECT_EQ(Paint_PageNumberText(7, 4), u"- VII -");
    EXPECT_EQ(Paint_PageNumberText(7, 5), u"- vii -");
    EXPECT_EQ(Paint_PageNumberText(12, 3), u"- 12 -");
}

}  // namespace
