// Finding in the texts of a drawing's shapes: a search passing a drawing
// looks into each shape that holds a text, in the drawing's order, shows a
// match by entering that shape's text, and comes back out to the body.
#include <gtest/gtest.h>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/find.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/subtext.h"
#include "objects/drawing/drawing_model.h"
#include "objects/tests/drawing_fixture.h"

namespace test {
namespace {

class DrawingFindTest : public DrawingTest {
  protected:
    void TearDown() override {
        Doc_EnsureBodyText();
        g_find = FindState{};
        Find_Compile(g_find);
        DrawingTest::TearDown();
    }
    // "a", the sample drawing (a rectangle's text "Rect", a triangle's empty
    // text, then a text box's "Text box"), then "b t".
    FloatObj* document() {
        setBody({"ab t"});
        FloatObj* obj = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
        EXPECT_NE(obj, nullptr);
        MakeDrawingControl(obj, SampleDrawing());
        Caret_DoSetPos(body(), 0);
        return obj;
    }
    static int find(const char* pattern, std::int32_t direction) {
        FindState state;
        Find_SetField(state.pattern, units(pattern));
        state.direction = direction;
        Find_Compile(state);
        Find_Prepare();
        return Find_Run(kOpFind);
    }
    struct Shown {
        std::int32_t kind;
        std::string text;
        std::int32_t start;
        bool operator==(const Shown&) const = default;
    };
    static Shown shown() {
        TextPos s, e;
        if (!Block_HasTextBlock() || !Doc_BlockRange(&s, &e)) return {-1, "", -1};
        return {g_edit->textKind, textOf(Edit_TextFirst()), s.index};
    }
};

TEST_F(DrawingFindTest, FindGoesThroughTheShapesTextsInOrder) {
    FloatObj* obj = document();
    const Shown order[] = {
        {kTextDrawing, "Rect", 3},
        {kTextDrawing, "Text box", 0},
        {kTextDrawing, "Text box", 3},
        {kTextBody, "a{11}b t", 7},
    };
    for (const Shown& want : order) {
        ASSERT_EQ(find("t", kFindForward), 1) << want.text << " " << want.start;
        EXPECT_EQ(shown(), want);
        if (want.kind == kTextDrawing) {
            EXPECT_EQ(CtrlData_Obj(g_curObj->obj), obj);
        }
    }
    EXPECT_EQ(find("t", kFindForward), 0);
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    L20_SetError(0);
    // Backward the same way back, from the body's match that the caret
    // stepped past.
    for (int i = 3; i >= 0; --i) {
        ASSERT_EQ(find("t", kFindBackward), 1) << i;
        EXPECT_EQ(shown(), order[i]);
    }
}

TEST_F(DrawingFindTest, ReplaceAllChangesTheShapesTexts) {
    document();
    FindState state;
    Find_SetField(state.pattern, units("t"));
    Find_SetField(state.replacement, units("T!"));
    state.direction = kFindWholeText;
    Find_Compile(state);
    Find_Prepare();
    EXPECT_EQ(Find_ReplaceAll(true), 4);
    Doc_EnsureBodyText();
    EXPECT_EQ(textOf(body()), "a{11}b T!");
    const std::vector<Paragraph**> texts =
        DrawObj_TextsOf(DrawObj_TreeOf(Ctrl_Obj(Para_Text(body()) + 1)));
    ASSERT_EQ(texts.size(), 3u);  // the triangle's text is empty
    EXPECT_EQ(textOf(*texts[0]), "RecT!");
    EXPECT_EQ(textOf(*texts[1]), "");
    EXPECT_EQ(textOf(*texts[2]), "T!exT! box");
}

}  // namespace
}  // namespace test
