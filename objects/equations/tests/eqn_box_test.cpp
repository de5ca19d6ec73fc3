// Equations in boxes: inserted at the caret with their script entered,
// typeset when the script is left, standing on the text baseline, and a
// bad script leaving the box as it was.
#include <gtest/gtest.h>

#include "layout/edit/caret.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/line_rec.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "model/tests/model_fixture.h"
#include "model/text_edit.h"
#include "objects/equations/eqn_box.h"
#include "objects/equations/eqn_format.h"
#include "objects/equations/equations.h"
#include "objects/model_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"

namespace {

class EquationBoxTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        Layout_InstallModelHooks();
        Obj_InstallModelLink();
        setBody({"ab"});
    }
    void TearDown() override {
        Doc_EnsureBodyText();
        ModelTest::TearDown();
    }

    // The fixture's fill reads braces as control codes: a script is typed
    // as it stands.
    static void typeScript(Paragraph* p, const std::string& script) {
        const HString u = Code_Utf8ToHStr(script);
        ASSERT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
    }

    // Inserts an equation between a and b, types the script into it and
    // leaves it.
    FloatObj* equation(const std::string& script) {
        Caret_DoSetPos(body(), 1);
        EXPECT_EQ(Eqn_InsertAtCaret(), 1);
        EXPECT_EQ(g_edit->subEditType, kSubEquation);
        FloatObj* box = CtrlData_Obj(g_edit->editCtrl);
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        typeScript(box->box.cells[0].text, script);
        Doc_SubEditLeave(0);
        EXPECT_TRUE(Doc_InBodyText());
        return box;
    }
};

TEST_F(EquationBoxTest, AnInsertedEquationIsTypesetFromItsScriptWhenLeft) {
    FloatObj* small = equation("x");
    ASSERT_NE(small, nullptr);
    FloatObj* tall = equation("{a+b} over {c+d}");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(bodyTexts().size(), 1u);
    EXPECT_EQ(small->box.kind, kBoxEquation);
    EXPECT_EQ(small->anchor, kAnchorChar);
    // A fraction is wider and taller than one letter, and both boxes hold
    // their typeset size.
    EXPECT_GT(tall->geom.innerWidth, small->geom.innerWidth);
    EXPECT_GT(tall->geom.innerHeight, small->geom.innerHeight);
    EXPECT_EQ(tall->geom.outerHeight, tall->geom.innerHeight + tall->geom.outerTop +
                                          tall->geom.outerBottom + tall->geom.innerTop +
                                          tall->geom.innerBottom);
}

TEST_F(EquationBoxTest, AnEquationStandsOnTheTextBaseline) {
    FloatObj* box = equation("{a+b} over {c+d}");
    ASSERT_NE(box, nullptr);
    std::int32_t ascent = 0, descent = 0;
    ASSERT_EQ(Eqn_GetInlineMetrics(*box, &ascent, &descent), 1);
    // The fraction bar sits about half way: both parts are real.
    EXPECT_GT(ascent, box->geom.outerTop);
    EXPECT_GT(descent, box->geom.outerBottom);
    EXPECT_EQ(ascent + descent, box->geom.outerHeight);
    // A box read from a file has no baseline yet: it is typeset on demand.
    box->geom.kindValue1 = 0;
    std::int32_t again = 0, below = 0;
    ASSERT_EQ(Eqn_GetInlineMetrics(*box, &again, &below), 1);
    EXPECT_EQ(again, ascent);
    // Only boxes standing as characters sit on the baseline.
    box->anchor = kAnchorPara;
    EXPECT_EQ(Eqn_GetInlineMetrics(*box, &again, &below), 0);
}

TEST_F(EquationBoxTest, ABadScriptLeavesTheBoxAsItWasAndSaysWhy) {
    FloatObj* box = equation("x^2");
    ASSERT_NE(box, nullptr);
    const ObjGeom before = box->geom;
    // "over" with nothing before it cannot begin a list.
    Paragraph* script = box->box.cells[0].text;
    Para_FreeAndRemove(script, 0, script->length - 1, 0);
    typeScript(script, "over y");
    EXPECT_EQ(Eqn_Format(box, false), 5);
    EXPECT_EQ(box->geom.innerWidth, before.innerWidth);
    EXPECT_EQ(box->geom.innerHeight, before.innerHeight);
    // Outside the editor nothing is raised; in it the error is shown.
    EXPECT_EQ(L20_GetError(), 0u);
    ASSERT_EQ(Eqn_Enter(CtrlData_HandleOf(box)), 1);
    EXPECT_EQ(Eqn_Format(box, false), 5);
    EXPECT_EQ(L20_GetError(), kErrEquation);
    L20_SetError(0);
}

// While its script is edited, the equation's text has pages of its own, so
// that the view shows the script as it is typed; leaving gives the body's
// pages back.
TEST_F(EquationBoxTest, TheScriptIsShownInPagesOfItsOwnWhileEdited) {
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_DoSetPos(body(), 1);
    ASSERT_EQ(Eqn_InsertAtCaret(), 1);
    FloatObj* box = CtrlData_Obj(g_edit->editCtrl);
    ASSERT_NE(box, nullptr);
    Paragraph* script = box->box.cells[0].text;
    EXPECT_EQ(g_view->shownText, script);
    const PageRec* page = Paint_Pages().pageRecord(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->columns[0].firstPara, script);
    Doc_SubEditLeave(0);
    page = Paint_Pages().pageRecord(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->columns[0].firstPara, body());
}

// Editing an equation opens the preview pane and leaving closes it. The
// pane typesets the box while the script is typed, so leaving finds no new
// size; the line that holds the box is laid out again all the same and is
// as tall as the fraction.
TEST_F(EquationBoxTest, ThePreviewOpensAndClosesAndTheLineFollowsTheTypesetBox) {
    Caret_DoSetPos(body(), 1);
    g_caret->deferred = 0;
    ASSERT_EQ(Eqn_InsertAtCaret(), 1);
    EXPECT_TRUE(g_edit->equation);
    EXPECT_NE(g_caret->deferred & kUpdToolWindow, 0u);
    FloatObj* box = CtrlData_Obj(g_edit->editCtrl);
    ASSERT_NE(box, nullptr);
    typeScript(box->box.cells[0].text, "{a+b} over {c+d}");
    ASSERT_EQ(Eqn_Format(box, false, 0, 0), 0);  // as the pane does
    g_caret->deferred = 0;
    Doc_SubEditLeave(0);
    EXPECT_FALSE(g_edit->equation);
    EXPECT_NE(g_caret->deferred & kUpdToolWindow, 0u);
    const LineRec* line = Para_GetLine(body(), 0);
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->height, box->geom.outerHeight);
}

// A box whose width follows its line keeps the width layout gave it; its
// height and baseline still come from the script.
TEST_F(EquationBoxTest, AnEquationAsWideAsItsLineKeepsThatWidth) {
    FloatObj* box = equation("x");
    ASSERT_NE(box, nullptr);
    const std::int32_t letterHeight = box->geom.innerHeight;
    box->flags |= kObjWidthFollowsLine;
    box->geom.innerWidth = 9000;
    Paragraph* script = box->box.cells[0].text;
    Para_FreeAndRemove(script, 0, script->length - 1, 0);
    typeScript(script, "{a+b} over {c+d}");
    ASSERT_EQ(Eqn_Format(box, false), 0);
    EXPECT_EQ(box->geom.innerWidth, 9000);
    EXPECT_GT(box->geom.innerHeight, letterHeight);
}

// The preview pane shows the equation in its middle.
TEST_F(EquationBoxTest, ThePreviewPaneCentresTheEquation) {
    constexpr int kDpi = 100, kWidthPx = 400, kHeightPx = 200;
    HDC pane = L20_DcCreateMem(kWidthPx, kHeightPx, kDpi);
    ASSERT_NE(pane, nullptr);
    Caret_DoSetPos(body(), 1);
    ASSERT_EQ(Eqn_InsertAtCaret(), 1);
    FloatObj* box = CtrlData_Obj(g_edit->editCtrl);
    ASSERT_NE(box, nullptr);
    typeScript(box->box.cells[0].text, "{a+b} over {c+d}");
    g_edit->equation = true;
    const SurfaceHandle own = g_screen->toolSurface;
    g_screen->toolSurface = pane;
    g_screen->toolWidth = kWidthPx * 1800 / kDpi;
    g_screen->toolHeight = kHeightPx * 1800 / kDpi;
    Eqn_PaintPreviewPane();
    g_screen->toolSurface = own;
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_EQ(L20_DcReadPixels(pane, &pixels, &w, &h), 1);
    L20_DcDestroy(pane);
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixels[static_cast<std::size_t>(y * w + x)] & 0xFFFFFFu) != 0xFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "nothing drawn";
    // The ink's middle lies within a few pixels of the pane's.
    EXPECT_NEAR((left + right) / 2, w / 2, 6);
    EXPECT_NEAR((top + bottom) / 2, h / 2, 10);
}

}  // namespace
