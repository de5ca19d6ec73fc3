// The object property sheet driven through its control ids: the pages of
// each kind, the record into the controls and back, values the selected
// shapes disagree on, and the position page's rules.
#include "dialogs/object_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/file_dialog_library.h"
#include "dialogs/tests/colour_stand_ins.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_style.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/window.h"

namespace {

using namespace dlgtest;

constexpr int kObjectSheet = 700;

class ObjectSheetTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        // The sheet remembers its page per kind for the whole run; each case
        // starts as the program does, on the first page.
        DlgObjProp_ForgetPages();
    }
    void TearDown() override {
        L20_ErrorDiscard();
        DialogTest::TearDown();
    }

    // A record of a kind holding one shape's attributes, every field shared.
    static ObjPropRecord drawingRecord(int kind) {
        ObjPropRecord r;
        r.kind = kind;
        r.draw.attrs = DrawObj_BuiltInDefaults();
        r.draw.attrs.lineColor = 0x0000FF;
        r.draw.attrs.lineThick = 100;
        r.draw.attrs.lineStyle = 2;
        r.draw.attrs.faceColor = 0x00FF00;
        r.draw.state.fill(kAttrShared);
        r.box.width = 3000;
        r.box.height = 2000;
        r.box.anchor = kAnchorPara;
        return r;
    }

    static COLORREF colourOf(const DialogDriver& page, int id) {
        return static_cast<COLORREF>(SendMessage(page.item(id), kColourButtonGet, 0, 0));
    }

    // The number of pages a sheet shows: the last tab that can be chosen.
    static int pageCount(DialogDriver& d) {
        int n = 0;
        while (n < 6 && d.selectPage(n)) ++n;
        return n;
    }
};

// Each kind shows its own pages and only tables, boxes and equations have
// the button that goes on into the object.
TEST_F(ObjectSheetTest, TheKindChoosesThePages) {
    struct Case {
        int kind, pages;
        bool goIn;
    };
    const Case cases[] = {
        {kPropTable, 2, true},    {kPropTextBox, 2, true},   {kPropHyperText, 3, true},
        {kPropEquation, 2, true}, {kPropPicture, 4, false},  {kPropDrawing, 5, false},
        {kPropOle, 4, false},     {kPropShapes, 2, false},   {kPropBackground, 1, false},
    };
    for (const Case& c : cases) {
        ObjPropRecord r = drawingRecord(c.kind);
        ObjPropContext context;
        int seen = -1;
        bool goIn = false;
        L20_SetDialogHook([&](DialogDriver& d) {
            EXPECT_EQ(d.templateId(), kObjectSheet);
            goIn = d.visible(100);
            seen = pageCount(d);
            d.click(IDCANCEL);
        });
        EXPECT_EQ(DlgObjProp_Run(&r, &context), 0) << c.kind;
        EXPECT_EQ(seen, c.pages) << c.kind;
        EXPECT_EQ(goIn, c.goIn) << c.kind;
    }
}

// The line and fill pages show the record and write the user's changes
// back, with the flags that say which fields are to be applied.
TEST_F(ObjectSheetTest, LineAndFillGoFromTheRecordToTheControlsAndBack) {
    ObjPropRecord r = drawingRecord(kPropShapes);
    r.draw.state.fill(kAttrMixed);
    r.draw.state[kFieldLineStyle] = r.draw.state[kFieldLineThick] = kAttrShared;
    ObjPropContext context;
    context.caps = 0xFFFFFFFF;
    L20_SetDialogHook([&](DialogDriver& d) {
        DialogDriver line = d.page(0);
        EXPECT_EQ(line.selection(4007), 2);
        EXPECT_EQ(line.spinValue(4008), 100);
        EXPECT_EQ(colourOf(line, 4002), 0x0000FFu);
        pickColour(line.item(4002), 0xFF0000);  // blue
        EXPECT_TRUE(line.setSpin(4008, 200));
        EXPECT_TRUE(line.select(4010, 1));  // an end arrow
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver fill = d.page(1);
        EXPECT_EQ(fill.checkState(5010), 1);
        EXPECT_EQ(colourOf(fill, 5003), 0x00FF00u);
        EXPECT_FALSE(fill.enabled(5034)) << "gradient values wait for a gradient";
        EXPECT_TRUE(fill.click(5014));  // the fourth pattern
        pickColour(fill.item(5006), 0x808080);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    const DrawAttrs& a = r.draw.attrs;
    EXPECT_EQ(a.lineColor, 0xFF0000);
    EXPECT_EQ(a.lineThick, 200);
    EXPECT_EQ(a.endKind, 1);
    EXPECT_EQ(a.tileKind, 0x1000003u);
    EXPECT_EQ(a.gradient.style, 0);
    EXPECT_EQ(a.tileColor, 0x808080);
    EXPECT_EQ(a.faceColor, 0x00FF00);
    for (int f : {kFieldLineColor, kFieldLineThick, kFieldEndKind, kFieldFillKind, kFieldGradStyle,
                  kFieldTileColor, kFieldFaceColor})
        EXPECT_EQ(r.draw.state[static_cast<std::size_t>(f)], kAttrShared) << f;
    EXPECT_EQ(r.draw.state[kFieldStartKind], kAttrMixed) << "untouched and not shared";
}

// The picture page: a file chosen from the history is linked, not
// embedded, and choosing no effect clears the brightness, the contrast and
// the watermark; the fill page's effect list does the same and marks both
// values to be applied.
TEST_F(ObjectSheetTest, NoEffectClearsTheLookAndAFileFromTheHistoryIsLinked) {
    ObjPropRecord pictureRecord = drawingRecord(kPropPicture);
    ObjPropPicture& p = pictureRecord.picture;
    std::strcpy(p.fileName, "/pictures/photo.png");
    p.effect = 1;
    p.brightness = 70;  // the watermark's look
    p.contrast = -50;
    ObjPropContext context;
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(2));
        DialogDriver page = d.page(2);
        EXPECT_EQ(page.selection(3032), 1);
        EXPECT_EQ(page.checkState(3033), 1) << "the watermark's look";
        EXPECT_TRUE(page.setCheck(3003, 1));  // embed
        EXPECT_TRUE(page.select(3001, 0));    // the record's file, first in the history
        EXPECT_EQ(page.checkState(3003), 0) << "a file from the history is linked";
        EXPECT_TRUE(page.select(3032, 0));
        EXPECT_EQ(page.spinValue(3036), 0);
        EXPECT_EQ(page.spinValue(3037), 0);
        EXPECT_EQ(page.checkState(3033), 0);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&pictureRecord, &context), 1);
    EXPECT_EQ(p.source, 0);
    EXPECT_STREQ(p.fileName, "/pictures/photo.png");
    EXPECT_EQ(p.effect, 0);
    EXPECT_EQ(p.brightness, 0);
    EXPECT_EQ(p.contrast, 0);

    ObjPropRecord shapes = drawingRecord(kPropShapes);
    // Filled with a picture: its look can be chosen.
    shapes.draw.attrs.tileKind = kTilePicture;
    const std::string tile = "/pictures/tile.png";
    std::copy(tile.begin(), tile.end(), shapes.draw.attrs.fill.name.begin());
    shapes.draw.attrs.fill.effect = 2;
    shapes.draw.attrs.fill.brightness = 30;
    shapes.draw.attrs.fill.contrast = 40;
    // Shapes that disagree on the look: it is applied once chosen.
    for (int f : {kFieldEffect, kFieldBrightness, kFieldContrast})
        shapes.draw.state[static_cast<std::size_t>(f)] = kAttrMixed;
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver fill = d.page(1);
        EXPECT_TRUE(fill.select(5072, 0));
        EXPECT_EQ(fill.spinValue(5076), 0);
        EXPECT_EQ(fill.spinValue(5077), 0);
        EXPECT_EQ(fill.checkState(5073), 0);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&shapes, &context), 1);
    EXPECT_EQ(shapes.draw.attrs.fill.effect, 0);
    EXPECT_EQ(shapes.draw.attrs.fill.brightness, 0);
    EXPECT_EQ(shapes.draw.attrs.fill.contrast, 0);
    for (int f : {kFieldEffect, kFieldBrightness, kFieldContrast})
        EXPECT_EQ(shapes.draw.state[static_cast<std::size_t>(f)], kAttrShared) << f;
}

// Shapes that disagree: their controls start blank, and a field left so is
// not applied; a gradient chosen opens its own values and colours.
TEST_F(ObjectSheetTest, DisagreeingShapesShowBlanksThatStayUnapplied) {
    ObjPropRecord r = drawingRecord(kPropShapes);
    r.draw.state[kFieldLineColor] = kAttrMixed;
    r.draw.state[kFieldLineThick] = kAttrMixed;
    r.draw.state[kFieldTextCentred] = kAttrMixed;
    ObjPropContext context;
    context.mixed = 1;
    context.caps = 0xFFFFFFFF;
    L20_SetDialogHook([&](DialogDriver& d) {
        DialogDriver line = d.page(0);
        EXPECT_EQ(colourOf(line, 4002), kColourButtonUnknown) << "shows \"?\"";
        EXPECT_EQ(line.text(4008), "");
        EXPECT_EQ(line.checkState(4041), 2);
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver fill = d.page(1);
        EXPECT_TRUE(fill.click(5021));
        EXPECT_TRUE(fill.enabled(5036));
        EXPECT_TRUE(fill.visible(5008));
        EXPECT_FALSE(fill.visible(5003));
        EXPECT_TRUE(fill.setSpin(5036, 45));
        EXPECT_TRUE(d.click(IDOK));
    });
    const std::int32_t colour = r.draw.attrs.lineColor;
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(r.draw.state[kFieldLineColor], kAttrMixed);
    EXPECT_EQ(r.draw.attrs.lineColor, colour);
    EXPECT_EQ(r.draw.state[kFieldLineThick], kAttrMixed);
    EXPECT_EQ(r.draw.state[kFieldTextCentred], kAttrMixed);
    EXPECT_EQ(r.draw.attrs.gradient.style, 2);
    EXPECT_EQ(r.draw.attrs.gradient.angle, 45);
    EXPECT_EQ(r.draw.state[kFieldGradAngle], kAttrShared);
    EXPECT_EQ(r.draw.state[kFieldGradStyle], kAttrShared);
}

// Corners, arcs and text centring are offered only to shapes that have
// them.
TEST_F(ObjectSheetTest, ShapeCapabilitiesEnableTheirControls) {
    ObjPropRecord r = drawingRecord(kPropShapes);
    ObjPropContext context;
    context.caps = 0x400;
    L20_SetDialogHook([&](DialogDriver& d) {
        DialogDriver line = d.page(0);
        EXPECT_TRUE(line.enabled(4022));
        EXPECT_FALSE(line.enabled(4032));
        EXPECT_FALSE(line.enabled(4041));
        EXPECT_TRUE(line.click(4023));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(r.draw.attrs.etc & (kEtcRoundEdge | kEtcHalfCircle), kEtcHalfCircle);
}

// Cancel leaves the record as it was, whatever the pages showed.
TEST_F(ObjectSheetTest, CancelChangesNothing) {
    ObjPropRecord r = drawingRecord(kPropDrawing);
    const ObjPropRecord before = r;
    ObjPropContext context;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.page(0).setSpin(1003, 5000));
        ASSERT_TRUE(d.selectPage(2));
        pickColour(d.page(2).item(4002), 0x123456);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgObjProp_Run(&r, &context), 0);
    EXPECT_EQ(r.draw.attrs.lineColor, before.draw.attrs.lineColor);
    EXPECT_EQ(r.draw.state, before.draw.state);
}

// The position page: the alignment grid, the scale buttons' window, a
// table's size that stays its cells', and the anchor's offsets.
TEST_F(ObjectSheetTest, ThePositionPageKeepsItsRules) {
    ObjPropRecord r = drawingRecord(kPropPicture);
    r.box.hAlign = 1;  // shown in the first column, written back as 0
    r.box.vAlign = 3;
    r.box.width = 140;
    r.box.height = 14000;
    ObjPropContext context;
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(0));
        DialogDriver p = d.page(0);
        EXPECT_EQ(p.checkState(1047), 1);
        EXPECT_TRUE(p.enabled(1052));
        EXPECT_FALSE(p.enabled(1053));
        EXPECT_TRUE(p.click(1010));  // twice: the height would pass 27000
        EXPECT_EQ(p.spinValue(1003), 140);
        EXPECT_TRUE(p.click(1007));  // half: the width would fall below 71
        EXPECT_EQ(p.spinValue(1004), 14000);
        EXPECT_TRUE(p.click(1009));  // one and a half
        EXPECT_EQ(p.spinValue(1003), 210);
        EXPECT_EQ(p.spinValue(1004), 21000);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(r.box.hAlign, 0);
    EXPECT_EQ(r.box.vAlign, 3);
    EXPECT_EQ(r.box.width, 210);
    EXPECT_EQ(r.box.height, 21000);

    ObjPropRecord table = drawingRecord(kPropTable);
    L20_SetDialogHook([&](DialogDriver& d) {
        DialogDriver p = d.page(0);
        EXPECT_FALSE(p.enabled(1003));
        EXPECT_TRUE(p.click(1005));
        EXPECT_TRUE(p.click(1005));
        EXPECT_FALSE(p.enabled(1003));
        EXPECT_FALSE(p.enabled(1004));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgObjProp_Run(&table, &context), 0);
}

// A new anchor keeps the object where it stands; what would fall before
// the reference shows as 0.
TEST_F(ObjectSheetTest, ChangingTheAnchorKeepsTheObjectInPlace) {
    ObjPropRecord r = drawingRecord(kPropDrawing);
    r.box.anchor = kAnchorPaper;
    ObjPropContext context;
    context.x = 1000;
    context.y = 500;
    context.paraX = 1500;
    context.paraY = 200;
    context.paperLeft = 2000;
    context.paperTop = 3000;
    L20_SetDialogHook([&](DialogDriver& d) {
        DialogDriver p = d.page(0);
        EXPECT_TRUE(p.select(1031, 0));  // the paragraph
        EXPECT_EQ(p.spinValue(1052), 0);
        EXPECT_EQ(p.spinValue(1053), 300);
        EXPECT_TRUE(p.select(1031, 2));  // the paper
        EXPECT_EQ(p.spinValue(1052), 3000);
        EXPECT_EQ(p.spinValue(1053), 3501);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(r.box.anchor, kAnchorPaper);
    EXPECT_EQ(r.box.xOffset, 3000);
    EXPECT_EQ(r.box.yOffset, 3501);
}

// A box's caption skips the places inside a picture: place 5 is row 3.
TEST_F(ObjectSheetTest, ABoxCaptionSkipsThePlacesInsideAPicture) {
    ObjPropRecord r = drawingRecord(kPropTextBox);
    r.box.captionPos = 5;
    ObjPropContext context;
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver s = d.page(1);
        EXPECT_EQ(s.itemCount(2022), 6);
        EXPECT_EQ(s.selection(2022), 3);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(r.box.captionPos, 5);
}

// The spacing page's sample puts the caption's word where each place
// stands around the object (drawn at 10, 20, 60 by 40 pixels).
TEST(CaptionSampleTest, EachPlaceHasItsPoint) {
    const struct {
        int position;
        SamplePoint at;
    } cases[] = {
        {0, {10, 60}},  {1, {10, 4}},   {2, {10, 44}}, {3, {10, 20}},
        {4, {-12, 44}}, {5, {-12, 20}}, {6, {70, 44}}, {7, {70, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DlgObjProp_CaptionSamplePoint(c.position, 10, 20, 60, 40), c.at) << c.position;
}

// The sample follows the place chosen in the list.
TEST_F(ObjectSheetTest, TheCaptionSampleFollowsThePlaceChosen) {
    Draw_InstallPaintContexts();  // windows paint as in the program
    ObjPropRecord r = drawingRecord(kPropPicture);
    ObjPropContext context;
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver s = d.page(1);
        ASSERT_TRUE(s.visible(2030));
        const RECT sample = s.itemRect(2030);
        const std::vector<long> below = Ui_WindowPixels(s.dialog(), sample);
        EXPECT_TRUE(s.select(2022, 7));
        const std::vector<long> right = Ui_WindowPixels(s.dialog(), sample);
        EXPECT_NE(below, right) << "the sample shows the new place";
        EXPECT_NE(std::count(right.begin(), right.end(), 0x000000L), 0) << "the object is drawn";
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(r.box.captionPos, 7);
}

// The sheet opens again on the page it was last confirmed on, per kind.
TEST_F(ObjectSheetTest, TheSheetRemembersItsPageForEachKind) {
    ObjPropRecord r = drawingRecord(kPropShapes);
    ObjPropContext context;
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(DlgObjProp_LastPage(kPropShapes), 1);
    int opened = -1;
    L20_SetDialogHook([&](DialogDriver& d) {
        opened = L20_TabDlgGetPage(d.dialog());
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgObjProp_Run(&r, &context), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(DlgObjProp_LastPage(kPropShapes), 1) << "cancel keeps the page remembered";
}

// A web link must name its address: an empty one refuses the OK.
TEST_F(ObjectSheetTest, AnEmptyWebAddressRefusesTheOk) {
    ObjPropRecord r = drawingRecord(kPropHyperText);
    ObjPropContext context;
    int boxes = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall&) {
        ++boxes;
        return 101;
    });
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(2));
        DialogDriver h = d.page(2);
        EXPECT_TRUE(h.click(6001));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(h.type(6022, "https://example.org/"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(r.link.kind, 2);
    EXPECT_STREQ(r.link.target, "https://example.org/");
}

// The document browse button of the link page chooses a document with the
// open dialog, which the link then leads to.
TEST_F(ObjectSheetTest, TheLinkPageBrowsesForADocument) {
    const std::string other = home_.path("other.jwd");
    home_.write(other, "");
    ObjPropRecord r = drawingRecord(kPropHyperText);
    ObjPropContext context;
    int opened = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 1000) {  // the open dialog
            ++opened;
            EXPECT_TRUE(d.type(kFdFileName, other));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        ASSERT_TRUE(d.selectPage(2));
        DialogDriver h = d.page(2);
        EXPECT_TRUE(h.click(6000));
        ASSERT_TRUE(h.enabled(6013));
        EXPECT_TRUE(h.click(6013));
        EXPECT_EQ(h.selection(6012), 0);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgObjProp_Run(&r, &context), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(r.link.kind, 0);
    EXPECT_STREQ(r.link.target, other.c_str());
}

// The pages lie below the row of tabs, which the user must see to reach
// them: the first control of a page stands lower than the sheet's top by
// more than a tab's height.
TEST_F(ObjectSheetTest, PagesLeaveTheirTabsInSight) {
    ObjPropRecord r = drawingRecord(kPropShapes);
    ObjPropContext context;
    L20_SetDialogHook([&](DialogDriver& d) {
        RECT host{}, page{};
        GetWindowRect(d.dialog(), &host);
        GetWindowRect(L20_TabDlgPageWindow(d.dialog(), 0), &page);
        RECT button = d.itemRect(IDOK);
        EXPECT_GT(page.top - host.top, button.top + 10);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgObjProp_Run(&r, &context), 0);
}

}  // namespace
