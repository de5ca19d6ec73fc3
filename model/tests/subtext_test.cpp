/*
 * Checks entering the texts that controls own, such as notes, captions, headers and table cells,
 * and coming back from them. Doc_SubEditSwitch makes such a text the current one and keeps the
 * surrounding context; Doc_SubEditLeave brings that context back, so entries nest and have to be
 * left in reverse order. The context spans several globals: text head and kind in g_edit, the
 * caret, the page geometry and the page state. The tests therefore take a Snapshot before an entry
 * and compare it after the matching leave. A stack of help keys grows and shrinks with the
 * entries.
 */
#include "model/subtext.h"
#include "model/edit_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/tests/model_fixture.h"
#include "platform/memory.h"

namespace {

using test::ModelTest;

class SubTextTest : public ModelTest {
  protected:
    // A footnote after "ab" in the body, its text "note".
    CtrlHandle footnote() {
        setBody({"ab", "cd"});
        // Index 1 puts the note between "a" and "b", so its first unit is at Para_Text(body()) +
        // 1.
        HChar* unit = insertControl(body(), 1, kCtrlFootnote);
        fill(*Ctrl_OwnText(unit), "note");
        return Ctrl_HandleAt(unit);
    }

    // A one-cell table in the given text at its start.
    CtrlHandle table(Paragraph* where) {
        HChar* unit = insertControl(where, 0, kCtrlBox);
        FloatObj* box = Ctrl_Obj(unit);
        TableCell cell;
        cell.text = Para_NewEmpty();
        fill(cell.text, "cell");
        cell.width = 2000;
        // The stored cell holds the same paragraph pointer, so from here on the text belongs to
        // the box and is not freed here.
        box->box.cells.push_back(cell);
        // Callers get the handle of the control's data rather than the address of its unit,
        // because units move when text is inserted before them.
        return Ctrl_HandleAt(unit);
    }

    // The part of the editing context that a leave must bring back exactly.
    struct Snapshot {
        Paragraph* head;
        Paragraph* caretPara;
        std::int32_t caretIndex;
        std::int32_t kind;
        PageGeom geom;
        PagedArray* pages;
        std::int32_t type;
    };
    // The geometry is copied by value, since entering a text rewrites *g_pageGeom in place. Of the
    // pages only the pointer is kept, so it shows which page array is in use, not what it
    // contains.
    Snapshot snapshot() {
        return {g_edit->textHead, g_caret->para,      g_caret->index,     g_edit->textKind,
                *g_pageGeom,      g_pageState->pages, g_edit->subEditType};
    }
    void expectSame(const Snapshot& a) {
        const Snapshot b = snapshot();
        EXPECT_EQ(a.head, b.head);
        EXPECT_EQ(a.caretPara, b.caretPara);
        EXPECT_EQ(a.caretIndex, b.caretIndex);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(std::memcmp(&a.geom, &b.geom, sizeof(PageGeom)), 0);
        EXPECT_EQ(a.pages, b.pages);
        EXPECT_EQ(a.type, b.type);
    }
};

// With no inner text entered there is no saved context, so both ways of leaving must do nothing
// rather than take something from an empty stack.
TEST_F(SubTextTest, LeavingWhileTheBodyIsCurrentChangesNothing) {
    setBody({"abc"});
    g_modelEditing->setCaret(body(), 2);
    const Snapshot before = snapshot();
    Doc_SubEditLeave(0);
    EXPECT_EQ(Doc_LeaveInnerText(), 0);
    expectSame(before);
}

TEST_F(SubTextTest, EnteringANoteSwitchesToItsTextAndLeavingComesBack) {
    const CtrlHandle note = footnote();
    g_modelEditing->setCaret(nth(1), 1);
    const Snapshot body = snapshot();
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, note, nullptr, 0), 1);
    EXPECT_EQ(g_edit->textKind, kTextInner);
    EXPECT_EQ(test::textOf(g_edit->textHead), "note");
    EXPECT_EQ(g_caret->para, g_edit->textHead);
    EXPECT_STREQ(Doc_EditStackTop(), "FOOTNOTE_EDIT");
    // The note has its pages in an array apart from the body's, so laying it out does not disturb
    // the body's page list.
    EXPECT_EQ(g_pageState->pages, &g_docInfo->pageArrays[1]);
    // Editing goes to the note.
    ASSERT_EQ(Text_InsertString(u"my ", 0), 1);
    EXPECT_EQ(test::textOf(g_edit->textHead), "my note");
    Doc_SubEditLeave(0);
    expectSame(body);
    EXPECT_EQ(Doc_SubEditDepth(), 0);
    // The local snapshot named body hides the fixture's method, hence this->. The note's text is
    // read through its control again, which shows that the edit stayed in the note after leaving.
    EXPECT_EQ(test::textOf(*Ctrl_OwnText(Para_Text(this->body()) + 1)), "my note");
}

TEST_F(SubTextTest, ACellEnteredFromANoteReturnsToTheNoteExactly) {
    const CtrlHandle note = footnote();
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, note, nullptr, 1), 1);
    g_modelEditing->setCaret(g_edit->textHead, 2);
    // A value unlike the cell's own state, so that it can only be found again below if the page
    // state is saved and restored with the entry.
    g_pageState->lastPage = 3;
    const CtrlHandle box = table(g_edit->textHead);
    // The box takes units 0 to 3 of the note, so index 5 lies one letter into "note".
    g_modelEditing->setCaret(g_edit->textHead, 5);
    const Snapshot inNote = snapshot();
    const PageState notePages = *g_pageState;
    ASSERT_EQ(Doc_SubEditSwitch(kSubCell, box, nullptr, 1), 1);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(test::textOf(g_edit->textHead), "cell");
    EXPECT_EQ(g_curObj->obj, box);
    EXPECT_EQ(Doc_SubEditDepth(), 2);
    EXPECT_NE(g_pageState->pages, inNote.pages);
    // The geometry is spoiled on purpose: a leave that did not restore it would fail the
    // comparison below.
    g_pageGeom->columnWidth = 1;  // the cell's own geometry
    Doc_SubEditLeave(0);
    expectSame(inNote);
    EXPECT_EQ(g_pageState->lastPage, notePages.lastPage);
    EXPECT_STREQ(Doc_EditStackTop(), "FOOTNOTE_EDIT");
    Doc_SubEditLeave(0);
    EXPECT_EQ(g_edit->textKind, kTextBody);
}

TEST_F(SubTextTest, ThreeEntriesAndThreeLeavesReturnToTheBody) {
    const CtrlHandle note = footnote();
    g_modelEditing->setCaret(nth(1), 2);
    const Snapshot atBody = snapshot();
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, note, nullptr, 1), 1);
    const CtrlHandle comment =
        Ctrl_HandleAt(insertControl(g_edit->textHead, 0, kCtrlHiddenComment));
    // Taken after the control is inserted, since the insertion is itself a change to the note; the
    // leave has to return to the state just before the entry.
    const Snapshot atNote = snapshot();
    ASSERT_EQ(Doc_SubEditSwitch(kSubComment, comment, nullptr, 1), 1);
    const CtrlHandle box = table(g_edit->textHead);
    g_modelEditing->setCaret(g_edit->textHead, 0);
    const Snapshot atComment = snapshot();
    ASSERT_EQ(Doc_SubEditSwitch(kSubCell, box, nullptr, 1), 1);
    EXPECT_EQ(Doc_SubEditDepth(), 3);
    Doc_SubEditLeave(0);
    expectSame(atComment);
    Doc_SubEditLeave(0);
    expectSame(atNote);
    Doc_SubEditLeave(0);
    expectSame(atBody);
    // Each leave also took its help key off the stack, so none is left.
    EXPECT_EQ(g_edit->helpKeyCount, 0);
}

TEST_F(SubTextTest, EveryKindOfInnerTextIsEnteredAndLeft) {
    // One kind of inner text: what to enter, the control that owns it and the text kind the editor
    // must then report.
    struct Row {
        std::int32_t type;
        int code;
        std::int32_t boxKind;  // for boxes
        std::int32_t wantKind;
        bool ownText;  // the control's own ring, else its first cell
    };
    const Row rows[] = {
        {kSubHeader, kCtrlHeadFoot, 0, kTextInner, true},
        {kSubFooter, kCtrlHeadFoot, 0, kTextInner, true},
        {kSubFootnote, kCtrlFootnote, 0, kTextInner, true},
        {kSubEndnote, kCtrlFootnote, 0, kTextInner, true},
        {kSubFigureCaption, kCtrlImage, 0, kTextInner, true},
        {kSubTableCaption, kCtrlBox, kBoxTable, kTextInner, true},
        {kSubEquationCaption, kCtrlBox, kBoxEquation, kTextInner, true},
        {kSubComment, kCtrlHiddenComment, 0, kTextInner, true},
        {kSubCell, kCtrlBox, kBoxTextBox, kTextCell, false},
        {kSubEquation, kCtrlBox, kBoxEquation, kTextInner, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        setBody({"before", "after"});
        HChar* unit = insertControl(nth(1), 2, r.code);
        CtrlData* data = Ctrl_Data(unit);
        // Only controls with a floating object get a box kind, a width and a cell; for notes,
        // headers and comments Ctrl_Obj gives null and this is skipped.
        if (FloatObj* obj = Ctrl_Obj(unit)) {
            obj->box.kind = r.boxKind;
            obj->geom.innerWidth = 3000;
            TableCell cell;
            cell.text = Para_NewEmpty();
            obj->box.cells.push_back(cell);
        }
        // The paragraph that must become current, found without the function under test: the
        // control's own text, or the first cell's for cells and equations.
        Paragraph* want = r.ownText ? *CtrlData_OwnText(data) : Ctrl_Obj(unit)->box.cells[0].text;
        g_modelEditing->setCaret(body(), 3);
        const Snapshot atBody = snapshot();
        ASSERT_EQ(Doc_SubEditSwitch(r.type, Ctrl_HandleAt(unit), nullptr, 1), 1);
        EXPECT_EQ(g_edit->textHead, want);
        EXPECT_EQ(g_edit->textKind, r.wantKind);
        EXPECT_EQ(g_edit->subEditType, r.type);
        EXPECT_STREQ(Doc_EditStackTop(), g_subEditHelpKeys[r.type]);
        // The column keeps a minimum width, also for the controls here that were given no width.
        EXPECT_GE(g_pageGeom->columnWidth, 360);
        ASSERT_EQ(Text_InsertString(u"x", 0), 1);
        Doc_SubEditLeave(0);
        expectSame(atBody);
        EXPECT_EQ(test::textOf(want), "x");
    }
}

// The tenth push is dropped, not the oldest key, so the top is still entry 8, the ninth one
// pushed. Popping an empty stack gives an empty string and leaves the count at 0.
TEST_F(SubTextTest, TheHelpKeyStackHoldsNine) {
    for (int i = 0; i < 10; ++i) Doc_EditStackPush(g_subEditHelpKeys[i % 11]);
    EXPECT_EQ(g_edit->helpKeyCount, kHelpKeyStackDepth);
    EXPECT_STREQ(Doc_EditStackPop(), g_subEditHelpKeys[8]);
    while (g_edit->helpKeyCount > 0) Doc_EditStackPop();
    EXPECT_STREQ(Doc_EditStackPop(), "");
    EXPECT_EQ(g_edit->helpKeyCount, 0);
}

TEST_F(SubTextTest, ANestedEntryThatCannotBeSavedEntersNothing) {
    const CtrlHandle note = footnote();
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, note, nullptr, 1), 1);
    const CtrlHandle box = table(g_edit->textHead);
    const Snapshot inNote = snapshot();
    const std::int32_t keys = g_edit->helpKeyCount;
    {
        // Memory requests fail only inside these braces. A nested entry needs memory to save the
        // note's context, and it must get it before changing anything, or the way back to the note
        // would be lost.
        MemFailureScope fail(0);
        EXPECT_EQ(Doc_SubEditSwitch(kSubCell, box, nullptr, 1), 0);
    }
    EXPECT_EQ(L20_GetError(), kErrNoMemory);
    L20_SetError(0);
    expectSame(inNote);
    // The help key must not stay pushed for an entry that did not happen.
    EXPECT_EQ(g_edit->helpKeyCount, keys);
    Doc_SubEditLeave(0);
}

TEST_F(SubTextTest, EnteringWithABadHandleIsRefused) {
    footnote();
    EXPECT_EQ(Doc_SubEditSwitch(kSubFootnote, 0x12345678u, nullptr, 1), 0);
    EXPECT_FALSE(test::drainErrorCodes().empty());
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(Doc_SubEditDepth(), 0);
}

TEST_F(SubTextTest, HeadersShowTheirTextOnItsOwn) {
    setBody({"a"});
    HChar* unit = insertControl(body(), 0, kCtrlHeadFoot);
    ASSERT_EQ(Doc_SubEditSwitch(kSubHeader, Ctrl_HandleAt(unit), nullptr, 1), 1);
    // The header is shown on a page of its own, as high as the header area plus a margin of 213
    // above and below.
    EXPECT_EQ(g_pageGeom->pageHeight, g_docInfo->pageSetup[kPsHeaderHeight] + 2 * 213);
    EXPECT_EQ(g_pageGeom->topMargin, 213);
    EXPECT_EQ(g_view->shownText, g_edit->textHead);
    EXPECT_STREQ(Doc_EditStackTop(), "HEADER_EDIT_HELP");
    // Goes back to the body from whatever inner text is current, and the view must show the body
    // again as well.
    Doc_EnsureBodyText();
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(g_view->shownText, body());
}

TEST_F(SubTextTest, ParkingACellContextAndResumingIt) {
    setBody({"x"});
    const CtrlHandle box = table(body());
    ASSERT_EQ(Doc_SubEditSwitch(kSubCell, box, nullptr, 1), 1);
    g_modelEditing->setCaret(g_edit->textHead, 3);
    // Unlike a leave, this sets the cell's context aside: the body becomes current, but the resume
    // below returns to the cell with the caret still at 3.
    ASSERT_EQ(Doc_PopCellContext(), 1);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(g_edit->textHead, body());
    Doc_ResumeInnerContext();
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(g_caret->index, 3);
    EXPECT_EQ(Doc_LeaveCellOrShapeText(), 1);
    EXPECT_EQ(g_edit->textKind, kTextBody);
}

TEST_F(SubTextTest, ANewTextHeadGoesWhereTheCurrentTextLives) {
    setBody({"x"});
    const CtrlHandle box = table(body());
    ASSERT_EQ(Doc_SubEditSwitch(kSubCell, box, nullptr, 1), 1);
    Paragraph* old = g_edit->textHead;
    Paragraph* fresh = Para_NewEmpty();
    // Replacing the head must also update the owner's pointer. Otherwise the cell would keep the
    // old paragraph while the editor works on the new one.
    Doc_SetTextHead(fresh);
    EXPECT_EQ(CtrlData_Obj(box)->box.cells[0].text, fresh);
    // The old text goes back into the cell before the new one is freed, so that the cell never
    // points to a freed paragraph.
    Doc_SetTextHead(old);
    Para_FreeList(fresh, 0);
    Doc_SubEditLeave(0);
}

}  // namespace
