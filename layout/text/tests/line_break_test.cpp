// Line breaking with the synthetic metrics: the column is 2000 units wide
// unless a test says otherwise, an ASCII character or a blank is 125 wide
// (16 to a line), a Korean syllable 250 (8 to a line).
#include "layout/text/line_break.h"

#include <gtest/gtest.h>

#include <limits>

#include "layout/text/char_advance.h"
#include "layout/text/tests/layout_fixture.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/layout_link.h"

namespace test {
namespace {

class LineBreakTest : public LayoutTest {};

HString ascii(const std::string& s) {
    return HString(s.begin(), s.end());
}

struct BreakCase {
    const char* name;
    HString text;
    std::int32_t align;
    std::vector<std::int32_t> starts;
};

TEST_F(LineBreakTest, BreakPointsByAlignment) {
    const HString han10 = repeat(kHan, 10);
    const std::vector<BreakCase> cases = {
        // Korean breaks between syllables under the justified alignments.
        {"korean justified", han10, kAlignJustified, {0, 8}},
        {"korean char", han10, kAlignChar, {0, 8}},
        // Under LEFT a run without blanks is one word: alone on its line it
        // is cut at the first unit that does not fit.
        {"korean left", han10, kAlignLeft, {0, 8}},
        // "aaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbb": a long Latin word after a
        // blank moves whole, then is cut where it overflows its own line.
        {"latin word moves whole", ascii("aaaa bbbbbbbbbbbbbbbbbbbb"), kAlignJustified, {0, 5, 21}},
        {"latin word moves whole left", ascii("aaaa bbbbbbbbbbbbbbbbbbbb"), kAlignLeft, {0, 5, 21}},
        // "aaaaaaaaaa bbbbbbbbbb": the second word does not fit after the
        // first (10 + 1 + 10 > 16) and moves whole.
        {"two words", ascii("aaaaaaaaaa bbbbbbbbbb"), kAlignJustified, {0, 11}},
        // A Korean run after Latin text in one word breaks between syllables:
        // 4 Latin (500) + 6 Korean (1500) fill the line.
        {"mixed word", ascii("abcd") + han10, kAlignJustified, {0, 10}},
        // Under "WORD" the same mixed word moves whole.
        {"mixed word under WORD", ascii("ab ") + ascii("cd") + han10, kAlignWord, {0, 3, 12}},
    };
    for (const BreakCase& c : cases) {
        Paragraph* p = bodyOf(c.text);
        setAlign(p, c.align);
        breakAll(p);
        EXPECT_EQ(lineStarts(p), c.starts) << c.name;
    }
}

TEST_F(LineBreakTest, ProhibitedCharactersStayOffLineStartsAndEnds) {
    // Eight syllables fill a line; a period as the ninth unit may not start
    // the next line, so the eighth syllable goes down with it.
    HString text = repeat(kHan, 8) + u"." + repeat(kHan, 2);
    Paragraph* p = bodyOf(text);
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 7}));

    // An opening parenthesis may not end a line: "(" as the eighth unit
    // (7 x 250 + 125 = 1875) moves down with the syllable after it.
    text = repeat(kHan, 7) + u"(" + repeat(kHan, 4);
    p = bodyOf(text);
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 7}));

    // Two steps back are the most: of three full-width closing marks
    // (0x3402) in a row after six syllables, the third overflows at index
    // 8, and after two steps back one of them still starts the next line.
    text = repeat(kHan, 6) + repeat(0x3402, 3) + repeat(kHan, 2);
    p = bodyOf(text);
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 6}));

    // Periods are Latin: in justified text a run of them moves with the
    // Latin-run rule, then the prohibition rule takes a syllable along.
    text = repeat(kHan, 7) + u"..." + repeat(kHan, 2);
    p = bodyOf(text);
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 6}));
}

// A unit that may not start a line after a Latin word (a note mark, a
// full-width closing mark) takes the whole word down with it when it
// overflows: the prohibition rule's steps back never cut the word.
TEST_F(LineBreakTest, AMarkThatMayNotStartALineTakesItsWholeWordAlong) {
    // "aaaa bbbbbbbbbb." fills the 2000 units; the note mark after it
    // overflows.
    Paragraph* p = bodyOf(ascii("aaaa bbbbbbbbbb. c"));
    HChar* unit = insertControl(p, 16, kCtrlFootnote);
    ASSERT_NE(Ctrl_DataAs<NoteBlock>(unit), nullptr);
    Ctrl_DataAs<NoteBlock>(unit)->number = 1;
    for (std::int32_t align : {kAlignJustified, kAlignDistributed, kAlignLeft}) {
        setAlign(p, align);
        breakAll(p);
        EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 5})) << align;
    }
    // A full-width closing mark right after the word.
    p = bodyOf(ascii("aaaa bbbbbbbbbb") + HString(1, 0x3402) + ascii(" c"));
    setAlign(p, kAlignJustified);
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 5}));
    // Korean text still breaks between syllables before the mark.
    p = bodyOf(repeat(kHan, 8) + HString(1, 0x3402) + repeat(kHan, 2));
    setAlign(p, kAlignJustified);
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 7}));
}

TEST_F(LineBreakTest, KinsokuAndLatinRunsDirectly) {
    const HString text = ascii("ab.cd") + HString(1, kHan) + ascii("ef");
    EXPECT_EQ(Layout_KinsokuBreak(text.data(), 2), 1);  // "." may not start a line
    EXPECT_EQ(Layout_KinsokuBreak(text.data(), 4), 4);
    EXPECT_EQ(Layout_LatinRunStart(text.data(), 4), 0);
    EXPECT_EQ(Layout_LatinRunStart(text.data(), 7), 6);  // stops at the syllable
    const HChar hyphenated[] = {'a', 'b', 24, 0, 24, 'c', 'd', 13};
    EXPECT_EQ(Layout_LatinRunStart(hyphenated, 6), 5);  // stops after the soft hyphen
}

TEST_F(LineBreakTest, SoftHyphenBreaksJustifiedLatinWordAndShowsItsWidth) {
    // "aaaaaaaaaaaa" + soft hyphen + "bbbbbbbbb": the word overflows after
    // the hyphen, breaks right after it, and the hyphen takes the width of
    // "-" (125).
    HString text = repeat(u'a', 12) + HString({24, 0, 24}) + repeat(u'b', 9);
    Paragraph* p = bodyOf(text);
    breakAll(p);
    ASSERT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 15}));
    EXPECT_EQ(Para_Text(p)[13], 125);
    // Under LEFT the word would move whole; alone on its line it is cut
    // where it overflows (each "b" kept room for the pending hyphen).
    setAlign(p, kAlignLeft);
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 18}));
    EXPECT_EQ(Para_Text(p)[13], 0);
}

TEST_F(LineBreakTest, BlanksHangAfterAFullLineUpToTwo) {
    // Sixteen characters fill the line; of the three blanks after them two
    // hang in the margin, the third starts the next line.
    Paragraph* p = bodyOf(repeat(u'a', 16) + u"   b");
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 18}));
    // A tab after a full line always starts the next line.
    p = bodyOf(repeat(u'a', 16) + HString({9, 0, 0, 9}) + u"b");
    breakAll(p);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 16}));
}

TEST_F(LineBreakTest, ABlankCarriedToTheNextLineLeavesTheHeightOfTheLineBehind) {
    // After sixteen characters the third blank starts the next line; it is
    // four times as tall as the text, and only the line it starts grows.
    // A tall tab does the same.
    for (const HString& carried : {HString(1, u' '), HString({9, 0, 0, 9})}) {
        Paragraph* p = bodyOf(repeat(u'a', 16) + u"  " + carried + u"b");
        CharShape tall = *Para_GetCharShape(p, 0);
        tall.size = 1000;
        ASSERT_EQ(Para_SetCharShapeAt(p, 18, Pool_Intern(tall)), 1);
        breakAll(p);
        ASSERT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 18}));
        EXPECT_EQ(Para_GetLine(p, 0)->height, 250);
        EXPECT_EQ(Para_GetLine(p, 1)->height, 1000);
    }
}

// A damaged file can give a character any size: the lines are still
// broken, and the running height saturates instead of overflowing.
TEST_F(LineBreakTest, HugeSizesFromADamagedFileLeaveTheRunningHeightBounded) {
    Paragraph* p = bodyOf(u"ab");
    CharShape huge = *Para_GetCharShape(p, 0);
    huge.size = std::numeric_limits<std::int32_t>::max();
    ASSERT_EQ(Para_SetCharShapeAt(p, 0, Pool_Intern(huge)), 1);
    ASSERT_EQ(Para_SetCharShapeAt(p, 1, Pool_Intern(huge)), 1);
    editParaShape(p, [](ParaShape& s) { s.lineSpacing = 500; });
    breakAll(p);
    ASSERT_GE(p->lineCount, 1);
    EXPECT_EQ(Para_GetLine(p, 0)->height, std::numeric_limits<std::int16_t>::max());
    // The spaces around the paragraph add to a height already at its limit
    // (the undefined-behaviour checker stops the test on an overflow).
    editParaShape(p, [](ParaShape& s) {
        s.spaceBefore = std::numeric_limits<std::int32_t>::max();
        s.spaceAfter = std::numeric_limits<std::int32_t>::max();
    });
    Layout_BreakText(p, NoWrap::kNo);
    EXPECT_EQ(Layout_AddHeight(std::numeric_limits<std::int32_t>::max(), 225),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Layout_AddHeight(std::numeric_limits<std::int32_t>::min(), -1),
              std::numeric_limits<std::int32_t>::min());
}

TEST_F(LineBreakTest, LetterSpacingWidensTheNarrowBlank) {
    // With 100 % spacing for Latin text an "a" takes 125 + 125 and the
    // narrow blank 31 (two units) takes 62 + 62. Seven "a" and two narrow
    // blanks reach 1998, so the "b" after them no longer fits; measured
    // without the spacing of the blanks (1874) it would have stayed and
    // run past the right edge.
    Paragraph* p = bodyOf(repeat(u'a', 7) + HString({31, 31, 31, 31}) + u"b");
    CharShape spaced = *Para_GetCharShape(p, 0);
    spaced.spacing[kGroupEng] = 100;
    p->charShape = Pool_Intern(spaced);
    breakAll(p);
    ASSERT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 11}));
    // The breaker and the positions drawing uses agree on the line's width.
    std::int32_t drawn = 0;
    for (std::int32_t i = 0; i < 11; i += Ctrl_UnitLength(Para_Text(p)[i]))
        drawn += Layout_CharAdvanceInLine(p, 0, i, nullptr);
    EXPECT_EQ(drawn, 7 * 250 + 2 * 124);
}

TEST_F(LineBreakTest, JustifiedBlankExtraSpreadsTheSlack) {
    // "aaaa bbbb cccc dddd": 4 + 1 + 4 + 1 + 4 = 14 characters (1750) and
    // "dddd" does not fit. Two inner blanks share 2000 - 1750 = 250.
    Paragraph* p = bodyOf(ascii("aaaa bbbb cccc dddd"));
    breakAll(p);
    ASSERT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 15}));
    EXPECT_EQ(Para_GetLine(p, 0)->extraPerBlank, 125);
    EXPECT_EQ(Para_GetLine(p, 1)->extraPerBlank, 0);  // the last line is not stretched
    EXPECT_EQ(Para_GetLine(p, 0)->extraPerChar, 0);   // it has inner blanks
    std::int32_t bare = 0;
    EXPECT_EQ(Layout_CharAdvanceInLine(p, 0, 4, &bare), 250);
    EXPECT_EQ(bare, 125);
    // "DISTRIBUTED" stretches the last line too; "WORD" does not.
    setAlign(p, kAlignDistributed);
    Paragraph* q = bodyOf(ascii("aa bb"));
    setAlign(q, kAlignDistributed);
    breakAll(q);
    EXPECT_EQ(Para_GetLine(q, 0)->extraPerBlank, 2000 - 625);
    setAlign(q, kAlignWord);
    breakAll(q);
    EXPECT_EQ(Para_GetLine(q, 0)->extraPerBlank, 0);
}

// A Korean run cut at the line's end keeps its first syllables on the
// line, so the blank before it stands inside the line and takes the slack:
// "가가 " + ten syllables keeps five of them (2 + 1 + 5 units = 1875 of
// 2000), and the one blank gets the 125 left.
TEST_F(LineBreakTest, TheBlankBeforeACutRunIsStretched) {
    Paragraph* p = bodyOf(repeat(kHan, 2) + ascii(" ") + repeat(kHan, 10));
    breakAll(p);
    ASSERT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 8}));
    EXPECT_EQ(Para_GetLine(p, 0)->extraPerBlank, 125);
    EXPECT_EQ(Para_GetLine(p, 0)->extraPerChar, 0);
}

TEST_F(LineBreakTest, LeadingBlankGetsNoExtraUnlessTheLineIsFitted) {
    Paragraph* p = bodyOf(ascii(" a b"));
    breakAll(p);
    LineRec& line = *Para_GetLine(p, 0);
    line.extraPerBlank = 40;
    line.extraPerChar = 0;
    EXPECT_EQ(Layout_CharAdvanceInLine(p, 0, 0, nullptr), 125);       // before any character
    EXPECT_EQ(Layout_CharAdvanceInLine(p, 0, 2, nullptr), 125 + 40);  // after "a"
    line.flags |= kLineFitted;
    EXPECT_EQ(Layout_CharAdvanceInLine(p, 0, 0, nullptr), 125 + 40);
}

TEST_F(LineBreakTest, LineWithoutBlanksGetsAnExtraPerCharacter) {
    // Eight syllables fill the line but the period after them may not
    // start the next one: the first line keeps seven syllables (1750 of
    // 2000) and its 6 gaps share the 250 left.
    Paragraph* p = bodyOf(repeat(kHan, 8) + u"." + repeat(kHan, 2));
    breakAll(p);
    ASSERT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 7}));
    EXPECT_EQ(Para_GetLine(p, 0)->extraPerChar, 250 / 6);
    EXPECT_EQ(Para_GetLine(p, 1)->extraPerChar, 0);
}

// A line of a drawing keeps its pieces on the grid of the drawing's other
// lines: when the paragraph goes on past it (a long word or a picture
// wrapped), neither its characters nor its blanks are stretched to the
// column, whichever stretching alignment the paragraph has.
TEST_F(LineBreakTest, ALineOfBoxPiecesIsNotStretched) {
    constexpr HChar kAcross = 0x301C;
    const HString longWord = ascii("bbbbbbbbbbbbbbb");  // 15 x 125: fits a line of its own
    const struct {
        const char* what;
        HString text;
    } cases[] = {
        {"pieces alone", repeat(kAcross, 4) + ascii(" ") + longWord},
        {"pieces with blanks between", HString{kAcross, u' ', kAcross, u' ', kAcross, u' '} + longWord},
    };
    for (const auto& c : cases) {
        for (const std::int32_t align : {kAlignJustified, kAlignWord, kAlignDistributed}) {
            SCOPED_TRACE(std::string(c.what) + " align " + std::to_string(align));
            Paragraph* p = bodyOf(c.text);
            setAlign(p, align);
            breakAll(p);
            ASSERT_EQ(p->lineCount, 2) << ::testing::PrintToString(lineStarts(p));
            EXPECT_EQ(Para_GetLine(p, 0)->extraPerBlank, 0);
            EXPECT_EQ(Para_GetLine(p, 0)->extraPerChar, 0);
            EXPECT_EQ(Layout_CharAdvanceInLine(p, 0, 0, nullptr), Layout_CharAdvanceAt(p, 0));
        }
    }
}

TEST_F(LineBreakTest, AlignmentMovesTheTextLeft) {
    Paragraph* p = bodyOf(ascii("abcd"));
    setAlign(p, kAlignRight);
    breakAll(p);
    EXPECT_EQ(Para_GetLine(p, 0)->textLeft, 1500);
    setAlign(p, kAlignCenter);
    breakAll(p);
    EXPECT_EQ(Para_GetLine(p, 0)->textLeft, 750);
    editParaShape(p, [](ParaShape& s) {
        s.align = kAlignLeft;
        s.leftMargin = 200;
        s.indent = 100;
    });
    breakAll(p);
    EXPECT_EQ(Para_GetLine(p, 0)->textLeft, 300);
}

TEST_F(LineBreakTest, LineWidthRules) {
    ParaShape shape;
    shape.leftMargin = 300;
    shape.rightMargin = 200;
    shape.indent = 100;
    LineWidth w = Layout_LineWidth(shape, 0, 0, 1999, 2000);
    EXPECT_EQ(w.width, 2000 - 400 - 200);
    EXPECT_EQ(w.textLeft, 400);
    w = Layout_LineWidth(shape, 1, 0, 1999, 2000);
    EXPECT_EQ(w.width, 2000 - 300 - 200);
    // An object on the left absorbs the indent; one on the right the
    // right indent.
    w = Layout_LineWidth(shape, 1, 250, 1899, 2000);
    EXPECT_EQ(w.width, 1899 - 250 - 50 - 100 + 1);
    EXPECT_EQ(w.textLeft, 300);
    // Narrowed below 360: 360 wide from the left limit, without indents.
    w = Layout_LineWidth(shape, 1, 1500, 1800, 2000);
    EXPECT_EQ(w.width, 360);
    EXPECT_EQ(w.textLeft, 1500);
    // A column narrower than that (a narrow picture's caption) is the
    // floor itself: the line never reaches past the column.
    w = Layout_LineWidth(shape, 1, 0, 239, 240);
    EXPECT_EQ(w.width, 240);
    EXPECT_EQ(w.textLeft, 0);
    // Margins read from a damaged file at the ends of the range give the
    // narrowest or the widest line, never an overflow.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (const std::int32_t m : {kMax, -kMax, std::numeric_limits<std::int32_t>::min()}) {
        shape.leftMargin = shape.rightMargin = shape.indent = m;
        w = Layout_LineWidth(shape, 0, 250, 1899, 2000);
        EXPECT_GE(w.width, 360) << m;
        if (m > 0) {
            EXPECT_EQ(w.width, 360) << m;
        }
    }
}

// A column of 240 (a narrow picture's caption) holds one character of 125
// a line, whatever the alignment, and centres within its own width.
TEST_F(LineBreakTest, AColumnNarrowerThanTheFloorKeepsItsLinesInside) {
    setColumnWidth(240);
    for (const std::int32_t align : {kAlignLeft, kAlignJustified, kAlignCenter}) {
        SCOPED_TRACE(align);
        Paragraph* p = bodyOf(ascii("Picture 1"));
        setAlign(p, align);
        breakAll(p);
        // "e" keeps its blank; "1" goes down.
        EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 8}));
        for (std::int32_t n = 0; n < p->lineCount; ++n) {
            const LineRec& line = *Para_GetLine(p, n);
            EXPECT_EQ(line.extraPerChar, 0) << n;
            EXPECT_EQ(line.textLeft, align == kAlignCenter ? (240 - 125) / 2 : 0) << n;
        }
    }
}

TEST_F(LineBreakTest, TabsOfEveryKindWithLeaders) {
    Paragraph* p = bodyOf(u"x");
    TabSet tabs;
    tabs.stops[0] = {kTabLeft, 0, 500};
    tabs.stops[1] = {kTabRight, 2, 1500};
    tabs.stops[2] = {kTabCenter, 1, 1000};
    tabs.stops[3] = {kTabDecimal, 3, 1200};
    const std::int32_t tabSet = Pool_Intern(tabs);
    editParaShape(p, [&](ParaShape& s) { s.tabSet = tabSet; });
    HChar tab[] = {9, 0, 0, 9, 'x'};
    // A left stop beyond the tab's start: width to the stop, leader stored.
    EXPECT_EQ(Layout_ResolveTab(p, 125, 125, 125, tab, 0, TabStops::kAll), 375);
    EXPECT_EQ(tab[1], 375);
    EXPECT_EQ(tab[2], 0);
    // From 600 the right stop at 1500 takes text ending at 1000.
    EXPECT_EQ(Layout_ResolveTab(p, 600, 1000, 600, tab, 0, TabStops::kAll), 500);
    EXPECT_EQ(tab[2], 2);
    bool deferred = false;
    EXPECT_EQ(Layout_ResolveTab(p, 600, 600, 600, tab, 0, TabStops::kLeftOnly, &deferred), 0);
    EXPECT_TRUE(deferred);
    // Positions are measured from the left limit: an indent of 400 moves
    // the tab's start past the left stop.
    EXPECT_EQ(Layout_ResolveTab(p, 125, 1000, 125, tab, 400, TabStops::kAll), 1500 - 1400);
    EXPECT_TRUE(Layout_TabStopFits(tabs.stops[2], 600, 1300, 600));   // centre 950 < 1000
    EXPECT_FALSE(Layout_TabStopFits(tabs.stops[2], 600, 1500, 600));  // centre 1050
    EXPECT_TRUE(Layout_TabStopFits(tabs.stops[3], 900, 1400, 1100));  // decimal point at 1100
    EXPECT_FALSE(Layout_TabStopFits(tabs.stops[3], 900, 1100, 1300));
    // No stop beyond the start: width 0.
    EXPECT_EQ(Layout_ResolveTab(p, 1900, 1900, 1900, tab, 0, TabStops::kAll), 0);
}

TEST_F(LineBreakTest, RightTabIsResolvedWhenTheParagraphEnds) {
    TabSet tabs;
    tabs.stops[0] = {kTabDecimal, 1, 1500};
    const std::int32_t tabSet = Pool_Intern(tabs);
    // "ab" tab "12.5": the decimal tab waits for its text; at the
    // paragraph end the period's x (250 + 250) gives width 1500 - 500.
    Paragraph* p = bodyOf(ascii("ab") + HString({9, 0, 0, 9}) + ascii("12.5"));
    editParaShape(p, [&](ParaShape& s) {
        s.tabSet = tabSet;
        s.align = kAlignLeft;
    });
    g_edit->linesChanged = 0;
    breakAll(p);
    EXPECT_EQ(static_cast<std::int16_t>(Para_Text(p)[3]), 1000);
    EXPECT_EQ(Para_Text(p)[4], 1);
    EXPECT_EQ(g_edit->linesChanged, 1);
    EXPECT_EQ(p->lineCount, 1);
}

TEST_F(LineBreakTest, DecimalTabAlignsOnTheLastPeriodOfItsText) {
    struct DecimalCase {
        const char* name;
        HString text;
        std::int32_t width;
    };
    const HString tab = {9, 0, 0, 9};
    // A decimal stop at 1000; the tab starts the line.
    const std::vector<DecimalCase> cases = {
        // The periods stand at 125 and 375: the last one meets the stop.
        {"several periods", tab + ascii("1.2.3"), 1000 - 375},
        {"one period", tab + ascii("12.5"), 1000 - 250},
        // Without a period the text's end meets the stop.
        {"no period", tab + ascii("12"), 1000 - 250},
        // A period right after the tab stands at the tab's start.
        {"leading period", tab + ascii(".5"), 1000},
    };
    TabSet tabs;
    tabs.stops[0] = {kTabDecimal, 0, 1000};
    const std::int32_t tabSet = Pool_Intern(tabs);
    for (const DecimalCase& c : cases) {
        Paragraph* p = bodyOf(c.text);
        editParaShape(p, [&](ParaShape& s) { s.tabSet = tabSet; });
        breakAll(p);
        EXPECT_EQ(static_cast<std::int16_t>(Para_Text(p)[1]), c.width) << c.name;
    }
}

TEST_F(LineBreakTest, LongRunsAndManyLinesAreBounded) {
    // 5000 Latin characters without a blank, width wrapping off: the run
    // is cut after 3968 units.
    Paragraph* p = bodyOf(repeat(u'a', 5000));
    breakAll(p, NoWrap::kYes);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 3968}));
    // A narrow column makes more than 758 lines of the same text; the
    // paragraph keeps 758.
    setColumnWidth(360);
    breakAll(p);
    EXPECT_EQ(p->lineCount, kMaxLines);
    EXPECT_EQ(Layout_LineEnd(p, kMaxLines - 1), p->length - 1);
}

TEST_F(LineBreakTest, NoWrapKeepsOneLineAndSqueezes) {
    // "aaaa aaaa aaaa aaaa aaaa": 24 units, 3000 wide in 2000. Blanks may
    // lose three quarters of 125 (93); four blanks take 372 of the 1000,
    // the remaining 628 go to the 19 gaps between characters.
    Paragraph* p = bodyOf(ascii("aaaa aaaa aaaa aaaa aaaa"));
    breakAll(p, NoWrap::kYes);
    ASSERT_EQ(p->lineCount, 1);
    const LineRec& line = *Para_GetLine(p, 0);
    EXPECT_NE(line.flags & kLineFitted, 0);
    EXPECT_EQ(line.extraPerBlank, -93);
    EXPECT_EQ(line.extraPerChar, (-1000 + 93 * 4) / 19);
}

TEST_F(LineBreakTest, BreakingAgainReportsGeometryChanges) {
    Paragraph* p = bodyOf(repeat(kHan, 10));
    EXPECT_EQ(breakAll(p), 1);  // one line became two
    EXPECT_EQ(breakAll(p), 0);  // nothing changed
    editParaShape(p, [](ParaShape& s) { s.lineSpacing = 200; });
    EXPECT_EQ(breakAll(p), 0);  // spacing moves tops, not line geometry
    setColumnWidth(1000);
    EXPECT_EQ(breakAll(p), 1);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 4, 8}));
}

TEST_F(LineBreakTest, RunningYAddsHeightAndLineGap) {
    Paragraph* p = bodyOf(repeat(kHan, 10));
    std::int32_t y = 100;
    Layout_BreakLines(p, 0, 0, 0, &y, NoWrap::kNo);
    // Two lines of 250 with 160 % spacing: each adds 250 + 150.
    EXPECT_EQ(y, 100 + 2 * 400);
    EXPECT_EQ(Para_GetLine(p, 0)->height, 250);
    EXPECT_EQ(Para_GetLine(p, 0)->gapHeight, 250);
}

TEST_F(LineBreakTest, ReflowAfterTypingBreaksFromTheLineBefore) {
    Paragraph* p = bodyOf(repeat(kHan, 20));
    LayoutText_ReflowPara(p, 0);
    ASSERT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 8, 16}));
    const HChar more[] = {kHan, kHan, kHan, kHan};
    ASSERT_EQ(Para_InsertUnits(p, 0, more, 4), 1);
    LayoutText_ReflowPara(p, 1);
    EXPECT_EQ(lineStarts(p), (std::vector<std::int32_t>{0, 8, 16}));
    EXPECT_EQ(p->lineCount, 3);
    EXPECT_EQ(g_pageState->repaginate, 1);
}

}  // namespace
}  // namespace test
