// Line drawing: the join rules of the pieces and the style merges, the join
// table checked against the characters' own shapes, and boxes drawn with the
// arrow-key actions on a laid-out document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/tests/editing_fixture.h"
#include "dialogs/conversion_dialogs.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "model/objects/float_obj.h"
#include "model/page_geometry.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/fonts/font_groups.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "tools/line_drawing.h"

namespace {

// Style 0's pieces by glyph.
constexpr HChar kRightDown = 0x3013, kLeftRightDown = 0x3014, kLeftDown = 0x3015, kLeftUpDown = 0x3018;
constexpr HChar kAll = 0x3017, kRightUp = 0x3019, kLeftUp = 0x301B;
constexpr HChar kAcross = 0x301C, kUpDown = 0x301D;
constexpr HChar kStyle6UpDown = 0x3013 + 66 + 10;

LineDrawState pen(std::int32_t style, std::int32_t mode = kPenDraw, HChar own = u'*') {
    LineDrawState s;
    s.style = style;
    s.penMode = mode;
    s.userChar = own;
    return s;
}

TEST(LineDrawJoins, AStrokeWritesThePieceOfTheJoinedDirections) {
    const struct {
        const char* what;
        HChar existing;
        int mask;
        int dir;
        LineDrawState state;
        HChar expected;
    } cases[] = {
        {"right from an empty cell", 0, 0, kStrokeRight, pen(0), kAcross},
        {"down from an empty cell", u' ', 0, kStrokeDown, pen(0), kUpDown},
        {"a line end turning down", kAcross, kStrokeLeft, kStrokeDown, pen(0), kLeftDown},
        {"entering a vertical line", kUpDown, kStrokeUp | kStrokeDown, kStrokeLeft, pen(0),
         kLeftUpDown},
        {"going on across it", kLeftUpDown, 13, kStrokeRight, pen(0), kAll},
        {"weight 1 across weight 1 combines", kStyle6UpDown, 12, kStrokeLeft, pen(5),
         0x3013 + 33 + 5},
        {"weight 2 of the first family does not", kStyle6UpDown, 12, kStrokeLeft, pen(2),
         0x3013 + 22 + 5},
        {"a second-family pen", 0, 0, kStrokeRight, pen(8), 0x35E1},
        {"going back along a line's end keeps it", kAcross, kStrokeLeft, kStrokeLeft, pen(0),
         kAcross},
        {"and up along a vertical one", kUpDown, kStrokeUp, kStrokeUp, pen(0), kUpDown},
        {"erasing the only stroke", kAcross, kStrokeLeft, kStrokeLeft, pen(0, 0), u' '},
        {"erasing one of two leaves a blank", kAcross, 3, kStrokeRight, pen(0, 1), u' '},
        {"erasing one arm of a cross keeps its style", 0x3013 + 11 + 4, 15, kStrokeRight,
         pen(0, 0), 0x3013 + 11 + 5},
        {"the user's character", kAcross, 3, kStrokeRight, pen(kStyleOwnChar), u'*'},
        {"the user's character erased", u'*', 0, kStrokeRight, pen(kStyleOwnChar, 0), u' '},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineDraw_StrokeChar(c.existing, c.mask, c.dir, c.state), c.expected) << c.what;
}

// The join table and the characters' own shapes agree: each style's piece
// of a glyph connects exactly the glyph's directions, and is known to be of
// that style where only one style uses it.
TEST(LineDrawJoins, TheGlyphTableMatchesTheCharactersShapes) {
    const int glyphMask[11] = {10, 11, 9, 14, 15, 13, 6, 7, 5, 3, 12};
    for (int mask = 0; mask < 16; ++mask) {
        const int glyph = LineDraw_GlyphOfMask(mask);
        if (glyph < 0)
            EXPECT_TRUE(mask == 0 || mask == 1 || mask == 2 || mask == 4 || mask == 8) << mask;
        else
            EXPECT_EQ(glyphMask[glyph], mask);
    }
    for (std::int32_t style = 0; style < kLineStyles; ++style) {
        if (style == kStyleOwnChar) continue;
        for (int glyph = 0; glyph < 11; ++glyph) {
            const HChar c = LineDraw_CharOf(style, glyph, 0);
            EXPECT_EQ(LineDraw_Mask(c), glyphMask[glyph]) << "style " << style << " glyph " << glyph;
            int users = 0;
            for (std::int32_t other = 8; other < kLineStyles; ++other)
                for (int g = 0; g < 11; ++g) users += LineDraw_CharOf(other, g, 0) == c ? 1 : 0;
            if (users <= 1) {
                EXPECT_EQ(LineDraw_StyleOf(c), style) << "style " << style << " glyph " << glyph;
            }
        }
    }
    EXPECT_EQ(LineDraw_StyleOf(u'A'), -1);
    EXPECT_EQ(LineDraw_StyleOf(u' '), -1);
}

TEST(LineDrawJoins, StylesMergeByTheirStrokeWeights) {
    // Heavy (second family) weights combine into the second family.
    const HChar heavyUpDown = LineDraw_CharOf(9, 10, 0);
    EXPECT_EQ(LineDraw_MergeStyles(heavyUpDown, 12, kStrokeLeft, 8), 8);
    const HChar lightUpDown = LineDraw_CharOf(8, 10, 0);
    EXPECT_EQ(LineDraw_MergeStyles(lightUpDown, 12, kStrokeLeft, 10), 10);
    // No connection: the pen's style.
    EXPECT_EQ(LineDraw_MergeStyles(u'x', 0, kStrokeRight, 4), 4);
    // A double vertical (style 4, weight 2) entered by a single horizontal
    // pen: a weight of 2 in the first family does not combine.
    EXPECT_EQ(LineDraw_MergeStyles(0x3013 + 44 + 10, 12, kStrokeRight, 0), 0);
    // Single vertical (style 0) entered by a double horizontal pen (1, weights 2/2).
    EXPECT_EQ(LineDraw_MergeStyles(kUpDown, 12, kStrokeRight, 1), 1);
}

class LineDrawTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        cmdtest::EditingTest::SetUp();
        Tools_InstallLineDrawActions();
        g_edit->lineDraw = LineDrawState{};
        setBody({""});
        Caret_DoSetPos(g_docInfo->body, 0);
        ASSERT_EQ(run(113), 1);
        ASSERT_EQ(g_edit->mode, 1);
    }
    void TearDown() override {
        run(326);
        cmdtest::EditingTest::TearDown();
    }
    static int run(int action, int times = 1) {
        int result = 1;
        for (int i = 0; i < times; ++i)
            if (!Cmd_Execute(action, kRunWithoutDialog, nullptr, 0) || Cmd_GetLastResult() != 1)
                result = 0;
        return result;
    }
    // The body's lines, trailing blanks dropped.
    static std::vector<HString> lines() {
        std::vector<HString> out;
        const Paragraph* head = g_docInfo->body;
        for (const Paragraph* p = head;; p = p->next) {
            HString s(Para_Text(p), static_cast<std::size_t>(p->length - 1));
            while (!s.empty() && (s.back() == u' ' || s.back() == kWideBlank)) s.pop_back();
            out.push_back(s);
            if (p->next == head) break;
        }
        return out;
    }
};

constexpr int kLeft = 336, kRight = 337, kUp = 342, kDown = 343, kPutMark = 332;

TEST_F(LineDrawTest, ABoxDrawnWithTheArrowsJoinsAtItsCorners) {
    ASSERT_EQ(run(kRight, 3), 1);
    ASSERT_EQ(run(kDown, 2), 1);
    ASSERT_EQ(run(kLeft, 3), 1);
    ASSERT_EQ(run(kUp, 2), 1);
    const std::vector<HString> expected = {
        {kRightDown, kAcross, kAcross, kLeftDown},
        // Padded with wide blanks, as wide as the pieces.
        {kUpDown, kWideBlank, kWideBlank, kUpDown},
        {kRightUp, kAcross, kAcross, kLeftUp},
    };
    EXPECT_EQ(lines(), expected);
    // The caret ends on the first corner.
    EXPECT_EQ(g_caret->para, g_docInfo->body);
    EXPECT_EQ(g_caret->index, 0);
    // Entering the mode gave the paragraph the drawing style.
    const StyleEntry* style = Style_Get(g_docInfo->body->style);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->name, Model_Text(RES_TEXT(5838), "Line art"));
}

// While line drawing is on, the status line names it by its drawing style
// and says what the pen does, in either language; every pen change marks
// it for the refresh. Leaving the mode names the body again.
TEST_F(LineDrawTest, TheStatusLineNamesTheModeAndWhatThePenDoes) {
    const bool loaded = L20_CurrentResModule() != nullptr;
    ASSERT_NE(L20_LoadResModule(), nullptr);
    const ResLanguage before = Res_GetLanguage();
    const struct {
        ResLanguage language;
        const char* area;
        const char* pen[3];  // lifted, erasing, drawing
        const char* body;
    } languages[] = {
        {ResLanguage::Korean, "선 그리기", {"이동", "지우기", "그리기"}, "본문"},
        {ResLanguage::English, "Line art", {"Move", "Erase", "Draw"}, "Body"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.area);
        Res_SetLanguage(l.language);
        StatusInfo status;
        View_BuildStatus(&status);
        EXPECT_STREQ(status.area, l.area);
        EXPECT_STREQ(status.character, l.pen[2]);  // entering the mode draws
        // Actions 329-331 set the pen; 328 cycles it on from drawing.
        const struct {
            int action;
            int pen;
        } steps[] = {{329, 0}, {330, 1}, {331, 2}, {328, 0}, {328, 1}};
        for (const auto& step : steps) {
            g_screen->statusDirty = false;
            ASSERT_EQ(run(step.action), 1);
            EXPECT_TRUE(g_screen->statusDirty) << step.action;
            View_BuildStatus(&status);
            EXPECT_STREQ(status.character, l.pen[step.pen]) << step.action;
            EXPECT_STREQ(status.area, l.area) << step.action;
        }
        ASSERT_EQ(run(326), 1);
        View_BuildStatus(&status);
        EXPECT_STREQ(status.area, l.body);
        EXPECT_STREQ(status.character, " ");
        ASSERT_EQ(run(113), 1);
    }
    Res_SetLanguage(before);
    if (!loaded) L20_FreeResModule();
}

// Each document keeps its own pen, style, own character and skip flag:
// entering the mode, setting the style or the pen in one leaves the other's
// as they were, and the status line and the pieces drawn follow the
// document that is current.
TEST_F(LineDrawTest, EachDocumentKeepsItsOwnPenAndStyle) {
    Document* first = g_curDoc;
    // The first document: style 8 (the second family's light line), an
    // own character, erasing, and a mark put so that its next move skips.
    LineDrawStyleRecord heavy{8, u'#'};
    ASSERT_EQ(Cmd_Execute(327, kPhasePerform, &heavy, 0), 1);
    ASSERT_EQ(run(kPutMark), 1);
    ASSERT_EQ(run(330), 1);
    const LineDrawState firstPen = g_edit->lineDraw;
    ASSERT_EQ(firstPen.style, 8);
    ASSERT_EQ(firstPen.userChar, u'#');
    ASSERT_EQ(firstPen.penMode, 1);
    ASSERT_TRUE(firstPen.skip);

    Document* second = extraDoc();
    ASSERT_NE(second, nullptr);
    Doc_SetCurrent(second);
    // A new document starts with the pen's defaults, not the first's.
    EXPECT_EQ(g_edit->mode, 0);
    EXPECT_EQ(g_edit->lineDraw.style, 0);
    EXPECT_EQ(g_edit->lineDraw.penMode, 0);
    EXPECT_FALSE(g_edit->lineDraw.skip);
    Caret_DoSetPos(g_docInfo->body, 0);
    ASSERT_EQ(run(113), 1);
    EXPECT_EQ(g_edit->lineDraw.penMode, kPenDraw);
    LineDrawStyleRecord doubled{1, 0};
    ASSERT_EQ(Cmd_Execute(327, kPhasePerform, &doubled, 0), 1);
    ASSERT_EQ(run(328), 1);  // draw -> lift
    ASSERT_EQ(run(331), 1);  // and draw again
    ASSERT_EQ(run(kRight), 1);
    // Drawn in the second document's own style, with no move skipped.
    EXPECT_EQ(lines()[0], (HString{LineDraw_CharOf(1, 9, 0), LineDraw_CharOf(1, 9, 0)}));
    ASSERT_EQ(run(329), 1);  // lifted
    StatusInfo status;
    View_BuildStatus(&status);
    EXPECT_STREQ(status.character, Model_Text(RES_TEXT(5851), "Move").c_str());

    Doc_SetCurrent(first);
    EXPECT_EQ(g_edit->mode, 1);
    EXPECT_EQ(g_edit->lineDraw.style, firstPen.style);
    EXPECT_EQ(g_edit->lineDraw.userChar, firstPen.userChar);
    EXPECT_EQ(g_edit->lineDraw.penMode, firstPen.penMode);
    EXPECT_TRUE(g_edit->lineDraw.skip);
    View_BuildStatus(&status);
    EXPECT_STREQ(status.character, Model_Text(RES_TEXT(5852), "Erase").c_str());
    // The first document's skip flag holds: its next move writes nothing.
    const std::vector<HString> before = lines();
    ASSERT_EQ(run(kRight), 1);
    EXPECT_EQ(lines(), before);
    EXPECT_FALSE(g_edit->lineDraw.skip);

    // Leaving the mode in the second document leaves the first in it.
    Doc_SetCurrent(second);
    ASSERT_EQ(run(326), 1);
    EXPECT_EQ(g_edit->mode, 0);
    Doc_SetCurrent(first);
    EXPECT_EQ(g_edit->mode, 1);
}

TEST_F(LineDrawTest, ErasingTakesTheStrokesBack) {
    ASSERT_EQ(run(kRight, 2), 1);
    ASSERT_EQ(run(kDown, 1), 1);
    ASSERT_EQ(lines()[0], (HString{kAcross, kAcross, kLeftDown}));
    ASSERT_EQ(run(330), 1);  // pen mode 1: erase
    ASSERT_EQ(run(kUp, 1), 1);
    // The line below lost its only stroke, and the corner, left with a
    // single stroke, became a (wide) blank.
    const std::vector<HString> expected = {{kAcross, kAcross}, {}};
    EXPECT_EQ(lines(), expected);
}

TEST_F(LineDrawTest, AfterAMarkTheNextArrowOnlyMovesAndTheRightEdgeStops) {
    ASSERT_EQ(run(kPutMark), 1);
    const HString marked = lines()[0];
    ASSERT_EQ(marked, HString(1, HChar{0x3002}));
    ASSERT_EQ(run(kRight), 1);
    EXPECT_EQ(lines()[0], marked);  // moved without drawing
    EXPECT_EQ(g_caret->index, 1);
    // A narrow column: drawing right stops at its edge and then does nothing.
    g_pageGeom->columnWidth = g_pageGeom->columnPitch = 1000;
    LayoutText_ReflowPara(g_docInfo->body, 0);
    ASSERT_EQ(run(kRight, 40), 1);
    const HString full = lines()[0];
    const std::int32_t index = g_caret->index;
    EXPECT_LT(full.size(), 20u);
    ASSERT_EQ(run(kRight), 1);
    EXPECT_EQ(lines()[0], full);
    EXPECT_EQ(g_caret->index, index);
}

TEST_F(LineDrawTest, GoingBackAlongALineKeepsIt) {
    ASSERT_EQ(run(kRight, 3), 1);
    ASSERT_EQ(run(kLeft, 2), 1);
    ASSERT_EQ(run(kDown), 1);
    const std::vector<HString> expected = {{kAcross, kLeftRightDown, kAcross, kAcross},
                                           {kWideBlank, kUpDown}};
    EXPECT_EQ(lines(), expected);
}

// One step left onto cells narrower or wider than the pen's pieces: the
// piece takes the cells it needs from its neighbour in the line, so the
// columns right of it stay where they were.
TEST_F(LineDrawTest, AStepLeftKeepsTheColumnsOfTheLine) {
    const HChar syllable = Code_FromUnicode(U'\uAC00');
    ASSERT_TRUE(Font_IsFullWidth(syllable));
    const struct {
        const char* what;
        HString line;
        std::int32_t caret;
        LineDrawState state;
        HString expected;
        std::int32_t caretAfter;
        int cellsGrown;
    } cases[] = {
        {"two narrow cells become one piece", {u'a', u'b', kAcross}, 2, pen(0),
         {kAcross, kAcross}, 0, 0},
        {"a syllable left of the narrow cell keeps its left half as a blank",
         {u'x', syllable, u'b', kAcross}, 3, pen(0), {u'x', u' ', kAcross, kAcross}, 2, 0},
        {"so does the wide blank of a padded line", {kWideBlank, u'b', kAcross}, 2, pen(0),
         {u' ', kAcross, kAcross}, 1, 0},
        {"leaving a narrow cell next to a syllable", {u'x', syllable, u'b'}, 2, pen(0),
         {kAcross, kAcross}, 0, 0},
        {"at the line start nothing is taken in", {u'b', kAcross}, 1, pen(0), {kAcross, kAcross},
         0, 1},
        {"a narrow own character copied over wide cells", {kAcross, kAcross}, 1,
         pen(kStyleOwnChar), {u'*', u'*', u'*', u'*'}, 0, 0},
        {"a wide own character over a syllable and a narrow cell",
         {u'x', syllable, u'b', u'c'}, 3, pen(kStyleOwnChar, kPenDraw, syllable),
         {u'x', syllable, syllable}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Paragraph* para = g_docInfo->body;
        ASSERT_EQ(Text_ReplaceRange(para, 0, para->length - 1, c.line.data(),
                                    static_cast<std::int32_t>(c.line.size())),
                  1);
        LayoutText_ReflowPara(para, 0);
        Caret_DoSetPos(para, c.caret);
        const std::int32_t width = Layout_LineXOfIndex(para, 0, para->length - 1);
        const HChar blank = u' ';
        const std::int32_t cell = Layout_CharAdvance(&blank, *Para_GetCharShape(para, 0));
        g_edit->lineDraw = c.state;
        ASSERT_EQ(run(kLeft), 1);
        EXPECT_EQ(HString(Para_Text(para), static_cast<std::size_t>(para->length - 1)), c.expected);
        EXPECT_EQ(g_caret->index, c.caretAfter);
        EXPECT_EQ(Layout_LineXOfIndex(para, 0, para->length - 1), width + c.cellsGrown * cell);
    }
}

// In a paragraph broken into lines a step left stops at its line's start,
// and takes in no character of the line above.
TEST_F(LineDrawTest, AStepLeftStaysInItsLine) {
    Paragraph* para = g_docInfo->body;
    // A full first line: the second starts at 7 whatever comes after it.
    const HString first = u"aaaaaa ";
    const HString text = first + u"bbbb";
    ASSERT_EQ(Text_ReplaceRange(para, 0, para->length - 1, text.data(),
                                static_cast<std::int32_t>(text.size())),
              1);
    const std::int32_t narrow = Layout_CharAdvance(&text[0], *Para_GetCharShape(para, 0));
    g_pageGeom->columnWidth = g_pageGeom->columnPitch = 7 * narrow;
    LayoutText_ReflowPara(para, 0);
    ASSERT_EQ(para->lineCount, 2);
    ASSERT_EQ(Para_GetLine(para, 1)->start, 7);
    // The second line, and the caret in it: the cell left is a piece, or
    // a narrow cell that takes in the first one of the line.
    const struct {
        HString secondLine;
        std::int32_t caret;
    } cases[] = {{{u'b', kAcross}, 8}, {{u'b', u'b'}, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Code_HStrToUtf8(c.secondLine));
        const HString units = first + c.secondLine;
        ASSERT_EQ(Text_ReplaceRange(para, 0, para->length - 1, units.data(),
                                    static_cast<std::int32_t>(units.size())),
                  1);
        LayoutText_ReflowPara(para, 0);
        ASSERT_EQ(Para_GetLine(para, 1)->start, 7);
        Caret_DoSetPos(para, c.caret);
        ASSERT_EQ(run(kLeft), 1);
        EXPECT_EQ(HString(Para_Text(para), first.size()), first);
        EXPECT_EQ(g_caret->index, 7);
        EXPECT_EQ(Para_Text(para)[7], kAcross);
    }
}

TEST_F(LineDrawTest, MovingDownFromTheLastParagraphAddsOne) {
    ASSERT_EQ(run(kDown), 1);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1], HString(1, kUpDown));
    EXPECT_EQ(g_caret->para, g_docInfo->body->next);
}

// The paragraphs added below the text are laid out on the page with it,
// and the drawing of the page, which walks the text line by line, reaches
// them: an added paragraph the ring did not count was taken for the end
// of the text, and the box below the first line was never drawn again.
TEST_F(LineDrawTest, LinesAddedBelowTheTextAreLaidOutAndDrawn) {
    ASSERT_EQ(run(kRight, 2), 1);
    ASSERT_EQ(run(kDown, 2), 1);
    ASSERT_EQ(run(kLeft, 2), 1);
    ASSERT_EQ(lines().size(), 3u);
    Paragraph* body = g_docInfo->body;
    Layout_Paginate(-1, Interruptible::kNo);
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    ASSERT_EQ(LayoutText_PageColumn(0, 0, &first, &last), 1);
    EXPECT_EQ(first, body);
    EXPECT_EQ(last, body->prev);
    std::vector<Paragraph*> walked = {body};
    Paragraph* para = body;
    std::int32_t line = 0;
    while (walked.size() < 10 && Paint_NextColumnLine(&para, &line) && para != body)
        if (line == 0) walked.push_back(para);
    EXPECT_EQ(walked, (std::vector<Paragraph*>{body, body->next, body->prev}));
}

}  // namespace

// A picture anchored as a character put at the end of a box's top line
// leaves the pieces of that line where they were, whether it fits in the
// line or goes on to a line of its own.
TEST_F(LineDrawTest, APictureAfterABoxLineLeavesItsPiecesInPlace) {
    ASSERT_EQ(run(kRight, 3), 1);
    ASSERT_EQ(run(kDown, 2), 1);
    ASSERT_EQ(run(kLeft, 3), 1);
    ASSERT_EQ(run(kUp, 2), 1);
    ASSERT_EQ(run(326), 1);
    Paragraph* top = g_docInfo->body;
    const std::int32_t pieces = top->length - 1;
    std::vector<std::int32_t> before;
    for (std::int32_t i = 0; i <= pieces; ++i) before.push_back(Layout_LineXOfIndex(top, 0, i));
    const std::int32_t room = g_pageGeom->columnWidth - before.back();
    const struct {
        const char* what;
        std::int32_t width;
        std::int32_t lines;
    } cases[] = {
        {"a picture that fits", room / 2, 1},
        {"a picture wider than the room left", room + 500, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FloatObj* pic = Ctrl_Obj(insertControl(top, pieces, kCtrlImage));
        ASSERT_NE(pic, nullptr);
        pic->anchor = kAnchorChar;
        pic->geom.innerWidth = pic->geom.outerWidth = c.width;
        pic->geom.innerHeight = pic->geom.outerHeight = 400;
        LayoutText_ReflowPara(top, 0);
        EXPECT_EQ(top->lineCount, c.lines);
        for (std::int32_t i = 0; i < pieces; ++i)
            EXPECT_EQ(Layout_LineXOfIndex(top, 0, i), before[static_cast<std::size_t>(i)]) << i;
        ASSERT_EQ(Para_Text(top)[pieces], kCtrlImage);
        ASSERT_TRUE(Para_FreeAndRemove(top, pieces, pieces + Ctrl_UnitLength(kCtrlImage), 0));
        LayoutText_ReflowPara(top, 0);
    }
}
