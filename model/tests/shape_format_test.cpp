/*
 * Checks how character shapes, paragraph shapes, columns, keep-together flags, page setup and font
 * tables change through dialog records. A record carries values and, beside them, flags for which
 * values are given; a change is merged into the shapes of the selected block, or into the caret's
 * pending shape when there is no block. The first tests work on plain records, and the rest run
 * against the document that the fixture sets up. Many read the result back through the paragraph,
 * so they see what the document really stores.
 */
#include "model/shape_format.h"
#include "model/edit_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/page_geometry.h"
#include "model/tests/model_fixture.h"
#include "platform/font_table.h"

namespace {

using test::ModelTest;

class ShapeFormatTest : public ModelTest {
  protected:
    // Returns the pool index of the default shape with other attributes and size, ready to be set
    // on single characters. The default size matches the 250 of fresh text, so a test can vary the
    // attributes alone.
    std::int32_t shapeWith(std::int32_t attrs, std::int32_t size = 250) {
        CharShape s = g_defCharShape;
        s.attrs = attrs;
        s.size = size;
        return Pool_Intern(s);
    }

    // Only the size is marked as given, so applying the record must leave the other properties of
    // each character as they are.
    CharShapeDlgData sizeChange(std::int32_t size) {
        CharShapeDlgData rec;
        rec.fields[kCdSize] = size;
        rec.given[kCdSize] = 1;
        return rec;
    }
};

// With presets, 260 moves to the neighbours 300 or 250, and sizes with no further preset stay put.
// Without them the step is 25, and a step out of range is dropped, not shortened: 3174 becomes
// 3199 but 3180 stays, and 26 becomes 1 but 25 stays, as it would reach 0.
TEST(CharShapeSizes, SizeStepsWithAndWithoutPresets) {
    struct Row {
        std::int32_t size;
        SizeStep step;
        SizePreset preset;
        std::int32_t want;
    };
    for (Row r : {Row{260, SizeStep::kGrow, SizePreset::kYes, 300},
                  Row{725, SizeStep::kGrow, SizePreset::kYes, 725},
                  Row{900, SizeStep::kGrow, SizePreset::kYes, 900},
                  Row{260, SizeStep::kShrink, SizePreset::kYes, 250},
                  Row{150, SizeStep::kShrink, SizePreset::kYes, 150},
                  Row{3180, SizeStep::kGrow, SizePreset::kNo, 3180},
                  Row{3174, SizeStep::kGrow, SizePreset::kNo, 3199},
                  Row{26, SizeStep::kShrink, SizePreset::kNo, 1},
                  Row{25, SizeStep::kShrink, SizePreset::kNo, 25}})
        EXPECT_EQ(CharShape_NextSize(r.size, r.step, r.preset), r.want) << r.size;
}

// The first half converts a shape to a record and back. The second gives a record just two items,
// a ratio for all groups and bold off, and checks that the merge touches nothing else: size 333
// and the underline survive.
TEST(CharShapeRecords, DialogRecordsRoundTripAndChangesNameOnlyWhatIsGiven) {
    CharShape s;
    s.size = 333;
    s.face[kGroupEng] = 4;
    s.ratio[kGroupKor] = 90;
    s.color = 5;
    s.attrs = kAttrBold | kAttrUnderline;
    s.reserved = 77;
    CharShapeDlgData rec;
    CharShape_ToDialog(s, &rec);
    CharShape back;
    CharShape_FromDialog(rec, &back, CharShape{});
    back.reserved = s.reserved;  // word 26 always comes from the base
    EXPECT_EQ(back, s);
    EXPECT_EQ(CharShape_ChangeIsEmpty(rec), 0);
    EXPECT_EQ(CharShape_ChangeIsEmpty(CharShapeDlgData{}), 1);

    CharShapeDlgData only;
    only.fields[kCdRatioAll] = 80;
    only.given[kCdRatioAll] = 1;
    only.attrValue[1] = 0;
    // The given flags for attributes follow those of the fields, and attrValue[n] stands for bit
    // n. A given value of 0 means "turn off", so it ends up in clearBits, whereas an attribute not
    // given is left alone.
    only.given[kCdFields + 1] = 1;  // bold known and off
    CharShapeChange change;
    CharShape_DialogToChange(only, &change);
    EXPECT_EQ(CharShape_ChangeFlags(change), kChgRatio);
    EXPECT_EQ(change.clearBits, kAttrBold);
    CharShape merged = s;
    CharShape_Merge(change, &merged);
    EXPECT_EQ(merged.size, 333);
    EXPECT_EQ(merged.ratio[kGroupUser], 80);
    EXPECT_EQ(merged.attrs, kAttrUnderline);
    EXPECT_EQ(merged.reserved, 77);
}

TEST_F(ShapeFormatTest, WithoutABlockTheCaretsPendingShapeTakesTheChange) {
    setBody({"ab"});
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(CharShape_ApplyCmd(sizeChange(400)), 1);
    // -1 says that the caret's shape is not a pool entry yet but stands in pendingShape. The
    // paragraph is unchanged until a letter is typed, which then takes the pending size.
    EXPECT_EQ(g_caret->charShape, -1);
    EXPECT_EQ(g_caret->pendingShape.size, 400);
    EXPECT_EQ(Para_Shapes(body()), nullptr);
    ASSERT_EQ(Text_InsertString(u"x", 0), 1);
    EXPECT_EQ(Para_GetCharShape(body(), 1)->size, 400);
    // On the paragraph end, the end takes the change too.
    g_modelEditing->setCaret(body(), body()->length - 1);
    CharShape_ApplyCmd(sizeChange(600));
    EXPECT_EQ(Para_GetCharShape(body(), body()->length - 1)->size, 600);
}

// Only characters inside the block change: "a" before it and "f" after it keep 250.
TEST_F(ShapeFormatTest, ABlockChangeMergesEveryCharacterAndCollapsesTheArray) {
    setBody({"abcd", "ef"});
    selectBlock(body(), 1, nth(1), 1);
    ASSERT_EQ(CharShape_ApplyCmd(sizeChange(500)), 1);
    EXPECT_EQ(Para_GetCharShape(body(), 0)->size, 250);
    for (std::int32_t i = 1; i < 4; ++i) EXPECT_EQ(Para_GetCharShape(body(), i)->size, 500);
    EXPECT_EQ(Para_GetCharShape(nth(1), 0)->size, 500);
    EXPECT_EQ(Para_GetCharShape(nth(1), 1)->size, 250);
    // A whole paragraph keeps one uniform shape.
    selectBlock(body(), 0, nth(1), nth(1)->length - 1);
    CharShape_ApplyCmd(sizeChange(700));
    // A null array means that the paragraph's own charShape holds for all its characters. Once the
    // sizes are equal again, the array must go.
    EXPECT_EQ(Para_Shapes(body()), nullptr);
    EXPECT_EQ(CharShape_Get(body()->charShape)->size, 700);
}

// Only the given attribute is compared. Letter 1 is bold and letter 2 bold and italic; both match,
// since italic is not part of the mask, while the plain letters 0 and 3 keep 250.
TEST_F(ShapeFormatTest, CriteriaRestrictTheChangeToMatchingCharacters) {
    setBody({"abcd"});
    Para_SetCharShapeAt(body(), 1, shapeWith(kAttrBold));
    Para_SetCharShapeAt(body(), 2, shapeWith(kAttrBold | kAttrItalic));
    selectBlock(body(), 0, body(), 4);
    CharShapeDlgData criteria;
    criteria.attrValue[1] = 1;
    criteria.given[kCdFields + 1] = 1;  // mask 0x02, value 0x02
    ASSERT_EQ(CharShape_ApplyToBlock(&criteria, sizeChange(450)), 1);
    std::vector<std::int32_t> sizes;
    for (std::int32_t i = 0; i < 4; ++i) sizes.push_back(Para_GetCharShape(body(), i)->size);
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{250, 450, 450, 250}));
}

// One letter of the three is bold and 400 in size, so size and bold are mixed while the colour is
// the same. With 1 as second argument the size is not reported as mixed, although the block has
// not changed.
TEST_F(ShapeFormatTest, TheCommonShapeMarksMixedValues) {
    setBody({"abc"});
    Para_SetCharShapeAt(body(), 1, shapeWith(kAttrBold, 400));
    selectBlock(body(), 0, body(), 3);
    CharShapeDlgData rec;
    CharShape_GetCommon(&rec, 0);
    EXPECT_EQ(rec.common[kCdSize], kCommonMixed);
    EXPECT_EQ(rec.common[kCdFields + 1], kCommonMixed);
    EXPECT_EQ(rec.common[kCdColour], kCommonSame);
    CharShape_GetCommon(&rec, 1);
    EXPECT_EQ(rec.common[kCdSize], kCommonSame);
}

TEST_F(ShapeFormatTest, SizeStepOnABlock) {
    setBody({"ab"});
    selectBlock(body(), 0, body(), 2);
    CharShape_SizeStep(SizeStep::kGrow, SizePreset::kYes);
    EXPECT_EQ(CharShape_Get(body()->charShape)->size, 300);
    g_block->mode = kBlockNone;
    // Without a block the step starts from the caret's shape, so the new one is handed over first:
    // 300 - 25 = 275, which goes into pendingShape.
    g_caret->charShape = body()->charShape;
    CharShape_SizeStep(SizeStep::kShrink, SizePreset::kNo);
    EXPECT_EQ(g_caret->pendingShape.size, 275);
}

// A record that would leave too little room for text is refused as a whole for the paragraph: the
// centring that came with the wide margin is not applied either. With a margin of 1000 both values
// go in.
TEST_F(ShapeFormatTest, ParagraphChangesKeepTextWidthAboveTheLimit) {
    setBody({"a", "b"});
    selectBlock(body(), 0, nth(1), 1);
    ParaShapeDlgData rec;
    rec.values[0] = g_pageGeom->columnWidth - 60;  // leaves 60 units of text
    rec.given[kPgValue + 0] = 1;
    rec.values[7] = kAlignCenter;
    rec.given[kPgValue + 7] = 1;
    ParaShape_ApplyToBlock(rec);
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 0);
    EXPECT_EQ(Para_GetParaShape(body())->align, kAlignJustified);
    rec.values[0] = 1000;
    ParaShape_ApplyToBlock(rec);
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 1000);
    EXPECT_EQ(Para_GetParaShape(nth(1))->align, kAlignCenter);
}

// A value changes in a paragraph only if the record differs from the reference and the paragraph
// still has the reference's value. The indent goes from the first paragraph's value to 120, but
// the second has 300 of its own and keeps it.
TEST_F(ShapeFormatTest, AReferenceRecordChangesOnlyUntouchedValues) {
    setBody({"a", "b"});
    ParaShape own = *Para_GetParaShape(nth(1));
    own.indent = 300;
    Para_SetParaShape(nth(1), own);
    selectBlock(body(), 0, nth(1), 1);
    ParaShapeDlgData reference;
    ParaShape_ToDialog(*Para_GetParaShape(body()), &reference);
    ParaShapeDlgData rec = reference;
    rec.values[2] = 120;
    ParaShape_ApplyChange(&reference, rec);
    EXPECT_EQ(Para_GetParaShape(body())->indent, 120);
    EXPECT_EQ(Para_GetParaShape(nth(1))->indent, 300);
}

// The top bit of lineSpacing marks a fixed line height. The record splits it into the value 500
// and a flag, and interning must put the two together again.
TEST_F(ShapeFormatTest, ParagraphDialogRecordsRoundTrip) {
    ParaShape s = g_defParaShape;
    s.leftMargin = 11;
    s.lineSpacing = static_cast<std::int32_t>(0x80000000u | 500);
    s.borderBits = 0x31;
    ParaShapeDlgData rec;
    ParaShape_ToDialog(s, &rec);
    EXPECT_EQ(rec.values[3], 500);
    EXPECT_EQ(rec.fixedLineHeight, 1);
    const std::int32_t i = ParaShape_DialogIntern(rec, g_defParaShape);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ParaShape_Get(i)->lineSpacing, s.lineSpacing);
    EXPECT_EQ(ParaShape_Get(i)->borderBits, 0x31);
    EXPECT_EQ(ParaShape_Get(i)->leftMargin, 11);
    ParaShape_Release(i);
}

// The caret is in "c", but the section begins at "b", so the change is stored there and "a", in
// the section before, is not touched.
TEST_F(ShapeFormatTest, ColumnsApplyFromTheSectionStartWithAUsableGap) {
    setBody({"a", "b", "c"});
    nth(1)->breakFlags |= kBreakSection;
    g_modelEditing->setCaret(nth(2), 0);
    ColumnsRec rec;
    rec.count = 3;
    rec.given[0] = 1;
    ASSERT_EQ(ParaShape_SetColumns(rec), 1);
    EXPECT_EQ(Para_GetParaShape(nth(1))->columns, 3);
    EXPECT_EQ(Para_GetParaShape(nth(1))->columnGap, 355);
    EXPECT_NE(Para_GetParaShape(body())->columns, 3);
    rec.count = 8;
    // Seven gaps of 5000 would need 35000 units. The gap is reduced so that each of the eight
    // columns keeps a width of at least 360.
    rec.gap = 5000;
    rec.given[2] = 1;
    ParaShape_SetColumns(rec);
    const ParaShape* s = Para_GetParaShape(nth(1));
    const PageSetup& ps = g_docInfo->pageSetup;
    const std::int32_t textWidth =
        g_pageGeom->pageWidth - ps[kPsLeftMargin] - ps[kPsRightMargin] - ps[kPsGutter];
    EXPECT_GE((textWidth - 7 * s->columnGap) / 8, 360);
}

// A run is marked at both ends, so removing a member in the middle must repair its neighbours: "a"
// becomes the last of its run and "c" the first of its own. Widow and orphan control is a separate
// flag, and setting it adds no run marks.
TEST_F(ShapeFormatTest, KeepTogetherRunsAreSetAndCleared) {
    setBody({"a", "b", "c", "d"});
    selectBlock(body(), 0, nth(2), 1);
    Para_SetBreakProtect(WidowOrphan::kNo);
    EXPECT_EQ(body()->breakFlags, kKeepFirst | kKeepMember);
    EXPECT_EQ(nth(1)->breakFlags, kKeepMember);
    EXPECT_EQ(nth(2)->breakFlags, kKeepMember | kKeepLast);
    // Clearing the middle leaves the first and the third as runs of one.
    selectBlock(nth(1), 0, nth(1), 1);
    Para_ClearBreakProtect(WidowOrphan::kNo);
    EXPECT_EQ(body()->breakFlags, kKeepFirst | kKeepMember | kKeepLast);
    EXPECT_EQ(nth(1)->breakFlags, 0u);
    EXPECT_EQ(nth(2)->breakFlags, kKeepFirst | kKeepMember | kKeepLast);
    selectBlock(nth(3), 0, nth(3), 1);
    Para_SetBreakProtect(WidowOrphan::kYes);
    EXPECT_EQ(nth(3)->breakFlags, kKeepWidowOrphan);
    Para_ClearBreakProtect(WidowOrphan::kYes);
    EXPECT_EQ(nth(3)->breakFlags, 0u);
    EXPECT_EQ(g_docInfo->saved, 0);
}

// The block starts on the last member of a run, so it joins that run instead of starting a new
// one: "b" loses its last mark, "c" gets it, and "a" stays first.
TEST_F(ShapeFormatTest, SettingKeepOnAMiddleMemberExtendsTheRun) {
    setBody({"a", "b", "c", "d"});
    body()->breakFlags = kKeepFirst | kKeepMember;
    nth(1)->breakFlags = kKeepMember | kKeepLast;
    selectBlock(nth(1), 0, nth(2), 1);
    Para_SetBreakProtect(WidowOrphan::kNo);
    EXPECT_EQ(body()->breakFlags, kKeepFirst | kKeepMember);
    EXPECT_EQ(nth(1)->breakFlags, kKeepMember);
    EXPECT_EQ(nth(2)->breakFlags, kKeepMember | kKeepLast);
}

TEST_F(ShapeFormatTest, PageSetupChangesByGivenValues) {
    setBody({"a"});
    PageSetupRec rec;
    Doc_GetPageSetup(&rec);
    EXPECT_EQ(rec.kind, 3);
    rec.orientation = kPsLandscape;
    rec.given[1] = 1;
    rec.margins[2] = 3000;  // left
    // The flags for margins start at index 4, so margin 2 has flag 6.
    rec.given[4 + 2] = 1;
    Doc_ApplyPageSetup(rec);
    EXPECT_EQ(g_docInfo->pageSetup[kPsOrientation], kPsLandscape);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 3000);
    EXPECT_EQ(g_pageGeom->pageWidth, 21047);
    EXPECT_EQ(g_docInfo->saved, 0);
    // Clears the earlier given flags, so that this change concerns the paper alone. Kind 0 takes
    // its size from the record, and Paper_Width(0) then answers 12000.
    rec = {};
    rec.kind = 0;
    rec.length = 18000;
    rec.width = 12000;
    rec.given[0] = 1;
    Doc_ApplyPageSetup(rec);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLength], 18000);
    EXPECT_EQ(Paper_Width(0), 12000);
    PageExtraRec extra;
    extra.border[4] = 2;
    Doc_SetPageExtra(extra);
    Doc_GetPageExtra(&extra);
    EXPECT_EQ(extra.border[4], 2);
    // The left margin from the first change comes back here, so setting the extra record has not
    // disturbed it.
    EXPECT_EQ(extra.left, 3000);
}

TEST_F(ShapeFormatTest, FontTablesFollowThePlatformTables) {
    L20_SetFontTable(kGroupKor, {"NanumGothic", "NanumMyeongjo"});
    class FontBars : public ModelBars {
      public:
        void fontTableChanged() override { ++shown; }
        int shown = 0;
    } bars;
    test::Installed<ModelBars> use(g_modelBars, &bars);
    CharShape_LoadFontTables();
    EXPECT_EQ(g_fontTables.groups[kGroupKor].count, 2);
    EXPECT_STREQ(g_fontTables.groups[kGroupKor].names[1].data(), "NanumMyeongjo");
    // A lower bound, because the other groups may add names of their own to the total.
    EXPECT_GE(g_fontTables.total, 2);
    EXPECT_EQ(bars.shown, 1);
    CharShape_FreeFontTables();
    EXPECT_EQ(g_fontTables.total, 0);
    // Empties the platform table again, as it outlives the test and the names would show up in
    // later ones.
    L20_SetFontTable(kGroupKor, {});
}

}  // namespace
