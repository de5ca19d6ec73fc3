// The used-font map: which faces of each group and which styles a stretch
// of text uses, numbered among the used ones in face order.
#include "model/font_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/tests/model_fixture.h"
#include "platform/font_table.h"

namespace {

class FontMapTest : public test::ModelTest {
  protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        for (int g = 0; g < kFontGroups; ++g) {
            saved_.push_back(L20_FontTable(g));
            L20_SetFontTable(g, {"A", "B", "C", "D"});
        }
    }
    void TearDown() override {
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, saved_[static_cast<std::size_t>(g)]);
        test::ModelTest::TearDown();
    }

    // A shape whose face of every group is `face`, and of group `group` `other`.
    static std::int32_t shape(std::int32_t face, int group = -1, std::int32_t other = 0) {
        CharShape cs = *CharShape_Get(0);
        for (int g = 0; g < kFontGroups; ++g) cs.face[g] = g == group ? other : face;
        return Pool_Intern(cs);
    }

    std::vector<std::vector<std::string>> saved_;
};

TEST_F(FontMapTest, TextOfTheFirstFacesUsesOneFacePerGroup) {
    Paragraph* head = setBody({"ab", "cd"});
    for (Paragraph* p : {head, head->next}) p->charShape = shape(0);
    const FontMap map = Doc_FontMapBuild(head, head->prev, 0, nullptr, false);
    for (int g = 0; g < kFontGroups; ++g) {
        EXPECT_EQ(map.groupUsed[static_cast<std::size_t>(g)], 1) << g;
        EXPECT_EQ(Doc_FontMapGet(map, g, 0), 0);
        EXPECT_EQ(Doc_FontMapGet(map, g, 1), -1);
        EXPECT_EQ(map.groupStart[static_cast<std::size_t>(g)], 4 * g);
    }
    EXPECT_EQ(Doc_FontMapGet(map, kFontGroups, 0), -1);
    EXPECT_EQ(Doc_FontMapGet(map, 0, 4), -1);
}

TEST_F(FontMapTest, UsedFacesAreNumberedInFaceOrderWhereverTheTextIs) {
    Paragraph* head = setBody({"ab", "cd", "ef"});
    // A cell of a table in the first paragraph, in face D of group 1.
    FloatObj* table = Ctrl_Obj(insertControl(head, 0, kCtrlBox));
    table->box.kind = kBoxTable;
    TableCell cell;
    cell.text = Para_NewEmpty();
    cell.text->charShape = shape(3, 1, 0);
    table->box.cells.push_back(cell);
    const std::int32_t d = shape(3);
    if (table->text) table->text->charShape = d;
    for (std::int32_t i = 0; i < head->length; ++i) Para_SetCharShapeAt(head, i, d);
    Para_SetCharShapeAt(head, head->length - 2, shape(3, 0, 1));  // "b" in face B
    head->next->charShape = shape(2);
    head->next->next->charShape = shape(0);  // outside the range

    const FontMap map = Doc_FontMapBuild(head, head->next, 0, nullptr, false);
    EXPECT_EQ(Doc_FontMapFaces(map, 0), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Doc_FontMapGet(map, 0, 1), 0);
    EXPECT_EQ(Doc_FontMapGet(map, 0, 3), 2);
    EXPECT_EQ(Doc_FontMapGet(map, 0, 0), -1);  // only the paragraph after the range
    EXPECT_EQ(Doc_FontMapFaces(map, 1), (std::vector<std::int32_t>{0, 2, 3}));
}

TEST_F(FontMapTest, StylesAreNumberedWhenTheTextUsesThemOrWhenAllAreAsked) {
    Paragraph* head = setBody({"ab"});
    head->charShape = shape(0);
    StyleEntry styles[3];
    styles[0].charShape = shape(0);
    styles[1].charShape = shape(1);
    styles[2].charShape = shape(2);
    head->style = 2;

    const FontMap used = Doc_FontMapBuild(head, head, 3, styles, false);
    EXPECT_EQ(used.styles, (std::vector<std::int32_t>{-1, -1, 0}));
    // The used style's faces are listed; the others' are not.
    EXPECT_EQ(Doc_FontMapFaces(used, 0), (std::vector<std::int32_t>{0, 2}));

    const FontMap all = Doc_FontMapBuild(head, head, 3, styles, true);
    EXPECT_EQ(all.styles, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(Doc_FontMapFaces(all, 0), (std::vector<std::int32_t>{0, 1, 2}));
}

}  // namespace
