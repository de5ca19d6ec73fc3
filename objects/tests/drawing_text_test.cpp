// Shapes fitted to the boxes of RTF shape groups, text boxes growing to
// their text while it is edited, and the edited text area drawn alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/object_selection.h"
#include "model/shape_format.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/shape_internal.h"
#include "objects/tests/drawing_fixture.h"

namespace test {
namespace {

// The RTF reader's rounding: up to the next unit.
std::int32_t twipsToUnits(std::int64_t twips) {
    return static_cast<std::int32_t>((twips * 1800 + 1439) / 1440);
}

class DrawingTextTest : public DrawingTest {
  protected:
    // A drawing control of the document holding one top-level shape.
    FloatObj* drawingOf(DrawShape* top) {
        FloatObj* obj = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
        EXPECT_NE(obj, nullptr);
        DrawTree* t = DrawObj_NewTree();
        t->root = top;
        DrawObj_ComputeTreeBounds(t);
        MakeDrawingControl(obj, t);
        return obj;
    }
    static void setText(Paragraph* list, const std::string& ascii, DrawShape* s) {
        putText(list, ascii.c_str());
        Shape_Send(s, ShapeMsg_TextChanged);
    }
    // The y of every line of text drawn, in drawing order.
    std::vector<int> textRows() const {
        std::vector<int> rows;
        for (const std::string& line : logOf({"TextOut "}))
            rows.push_back(std::stoi(line.substr(8)));
        return rows;
    }
};

// Every shape that holds a text list gives it with the same answer,
// whichever field holds the list; a shape without text gives none.
TEST_F(DrawingTextTest, ShapesWithTextGiveTheirListAlike) {
    DrawAttrs withText = g_drawDefaults;
    withText.etc |= kEtcHasText;
    DrawAttrs withoutText = g_drawDefaults;
    withoutText.etc &= ~static_cast<std::uint32_t>(kEtcHasText);
    struct Row {
        const char* name;
        int type;
        DrawAttrs attrs;
        int answer;
        bool givesList;
    };
    const Row rows[] = {
        {"text box", kShapeTextBox, withoutText, 1, true},
        {"rectangle with text", kShapeRect, withText, 1, true},
        {"ellipse with text", kShapeEllipse, withText, 1, true},
        {"rectangle without text", kShapeRect, withoutText, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawShape* s = make(row.type, {0, 0}, {1800, 900}, row.attrs);
        Paragraph* given = nullptr;
        EXPECT_EQ(Shape_Send(s, ShapeMsg_GetText, &given), row.answer);
        EXPECT_EQ(given != nullptr, row.givesList);
        DrawObj_FreeShapes(s, 0);
    }
}

TEST_F(DrawingTextTest, AnRtfBoxBecomesTheShapesFrame) {
    DrawShape* s = makeBox(kShapeRect, 500, 500);
    // 1 inch by half an inch, 2 inches right and down of the reference.
    const DrawRect box =
        DrawObj_FitToRect(s, 1440, 1440, 4320, 4320, 5759, 5039, {}, &twipsToUnits);
    EXPECT_EQ(box, (DrawRect{4320, 4320, 1440, 720}));
    EXPECT_EQ(s->posX, 3600);
    EXPECT_EQ(s->posY, 3600);
    EXPECT_EQ(s->width, 1800);
    EXPECT_EQ(s->height, 900);
    EXPECT_EQ(s->attrs.centre, (DrawPoint{900, 450}));
    EXPECT_EQ(s->attrs.par[0], (DrawPoint{0, 0}));
    EXPECT_EQ(s->attrs.par[1], (DrawPoint{1799, 0}));
    EXPECT_EQ(s->attrs.par[2], (DrawPoint{1799, 899}));
    DrawObj_FreeShapes(s, 0);
}

TEST_F(DrawingTextTest, AnArcTakesTheQuarterOfItsDirection) {
    for (const std::uint32_t bits : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(bits);
        DrawShape* s = make(kShapeArc, {0, 0}, {100, 100});
        s->data.dirBits = bits;
        DrawObj_FitToRect(s, 0, 0, 0, 0, 1440, 720, {}, &twipsToUnits);
        const auto expected = Shape_ArcFrame(bits, 1800, 900);
        EXPECT_EQ(s->attrs.par, expected);
        DrawObj_FreeShapes(s, 0);
    }
}

TEST_F(DrawingTextTest, PointsFollowTheFrameThroughATurn) {
    DrawShape* s = makePoly(kShapePoly, {{0, 0}, {1800, 0}, {1800, 900}}, {0, 0, 0}, false);
    // Turned back by 30 degrees about the box's middle: the frame leans
    // and its box grows; the points stay on the frame's corners.
    const DrawRtfTurn turn{30, 720, 360};
    const DrawRect box = DrawObj_FitToRect(s, 0, 0, 0, 0, 1440, 720, {&turn, 1}, &twipsToUnits);
    EXPECT_GT(box.w, 1440);
    EXPECT_GT(box.h, 720);
    EXPECT_NEAR(DrawObj_ShapeAngle(s, 1000), 330, 1);
    ASSERT_EQ(s->data.vertices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(s->data.vertices[i].x, s->attrs.par[i].x, 3) << i;
        EXPECT_NEAR(s->data.vertices[i].y, s->attrs.par[i].y, 3) << i;
    }
    DrawObj_FreeShapes(s, 0);
}

TEST_F(DrawingTextTest, ATextBoxGrowsToItsTextAndShrinksToItsLeastHeight) {
    DrawShape* box = makeBox(kShapeTextBox, 1600, 400);
    FloatObj* obj = drawingOf(box);
    setText(box->data.boxText, std::string(120, 'w'), box);
    const std::int32_t needed = Shape_ListHeight(box->data.boxText) + 2 * box->attrs.vMargin;
    ASSERT_GT(needed, 400);
    DrawTextEdit edit{obj, box, obj->geom.innerHeight, 300};
    EXPECT_EQ(DrawObj_AutoGrowTextBox(&edit), 1);
    EXPECT_EQ(obj->geom.innerHeight, needed);
    EXPECT_EQ(edit.height, needed);
    EXPECT_NEAR(box->height, needed, 1);
    // The corners scale with the height: the last row of the old frame
    // lands within one ratio of the new one's.
    EXPECT_NEAR(box->attrs.par[2].y, needed - 1, needed / 400 + 1);
    // Fitted: nothing more to do.
    EXPECT_EQ(DrawObj_AutoGrowTextBox(&edit), 0);

    // Text taken away: no lower than the area's least height.
    Para_RemoveUnits(box->data.boxText, 0, 120, AnchorMode::kOff);
    Shape_Send(box, ShapeMsg_TextChanged);
    edit.minHeight = 700;
    EXPECT_EQ(DrawObj_AutoGrowTextBox(&edit), 1);
    EXPECT_EQ(obj->geom.innerHeight, 700);
}

// With a single drawing selected, a character or paragraph change goes to
// every text of the drawing, which is laid out again in its own width.
TEST_F(DrawingTextTest, FormattingASelectedDrawingChangesItsText) {
    Layout_InstallModelHooks();  // the texts are laid out as in the program
    DrawShape* box = makeBox(kShapeTextBox, 1600, 400);
    FloatObj* obj = drawingOf(box);
    setText(box->data.boxText, "Text", box);
    Block_ObjSelect(obj);
    CharShapeDlgData bold;
    bold.attrValue[1] = 1;
    bold.given[kCdFields + 1] = 1;
    ASSERT_EQ(CharShape_ApplyToBlock(nullptr, bold), 1);
    ParaShapeDlgData right;
    right.values[7] = kAlignRight;
    right.given[kPgValue + 7] = 1;
    ASSERT_EQ(ParaShape_ApplyChange(nullptr, right), 1);
    Paragraph* text = box->data.boxText;
    EXPECT_NE(Para_GetCharShape(text, 0)->attrs & kAttrBold, 0);
    EXPECT_EQ(Para_GetParaShape(text)->align, kAlignRight);
    EXPECT_GT(Para_GetLine(text, 0)->textLeft, 0);
    // The body's text is no part of it.
    EXPECT_EQ(Para_GetParaShape(body())->align, kAlignJustified);
    EXPECT_EQ(g_caret->charShape >= 0 ? CharShape_Get(g_caret->charShape)->attrs & kAttrBold : 0,
              0);
}

TEST_F(DrawingTextTest, ADrawingOfFixedSizeDoesNotGrow) {
    DrawShape* box = makeBox(kShapeTextBox, 1600, 400);
    FloatObj* obj = drawingOf(box);
    setText(box->data.boxText, std::string(120, 'w'), box);
    Pic_Head(obj)[342] = 1;
    ASSERT_EQ(Pic_FixedSize(obj), 1);
    DrawTextEdit edit{obj, box, 400, 300};
    EXPECT_EQ(DrawObj_AutoGrowTextBox(&edit), 0);
    EXPECT_EQ(obj->geom.innerHeight, 400);
}

TEST_F(DrawingTextTest, TheEditedTextAreaIsDrawnInItsShape) {
    DrawShape* box = makeBox(kShapeTextBox, 1600, 1200);
    FloatObj* obj = drawingOf(box);
    setText(box->data.boxText, "Text", box);
    DrawTextEdit edit{obj, box, 1200, 0};
    g_view->redraw = kRedrawFull;

    clearLog();
    EXPECT_EQ(DrawObj_DrawTextArea(edit, 0, 1000, 1000, 0, 0), 0);
    const std::vector<int> top = textRows();
    ASSERT_EQ(top.size(), 1u);
    // The shape is drawn under its text.
    EXPECT_FALSE(logOf({"Polygon", "Rectangle"}).empty());

    // Centred vertically: lower by half the free height.
    box->attrs.etc |= kEtcVertAlign;
    clearLog();
    DrawObj_DrawTextArea(edit, 0, 1000, 1000, 0, 0);
    const std::vector<int> centred = textRows();
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_GT(centred[0], top[0]);

    // Text only: a repaint that asks for less than the whole object leaves
    // the shape alone.
    g_view->redraw = kRedrawRange;
    box->attrs.etc &= ~static_cast<std::uint32_t>(kEtcVertAlign);
    clearLog();
    DrawObj_DrawTextArea(edit, 0, 1000, 1000, 0, 3);
    EXPECT_TRUE(logOf({"Polygon", "Rectangle"}).empty());
}

}  // namespace
}  // namespace test
