// The object adapters as an action calls them: which dialog each kind
// shows on insertion, the line dialog driven through its control ids, and
// the property sheet's kind for a change.
#include "dialogs/object_dialogs.h"

#include <gtest/gtest.h>

#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/object_record.h"
#include "objects/tables/hypertext_box.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/tests/table_command_fixture.h"
#include "platform/errors.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

class ObjectDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
    void TearDown() override {
        L20_ErrorDiscard();
        DialogTest::TearDown();
    }
};

// Text boxes, buttons and equations need nothing asked and are entered
// once made; a table asks its size and is entered unless cancelled.
TEST_F(ObjectDialogsTest, NewObjectsAskOnlyWhatTheyNeed) {
    int shown = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    for (const int kind : {kObjTextBox, kObjButton}) {
        ObjDlgContext context;
        EXPECT_EQ(DlgObjProp_RunForBoxes(kind, context), 1);
        EXPECT_EQ(context.afterStep, 2);
    }
    ObjDlgContext equation;
    EXPECT_EQ(DlgObjProp_RunForEquation(equation), 1);
    EXPECT_EQ(equation.afterStep, 2);
    EXPECT_EQ(shown, 0);

    TableSizeRecord size{5, 5};
    ObjDlgContext table;
    EXPECT_EQ(DlgObjProp_RunForTable(&size, table), 2);
    EXPECT_EQ(table.afterStep, 0);
    EXPECT_EQ(shown, 1);
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDOK)); });
    EXPECT_EQ(DlgObjProp_RunForTable(&size, table), 1);
    EXPECT_EQ(table.afterStep, 2);
}

// A change of a table goes to the property sheet, not to the size dialog:
// cancelled it leaves the record as it was; the button that goes on into
// the table asks for that afterwards.
TEST_F(ObjectDialogsTest, AChangeOfATableGoesToTheSheet) {
    TableSizeRecord size{4, 6};
    ObjDlgContext change;
    change.insert = 0;
    int shown = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        EXPECT_EQ(d.templateId(), 700);
        EXPECT_TRUE(d.visible(100));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgObjProp_RunForTable(&size, change), 2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(size.rows, 4);
    EXPECT_EQ(size.cols, 6);
    EXPECT_EQ(change.afterStep, 0);
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(100)); });
    EXPECT_EQ(DlgObjProp_RunForTable(&size, change), 1);
    EXPECT_EQ(change.afterStep, 2);
}

TEST_F(ObjectDialogsTest, TheSheetKindFollowsTheObject) {
    struct Case {
        int objectKind, pictureKind, selected, sheet;
    };
    const Case cases[] = {
        {kObjTable, 0, 0, 0},
        {kObjTextBox, 0, 0, 1},
        {kObjButton, 0, 0, 1},
        {kObjHyperText, 0, 0, 2},
        {kObjEquation, 0, 0, 3},
        {kObjPicture, kPicLinked, 0, 4},
        {kObjPicture, kPicEmbedded, 0, 4},
        {kObjPicture, kPicOle, 0, 6},
        {kObjPicture, kPicDrawing, 1, 5},
        {kObjPicture, kPicDrawing, 2, 7},
        {kObjLine, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.objectKind << " " << c.pictureKind << " " << c.selected);
        EXPECT_EQ(DlgObjProp_SheetKind(c.objectKind, c.pictureKind, c.selected), c.sheet);
    }
}

// The line dialog shows the record, keeps the thickness for a full line
// only, and writes back on OK; Cancel leaves the record.
TEST_F(ObjectDialogsTest, TheLineDialogEditsALinesSettings) {
    LineDlgRecord line;
    line.anchor = 1;
    line.startX = 100;
    line.endX = 9000;
    line.endY = 30000;  // beyond the range: shown at its limit
    line.thickness = 8;
    line.style = 100;
    line.colour = 2;
    ObjDlgContext context;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1012), 4);
        EXPECT_EQ(d.itemText(1012, 0), "As a character");
        EXPECT_EQ(d.selection(1012), 1);
        EXPECT_TRUE(d.enabled(1012));
        EXPECT_EQ(d.itemCount(1017), 8);
        EXPECT_EQ(d.selection(1017), 2);
        EXPECT_EQ(d.spinValue(1002), 100);
        EXPECT_EQ(d.spinValue(1007), 9000);
        // Lengths read in millimetres, not in the program's own units.
        EXPECT_EQ(d.text(1007), "127mm");
        EXPECT_EQ(d.text(1014), "0.1mm");
        EXPECT_EQ(d.spinValue(1009), 27000);
        EXPECT_EQ(d.spinValue(1019), 100);
        EXPECT_TRUE(d.enabled(1014));
        EXPECT_TRUE(d.setSpin(1019, 50));
        EXPECT_FALSE(d.enabled(1014));
        EXPECT_TRUE(d.setSpin(1019, 100));
        EXPECT_TRUE(d.enabled(1014));
        EXPECT_TRUE(d.setSpin(1014, 40));
        EXPECT_TRUE(d.select(1012, 2));
        EXPECT_TRUE(d.select(1017, 5));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgObjProp_RunForLine(&line, context), 1);
    EXPECT_EQ(line.thickness, 40);
    EXPECT_EQ(line.anchor, 2);
    EXPECT_EQ(line.colour, 5);
    EXPECT_EQ(line.endY, 27000);

    // In an inner text a line stands in its line: the anchor is fixed.
    context.innerText = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_FALSE(d.enabled(1012));
        EXPECT_TRUE(d.setSpin(1014, 99));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgObjProp_RunForLine(&line, context), 2);
    EXPECT_EQ(line.thickness, 40);
}

// The picture adapter asks a new picture's file (its own tests drive the
// file dialog); a change of a drawing goes to the sheet, which for several
// shapes has only the line and fill pages and no button into the object.
TEST_F(ObjectDialogsTest, APictureChangeGoesToTheSheet) {
    ObjDlgData picture;
    picture.picture.source = kPicDrawing;
    ObjDlgContext change;
    change.insert = 0;
    change.selectedShapes = 2;
    int shown = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        EXPECT_EQ(d.templateId(), 700);
        EXPECT_FALSE(d.visible(100));
        EXPECT_TRUE(d.selectPage(1));
        EXPECT_FALSE(d.selectPage(2));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgObjProp_RunForPicture(&picture, change), 2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(change.afterStep, 0);
}

}  // namespace

// The object actions with their dialogs on a document.
class ObjectActionsTest : public tbltest::TableCommandTest {
  protected:
    void SetUp() override {
        TableCommandTest::SetUp();
        uitest::ensureUi();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        DrawObj_InstallAttributeActions();
        Dlg_InstallObjectDialogs();
        Paragraph* head = setBody({""});
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head, 0);
    }
    void TearDown() override {
        L20_SetDialogHook(nullptr);
        g_pictureDialogs.install(nullptr);
        g_drawAttrDialogs.install(nullptr);
        g_hyperTextDialogs.install(nullptr);
        Res_SetLanguage(ResLanguage::Korean);
        TableCommandTest::TearDown();
    }
    // The equation at the caret, or null.
    static FloatObj* equationAtCaret() {
        std::int32_t kind = -1;
        FloatObj* obj = Ctrl_ObjAtCaret(&kind);
        return kind == kObjEquation ? obj : nullptr;
    }
    // The line at the caret, or null.
    static FloatObj* lineAtCaret() {
        std::int32_t kind = -1;
        FloatObj* obj = Ctrl_ObjAtCaret(&kind);
        return kind == kObjLine ? obj : nullptr;
    }
};

// A new line asks its settings first, and a line in a text box, which
// stands there as a character, is offered no other anchor, new or changed.
TEST_F(ObjectActionsTest, ANewLineAsksItsSettingsAndALineInABoxKeepsItsAnchor) {
    int shown = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        EXPECT_EQ(d.templateId(), 543);
        EXPECT_TRUE(d.enabled(1012));
        EXPECT_EQ(d.selection(1012), kAnchorPara);
        EXPECT_EQ(d.spinValue(1014), 8);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(run(265, kRunWithDialog), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lineAtCaret(), nullptr);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.setSpin(1014, 40));
        EXPECT_TRUE(d.select(1017, 4));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(run(265, kRunWithDialog), 1);
    const FloatObj* line = lineAtCaret();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Line_Get(line).thickness, 40);
    EXPECT_EQ(Line_Get(line).colour, 4);

    // Into a new text box's text.
    ASSERT_EQ(run(261), 1);
    ASSERT_FALSE(Doc_InBodyText());
    for (const int action : {265, 271}) {
        SCOPED_TRACE(action);
        shown = 0;
        L20_SetDialogHook([&](DialogDriver& d) {
            ++shown;
            EXPECT_FALSE(d.enabled(1012));
            EXPECT_EQ(d.selection(1012), kAnchorChar);
            d.select(1012, kAnchorPage);
            EXPECT_TRUE(d.click(IDOK));
        });
        EXPECT_EQ(run(action, kRunWithDialog), 1);
        EXPECT_EQ(shown, 1);
        ASSERT_NE(lineAtCaret(), nullptr);
        EXPECT_EQ(lineAtCaret()->anchor, kAnchorChar);
    }
}

// Changing an equation with its dialog opens the equation's property sheet:
// cancelled it changes nothing, confirmed it applies the choice between
// set like the text and displayed, and "Edit Content" goes into the script.
TEST_F(ObjectActionsTest, ChangingAnEquationOpensItsPropertySheet) {
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjEquation, 0);
    r.createMode = kCreateNothing;
    ASSERT_NE(Ctrl_ObjCreate(&r, kObjEquation), nullptr);
    Caret_DoSetPos(g_caret->para, 0);
    FloatObj* equation = equationAtCaret();
    ASSERT_NE(equation, nullptr);
    ASSERT_EQ(equation->flags & kObjWidthFollowsLine, 0u);

    int shown = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        EXPECT_EQ(d.templateId(), 700);
        DialogDriver place = d.page(0);
        EXPECT_TRUE(place.visible(1011));
        EXPECT_EQ(place.checkState(1011), 1);
        EXPECT_TRUE(place.click(1012));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(run(269, kRunWithDialog), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(equation->flags & kObjWidthFollowsLine, 0u);
    EXPECT_TRUE(Doc_InBodyText());

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.page(0).click(1012));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(run(269, kRunWithDialog), 1);
    EXPECT_NE(equation->flags & kObjWidthFollowsLine, 0u);
    EXPECT_TRUE(Doc_InBodyText());

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.page(0).checkState(1012), 1);
        EXPECT_TRUE(d.click(100));
    });
    EXPECT_EQ(run(269, kRunWithDialog), 1);
    EXPECT_EQ(g_edit->subEditType, kSubEquation);
}
