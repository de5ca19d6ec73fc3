/*
 * Checks that a document's styles can be added, found, changed, deleted, reordered and applied,
 * and that the paragraphs using them follow. A style is a name with an interned paragraph shape
 * and character shape; a paragraph refers to it by index, so a change to the list must also
 * correct the indexes in the paragraphs. The commands take a record and a phase: kPhaseDefaults
 * prepares the record, then kPhasePerform carries it out. Copies between documents pass through
 * g_scrapDoc, which has a style list and use counts of its own.
 */
#include "model/styles.h"
#include "model/edit_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/tests/model_fixture.h"
#include "platform/resources/res_ids.h"

namespace {

using test::ModelTest;

class StylesTest : public ModelTest {
  protected:
    // Adds a style with the given left margin, indent and character size.
    std::int32_t addStyle(const char* name, std::int32_t left, std::int32_t indent,
                          std::int32_t size = 250) {
        StyleEntry e;
        // The bound leaves the last byte of the name field out of the copy, so a long name is cut
        // and cannot run over the end.
        std::strncpy(e.name, name, kStyleNameBytes - 1);
        ParaShape ps = g_defParaShape;
        ps.leftMargin = left;
        ps.indent = indent;
        e.paraShape = Pool_Intern(ps);
        CharShape cs = g_defCharShape;
        cs.size = size;
        e.charShape = Pool_Intern(cs);
        const std::int32_t i = Style_AddOrReplace(g_curDoc, e, StyleAddMode::kKeepExisting);
        // The shape was interned only to fill the entry, so this hold on it is given back once the
        // style has been added.
        ParaShape_Release(e.paraShape);
        return i;
    }

    // The names are copied into strings, so a list taken before a command can still be compared
    // after the command has changed the styles.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < Style_Count(); ++i) out.push_back(Style_Name(i));
        return out;
    }

    // Sets the answer the shell gives to the next questions. In this file 102 declines and 101
    // agrees to overwrite.
    void answerQuestions(int button) { links_.shell.answer = button; }
};

TEST_F(StylesTest, LookupAndOutOfRangeIndexes) {
    // The first style added gets index 1, because a new document already holds style 0; that is
    // also why the count at the end is 2.
    const std::int32_t i = addStyle("Heading", 100, 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(Style_FindByName("Heading"), 1);
    EXPECT_EQ(Style_FindByName("heading"), -1);  // compared byte for byte
    EXPECT_STREQ(Style_Name(1), "Heading");
    EXPECT_EQ(Style_Get(5), nullptr);
    ParaShape ps;
    EXPECT_EQ(Style_ParaShapeOf(&ps, 1), 1);
    EXPECT_EQ(ps.leftMargin, 100);
    EXPECT_EQ(Style_ParaShapeOf(&ps, 9), 0);
    // An empty name adds nothing and answers 0.
    StyleEntry empty;
    EXPECT_EQ(Style_AddOrReplace(g_curDoc, empty, StyleAddMode::kKeepExisting), 0);
    EXPECT_EQ(Style_Count(), 2);
}

// A change of style is merged into each paragraph value by value. A value that still equals the
// old style's takes the new one, and a value that differs is kept. With the old style at left 100
// and indent 50 and the new one at 200 and 80, the first paragraph (700, 50) becomes (700, 80) and
// the second (100, 50) becomes (200, 80).
TEST_F(StylesTest, AStyleChangeKeepsAParagraphsOwnValues) {
    const std::int32_t i = addStyle("Body", 100, 50);
    setBody({"a", "b"});
    for (Paragraph* p : {body(), nth(1)}) Style_ResetPara(p, i, AskUser::kNo);
    // The first paragraph's left margin is changed by hand.
    ParaShape own = *Para_GetParaShape(body());
    own.leftMargin = 700;
    Para_SetParaShape(body(), own);
    StyleParamRec rec;
    std::strcpy(rec.name, "Body");
    ASSERT_EQ(Style_CmdModify(kPhaseDefaults, rec), 1);
    // Entry 0 of the dialog values is the left margin and entry 2 the indent, as the checks below
    // show.
    rec.paraDlg.values[0] = 200;
    rec.paraDlg.values[2] = 80;
    ASSERT_EQ(Style_CmdModify(kPhasePerform, rec), 1);
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 700);
    EXPECT_EQ(Para_GetParaShape(body())->indent, 80);
    EXPECT_EQ(Para_GetParaShape(nth(1))->leftMargin, 200);
    EXPECT_EQ(Para_GetParaShape(nth(1))->indent, 80);
}

TEST_F(StylesTest, CharacterShapesFollowTheStyleWhereTheyEqualTheOldOne) {
    const std::int32_t i = addStyle("Big", 0, 0, 400);
    setBody({"abc"});
    Style_ResetPara(body(), i, AskUser::kNo);
    // The pooled shape is copied before it is altered. Changing it in place would alter it for
    // whatever else refers to the same index.
    CharShape bold = *CharShape_Get(body()->charShape);
    bold.attrs |= kAttrBold;
    bold.size = 500;
    // From here unit 0 still has the style's size 400, while unit 1 has its own size 500 and bold.
    // The change to 300 must therefore reach unit 0 only.
    Para_SetCharShapeAt(body(), 1, Pool_Intern(bold));
    StyleParamRec rec;
    std::strcpy(rec.name, "Big");
    Style_CmdModify(kPhaseDefaults, rec);
    rec.charDlg.fields[kCdSize] = 300;
    rec.charDlg.attrValue[2] = 1;  // underline
    ASSERT_EQ(Style_CmdModify(kPhasePerform, rec), 1);
    EXPECT_EQ(Para_GetCharShape(body(), 0)->size, 300);
    EXPECT_TRUE(Para_GetCharShape(body(), 0)->attrs & kAttrUnderline);
    // The hand-made size and bold stay; the untouched underline follows.
    EXPECT_EQ(Para_GetCharShape(body(), 1)->size, 500);
    EXPECT_TRUE(Para_GetCharShape(body(), 1)->attrs & kAttrBold);
    EXPECT_TRUE(Para_GetCharShape(body(), 1)->attrs & kAttrUnderline);
}

TEST_F(StylesTest, DeletingStyleZeroOrAnUnknownStyleDoesNothing) {
    addStyle("One", 100, 0);
    const std::vector<std::string> before = names();
    // Two names that must leave the list alone: the one of style 0, which exists but may not be
    // deleted, and one that no style has. The command still returns 1 for both; only rec.result,
    // which stays 0, tells that nothing was deleted.
    for (const char* name : {Style_Name(0), "Nowhere"}) {
        StyleParamRec rec;
        std::strcpy(rec.name, name);
        // The phases are bits, so one call can run both.
        EXPECT_EQ(Style_CmdDelete(kPhaseDefaults | kPhasePerform, rec), 1);
        EXPECT_EQ(rec.result, 0);
        EXPECT_EQ(names(), before);
    }
}

// Deleting index 2 moves "Three" from 3 to 2. The paragraph of "Two" gets the replacement and so
// ends at 2, the one of "Three" goes from 3 to 2 without changing its style, and the one of "One"
// stays at 1.
TEST_F(StylesTest, DeletingAStyleGivesItsParagraphsTheReplacementAndShiftsIndexes) {
    addStyle("One", 100, 0);
    addStyle("Two", 200, 0);
    addStyle("Three", 300, 0);
    setBody({"a", "b", "c"});
    Style_ResetPara(body(), 1, AskUser::kNo);
    Style_ResetPara(nth(1), 2, AskUser::kNo);
    Style_ResetPara(nth(2), 3, AskUser::kNo);
    // A mark in the lines as the deleted style's shapes left them; the test
    // layout makes one line starting at 0 of a paragraph it lays out again.
    for (Paragraph* p : {body(), nth(1), nth(2)}) Para_GetLine(p, 0)->start = 1;
    StyleParamRec rec;
    std::strcpy(rec.name, "Two");
    std::strcpy(rec.newName, "Three");
    Style_CmdDelete(kPhaseDefaults, rec);
    EXPECT_EQ(rec.result, 1);  // the style is in use
    ASSERT_EQ(Style_CmdDelete(kPhasePerform, rec), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{Style_Name(0), "One", "Three"}));
    EXPECT_EQ(body()->style, 1);
    EXPECT_EQ(nth(1)->style, 2);
    EXPECT_EQ(nth(2)->style, 2);
    EXPECT_EQ(Para_GetParaShape(nth(1))->leftMargin, 300);
    EXPECT_EQ(Para_GetLine(nth(1), 0)->start, 0) << "the paragraph that changed is laid out again";
    EXPECT_EQ(Para_GetLine(body(), 0)->start, 1) << "the others are left as they were";
}

TEST_F(StylesTest, AStyleUsedOnlyInsideANoteCountsAsUsed) {
    addStyle("Inner", 100, 0);
    setBody({"a"});
    Paragraph* noteText = *Ctrl_OwnText(insertControl(body(), 0, kCtrlFootnote));
    // The style is set only on the note's paragraph. The body paragraph does not use it, so the
    // search for uses has to go down into the texts that controls own.
    noteText->style = 1;
    StyleParamRec rec;
    std::strcpy(rec.name, "Inner");
    Style_CmdDelete(kPhaseDefaults, rec);
    EXPECT_EQ(rec.result, 1);
}

// A new order is taken only if it is a permutation of the present names with style 0 still in
// front. Anything else is refused as a whole, with the list unchanged.
TEST_F(StylesTest, RearrangingNeedsEveryNameWithStyleZeroFirst) {
    addStyle("One", 100, 0);
    addStyle("Two", 200, 0);
    setBody({"a", "b"});
    body()->style = 1;
    nth(1)->style = 2;
    const std::string zero = Style_Name(0);
    auto listOf = [](std::vector<std::string> order) {
        StyleListRec rec;
        rec.count = static_cast<std::int32_t>(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) std::strcpy(rec.names[k], order[k].c_str());
        return rec;
    };
    // The refused orders in turn: style 0 not first, a name left out, a name given twice with the
    // count still right, and a name that does not exist.
    for (auto bad :
         {std::vector<std::string>{"One", zero, "Two"}, std::vector<std::string>{zero, "Two"},
          std::vector<std::string>{zero, "Two", "Two"},
          std::vector<std::string>{zero, "Two", "Nine"}}) {
        StyleListRec rec = listOf(bad);
        EXPECT_EQ(Style_CmdRearrange(kPhasePerform, rec), 0);
        EXPECT_EQ(names(), (std::vector<std::string>{zero, "One", "Two"}));
    }
    // "One" goes from 1 to 2 and "Two" from 2 to 1, and the paragraphs' indexes are exchanged with
    // them so that each keeps its style.
    StyleListRec good = listOf({zero, "Two", "One"});
    ASSERT_EQ(Style_CmdRearrange(kPhasePerform, good), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{zero, "Two", "One"}));
    EXPECT_EQ(body()->style, 2);
    EXPECT_EQ(nth(1)->style, 1);
}

TEST_F(StylesTest, TheNewStyleCommandRefusesBadNamesAndTooManyStyles) {
    StyleParamRec rec;
    ASSERT_EQ(Style_CmdNew(kPhaseDefaults, rec), 1);
    // After the defaults phase the result tells whether there is room for another style: 1 here, 0
    // below once the list is full.
    EXPECT_EQ(rec.result, 1);
    EXPECT_EQ(Style_CmdNew(kPhasePerform, rec), 0);
    EXPECT_EQ(L20_GetError(), kErrStyleNameEmpty);
    // The error is cleared after each expected refusal, so that the next check sees only the error
    // of its own call.
    L20_SetError(0);
    std::strcpy(rec.name, Style_Name(0));
    EXPECT_EQ(Style_CmdNew(kPhasePerform, rec), 0);
    EXPECT_EQ(L20_GetError(), kErrStyleExists);
    L20_SetError(0);
    std::strcpy(rec.name, "Fresh");
    rec.paraDlg.values[0] = 321;
    // The margin is marked as given along with its value.
    rec.paraDlg.given[0] = 1;
    ASSERT_EQ(Style_CmdNew(kPhasePerform, rec), 1);
    EXPECT_EQ(ParaShape_Get(Style_Get(Style_FindByName("Fresh"))->paraShape)->leftMargin, 321);
    // The loop ends only if each pass adds a style, so the name is built from the count, S2, S3
    // and so on, and is never one already taken.
    while (Style_Count() < kMaxUserStyles)
        addStyle(std::string(1, 'S').append(std::to_string(Style_Count())).c_str(), Style_Count(),
                 0);
    std::strcpy(rec.name, "OneTooMany");
    Style_CmdNew(kPhaseDefaults, rec);
    EXPECT_EQ(rec.result, 0);
    // The name is written again after the defaults phase, so the refusal below can only be for the
    // number of styles and not for an empty name.
    std::strcpy(rec.name, "OneTooMany");
    EXPECT_EQ(Style_CmdNew(kPhasePerform, rec), 0);
    EXPECT_EQ(L20_GetError(), kErrTooManyStyles);
    L20_SetError(0);
}

// The scrap can hold text from several documents, so a name alone does not identify a style there.
// "Same" with margin 100 and "Same" with margin 900 must not share a slot, or one of the copies
// would take on the other's look when pasted.
TEST_F(StylesTest, EquallyNamedStylesOfDifferentShapesTakeTwoScrapSlots) {
    Document* other = extraDoc();
    const std::int32_t mine = addStyle("Same", 100, 0);
    setBody({"a", "b"});
    Style_ResetPara(body(), mine, AskUser::kNo);
    Doc_SetCurrent(other);
    const std::int32_t theirs = addStyle("Same", 900, 0);
    setBody({"c"});
    Style_ResetPara(body(), theirs, AskUser::kNo);
    Paragraph* scrap = g_scrapDoc->info.body;
    // Copying after scrap->prev appends at the end of the scrap's ring; the head paragraph itself
    // is not replaced.
    Paragraph* first = Para_CopyRangeAfter(body(), scrap->prev, 0, body()->length, 1);
    // body() and nth() follow the current document, so the next two copies come from the first
    // document again.
    Doc_SetCurrent(doc_);
    Paragraph* second = Para_CopyRangeAfter(body(), scrap->prev, 0, body()->length, 1);
    Paragraph* third = Para_CopyRangeAfter(nth(1), scrap->prev, 0, nth(1)->length, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(first->style, second->style);
    EXPECT_STREQ(g_scrapDoc->styles.entries[first->style].name, "Same");
    EXPECT_STREQ(g_scrapDoc->styles.entries[second->style].name, "Same");
    EXPECT_EQ(g_styleUseCount[first->style], 1);
    EXPECT_EQ(g_styleUseCount[second->style], 1);
    // Style 0's name is found again in the scrap, in a slot of its own.
    EXPECT_STREQ(g_scrapDoc->styles.entries[third->style].name, Style_Name(0));
    // The slot is read now, because the next call frees the paragraph that holds it.
    const std::int32_t firstSlot = first->style;
    // Freeing the copied paragraphs gives back their uses of the styles, which brings the slot's
    // count from 1 to 0.
    Para_FreeListTail(scrap, 1);
    EXPECT_EQ(g_styleUseCount[firstSlot], 0);
}

TEST_F(StylesTest, PastingCarriesTheStyleByNameIntoTheDocument) {
    const std::int32_t i = addStyle("Quote", 400, 0);
    setBody({"text"});
    Style_ResetPara(body(), i, AskUser::kNo);
    Paragraph* scrap = g_scrapDoc->info.body;
    ASSERT_NE(Para_CopyRangeAfter(body(), scrap->prev, 0, body()->length, 1), nullptr);
    Doc_SetCurrent(extraDoc());
    setBody({"x"});
    // scrap->next is the paragraph just copied, since the scrap's ring starts with its own head
    // paragraph. The target document has no "Quote" yet, so pasting has to add the style and give
    // the paragraph the index it has there.
    Paragraph* pasted = Para_CopyRangeAfter(scrap->next, body(), 0, scrap->next->length, 0);
    ASSERT_NE(pasted, nullptr);
    const std::int32_t added = Style_FindByName("Quote");
    ASSERT_GT(added, 0);
    EXPECT_EQ(pasted->style, added);
    Doc_SetCurrent(doc_);
}

TEST_F(StylesTest, ApplyingAStyleAsksBeforeOverwritingHandMadeShapes) {
    const std::int32_t i = addStyle("Plain", 100, 0);
    setBody({"ab"});
    Para_SetCharShapeAt(body(), 0, Pool_Intern(CharShape{.size = 900}));
    answerQuestions(102);
    // A refused question must leave the paragraph wholly as it was, with style 0 and its own
    // shapes.
    EXPECT_EQ(Style_ResetPara(body(), i, AskUser::kYes), 0);
    EXPECT_EQ(body()->style, 0);
    // The answer that overwrites says so: "Replace", not "Yes".
    ASSERT_EQ(links_.shell.firstButtons.size(), 1u);
    EXPECT_EQ(links_.shell.firstButtons[0], RES_TEXT(5955));
    answerQuestions(101);
    EXPECT_EQ(Style_ResetPara(body(), i, AskUser::kYes), 1);
    EXPECT_EQ(body()->style, i);
    // No shapes per unit are left: the whole paragraph now has the style's character shape.
    EXPECT_EQ(Para_Shapes(body()), nullptr);
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 100);
}

// With 0 as second argument only the caret's paragraph gets the style, and the caret's own shape
// changes too, so that text typed next has size 350. With 1 the marked block decides, here from
// the first paragraph to the third.
TEST_F(StylesTest, ApplyingAtTheCaretAndOnABlock) {
    const std::int32_t i = addStyle("Wide", 600, 0, 350);
    setBody({"a", "b", "c"});
    g_modelEditing->setCaret(nth(1), 0);
    Style_Apply(i, 0, 0, AskUser::kNo);
    EXPECT_EQ(nth(1)->style, i);
    EXPECT_EQ(body()->style, 0);
    EXPECT_EQ(CharShape_Get(g_caret->charShape)->size, 350);
    selectBlock(body(), 0, nth(2), 1);
    Style_Apply(i, 1, 0, AskUser::kNo);
    for (Paragraph* p : {body(), nth(1), nth(2)}) EXPECT_EQ(p->style, i);
}

TEST_F(StylesTest, ParagraphStyleChangeReappliesTheDifference) {
    const std::int32_t a = addStyle("A", 100, 10);
    const std::int32_t b = addStyle("B", 300, 10);
    setBody({"x"});
    Style_ResetPara(body(), a, AskUser::kNo);
    // Setting the style a paragraph already has reports 0, no change.
    EXPECT_EQ(Para_SetStyle(body(), a), 0);
    EXPECT_EQ(Para_SetStyle(body(), b), 1);
    EXPECT_EQ(body()->style, b);
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 300);
}

TEST_F(StylesTest, BuiltinStylesAreCreatedOnceAndApplied) {
    setBody({"x"});
    const std::int32_t i = Style_ApplyBuiltin(2, 1, 0);
    ASSERT_GT(i, 0);
    EXPECT_EQ(body()->style, i);
    // The second call finds the style made by the first and returns its index, so the count stays
    // at 2.
    EXPECT_EQ(Style_ApplyBuiltin(2, 1, 0), i);
    EXPECT_EQ(Style_Count(), 2);
    const std::int32_t outline = Style_ApplyBuiltin(-1, 1, 2);
    // The level passed counts from 0 while the name shows it counted from 1: level 2 gives a name
    // with a 3.
    EXPECT_NE(std::string(Style_Name(outline)).find('3'), std::string::npos);
    EXPECT_EQ(Style_ApplyBuiltin(77, 1, 0), -1);
}

TEST_F(StylesTest, TheListAndNumberedActions) {
    addStyle("One", 100, 0);
    StyleListRec list;
    ASSERT_EQ(Style_CmdList(kPhaseDefaults, list), 1);
    EXPECT_EQ(list.count, 2);
    EXPECT_STREQ(list.names[1], "One");
    setBody({"x"});
    EXPECT_EQ(Style_CmdApplyNumber(459), 1);
    EXPECT_EQ(body()->style, 1);
    EXPECT_EQ(Style_CmdApplyNumber(465), 0);
    StyleParamRec rec;
    // With this option the style is taken from rec.index; the name is left unset.
    rec.options = kStyleOptIndexOnly;
    rec.index = 0;
    Style_CmdApply(kPhasePerform, rec);
    EXPECT_EQ(body()->style, 0);
    EXPECT_EQ(rec.result, 0);
}

TEST_F(StylesTest, TheCaretsShapesCanBeSavedAndRestored) {
    setBody({"ab", "cd"});
    const std::int32_t big = Pool_Intern(CharShape{.size = 700});
    g_caret->charShape = big;
    // What is saved is the caret's shape, not the paragraphs' own. The count of 2 matches the two
    // paragraphs that both have the shape after the restore.
    Style_SaveCurrent(2);
    nth(1)->charShape = 0;
    Style_RestoreSaved();
    EXPECT_EQ(body()->charShape, big);
    EXPECT_EQ(nth(1)->charShape, big);
}

}  // namespace
