// The small controls' records, finding the previous control of a kind,
// collecting the controls of a code through the texts controls own, and
// the empty inner text a leave may drop.
#include "model/objects/small_controls.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/edit_link.h"
#include "model/objects/float_obj.h"
#include "model/objects/inner_texts.h"
#include "model/tests/model_fixture.h"

namespace {

using test::ModelTest;

class SmallControlsTest : public ModelTest {};

TEST_F(SmallControlsTest, ARecordIsWrittenOnlyIntoAControlOfItsCode) {
    setBody({"ab"});
    g_modelEditing->setCaret(body(), 1);
    const auto number = Ctrl_NewNumRecord(kNewNumPage, 5);
    ASSERT_EQ(Ctrl_PutRecord(1, number.data(), kNewNumUnits), 1);
    EXPECT_EQ(test::textOf(body()), "a{19}b");
    EXPECT_EQ(Para_Text(body())[3], 5);
    EXPECT_EQ(body()->ctrlBits, Ctrl_Bit(kCtrlNewNum));

    // The caret on the control: a write of another code, or of a record
    // whose code units are wrong, is refused and changes nothing.
    g_modelEditing->setCaret(body(), 1);
    const auto hide = Ctrl_PageNumCtrlRecord(kPageNumHide, 7);
    EXPECT_EQ(Ctrl_PutRecord(0, hide.data(), kPageNumUnits), 0);
    auto broken = Ctrl_NewNumRecord(kNewNumPage, 9);
    broken.back() = 0;
    EXPECT_EQ(Ctrl_PutRecord(0, broken.data(), kNewNumUnits), 0);
    EXPECT_EQ(Ctrl_PutRecord(0, number.data(), kNewNumUnits - 1), 0);
    EXPECT_EQ(Para_Text(body())[3], 5);
    L20_SetError(0);

    const auto changed = Ctrl_NewNumRecord(kNewNumPage, 9);
    ASSERT_EQ(Ctrl_PutRecord(0, changed.data(), kNewNumUnits), 1);
    EXPECT_EQ(Para_Text(body())[3], 9);
    EXPECT_EQ(test::textOf(body()), "a{19}b");

    // Controls with a block of their own are no record.
    auto comment = Ctrl_EmptyRecord<4>(kCtrlHiddenComment);
    EXPECT_EQ(Ctrl_PutRecord(1, comment.data(), 4), 0);
    L20_SetError(0);
}

TEST_F(SmallControlsTest, ThePageNumberPositionKeepsDashesAndFormatInOneUnit) {
    const auto r = Ctrl_PageNumPosRecord(8, 2, 1);
    EXPECT_EQ(r[1], 8);
    EXPECT_EQ(r[2], 5);
    // Values outside their ranges are brought into them.
    const auto wild = Ctrl_PageNumPosRecord(12, 7, 0);
    EXPECT_EQ(wild[1], kPageNumPositions);
    EXPECT_EQ(wild[2], kPageNumFormats - 1);
}

TEST_F(SmallControlsTest, OverlappedCharactersKeepThreeAndSkipControlCodes) {
    CtrlRecord<kComposeUnits> r;
    ASSERT_EQ(Ctrl_ComposeRecord(u"ABCDE", &r), 1);
    EXPECT_EQ(r, (CtrlRecord<kComposeUnits>{23, u'A', u'B', u'C', 23}));
    ASSERT_EQ(Ctrl_ComposeRecord(u"\tX", &r), 1);
    EXPECT_EQ(r, (CtrlRecord<kComposeUnits>{23, u'X', 0, 0, 23}));
    EXPECT_EQ(Ctrl_ComposeRecord(u"", &r), 0);
}

TEST_F(SmallControlsTest, IndexKeysAreCutToSixtyAndControlCodesBecomeBlanks) {
    const HString longKey(70, u'k');
    const auto r = Ctrl_IndexMarkRecord(longKey, u"a\tb");
    EXPECT_EQ(Ctrl_IndexMarkKey(r.data(), 0), HString(kIndexKeyUnits, u'k'));
    EXPECT_EQ(Ctrl_IndexMarkKey(r.data(), 1), u"a b");
    EXPECT_EQ(r.back(), kCtrlIndex);
}

// The previous control of a key: in the caret's paragraph the last one
// before the caret wins; the filter skips what it refuses; 0x2020 stands
// for any control the user can edit.
TEST_F(SmallControlsTest, ThePreviousControlIsTheLastBeforeTheCaret) {
    setBody({"{19}x{22}", "y{25}z{21}", "w"});
    g_modelEditing->setCaret(nth(1), 5);  // after the contents mark, on the page control
    TextPos at;
    int code = 0;
    ASSERT_EQ(Ctrl_FindPrev(kAnyEditableCtrl, &at, &code, {}), 1);
    // The contents mark is not editable: the merge field before it is found.
    EXPECT_EQ(at.para, nth(0));
    EXPECT_EQ(code, kCtrlMailMerge);
    ASSERT_EQ(Ctrl_FindPrev(kCtrlTocMark, &at, &code, {}), 1);
    EXPECT_EQ(at.para, nth(1));
    EXPECT_EQ(at.index, 1);
    // A filter that refuses merge fields leaves the new number.
    ASSERT_EQ(Ctrl_FindPrev(kAnyEditableCtrl, &at, &code,
                            [](const HChar* u) { return u[0] != kCtrlMailMerge; }),
              1);
    EXPECT_EQ(code, kCtrlNewNum);
    EXPECT_EQ(at.index, 0);
    // Nothing of the code before the caret.
    g_modelEditing->setCaret(nth(0), 0);
    EXPECT_EQ(Ctrl_FindPrev(kCtrlNewNum, &at, &code, {}), 0);
    EXPECT_EQ(Ctrl_FindPrev(40, &at, &code, {}), 0);
}

TEST_F(SmallControlsTest, CollectingDescendsIntoTheTextsControlsOwn) {
    setBody({"a{25}b", "c"});
    HChar* note = insertControl(nth(1), 1, kCtrlFootnote);
    Paragraph* noteText = *Ctrl_OwnText(note);
    fill(noteText, "{25}n");
    FloatObj* box = Ctrl_Obj(insertControl(nth(1), 0, kCtrlImage));
    ASSERT_NE(box, nullptr);
    fill(box->text, "cap{25}");
    Para_UpdateCtrlBits(nth(1));

    CtrlPosNode* list = nullptr;
    EXPECT_EQ(Ctrl_CollectCode(&list, kCtrlTocMark, nth(0), 0, nth(1), nth(1)->length), 3);
    // The newest node comes first: the note's mark, the caption's, the body's.
    std::vector<const HChar*> found;
    for (CtrlPosNode* n = list; n; n = n->next) found.push_back(n->unit);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], Para_Text(noteText));
    EXPECT_EQ(found[1], Para_Text(box->text) + 3);
    EXPECT_EQ(found[2], Para_Text(nth(0)) + 1);
    EXPECT_EQ(list->prev, nullptr);
    EXPECT_EQ(list->next->prev, list);
    Ctrl_PosListFree(list);

    // A range that ends before the mark collects nothing.
    list = nullptr;
    EXPECT_EQ(Ctrl_CollectCode(&list, kCtrlTocMark, nth(0), 0, nth(0), 1), 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(SmallControlsTest, AnEmptyNoteOrCommentTextIsFound) {
    setBody({"ab"});
    HChar* note = insertControl(body(), 1, kCtrlFootnote);
    Paragraph* text = *Ctrl_OwnText(note);
    EXPECT_EQ(Ctrl_HasEmptyInnerText(1, body(), text), 1);
    // Another paragraph, a text that is not empty, or another index: no.
    EXPECT_EQ(Ctrl_HasEmptyInnerText(0, body(), text), 0);
    EXPECT_EQ(Ctrl_HasEmptyInnerText(1, body(), body()), 0);
    fill(text, "x");
    EXPECT_EQ(Ctrl_HasEmptyInnerText(1, body(), text), 0);
    EXPECT_EQ(Ctrl_HasEmptyInnerText(99, body(), text), 0);
}

}  // namespace
