/*
 * Cuts, copies, deletes, pastes and undeletes blocks of text, and checks what is left in the
 * document, in the scrap and in the undelete slots. A typical test fills the body with setBody,
 * selects a block, runs one operation and compares paragraph texts, where a control shows as its
 * code in braces, such as {10}. Document, caret, block and scrap are globals, so the order of
 * calls matters: setBody replaces the body but leaves the scrap, which lets a test copy from one
 * text and paste into another. The last tests force failed allocations and overlong paragraphs and
 * check that no letter is lost.
 */
#include "model/scrap.h"
#include "model/edit_link.h"
#include "model/object_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/subtext.h"
#include "model/tests/model_fixture.h"
#include "model/text_edit.h"
#include "platform/errors.h"
#include "platform/memory.h"

namespace {

using test::ModelTest;
using test::textsOf;

class ScrapTest : public ModelTest {
  protected:
    // Read from the global at each call, because showing an undelete slot swaps this pointer for a
    // while. The first real piece is scrap()->next.
    Paragraph* scrap() { return g_scrapDoc->info.body; }

    // The scrap's pieces after its empty head.
    std::vector<std::string> scrapTexts() {
        std::vector<std::string> out = textsOf(scrap());
        out.erase(out.begin());
        return out;
    }

    // Both helpers pass kScrapEmptyFirst, so the scrap afterwards holds this block alone, even
    // when the test has copied something before.
    int copy() { return Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst, 0); }
    int cut() { return Scrap_CutCopyBlock(kScrapCut | kScrapEmptyFirst, 0); }

    // A slot keeps its text in a ring built like the scrap's, so the empty head is dropped here
    // too. Slot 0 is the newest run of deletions.
    std::vector<std::string> undeletePieces(int slot) {
        std::vector<std::string> out = textsOf(g_docExtra->undelete[slot].ring);
        out.erase(out.begin());
        return out;
    }
};

// The letters of paragraphs, their breaks left out.
std::string lettersOf(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t;
    return out;
}

// Whether the letters of `part` stand in `whole` in the same order.
bool inOrderWithin(const std::string& part, const std::string& whole) {
    // Greedy search: each letter is looked for after the place where the last one was found. "ai"
    // in "abcdefghi" matches at 0 and 8; "ia" fails, since nothing is left to search after 8. An
    // empty part always matches.
    std::size_t at = 0;
    for (const char c : part) {
        at = whole.find(c, at);
        if (at == std::string::npos) return false;
        // Steps past the match, so a doubled letter in `part` needs two places in `whole`.
        ++at;
    }
    return true;
}

// The end index is exclusive: from index 1 of "abc" to index 2 of "ghi" gives "bc", "def" and
// "gh". As text the pieces are joined by CR LF, with none after the last one.
TEST_F(ScrapTest, CopyingABlockLeavesTheTextAndTheSavedFlag) {
    setBody({"abc", "def", "ghi"});
    g_docInfo->saved = 1;
    selectBlock(body(), 1, nth(2), 2);
    ASSERT_EQ(copy(), 1);
    EXPECT_EQ(scrapTexts(), (std::vector<std::string>{"bc", "def", "gh"}));
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"abc", "def", "ghi"}));
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_EQ(Scrap_GetKind(), kBlockLinear);
    EXPECT_EQ(g_scrapHasText & 1u, 1u);
    EXPECT_EQ(Scrap_Text(), HString(u"bc\r\ndef\r\ngh"));
}

// An end at index 0 takes no letter of "ef" but does take the end of "cd", which the scrap shows
// as a third, empty piece. On pasting, that empty piece carries the break: "X" joins "b", "cd"
// stands alone, and "" joins "Y".
TEST_F(ScrapTest, ABlockEndingAtAParagraphStartTakesThatParagraphEnd) {
    setBody({"ab", "cd", "ef"});
    selectBlock(body(), 1, nth(2), 0);
    ASSERT_EQ(copy(), 1);
    EXPECT_EQ(scrapTexts(), (std::vector<std::string>{"b", "cd", ""}));
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"ab", "cd", "ef"}));
    setBody({"XY"});
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"Xb", "cd", "Y"}));
}

// length counts the end mark, so length - 1 is the index of the mark and the block holds all the
// letters. The paragraph object itself is relinked into the scrap, which is why `two` is still a
// valid pointer to compare with. The caret lands in the paragraph that followed.
TEST_F(ScrapTest, CuttingAPlainParagraphMovesTheVeryParagraph) {
    setBody({"one", "two", "three"});
    Paragraph* two = nth(1);
    selectBlock(two, 0, two, two->length - 1);
    ASSERT_EQ(cut(), 1);
    EXPECT_EQ(scrap()->next, two);
    EXPECT_EQ(scrapTexts(), std::vector<std::string>{"two"});
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(g_caret->para, nth(1));
    EXPECT_EQ(g_block->mode, kBlockNone);
    EXPECT_EQ(g_docInfo->saved, 0);
}

// With a control inside, the paragraph is not relinked: the scrap gets a new paragraph with its
// own control data and the original's data is freed, which leaves a live count of one.
TEST_F(ScrapTest, CuttingAParagraphWithATableCopiesAndFreesIt) {
    setBody({"one", "two", "three"});
    Paragraph* two = nth(1);
    insertControl(two, 1, kCtrlBox);
    selectBlock(two, 0, two, two->length - 1);
    ASSERT_EQ(cut(), 1);
    EXPECT_NE(scrap()->next, two);
    EXPECT_EQ(scrapTexts(), std::vector<std::string>{"t{10}wo"});
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(CtrlData_LiveCount(), 1);  // the scrap's copy
}

// No paragraph break is taken, so "ab" and "ef" close up in the same paragraph and the caret
// stands at the seam, index 2.
TEST_F(ScrapTest, CuttingInsideAParagraphJoinsTheRest) {
    setBody({"abcdef"});
    selectBlock(body(), 2, body(), 4);
    ASSERT_EQ(cut(), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"abef"});
    EXPECT_EQ(scrapTexts(), std::vector<std::string>{"cd"});
    EXPECT_EQ(g_caret->para, body());
    EXPECT_EQ(g_caret->index, 2);
}

// A cut that takes one mark of a field pair takes the other too: the
// scrap holds no half field, and neither does the text. A field around the
// whole cut keeps both its marks.
TEST_F(ScrapTest, CuttingHalfAFieldPairDropsItsOtherHalf) {
    // Puts in one half of a field pair; position 1 makes it the begin mark and 0 the end mark.
    auto mark = [&](std::int32_t at, bool begin) {
        HChar* unit = insertControl(body(), at, kCtrlField);
        FieldObj* f = Ctrl_DataAs<FieldObj>(unit);
        f->kind = 3;
        f->position = begin ? 1 : 0;
    };
    // The offsets count units, and a field mark takes four of them. So x is 0, the outer begin 1
    // to 4, a 5, the inner begin 6 to 9, b 10, c 11, the inner end 12 to 15, d 16, and the outer
    // end starts at 17. Thus 5 to 10 is "a" with the inner begin, and 11 to 17 is "c", the inner
    // end and "d".
    struct Case {
        std::int32_t from, to;
        std::string text, scrap;
    };
    // "x{5}a{5}bc{5}d{5}y": an outer field around a..d, an inner one around bc.
    const Case cases[] = {
        // "a" and the inner begin: the inner end goes, the outer field stays.
        {5, 10, "x{5}bcd{5}y", "a"},
        // "c", the inner end and "d": the inner begin goes.
        {11, 17, "x{5}ab{5}y", "cd"},
    };
    for (const Case& c : cases) {
        setBody({"xabcdy"});
        // Marks go in from back to front, because each insertion shifts all that follows it; this
        // way the offsets can be given as letter positions in the plain "xabcdy".
        mark(5, false);  // outer end, after d
        mark(4, false);  // inner end, after c
        mark(2, true);   // inner begin, before b
        mark(1, true);   // outer begin, before a
        ASSERT_EQ(test::textOf(body()), "x{5}a{5}bc{5}d{5}y");
        selectBlock(body(), c.from, body(), c.to);
        ASSERT_EQ(cut(), 1);
        EXPECT_EQ(test::textOf(body()), c.text) << c.from;
        EXPECT_EQ(scrapTexts(), std::vector<std::string>{c.scrap}) << c.from;
    }
}

// The document's body pointer refers to the head paragraph, so a cut that covers its text must not
// relink it into the scrap as it does with an inner paragraph. The head stays, takes the rest
// "ef", and the scrap gets "abc" in another paragraph.
TEST_F(ScrapTest, CuttingFromTheTextStartKeepsTheHead) {
    setBody({"abc", "def"});
    Paragraph* head = body();
    selectBlock(head, 0, nth(1), 1);
    ASSERT_EQ(cut(), 1);
    EXPECT_EQ(body(), head);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"ef"});
    EXPECT_EQ(scrapTexts(), (std::vector<std::string>{"abc", "d"}));
    // Everything: one empty paragraph stays.
    selectBlock(head, 0, head, head->length - 1);
    ASSERT_EQ(cut(), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{""});
    EXPECT_EQ(g_caret->para, head);
}

// kScrapDelete is passed without kScrapEmptyFirst, and the scrap still holds the earlier "ab". The
// deletion runs across a break, so "a" and "f" end up in one paragraph.
TEST_F(ScrapTest, DeletingABlockKeepsTheScrap) {
    setBody({"abc", "def"});
    selectBlock(body(), 0, body(), 2);
    copy();
    selectBlock(body(), 1, nth(1), 2);
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapDelete, 0), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"af"});
    EXPECT_EQ(scrapTexts(), std::vector<std::string>{"ab"});
}

// The two output positions enclose the pasted text. "b" joins "X" and "c" joins "Y", so it starts
// at index 1 of the first paragraph and ends after "c", at index 1 of the second.
TEST_F(ScrapTest, PastingAtTheCaretJoinsBothSeams) {
    setBody({"ab", "cd"});
    selectBlock(body(), 1, nth(1), 1);
    copy();
    setBody({"XY"});
    g_modelEditing->setCaret(body(), 1);
    TextPos start, end;
    ASSERT_EQ(Scrap_PasteAtCaret(0, &start, &end), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"Xb", "cY"}));
    EXPECT_EQ(start.para, body());
    EXPECT_EQ(start.index, 1);
    EXPECT_EQ(end.para, nth(1));
    EXPECT_EQ(end.index, 1);
    // One piece lands inside the paragraph.
    selectBlock(body(), 0, body(), 1);
    copy();
    // Index 2 is the end mark of "cY", so the single piece goes in before the mark and the end
    // position is 3, with no new paragraph.
    g_modelEditing->setCaret(nth(1), 2);
    ASSERT_EQ(Scrap_PasteAtCaret(0, &start, &end), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"Xb", "cYX"}));
    EXPECT_EQ(end.index, 3);
}

// The live count of three is the original note, the scrap's copy and the pasted copy. A control
// takes four units, so "a{17}b" is six units long and the pasted control stands at 6 + 1 = 7. The
// two handles must differ, or both notes would share one text.
TEST_F(ScrapTest, CopyAndPasteCarryControlsWithTheirOwnData) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlFootnote);
    selectBlock(body(), 0, body(), body()->length - 1);
    copy();
    g_modelEditing->setCaret(body(), body()->length - 1);
    ASSERT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"a{17}ba{17}b"});
    EXPECT_EQ(CtrlData_LiveCount(), 3);
    EXPECT_NE(Ctrl_HandleAt(Para_Text(body()) + 1), Ctrl_HandleAt(Para_Text(body()) + 7));
    // The rescan numbered the new note.
    ASSERT_NE(g_pageState->footnotes, nullptr);
    EXPECT_EQ(g_pageState->footnotes->nextInList->number, 2);
}

// A column block is bounded by x positions, and a letter here is 125 wide, so 250 to 500 covers
// the third and fourth letters. On pasting, each piece goes into its own line at the caret's x.
// The second line "x" ends at 125, so three spaces fill it up to 500 before "ij".
TEST_F(ScrapTest, PastingAColumnBlockPadsShortLines) {
    setBody({"abcdef", "ghijkl"});
    g_block->startX = 250;  // from the third letter
    g_block->endX = 500;    // to the fifth
    selectBlock(body(), 2, nth(1), 4, kBlockColumn);
    ASSERT_EQ(copy(), 1);
    EXPECT_EQ(scrapTexts(), (std::vector<std::string>{"cd", "ij"}));
    EXPECT_EQ(Scrap_GetKind(), kBlockColumn);
    setBody({"xyzxyz", "x"});
    g_modelEditing->setCaret(body(), 4);  // x = 500
    ASSERT_EQ(Scrap_PasteCmd(0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"xyzxcdyz", "x   ij"}));
}

// Each line loses its own two letters and the lines stay separate, unlike a linear cut over the
// same positions, which would join them.
TEST_F(ScrapTest, CuttingAColumnBlockRemovesItsColumns) {
    setBody({"abcdef", "ghijkl"});
    g_block->startX = 250;
    g_block->endX = 500;
    selectBlock(body(), 2, nth(1), 4, kBlockColumn);
    ASSERT_EQ(cut(), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"abef", "ghkl"}));
}

// Freeing the list after the head leaves the scrap with its empty head alone. The paste then
// answers 0 and does not even split the paragraph.
TEST_F(ScrapTest, AnEmptyScrapPastesNothing) {
    setBody({"ab"});
    Para_FreeListTail(scrap(), 1);
    EXPECT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 0);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"ab"});
}

// Three refusals in a row: a footnote pasted into a footnote's own text, a read-only document, and
// a paragraph that would grow too long. The first two must each report exactly one error, and
// draining the codes keeps one case from being counted in the next.
TEST_F(ScrapTest, PastesATextCannotTakeAreRefusedUnchanged) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlFootnote);
    selectBlock(body(), 0, body(), body()->length - 1);
    copy();
    const CtrlHandle note = Ctrl_HandleAt(Para_Text(body()) + 1);
    ASSERT_EQ(Doc_SubEditSwitch(2, note, nullptr, 1), 1);
    const std::vector<std::string> inNote = textsOf(g_edit->textHead);
    EXPECT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 0);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    EXPECT_EQ(textsOf(g_edit->textHead), inNote);
    // Goes back from the note to the body, so that the following cases work on the main text.
    Doc_SubEditLeave(0);
    // A read-only document takes nothing.
    g_edit->flags |= kEditReadOnly;
    EXPECT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 0);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    g_edit->flags &= ~kEditReadOnly;
    // A paste that would pass the unit limit.
    const HString lots(20000, u'x');
    setBody({"a"});
    // 20000 letters, the "a" and the end mark make a length of 20002. Pasting the copied 20001
    // units would nearly double that, and the refusal must come before anything is inserted.
    ASSERT_EQ(Para_InsertUnits(body(), 0, lots.data(), 20000), 1);
    selectBlock(body(), 0, body(), body()->length - 1);
    copy();
    g_modelEditing->setCaret(body(), 1);
    EXPECT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 0);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge);
    L20_SetError(0);
    EXPECT_EQ(body()->length, 20002);
    EXPECT_EQ(bodyTexts().size(), 1u);
}

// CR LF and a lone CR each end one line, the tab is kept as control {9}, and the other control
// character, 2, is dropped. The pieces then paste like a copied block, with "one" and "three"
// joining the brackets around the caret.
TEST_F(ScrapTest, PastingTextFillsTheScrapLineByLine) {
    setBody({"[]"});
    ASSERT_EQ(Scrap_PasteText(u"one\r\ntwo\x09x\x02\rthree", 0, 0), 1);
    EXPECT_EQ(scrapTexts(), (std::vector<std::string>{"one", "two{9}x", "three"}));
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"[one", "two{9}x", "three]"}));
    ASSERT_EQ(Scrap_PasteText(u"four", 1, 0), 1);
    EXPECT_EQ(scrapTexts().back(), "four");
}

// The return value is the number of bytes. "ab", CR LF and "cd" are six characters: six bytes when
// the last argument is 1, twelve when it is 2.
TEST_F(ScrapTest, CopyCommandExportsTheScrapAsText) {
    setBody({"ab", "cd"});
    selectBlock(body(), 0, nth(1), 2);
    std::string bytes;
    EXPECT_EQ(Scrap_CopyCmd(kScrapCopy | kScrapEmptyFirst, &bytes, 1), 6);
    EXPECT_EQ(bytes, "ab\r\ncd");
    selectBlock(body(), 0, nth(1), 2);
    EXPECT_EQ(Scrap_CopyCmd(kScrapCopy | kScrapEmptyFirst, &bytes, 2), 12);
}

// No text block is set; the cut works on the object selection. The two objects come from different
// paragraphs, yet land side by side in one scrap paragraph, while the letters around them stay.
TEST_F(ScrapTest, SelectedObjectsAreCutIntoOneScrapParagraph) {
    setBody({"ab", "cd"});
    FloatObj* first = Ctrl_Obj(insertControl(body(), 1, kCtrlBox));
    FloatObj* second = Ctrl_Obj(insertControl(nth(1), 1, kCtrlImage));
    Block_ObjSelect(first);
    Block_ObjSelect(second);
    ASSERT_EQ(cut(), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(scrapTexts(), std::vector<std::string>{"{10}{11}"});
    EXPECT_EQ(g_block->selectedCount, 0);
}

// The protection concerns changes to the text only: with the flag set, a cut over the field
// answers 0 with an error, while a copy of the same block still works.
TEST_F(ScrapTest, ProtectedClickHereFieldsRefuseACut) {
    setBody({"abc"});
    HChar* unit = insertControl(body(), 1, kCtrlField);
    Ctrl_DataAs<FieldObj>(unit)->kind = 4;
    g_edit->flags |= kEditFieldProtect;
    selectBlock(body(), 0, body(), body()->length - 1);
    EXPECT_EQ(cut(), 0);
    EXPECT_EQ(L20_GetError(), kErrFieldProtected);
    L20_SetError(0);
    EXPECT_EQ(copy(), 1);
}

// undeleteNew opens a slot once, and the four deletions share it. Deleting from index 7 down to 4
// takes d, r, o, w, and each letter goes in front of the earlier ones, so the slot reads "word"
// and not "drow".
TEST_F(ScrapTest, BackwardDeletionsGatherAWordInReadingOrder) {
    setBody({"the word"});
    g_caret->undeleteBackward = true;
    g_caret->undeleteNew = true;
    for (std::int32_t at = 7; at >= 4; --at) {
        g_modelEditing->setCaret(body(), at);
        ASSERT_EQ(Text_DeleteAtCaret(1, 1, Reflow::kNo, AnchorMode::kOff), 1);
    }
    EXPECT_EQ(test::textOf(body()), "the ");
    EXPECT_EQ(g_docExtra->undeleteCount, 1);
    EXPECT_EQ(undeletePieces(0), std::vector<std::string>{"word"});
}

TEST_F(ScrapTest, AFourthRunOfDeletionsDiscardsTheOldest) {
    setBody({"abcdefgh"});
    for (int run = 0; run < 4; ++run) {
        // Set again in each run so that a run opens its own slot. The runs take "ab", "cd", "ef"
        // and "gh"; with three slots "ab" is lost, and the newest run moves to slot 0.
        g_caret->undeleteNew = true;
        g_caret->undeleteBackward = false;
        g_modelEditing->setCaret(body(), 0);
        Text_DeleteAtCaret(1, 1, Reflow::kNo, AnchorMode::kOff);
        Text_DeleteAtCaret(1, 1, Reflow::kNo, AnchorMode::kOff);
    }
    EXPECT_EQ(g_docExtra->undeleteCount, 3);
    EXPECT_EQ(undeletePieces(0), std::vector<std::string>{"gh"});
    EXPECT_EQ(undeletePieces(1), std::vector<std::string>{"ef"});
    EXPECT_EQ(undeletePieces(2), std::vector<std::string>{"cd"});
}

// The six deleted units come back at the caret and are selected, from 0 to 6. Restoring slot 2,
// which was never filled, answers 0.
TEST_F(ScrapTest, UndeletedTextComesBackAsABlock) {
    setBody({"hello world"});
    g_caret->undeleteNew = true;
    g_modelEditing->setCaret(body(), 5);
    ASSERT_EQ(Text_DeleteAtCaret(6, 1, Reflow::kNo, AnchorMode::kOff), 1);
    EXPECT_EQ(test::textOf(body()), "hello");
    g_modelEditing->setCaret(body(), 0);
    ASSERT_EQ(Doc_UndeleteRestore(0), 1);
    EXPECT_EQ(test::textOf(body()), " worldhello");
    EXPECT_EQ(g_block->mode, kBlockLinear);
    EXPECT_EQ(g_block->start.index, 0);
    EXPECT_EQ(g_block->end.index, 6);
    EXPECT_EQ(Doc_UndeleteRestore(2), 0);
}

// Doc_UndeleteSave only records the break and leaves the body alone, so the restore adds a break
// instead of putting one back: "ab" is split at the caret and "cd" stays as it was.
TEST_F(ScrapTest, AnUndeletedParagraphBreakKeepsItsShapes) {
    setBody({"ab", "cd"});
    ParaShape wide = *Para_GetParaShape(nth(1));
    wide.leftMargin = 444;
    Para_SetParaShape(nth(1), wide);
    g_caret->undeleteNew = true;
    Doc_UndeleteSave(nth(1), 2, 1, 0);  // the second paragraph's end
    ASSERT_EQ(undeletePieces(0), std::vector<std::string>{""});
    EXPECT_EQ(Para_GetParaShape(g_docExtra->undelete[0].ring->next)->leftMargin, 444);
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(Doc_UndeleteRestore(0), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a", "b", "cd"}));
}

TEST_F(ScrapTest, ShowingAnUndeleteSlotSwapsTheScrapForTheAction) {
    setBody({"abc"});
    g_caret->undeleteNew = true;
    Text_DeleteAtCaret(2, 1, Reflow::kNo, AnchorMode::kOff);
    // The paste action shows the slot; it sees the slot as the scrap.
    class ShowingCommands : public ModelCommands {
      public:
        void showUndelete(std::int32_t k) override {
            // Copies what it sees during the call, since the scrap pointer is swapped back before
            // Doc_UndeleteShow returns.
            kind = k;
            seen = textsOf(g_scrapDoc->info.body);
        }
        std::vector<std::string> seen;
        std::int32_t kind = 0;
    } commands;
    test::Installed<ModelCommands> use(g_modelCommands, &commands);
    Paragraph* before = scrap();
    Doc_UndeleteShow(0);
    EXPECT_EQ(commands.seen, (std::vector<std::string>{"", "ab"}));
    EXPECT_EQ(commands.kind & 0x100, 0x100);
    EXPECT_EQ(scrap(), before);
}

}  // namespace

namespace {

// A copy or cut that runs out of memory at any allocation keeps every
// letter, in the document or in the scrap, and says that it failed; one
// that answers success did all of it.
TEST_F(ScrapTest, ACopyOrCutOutOfMemoryLosesNoTextAndSaysSo) {
    const std::vector<std::string> text = {"abc", "def", "ghi"};
    const std::vector<std::string> taken = {"bc", "def", "gh"};
    for (const int op : {kScrapCopy, kScrapCut}) {
        SCOPED_TRACE(op == kScrapCopy ? "copy" : "cut");
        int failures = 0;
        // Each turn makes a later allocation fail, until n is beyond the last one the operation
        // needs and it succeeds; that turn checks the full result and ends the loop. The bound of
        // 200 stops an operation that never succeeds.
        for (long n = 0;; ++n) {
            ASSERT_LT(n, 200);
            SCOPED_TRACE("failing allocation " + std::to_string(n));
            setBody(text);
            selectBlock(body(), 1, nth(2), 2);
            int done = 0;
            {
                // The failure is confined to this block, so the setup before it and the checks
                // after it can allocate freely.
                MemFailureScope fail(n);
                // Emptying the scrap first also matters to the letter count below, which would
                // otherwise include pieces from an earlier turn.
                done = Scrap_CutCopyBlock(op | kScrapEmptyFirst, 0);
            }
            if (done) {
                EXPECT_EQ(scrapTexts(), taken);
                EXPECT_EQ(bodyTexts(), op == kScrapCopy ? text : (std::vector<std::string>{"ai"}));
                break;
            }
            ++failures;
            EXPECT_FALSE(test::drainErrorCodes().empty());
            const std::string kept = lettersOf(bodyTexts());
            const std::string scrapped = lettersOf(scrapTexts());
            EXPECT_TRUE(inOrderWithin(kept, "abcdefghi")) << kept;
            if (op == kScrapCopy) {
                EXPECT_EQ(kept, "abcdefghi");
            } else {
                // A failed cut may have moved part of the block already, so each letter may be on
                // either side. Sorting both together shows a lost letter as missing and one kept
                // twice as doubled.
                std::string all = kept + scrapped;
                std::sort(all.begin(), all.end());
                EXPECT_EQ(all, "abcdefghi") << kept << " + " << scrapped;
            }
        }
        // Without at least one failed turn, the loop would have tested nothing but the normal
        // case.
        EXPECT_GT(failures, 0);
    }
}

// A paste that runs out of memory keeps the text in reading order, and
// says so; one that answers success joined both seams.
TEST_F(ScrapTest, APasteOutOfMemoryKeepsTheTextInOrderAndSaysSo) {
    int failures = 0;
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 200);
        SCOPED_TRACE("failing allocation " + std::to_string(n));
        setBody({"XY", "Z"});
        selectBlock(body(), 0, nth(1), 1);
        ASSERT_EQ(copy(), 1);
        setBody({"ab"});
        g_modelEditing->setCaret(body(), 1);
        int done = 0;
        {
            MemFailureScope fail(n);
            done = Scrap_PasteAtCaret(0, nullptr, nullptr);
        }
        if (done) {
            EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"aXY", "Zb"}));
            break;
        }
        ++failures;
        EXPECT_FALSE(test::drainErrorCodes().empty());
        const std::string kept = lettersOf(bodyTexts());
        // Either nothing was pasted or all of it was. lettersOf ignores paragraph breaks, so a
        // failed paste may leave a seam unjoined, but not letters missing or out of order.
        EXPECT_TRUE(kept == "ab" || kept == "aXYZb") << kept;
    }
    EXPECT_GT(failures, 0);
}

// Cutting from inside one paragraph to inside another joins what is left
// of both; when that would pass a paragraph's limit the cut is refused
// and changes nothing.
TEST_F(ScrapTest, ACutWhoseSeamWouldPassTheLimitIsRefusedUnchanged) {
    // Cutting from 19000 to 1000 leaves 19000 letters on each side, and the joined paragraph would
    // need 38000 and an end mark. In the second cut just "z" is left after the block, so the seam
    // makes 19001 letters.
    const std::string big(20000, 'x');
    setBody({big, big});
    selectBlock(body(), 19000, nth(1), 1000);
    EXPECT_EQ(cut(), 0);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge);
    L20_SetError(0);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{big, big}));
    // Within the limit the same cut joins the rest.
    setBody({big, "yz"});
    selectBlock(body(), 19000, nth(1), 1);
    ASSERT_EQ(cut(), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{std::string(19000, 'x') + "z"});
}

// Undeleted pieces that cannot all be joined come back in reading order,
// the ones that do not fit in paragraphs of their own, and the restore
// says that it could not join them.
TEST_F(ScrapTest, UndeletedPiecesThatCannotBeJoinedKeepTheirOrder) {
    const std::string p(20000, 'p'), q(20000, 'q');
    Paragraph* ring = Para_NewEmpty();
    ASSERT_NE(ring, nullptr);
    for (const std::string& piece : {p, q, std::string("rr")}) {
        // ring->prev is the last paragraph of the ring, so each piece is added at the tail and the
        // empty head stays in front, as in an undelete slot.
        Paragraph* para = Para_NewAfter(ring->prev, 1, 1, WithShapes::kNo);
        ASSERT_NE(para, nullptr);
        const HString units(piece.begin(), piece.end());
        ASSERT_EQ(Para_InsertUnits(para, 0, units.data(), static_cast<std::int32_t>(units.size())),
                  1);
    }
    setBody({"ab"});
    // "a" and p fit together, but q would bring them to 40001 letters, so it starts a paragraph of
    // its own, which "rr" and the rest "b" then join. The answer is 0 although all the text has
    // gone in.
    EXPECT_EQ(Scrap_InsertList(ring, body(), body(), 1, 1), 0);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge);
    L20_SetError(0);
    // The insertion leaves the ring with its caller, who must still free it.
    Para_FreeList(ring, 0);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a" + p, q + "rrb"}));
}

}  // namespace
