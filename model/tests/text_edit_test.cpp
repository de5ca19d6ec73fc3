/*
 * Checks the basic edits of paragraph text: inserting, deleting, splitting, merging, replacing,
 * copying and exporting ranges, and correcting typed words. A paragraph is a run of 16-bit units
 * closed by an end unit that counts in its length, and a control such as a tab or a note takes
 * several units that must not be cut apart. The edits also have to keep character shapes, control
 * bits, break flags and the caret in step with the text. A refused edit returns 0, leaves an error
 * and changes nothing. In expected texts {n} stands for a whole control of code n.
 */
#include "model/text_edit.h"
#include "model/edit_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/block_range.h"
#include "model/marks/field_pairs.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/code_library.h"
#include "platform/resources/res_module.h"

namespace {

using test::ModelTest;
using test::textOf;

class TextEditTest : public ModelTest {
  protected:
    // Starts from the default shape, so the result differs from index 0 only in size and a check
    // of the index is enough to tell them apart.
    std::int32_t shapeOfSize(std::int32_t size) {
        CharShape s = g_defCharShape;
        s.size = size;
        return Pool_Intern(s);
    }

    // A paired field begin or end at (para, index).
    void insertFieldMark(Paragraph* para, std::int32_t index, bool begin) {
        HChar* unit = insertControl(para, index, kCtrlField);
        FieldObj* f = Ctrl_DataAs<FieldObj>(unit);
        f->kind = 3;
        // The position tells a begin (1) from an end (0). Both show as {5} in the expected texts,
        // so only the order of insertion tells them apart there.
        f->position = begin ? 1 : 0;
    }
};

TEST_F(TextEditTest, InsertingCharactersTabsAndParagraphEnds) {
    setBody({"ac"});
    EXPECT_EQ(Para_InsertChar(body(), 1, 'b'), 1);
    // A tab is typed as the single character 9 but stored as a control of several units, and the
    // paragraph's control bits must then show it.
    EXPECT_EQ(Para_InsertChar(body(), 3, 9), 1);
    EXPECT_EQ(textOf(body()), "abc{9}");
    EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(kCtrlTab));
    // At the end only a paragraph end is taken, and only once.
    EXPECT_EQ(Para_InsertChar(body(), body()->length, kCtrlParaEnd), 1);
    EXPECT_EQ(textOf(body()), "abc{9}");
    EXPECT_EQ(Para_InsertChar(body(), body()->length, 'x'), 0);
    EXPECT_EQ(Para_InsertChar(body(), 0, kCtrlBox), 0);
    // One error for each of the two refusals: a letter after the paragraph end, and a control that
    // needs data and so cannot be typed as a character.
    EXPECT_EQ(test::drainErrorCodes().size(), 2u);
}

TEST_F(TextEditTest, AParagraphBeingBuiltGetsItsEnd) {
    Paragraph* p = Para_NewEmpty();
    p->length = 0;  // built without an end, as a reader does
    EXPECT_EQ(Para_InsertChar(p, 0, kCtrlParaEnd), 1);
    EXPECT_EQ(p->length, 1);
    EXPECT_EQ(Para_Text(p)[0], kCtrlParaEnd);
    Para_FreeList(p, 0);
}

TEST_F(TextEditTest, InsertedCharactersTakeTheShapeOfTheUnitAtTheIndex) {
    setBody({"ab"});
    const std::int32_t big = shapeOfSize(500);
    Para_SetCharShapeAt(body(), 1, big);
    // The new unit takes the shape of "b", which stood at index 1 and moves on, and not that of
    // "a" before it.
    ASSERT_EQ(Para_InsertChar(body(), 1, 'x'), 1);
    EXPECT_EQ(Para_CharShapeAt(body(), 1), big);
    EXPECT_EQ(Para_CharShapeAt(body(), 0), 0);
}

TEST_F(TextEditTest, InsertingAStringMovesTheCaretAndUsesItsShape) {
    setBody({"ad"});
    g_modelEditing->setCaret(body(), 1);
    g_caret->pendingShape.size = 600;
    // With -1 the caret has no interned shape, so the inserted text must get its shape from
    // pendingShape, here of size 600.
    g_caret->charShape = -1;
    ASSERT_EQ(Text_InsertString(u"bc", 0), 1);
    EXPECT_EQ(textOf(body()), "abcd");
    EXPECT_EQ(g_caret->index, 3);
    EXPECT_EQ(Para_GetCharShape(body(), 1)->size, 600);
    EXPECT_EQ(Para_GetCharShape(body(), 2)->size, 600);
    EXPECT_EQ(Para_GetCharShape(body(), 3)->size, 250);
    EXPECT_EQ(Text_InsertString(u"", 0), 0);
    // Replacing takes the shape of the last replaced unit.
    g_modelEditing->setCaret(body(), 1);
    // The 2 is the number of units replaced, "bc", so "abcd" becomes "aXd".
    ASSERT_EQ(Text_InsertString(u"X", 2), 1);
    EXPECT_EQ(textOf(body()), "aXd");
    EXPECT_EQ(Para_GetCharShape(body(), 1)->size, 600);
    // The replaced text was put where an undelete can find it, as after a delete.
    EXPECT_EQ(g_docExtra->undeleteCount, 1);
}

TEST_F(TextEditTest, InsertingARunWithShapesPerUnit) {
    setBody({"ab"});
    const std::int32_t big = shapeOfSize(400);
    const HString text = test::units("x{9}y");
    // One shape for each unit of the text. The tab has four units and only its first gets the big
    // shape, yet afterwards units 2 to 5 must have it: a control takes the shape of its first unit
    // as a whole.
    std::vector<std::uint16_t> shapes(text.size(), 0);
    shapes[1] = static_cast<std::uint16_t>(big);  // the tab's first unit
    TextRun run;
    run.para = body();
    run.index = 1;
    run.units = text.data();
    run.count = static_cast<std::int32_t>(text.size());
    run.shapes = shapes.data();
    ASSERT_EQ(Text_InsertRun(run), 1);
    EXPECT_EQ(textOf(body()), "ax{9}yb");
    for (std::int32_t i = 2; i < 6; ++i) EXPECT_EQ(Para_CharShapeAt(body(), i), big);
    // "x" is at 1 and the tab at 2 to 5, so 6 is "y", which keeps shape 0.
    EXPECT_EQ(Para_CharShapeAt(body(), 6), 0);
}

TEST_F(TextEditTest, DeletingClampsAtTheParagraphEnd) {
    setBody({"abc"});
    // The count is cut to the two letters left before the paragraph end. The end itself cannot be
    // deleted this way, so the length is 2 afterwards, and a delete that starts at the end removes
    // nothing and returns 0.
    EXPECT_EQ(Text_Delete(body(), 1, 100, AnchorMode::kOff, Confirm::kNo, 0), 1);
    EXPECT_EQ(textOf(body()), "a");
    EXPECT_EQ(Text_Delete(body(), 1, 1, AnchorMode::kOff, Confirm::kNo, 0), 0);
    EXPECT_EQ(body()->length, 2);
}

TEST_F(TextEditTest, BadPositionsAndCutControlsAreRefusedUnchanged) {
    // The units are a at 0, b at 1, the tab at 2 to 5, c at 6 and the paragraph end at 7. The
    // positions in the rows below are chosen against this layout.
    setBody({"ab{9}c"});
    struct Row {
        const char* what;
        std::function<int()> op;
    };
    // Each row breaks one rule. Deleting 2 units from 1, for instance, would take b and the first
    // unit of the tab, and removing 2 units from 6 would take c and the paragraph end.
    const std::vector<Row> rows = {
        {"delete from past the end",
         [&] { return Text_Delete(body(), 99, 1, AnchorMode::kOff, Confirm::kNo, 0); }},
        {"delete into a tab",
         [&] { return Text_Delete(body(), 1, 2, AnchorMode::kOff, Confirm::kNo, 0); }},
        {"delete from inside a tab",
         [&] { return Text_Delete(body(), 3, 1, AnchorMode::kOff, Confirm::kNo, 0); }},
        {"remove the paragraph end",
         [&] { return Para_RemoveUnits(body(), 6, 2, AnchorMode::kOff); }},
        {"insert inside a tab", [&] { return Para_InsertUnits(body(), 3, u"x", 1); }},
        {"insert at a negative index", [&] { return Para_InsertUnits(body(), -1, u"x", 1); }},
        {"split inside a tab", [&] { return Para_SplitAt(body(), body(), 0, 4); }},
        {"replace past the end", [&] { return Text_ReplaceRange(body(), 0, 50, u"x", 1); }},
        {"copy a range cutting a tab",
         [&] { return Para_CopyRangeAfter(body(), body(), 0, 3, 0) != nullptr ? 1 : 0; }},
    };
    // The rows share one body, so an operation that changed the text would also spoil the rows
    // after it; hence the check after each.
    for (const Row& r : rows) {
        EXPECT_EQ(r.op(), 0) << r.what;
        EXPECT_EQ(test::drainErrorCodes().size(), 1u) << r.what;
        EXPECT_EQ(bodyTexts(), std::vector<std::string>{"ab{9}c"}) << r.what;
    }
}

TEST_F(TextEditTest, AParagraphPastItsUnitLimitIsRefused) {
    setBody({"a"});
    const HString lots(30000, u'x');
    // Gives a length of 30002: the new units, "a" and the paragraph end. Another 1000 would make
    // 31002, which is over the limit, so the second call must be refused before any unit moves.
    EXPECT_EQ(Para_InsertUnits(body(), 0, lots.data(), 30000), 1);
    EXPECT_EQ(Para_InsertUnits(body(), 0, lots.data(), 1000), 0);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge);
    L20_SetError(0);
    EXPECT_EQ(body()->length, 30002);
}

TEST_F(TextEditTest, SplittingMovesTextControlsAndBreaks) {
    setBody({"ab{9}cd"});
    // Unit 7 is "d", so the note goes between "c" and "d" and has to move to the new paragraph
    // with its data.
    insertControl(body(), 7, kCtrlFootnote);
    body()->breakFlags = kBreakPage | kKeepWidowOrphan;
    // The split at 2 leaves "ab" behind. The control bits are worked out anew for both parts, the
    // page break goes with the second part, and the widow and orphan flag stays on both.
    ASSERT_EQ(Para_SplitAt(body(), body(), 0, 2), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"ab", "{9}c{17}d"}));
    EXPECT_EQ(body()->ctrlBits, 0u);
    EXPECT_EQ(nth(1)->ctrlBits, Ctrl_Bit(kCtrlTab) | Ctrl_Bit(kCtrlFootnote));
    EXPECT_EQ(body()->breakFlags, kKeepWidowOrphan);
    EXPECT_EQ(nth(1)->breakFlags, kBreakPage | kKeepWidowOrphan);
    EXPECT_EQ(nth(1)->number, 1);
    // At the end nothing is split.
    EXPECT_EQ(Para_SplitAt(body(), body(), 0, 2), 1);
    EXPECT_EQ(bodyTexts().size(), 2u);
}

TEST_F(TextEditTest, SplittingAtTheCaretKeepsTheCaretWhereItWas) {
    setBody({"abcd"});
    g_modelEditing->setCaret(body(), 2);
    ASSERT_EQ(Para_SplitAtCaret(), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"ab", "cd"}));
    // The caret stays at the end of the first part; it is not moved to the new paragraph.
    EXPECT_EQ(g_caret->para, body());
    // At the paragraph end an empty paragraph follows.
    g_modelEditing->setCaret(nth(1), 2);
    ASSERT_EQ(Para_SplitAtCaret(), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"ab", "cd", ""}));
}

TEST_F(TextEditTest, MergingJoinsTextShapesAndControls) {
    setBody({"ab", "c{9}d"});
    const std::int32_t big = shapeOfSize(500);
    nth(1)->charShape = big;
    g_modelEditing->setCaret(nth(1), 3);
    // "ab" gives up its end unit and the next text starts at index 2. So "c" is found at 2 with
    // its own shape, and the caret that stood at 3 in the second paragraph is now at 2 + 3 = 5.
    ASSERT_EQ(Para_MergeWithNext(body(), body(), 0), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"abc{9}d"});
    EXPECT_EQ(Para_CharShapeAt(body(), 0), 0);
    EXPECT_EQ(Para_CharShapeAt(body(), 2), big);
    EXPECT_EQ(body()->ctrlBits, Ctrl_Bit(kCtrlTab));
    // The caret that was in the merged paragraph follows its text.
    EXPECT_EQ(g_caret->para, body());
    EXPECT_EQ(g_caret->index, 5);
    EXPECT_EQ(Para_MergeWithNext(body(), body(), 0), 0);  // the last paragraph
}

TEST_F(TextEditTest, MergingAnEmptyParagraphTakesTheNextOnesShapesStyleAndSection) {
    setBody({"", "styled"});
    ParaShape s = g_defParaShape;
    s.leftMargin = 900;
    Para_SetParaShape(nth(1), s);
    nth(1)->style = 0;
    nth(1)->breakFlags = kBreakSection;
    const std::int32_t shape = nth(1)->paraShape;
    // An empty first paragraph has nothing of its own to keep, so the result looks like the
    // paragraph that brings the text, with its section break too.
    ASSERT_EQ(Para_MergeWithNext(body(), body(), 0), 1);
    EXPECT_EQ(body()->paraShape, shape);
    EXPECT_TRUE(body()->breakFlags & kBreakSection);
    EXPECT_EQ(textOf(body()), "styled");
}

TEST_F(TextEditTest, MergingTheLastOfAKeepRunWithTheNextMemberGivesOneMember) {
    // The run ends at "b" and "c" follows as a member. Merging the two must drop the mark for the
    // last one, because the text joined on carries no such mark.
    setBody({"a", "b", "c"});
    body()->breakFlags = kKeepFirst | kKeepMember;
    nth(1)->breakFlags = kKeepMember | kKeepLast;
    nth(2)->breakFlags = kKeepMember;
    ASSERT_EQ(Para_MergeWithNext(body(), nth(1), 0), 1);
    EXPECT_EQ(nth(1)->breakFlags, kKeepMember);
}

TEST_F(TextEditTest, MergingPastTheUnitLimitChangesNothing) {
    setBody({"a", "b"});
    const HString lots(20000, u'x');
    ASSERT_EQ(Para_InsertUnits(body(), 0, lots.data(), 20000), 1);
    ASSERT_EQ(Para_InsertUnits(nth(1), 0, lots.data(), 20000), 1);
    // Each paragraph has 20002 units and the joined one would have 40003. The size has to be
    // checked before anything is moved, so that both paragraphs stay whole.
    EXPECT_EQ(Para_MergeWithNext(body(), body(), 0), 0);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge);
    L20_SetError(0);
    EXPECT_EQ(bodyTexts().size(), 2u);
    EXPECT_EQ(body()->length, 20002);
}

TEST_F(TextEditTest, ReplacingAroundATabKeepsTheTab) {
    setBody({"a{9}bc"});
    // The range covers "a", the tab at 1 to 4 and "bc". The tab is kept in place and the new text
    // is shared out around it: X for "a" and Y for "bc".
    ASSERT_EQ(Text_ReplaceRange(body(), 0, 7, u"XY", 2), 1);
    EXPECT_EQ(textOf(body()), "X{9}Y");
    ASSERT_EQ(Text_ReplaceRange(body(), 0, 1, u"123", 3), 1);
    EXPECT_EQ(textOf(body()), "123{9}Y");
    // After the second replacement the tab starts at 3, so replacing one unit there would cut it
    // and is refused.
    EXPECT_EQ(Text_ReplaceRange(body(), 3, 1, u"z", 1), 0);
}

TEST_F(TextEditTest, ComparingPositionsGivesTheIndexDifferenceInOneParagraph) {
    setBody({"abcdef", "x"});
    EXPECT_EQ(Text_ComparePos(body(), 5, body(), 2), 3);
    EXPECT_EQ(Text_ComparePos(body(), 1, body(), 4), -3);
    // In different paragraphs only their order counts and the result is -1 or 1; the indexes 5 and
    // 0 play no part.
    EXPECT_EQ(Text_ComparePos(body(), 5, nth(1), 0), -1);
    EXPECT_EQ(Text_ComparePos(nth(1), 0, body(), 5), 1);
    EXPECT_EQ(Text_ComparePosRec({nth(1), 0}, {nth(1), 0}), 0);
}

// A block's range comes in text order, and it is the block of the document
// asked about, whichever document is current.
TEST_F(TextEditTest, ABlockRangeIsInTextOrderAndOfTheDocumentAskedAbout) {
    setBody({"first", "second"});
    // The block starts in the second paragraph and ends in the first, so the range can only come
    // out right if its two ends are exchanged.
    selectBlock(nth(1), 3, body(), 2);  // marked backwards
    TextPos from, to;
    ASSERT_TRUE(Block_Range(doc_->block, &from, &to));
    EXPECT_EQ(from.para, body());
    EXPECT_EQ(from.index, 2);
    EXPECT_EQ(to.para, nth(1));
    EXPECT_EQ(to.index, 3);
    TextPos currentFrom, currentTo;
    // For the current document both functions must give the same range.
    ASSERT_TRUE(Doc_BlockRange(&currentFrom, &currentTo));
    EXPECT_EQ(currentFrom.index, from.index);
    EXPECT_EQ(currentTo.index, to.index);
    // Another document has no block of its own while this one has.
    const Document* other = extraDoc();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(Block_Range(other->block, &from, &to));
    // Only the bits above the kind: no block.
    g_block->mode = kBlockCaretVisible;
    EXPECT_FALSE(Block_Range(doc_->block, &from, &to));
}

TEST_F(TextEditTest, DeletingOnlyAFieldEndAlsoDeletesItsBegin) {
    setBody({"ab", "cd"});
    insertFieldMark(body(), 1, true);
    insertFieldMark(nth(1), 1, false);
    ASSERT_EQ(textOf(body()), "a{5}b");
    // The 4 units are the end mark alone. A begin without its end would be a broken pair, so the
    // begin in the other paragraph has to go as well, and the live count of 0 shows that the data
    // of both was freed.
    ASSERT_EQ(Text_Delete(nth(1), 1, 4, AnchorMode::kOff, Confirm::kNo, 0), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(CtrlData_LiveCount(), 0);
}

TEST_F(TextEditTest, DeletingAWholeFieldKeepsOtherFieldsWhole) {
    setBody({"abcdef"});
    // The field around "e" is put in first: the later insertions at 1 and 6 lie before it and only
    // push it to the right.
    insertFieldMark(body(), 4, true);
    insertFieldMark(body(), 9, false);
    insertFieldMark(body(), 1, true);
    insertFieldMark(body(), 6, false);
    ASSERT_EQ(textOf(body()), "a{5}b{5}cd{5}e{5}f");
    // Units 1 to 9 are the begin mark, "b" and the end mark. The pair is deleted as a whole, so
    // nothing has to be looked for outside the range, and the marks around "e" must not be taken
    // for its partners.
    ASSERT_EQ(Text_Delete(body(), 1, 9, AnchorMode::kOff, Confirm::kNo, 0), 1);
    EXPECT_EQ(textOf(body()), "acd{5}e{5}f");
}

TEST_F(TextEditTest, ConfirmationGuardsNamedControls) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlFootnote);
    links_.shell.answer = 102;  // no
    // The range holds "a", the note's four units and "b". One question is asked for it, and the
    // refusal must leave even the plain letters in place.
    EXPECT_EQ(Text_Delete(body(), 0, 6, AnchorMode::kOff, Confirm::kYes, 0), 0);
    EXPECT_EQ(links_.shell.questions.size(), 1u);
    EXPECT_EQ(textOf(body()), "a{17}b");
    // Without named controls nobody is asked.
    EXPECT_EQ(Text_Delete(body(), 0, 1, AnchorMode::kOff, Confirm::kYes, 0), 1);
    EXPECT_EQ(links_.shell.questions.size(), 1u);
    // With no names there is nothing to ask about, and the answer is yes without a question.
    EXPECT_EQ(Ctrl_ConfirmDeleteNamed(u"", 0), 1);
}

// The question names what goes: the names with what says more follow,
// then, in Korean, the particle the last syllable takes.
TEST_F(TextEditTest, DeleteQuestionNamesTheControls) {
    ASSERT_NE(L20_LoadResModule(), nullptr);
    struct Case {
        ResLanguage language;
        int footnotes;
        int pictures;
        std::string question;
    };
    // At most three names are listed, in text order: two footnotes and three pictures give
    // Footnote, Footnote, Picture and then the words for more. In Korean the object particle
    // depends on the last syllable: 각주 ends in a vowel and takes 를, while 그림 and 등 end in a
    // consonant and take 을.
    const Case cases[] = {
        {ResLanguage::English, 1, 0, "Delete Footnote?"},
        {ResLanguage::English, 3, 0, "Delete Footnote, Footnote, Footnote and more?"},
        {ResLanguage::English, 2, 3, "Delete Footnote, Footnote, Picture and many more?"},
        {ResLanguage::Korean, 1, 0, "각주를 지울까요?"},
        {ResLanguage::Korean, 0, 1, "그림을 지울까요?"},
        {ResLanguage::Korean, 2, 0, "각주, 각주 등을 지울까요?"},
    };
    for (const Case& c : cases) {
        Res_SetLanguage(c.language);
        setBody({"ab"});
        // Each control goes in at index 1 and pushes the earlier ones to the right. The pictures
        // are inserted first and so end up behind the footnotes.
        for (int k = 0; k < c.pictures; ++k) insertControl(body(), 1, kCtrlImage);
        for (int k = 0; k < c.footnotes; ++k) insertControl(body(), 1, kCtrlFootnote);
        links_.shell.questions.clear();
        links_.shell.answer = 102;
        // One less than the length leaves the paragraph end out of the range. The answer is no, so
        // the delete returns 0.
        EXPECT_EQ(Text_Delete(body(), 0, body()->length - 1, AnchorMode::kOff, Confirm::kYes, 0),
                  0);
        ASSERT_EQ(links_.shell.questions.size(), 1u);
        EXPECT_EQ(links_.shell.questions[0], c.question);
    }
    // The language is a global setting and has to be put back for the tests that follow.
    Res_SetLanguage(ResLanguage::Korean);
    L20_FreeResModule();
}

TEST_F(TextEditTest, AnchorModeTypingConsumesBlanksBeforeTheAnchor) {
    // The blanks are at 2 to 5, the anchor at 6 and "c" at 7.
    const HString line = HString(u"ab    ") + static_cast<HChar>(0x35E1) + u"c";
    setBody({""});
    ASSERT_EQ(Para_InsertUnits(body(), 0, line.data(), static_cast<std::int32_t>(line.size())), 1);
    g_edit->options |= kOptionAnchorMode;
    g_modelEditing->setCaret(body(), 1);
    // Makes room for two units at the caret. "b" moves from 1 to 3 and two of the four blanks are
    // used up, so the anchor stays at 6. Only two blanks are then left, which is why asking for
    // three below is refused.
    ASSERT_EQ(Text_PrepareTyping(2, 1), 1);
    HChar* text = Para_Text(body());
    EXPECT_EQ(text[6], 0x35E1);  // the anchor keeps its index
    EXPECT_EQ(text[1], u' ');
    EXPECT_EQ(text[2], u' ');
    EXPECT_EQ(text[3], u'b');
    // Without enough blanks before the anchor nothing moves.
    ASSERT_EQ(Text_PrepareTyping(3, 1), 0);
    EXPECT_EQ(text[6], 0x35E1);
}

TEST_F(TextEditTest, AnchorModeDeletingPutsBlanksBeforeTheAnchor) {
    const HString line = HString(u"abcd") + static_cast<HChar>(0x35E1);
    setBody({""});
    ASSERT_EQ(Para_InsertUnits(body(), 0, line.data(), static_cast<std::int32_t>(line.size())), 1);
    g_edit->options |= kOptionAnchorMode;
    // Taking out "ab" would pull the anchor from 4 to 2. The two blanks put in after "cd" hold it
    // at 4.
    ASSERT_EQ(Para_RemoveUnits(body(), 0, 2, AnchorMode::kOn), 1);
    // Two half-width letters leave two half-width blanks.
    EXPECT_EQ(HString(Para_Text(body()), 5), HString(u"cd  ") + static_cast<HChar>(0x35E1));
}

TEST_F(TextEditTest, LineMetrics) {
    // 160 is a percentage: 250 * 160 / 100 = 400, less the height of 250, leaves a gap of 150.
    // With the top bit set the rest is a fixed line height, and 400 - 250 gives the same 150.
    EXPECT_EQ(Para_LineGap(250, 160), 150);
    EXPECT_EQ(Para_LineGap(250, static_cast<std::int32_t>(0x80000000u | 400)), 150);
    setBody({"ab"});
    LineRec* line = Para_GetLine(body(), 0);
    line->height = 250;
    line->gapHeight = 0;
    // The call also writes to the line: the gap height that was 0 is set to the line's height.
    EXPECT_EQ(Para_LineHeight(body(), 0), 250);
    EXPECT_EQ(line->gapHeight, 250);
    ParaShape s = *Para_GetParaShape(body());
    s.spaceAfter = 100;
    Para_SetParaShape(body(), s);
    // This is the paragraph's only line and thus its last, so the space after the paragraph is
    // added to height and gap.
    EXPECT_EQ(Para_LineAdvance(body(), 0), 250 + 150 + 100);
    // The paragraph end counts as a unit of the line.
    EXPECT_EQ(Para_LineLength(body(), 0), 3);
}

TEST_F(TextEditTest, ExportingARangeAsPlainText) {
    setBody({"ab{9}c{18}d"});
    HChar out[32];
    RangeExport rec;
    rec.para = body();
    rec.to = body()->length;
    rec.output = out;
    rec.outputSize = 32;
    // The tab becomes one character, control 18 gives nothing and the paragraph end becomes a
    // carriage return: six characters in all. With noControls the tab and the end are dropped too,
    // which leaves "abcd".
    EXPECT_EQ(Text_RangeExport(rec), 6);
    EXPECT_EQ(HString(out), HString(u"ab\tcd\r"));
    rec.noControls = 1;
    EXPECT_EQ(Text_RangeExport(rec), 4);
    rec.outputSize = 3;  // stops one short and ends the text
    EXPECT_EQ(Text_RangeExport(rec), 2);
    EXPECT_EQ(out[2], 0);
    // A byte code: a Korean syllable takes two bytes, high first.
    setBody({"a"});
    const HChar syllable = 0x8861;
    ASSERT_EQ(Para_InsertUnits(body(), 1, &syllable, 1), 1);
    char bytes[16];
    RangeExport ansi;
    ansi.para = body();
    // The paragraph end is left out, so the result is one byte for "a" and two for the syllable.
    ansi.to = body()->length - 1;
    ansi.output = bytes;
    ansi.outputSize = 16;
    ansi.code = 1;
    ASSERT_EQ(Text_RangeExport(ansi), 3);
    const int code = Code_Char16ToMB(syllable, 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), (code >> 8) & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), code & 0xFF);
}

TEST_F(TextEditTest, RangeToUnitsAcrossParagraphs) {
    setBody({"ab{9}", "c{18}d", "ef"});
    HString out;
    // The end position is exclusive, so only "e" of the last paragraph is taken. Each paragraph
    // end crossed becomes a carriage return and a line feed, and control 18 gives nothing.
    ASSERT_EQ(Text_RangeToUnits(body(), 1, nth(2), 1, &out), 1);
    EXPECT_EQ(out, HString(u"b\t\r\ncd\r\ne"));
}

TEST_F(TextEditTest, ReplacingARangeByLines) {
    setBody({"abc", "def", "ghi"});
    // The range runs from behind "a" to before "i", so these two letters stay and are joined to
    // the first and last new line. A carriage return starts a new paragraph, character 9 becomes a
    // tab control and the control character 1 is dropped.
    ASSERT_EQ(
        Text_ReplaceRangeByLines(body(), body(), 1, nth(2), 2, Reflow::kNo, u"X\rY\x09Z\x01\rW"),
        1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"aX", "Y{9}Z", "Wi"}));
    EXPECT_EQ(nth(2)->number, 2);
}

TEST_F(TextEditTest, CopyingARangeIntoANewParagraph) {
    setBody({"abcdef"});
    // The range ends before index 4, and the copy gets a paragraph end of its own. When the range
    // below already includes the source's end, no second one may be added.
    Paragraph* copy = Para_CopyRangeAfter(body(), body(), 1, 4, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(textOf(copy), "bcd");
    EXPECT_EQ(body()->next, copy);
    Paragraph* whole = Para_CopyRangeAfter(body(), copy, 0, body()->length, 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(textOf(whole), "abcdef");  // the end is counted once
}

TEST_F(TextEditTest, DeletingAtTheCaretKeepsTheCaretInTheText) {
    setBody({"abcd"});
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(Text_DeleteAtCaret(2, 0, Reflow::kYes, AnchorMode::kOff), 1);
    EXPECT_EQ(textOf(body()), "ad");
    EXPECT_EQ(g_caret->index, 1);
    g_edit->flags |= kEditReadOnly;
    // A read-only text is refused at the caret, with one error and no change.
    EXPECT_EQ(Text_DeleteAtCaret(1, 0, Reflow::kNo, AnchorMode::kOff), 0);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    EXPECT_EQ(textOf(body()), "ad");
}

TEST_F(TextEditTest, DeletingAControlMovesTheCaretBack) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlBox);
    // The box takes units 1 to 4 and the caret stands right behind it. Once the box is gone, index
    // 5 would be past the text, so the caret goes back by four to 1.
    g_modelEditing->setCaret(body(), 5);
    ASSERT_EQ(Ctrl_DeleteAt(body(), 1, 0, AnchorMode::kOff), 1);
    EXPECT_EQ(textOf(body()), "ab");
    EXPECT_EQ(g_caret->index, 1);
    EXPECT_EQ(CtrlData_LiveCount(), 0);
}

TEST_F(TextEditTest, AutoTextReplacesWhatTheAddOnProposes) {
    setBody({"say tnx"});
    g_modelEditing->setCaret(body(), 7);
    class AutoText : public ModelTools {
      public:
        int autoText(const HString& text, HString* replacement, std::int32_t* replaced) override {
            // The add-on gets the text in front of the caret and answers 1 only when it has a
            // replacement; the count it returns is measured back from the caret.
            if (text != u"say tnx") return 0;
            *replacement = u"thanks";
            *replaced = 3;
            return 1;
        }
    } tools;
    // Locals are destroyed in reverse order, so this has to come after tools: the object it points
    // to then outlives it.
    test::Installed<ModelTools> use(g_modelTools, &tools);
    Text_AutoTextCheck();
    EXPECT_EQ(textOf(body()), "say thanks");
    // Three units go and six come, so the caret moves from 7 to 7 - 3 + 6 = 10.
    EXPECT_EQ(g_caret->index, 10);
}

// Undo takes a correction back only while it is the last thing done at
// the caret: the caret at its end or one character on, its text unchanged.
TEST_F(TextEditTest, UndoRightAfterACorrectionBringsTheTypedWordBack) {
    class AutoText : public ModelTools {
      public:
        int autoText(const HString& text, HString* replacement, std::int32_t* replaced) override {
            // The length is checked first, since end() - 3 would be outside a shorter text.
            if (text.size() < 3 || HString(text.end() - 3, text.end()) != u"teh") return 0;
            *replacement = u"the";
            *replaced = 3;
            return 1;
        }
    } tools;
    test::Installed<ModelTools> use(g_modelTools, &tools);
    struct Case {
        const char* name;
        std::function<void(Paragraph*)> after;  // what happens between the correction and undo
        const char* text;                       // the paragraph after undo
        std::int32_t caret;                     // -1: undo refuses
    };
    // The correction covers units 3 to 5 and ends at 6. Undo works with the caret at 6 or 7 and is
    // refused at 8, at 1, or when the corrected word itself was changed.
    const std::vector<Case> cases = {
        {"at once", [](Paragraph*) {}, "so teh", 6},
        {"after the blank typed next",
         [](Paragraph* p) {
             // An ASSERT in a lambda leaves only the lambda, not the test. The caret is set by
             // hand next, to where it would stand after typing the blank.
             ASSERT_EQ(Para_InsertChar(p, 6, ' '), 1);
             g_modelEditing->setCaret(p, 7);
         },
         "so teh ", 7},
        {"the caret moved on",
         [](Paragraph* p) {
             ASSERT_EQ(Para_InsertChar(p, 6, ' '), 1);
             ASSERT_EQ(Para_InsertChar(p, 7, 'x'), 1);
             g_modelEditing->setCaret(p, 8);
         },
         "so the x", -1},
        {"the correction edited",
         [](Paragraph* p) { ASSERT_EQ(Text_ReplaceRange(p, 3, 6, HString(u"THE").data(), 3), 1); },
         "so THE", -1},
        {"the caret moved back before it",
         [](Paragraph* p) { g_modelEditing->setCaret(p, 1); }, "so the", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBody({"so teh"});
        g_modelEditing->setCaret(body(), 6);
        Text_AutoTextCheck();
        ASSERT_EQ(textOf(body()), "so the");
        c.after(body());
        EXPECT_EQ(Text_RevertAutoText(), c.caret >= 0 ? 1 : 0);
        EXPECT_EQ(textOf(body()), c.text);
        if (c.caret >= 0) {
            EXPECT_EQ(g_caret->index, c.caret);
            // Undo uses up the remembered correction, so a second call finds nothing to take back.
            EXPECT_EQ(Text_RevertAutoText(), 0) << "only once";
        }
    }
}

}  // namespace
