// The actions of the small controls on a document: headers, footers and
// hidden comments are inserted and entered, a new caption starts with its
// prefix and number, page-number positions and hiding, new numbers,
// mail-merge names, overlapped characters, contents and index marks, and
// editing the control at the caret through its own dialog.
#include <gtest/gtest.h>

#include <functional>

#include "commands/control_dialogs_link.h"
#include "commands/dispatcher.h"
#include "commands/tests/editing_fixture.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/date_controls.h"
#include "model/objects/float_obj.h"
#include "model/objects/number_controls.h"
#include "model/objects/small_controls.h"
#include "model/page_background.h"
#include "model/shapes.h"
#include "model/subtext.h"
#include "platform/charcode/convert.h"

namespace {

// Dialogs that answer as a test tells them, recording what they were shown.
struct FakeDialogs final : ControlDialogs {
    std::function<int(HeadFootRecord*)> headFoot;
    std::function<int(NewNumRecord*)> newNumber;
    std::function<int(std::int32_t*)> pageHide;
    std::function<int(PageNumPosRecord*)> pageNumPos;
    std::function<int(MergeFieldRecord*)> mergeField;
    std::function<int(ComposeRecord*)> compose;
    std::function<int(IndexMarkRecord*)> indexMark;

    int askHeadFoot(HeadFootRecord* r) override { return headFoot ? headFoot(r) : 0; }
    int askNewNumber(NewNumRecord* r) override { return newNumber ? newNumber(r) : 0; }
    int askPageHide(std::int32_t* b) override { return pageHide ? pageHide(b) : 0; }
    int askPageNumPos(PageNumPosRecord* r) override { return pageNumPos ? pageNumPos(r) : 2; }
    int askMergeField(MergeFieldRecord* r) override { return mergeField ? mergeField(r) : 0; }
    int askCompose(ComposeRecord* r) override { return compose ? compose(r) : 0; }
    int askIndexMark(IndexMarkRecord* r) override { return indexMark ? indexMark(r) : 0; }
};

class ControlActionsTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        g_controlDialogs.install(&dialogs_);
        setBody({"abc def"});
    }
    void TearDown() override {
        Doc_EnsureBodyText();
        g_controlDialogs.install(nullptr);
        EditingTest::TearDown();
    }

    // Runs an action and answers its own result.
    static int run(int action, int flags, void* rec = nullptr) {
        if (Cmd_Execute(action, flags, rec, 0) != 1) return -1;
        return Cmd_GetLastResult();
    }
    static HString h(std::string_view ascii) { return HString(ascii.begin(), ascii.end()); }

    // The units of the control at the start of the body.
    std::vector<HChar> firstControl() {
        const HChar* t = Para_Text(body());
        return std::vector<HChar>(t, t + Ctrl_UnitLength(t[0]));
    }

    FakeDialogs dialogs_;
};

TEST_F(ControlActionsTest, AHeaderOrFooterIsInsertedWithItsPagesAndEntered) {
    dialogs_.headFoot = [](HeadFootRecord* r) {
        EXPECT_EQ(r->kind, 0);  // a new one starts as a header on every page
        r->kind = 1;
        r->pages = 2;
        return 1;
    };
    ASSERT_EQ(run(301, kRunWithDialog), 1);
    EXPECT_EQ(g_edit->subEditType, kSubFooter);
    Text_InsertString(u"p. ", 0);
    Doc_EnsureBodyText();
    const HChar* unit = Para_Text(body());
    ASSERT_EQ(unit[0], kCtrlHeadFoot);
    const auto* block = Ctrl_DataAs<HeadFootBlock>(unit);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->kind, 1);
    EXPECT_EQ(block->scope, 2);
    EXPECT_EQ(test::textOf(block->text), "p. ");
    // The caret stands after the control, to go on typing in the body.
    EXPECT_EQ(g_caret->index, Ctrl_UnitLength(kCtrlHeadFoot));

    // Cancelled, nothing is inserted.
    dialogs_.headFoot = [](HeadFootRecord*) { return 0; };
    EXPECT_EQ(run(301, kRunWithDialog), 0);
    EXPECT_EQ(test::textOf(body()), "{16}abc def");
}

TEST_F(ControlActionsTest, AHiddenCommentIsInsertedAndItsTextEntered) {
    Caret_DoSetPos(body(), 3);
    ASSERT_EQ(run(146, kRunWithoutDialog), 1);
    EXPECT_EQ(g_edit->subEditType, kSubComment);
    Text_InsertString(u"note", 0);
    Doc_EnsureBodyText();
    EXPECT_EQ(test::textOf(body()), "abc{15} def");
    const auto* comment = Ctrl_DataAs<CommentBlock>(Para_Text(body()) + 3);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(test::textOf(comment->text), "note");
}

// Updating cross-references from inside an inner text leaves it first:
// the caret comes back to the body paragraph that holds the text, not to
// the body paragraph numbered as the caret's paragraph in the inner text.
TEST_F(ControlActionsTest, UpdatingCrossReferencesFromAnInnerTextLeavesItFirst) {
    setBody({"abc def", "ghi"});
    Caret_DoSetPos(nth(1), 1);
    ASSERT_EQ(run(146, kRunWithoutDialog), 1);
    ASSERT_EQ(g_edit->subEditType, kSubComment);
    ASSERT_EQ(run(398, kRunWithoutDialog), 1);
    EXPECT_EQ(g_edit->textHead, g_docInfo->body);
    EXPECT_EQ(g_caret->para, nth(1));
}

// A caption made for an object starts with its prefix and running number;
// an equation's has no prefix but stands centred; a text box's is plain.
TEST_F(ControlActionsTest, ANewCaptionStartsWithItsPrefixAndNumber) {
    struct Case {
        int code;
        std::int32_t boxKind;
        std::int32_t type;
        const char* start;        // what the caption starts with
        std::int32_t numberKind;  // the running number's kind, 0 for none
        bool centred;
    };
    const Case cases[] = {
        {kCtrlImage, 0, kSubFigureCaption, "Picture {18} ", kNumberFigure, false},
        {kCtrlBox, kBoxTable, kSubTableCaption, "Table {18} ", kNumberTable, false},
        {kCtrlBox, kBoxEquation, kSubEquationCaption, "{18} ", kNumberEquation, true},
        {kCtrlBox, kBoxTextBox, kSubTableCaption, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        setBody({"x"});
        FloatObj* obj = Ctrl_Obj(insertControl(body(), 0, c.code));
        ASSERT_NE(obj, nullptr);
        obj->box.kind = c.boxKind;
        obj->number = 7;
        Caret_DoSetPos(body(), 0);
        ASSERT_EQ(run(303, kRunWithoutDialog), 1);
        EXPECT_EQ(g_edit->subEditType, c.type);
        const std::string text = test::textOf(g_caret->para);
        EXPECT_EQ(text, c.start);
        if (c.numberKind != 0) {
            const HChar* number = Para_Text(g_caret->para) + text.find('{');
            EXPECT_EQ(number[1], c.numberKind);
            EXPECT_EQ(number[2], 7);
        }
        EXPECT_EQ(Para_GetParaShape(g_caret->para)->align == kAlignCenter, c.centred);
        Doc_EnsureBodyText();
        // Entered again, an existing caption is left as it is.
        Caret_DoSetPos(body(), 0);
        ASSERT_EQ(run(303, kRunWithoutDialog), 1);
        EXPECT_EQ(test::textOf(g_caret->para), text);
        Doc_EnsureBodyText();
    }
}

TEST_F(ControlActionsTest, ThePageNumberPositionIsInsertedAndEditedInPlace) {
    PageNumPosRecord shown;
    dialogs_.pageNumPos = [&](PageNumPosRecord* r) {
        shown = *r;
        r->position = 3;
        return 1;
    };
    ASSERT_EQ(run(155, kRunWithDialog), 1);
    EXPECT_EQ(shown.position, 5);  // a new one starts at the bottom centre, with dashes
    EXPECT_EQ(shown.format, 0);
    EXPECT_EQ(shown.dash, 1);
    EXPECT_EQ(firstControl(), (std::vector<HChar>{20, 3, 3, 20}));

    // The edit reads the control at the caret and rewrites it.
    Caret_DoSetPos(body(), 0);
    dialogs_.pageNumPos = [&](PageNumPosRecord* r) {
        shown = *r;
        r->format = 2;
        r->dash = 0;
        return 1;
    };
    ASSERT_EQ(run(254, kRunWithDialog), 1);
    EXPECT_EQ(shown.position, 3);
    EXPECT_EQ(shown.dash, 1);
    EXPECT_EQ(firstControl(), (std::vector<HChar>{20, 3, 2, 20}));
    EXPECT_EQ(test::textOf(body()), "{20}abc def");

    // Cancelled (2), and with no control at the caret, nothing changes.
    dialogs_.pageNumPos = [](PageNumPosRecord*) { return 2; };
    EXPECT_EQ(run(254, kRunWithDialog), 0);
    Caret_DoSetPos(body(), 6);
    bool asked = false;
    dialogs_.pageNumPos = [&](PageNumPosRecord*) { return asked = true, 1; };
    EXPECT_EQ(run(254, kRunWithDialog), 0);
    EXPECT_FALSE(asked);
    EXPECT_EQ(test::textOf(body()), "{20}abc def");

    // A read-only document keeps the control as it is.
    Caret_DoSetPos(body(), 0);
    dialogs_.pageNumPos = [](PageNumPosRecord* r) {
        r->format = 0;
        return 1;
    };
    g_edit->flags |= kEditReadOnly;
    EXPECT_NE(run(254, kRunWithDialog), 1);
    g_edit->flags &= ~kEditReadOnly;
    EXPECT_EQ(firstControl(), (std::vector<HChar>{20, 3, 2, 20}));
}

TEST_F(ControlActionsTest, HidingOnAPageAndTheOddPageStartArePageNumberControls) {
    ASSERT_EQ(run(153, kRunWithoutDialog), 1);
    EXPECT_EQ(firstControl(), (std::vector<HChar>{21, 1, 7, 21}));

    setBody({"x"});
    dialogs_.pageHide = [](std::int32_t* bits) {
        *bits = kHideFooter | kHideBackground;
        return 1;
    };
    ASSERT_EQ(run(156, kRunWithDialog), 1);
    EXPECT_EQ(firstControl(), (std::vector<HChar>{21, 1, 18, 21}));

    // The new-number dialog's seventh kind starts the page on an odd number.
    setBody({"x"});
    dialogs_.newNumber = [](NewNumRecord* r) {
        r->kind = kNewNumOddPageKind;
        return 1;
    };
    ASSERT_EQ(run(292, kRunWithDialog), 1);
    EXPECT_EQ(firstControl(), (std::vector<HChar>{21, 0, 0, 21}));
}

TEST_F(ControlActionsTest, NewNumbersTakeTheKindOfTheirActionAndRefuseOthers) {
    NewNumRecord shown;
    dialogs_.newNumber = [&](NewNumRecord* r) {
        shown = *r;
        r->value = 40;
        return 1;
    };
    ASSERT_EQ(run(289, kRunWithDialog), 1);
    EXPECT_EQ(shown.kind, kNewNumFigure);
    EXPECT_EQ(shown.value, 1);
    EXPECT_EQ(firstControl(), (std::vector<HChar>{19, kNewNumFigure, 40, 19}));

    NewNumRecord bad{0, 7, 1, 0};
    EXPECT_EQ(run(292, kPhasePerform, &bad), 0);
    EXPECT_EQ(test::textOf(body()), "{19}abc def");
}

// A name is counted in the bytes files keep it in: twenty Latin letters,
// or ten Korean syllables of two bytes each.
TEST_F(ControlActionsTest, AMergeFieldNameFollowsTheNameRule) {
    struct Case {
        HString name;
        bool valid;
    };
    const HString syllable = Code_Utf8ToHStr("이");
    HString tenSyllables, elevenSyllables;
    for (int i = 0; i < 10; ++i) tenSyllables += syllable;
    elevenSyllables = tenSyllables + syllable;
    const Case cases[] = {
        {h("city"), true},
        {h("ABCDEFGHIJKLMNOPQRST"), true},
        {h("ABCDEFGHIJKLMNOPQRSTU"), false},
        {tenSyllables, true},
        {elevenSyllables, false},
        {h(""), false},
        {h("two words"), false},
        {h("0"), false},
        {h("00"), true},
        {h("tab\there"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ctrl_MergeNameValid(c.name), c.valid) << Code_HStrToUtf8(c.name);

    MergeFieldRecord rec;
    for (const char* name : {"a b", "LastName_01"}) {
        Ctrl_PutMergeName(rec.units, h(name));
        L20_SetError(0);
        const bool blank = h(name).find(u' ') != HString::npos;
        EXPECT_EQ(run(183, kPhasePerform, &rec), blank ? 0 : 1) << name;
        EXPECT_EQ(L20_GetError(), blank ? kErrBadMergeName : 0u);
    }
    EXPECT_EQ(test::textOf(body()), "{22}abc def");
    EXPECT_EQ(Ctrl_MergeName(Para_Text(body())), u"LastName_01");
    // The name's bytes stand two to a unit, the first in the low byte.
    EXPECT_EQ(Para_Text(body())[1], static_cast<HChar>('L' | ('a' << 8)));
    // A Korean name keeps its two-byte characters whole.
    CtrlRecord<kMergeUnits> korean;
    ASSERT_EQ(Ctrl_MergeRecord(tenSyllables, &korean), 1);
    EXPECT_EQ(Ctrl_MergeName(korean.data()), tenSyllables);
}

TEST_F(ControlActionsTest, OverlappedCharactersNeedTwoAndKeepThree) {
    dialogs_.compose = [](ComposeRecord* r) {
        r->chars[0] = u'O';
        r->chars[1] = u'/';
        r->chars[2] = u'-';
        return 1;
    };
    ASSERT_EQ(run(115, kRunWithDialog), 1);
    EXPECT_EQ(firstControl(), (std::vector<HChar>{23, u'O', u'/', u'-', 23}));

    setBody({"x"});
    ComposeRecord one{{u'O', 0, 0}};
    EXPECT_EQ(run(115, kPhasePerform, &one), 0);
    EXPECT_EQ(test::textOf(body()), "x");
}

TEST_F(ControlActionsTest, ContentsMarksTakeTheLevelOfTheirAction) {
    for (int action = 177; action <= 179; ++action) {
        setBody({"x"});
        ASSERT_EQ(run(action, kRunWithoutDialog), 1);
        EXPECT_EQ(firstControl(), (std::vector<HChar>{25, static_cast<HChar>(action - 177), 25}));
    }
}

TEST_F(ControlActionsTest, AnIndexMarkStartsFromTheWordAtTheCaretAndBlanksControlCodes) {
    Caret_DoSetPos(body(), 5);
    IndexMarkRecord shown;
    dialogs_.indexMark = [&](IndexMarkRecord* r) {
        shown = *r;
        r->units[1 + kIndexKeyUnits] = u'a';
        r->units[2 + kIndexKeyUnits] = u'\t';
        r->units[3 + kIndexKeyUnits] = u'b';
        return 1;
    };
    ASSERT_EQ(run(181, kRunWithDialog), 1);
    EXPECT_EQ(Ctrl_IndexMarkKey(shown.units, 0), h("def"));
    const HChar* mark = Para_Text(body()) + 5;
    ASSERT_EQ(mark[0], kCtrlIndex);
    EXPECT_EQ(Ctrl_IndexMarkKey(mark, 0), h("def"));
    EXPECT_EQ(Ctrl_IndexMarkKey(mark, 1), h("a b"));

    // On the mark, the dialog shows it and the mark is rewritten in place.
    Caret_DoSetPos(body(), 5);
    dialogs_.indexMark = [&](IndexMarkRecord* r) {
        shown = *r;
        r->units[1] = u'D';
        return 1;
    };
    ASSERT_EQ(run(181, kRunWithDialog), 1);
    EXPECT_EQ(Ctrl_IndexMarkKey(shown.units, 1), h("a b"));
    EXPECT_EQ(test::textOf(body()), "abc d{26}ef");
    EXPECT_EQ(Ctrl_IndexMarkKey(Para_Text(body()) + 5, 0), h("Def"));
}

// The edit command finds the control before the caret and edits it through
// the dialog of its own action, writing the answer back in place.
TEST_F(ControlActionsTest, ControlEditFindsThePreviousControlAndRewritesIt) {
    const auto number = Ctrl_NewNumRecord(kNewNumTable, 3);
    ASSERT_EQ(Ctrl_PutRecord(1, number.data(), kNewNumUnits), 1);
    Caret_DoSetPos(body(), 8);
    NewNumRecord shown;
    dialogs_.newNumber = [&](NewNumRecord* r) {
        shown = *r;
        r->value = 9;
        return 1;
    };
    ASSERT_EQ(run(166, kRunWithoutDialog), 1);
    EXPECT_EQ(shown.kind, kNewNumTable);
    EXPECT_EQ(shown.value, 3);
    EXPECT_NE(shown.flag, 0);  // an edited new number cannot become an odd-page start
    EXPECT_EQ(firstControl(), (std::vector<HChar>{19, kNewNumTable, 9, 19}));
    EXPECT_EQ(test::textOf(body()), "{19}abc def");

    // A merge field is edited through the merge dialog.
    setBody({"x"});
    CtrlRecord<kMergeUnits> merge;
    ASSERT_EQ(Ctrl_MergeRecord(u"name", &merge), 1);
    ASSERT_EQ(Ctrl_PutRecord(1, merge.data(), kMergeUnits), 1);
    dialogs_.mergeField = [](MergeFieldRecord* r) {
        EXPECT_EQ(Ctrl_MergeName(r->units), u"name");
        // The first byte of the name, in the low byte of its first unit.
        r->units[1] = static_cast<HChar>((r->units[1] & 0xFF00) | u'N');
        return 1;
    };
    ASSERT_EQ(run(166, kRunWithoutDialog), 1);
    EXPECT_EQ(Ctrl_MergeName(Para_Text(body())), u"Name");

    // Nothing editable before the caret: nothing to do.
    setBody({"plain"});
    Caret_DoSetPos(body(), 3);
    EXPECT_EQ(run(166, kRunWithoutDialog), 0);

    // The selected page background picture opens the page border and
    // background sheet.
    record({122});
    Block_ObjSelect(&g_bgPseudoObj);
    run(166, kRunWithoutDialog);
    Block_ObjDeselectAll();
    EXPECT_EQ(actionsRun(), std::vector<int>{122});
}

TEST_F(ControlActionsTest, TheDateFormAtTheCaretIsEditedAndTheDatesFollow) {
    DateCodeRecord form{};
    form[1] = u'1';  // one token
    ASSERT_EQ(Ctrl_InsertDateFormat(form), 1);
    Caret_DoSetPos(body(), 0);
    above().dateForm = [](DateFormatRecord* r) {
        EXPECT_EQ(r->form[1], u'1');
        EXPECT_EQ(r->insertKind, kDateInsertNothing);  // editing inserts nothing
        r->form[1] = u'2';
        return 1;
    };
    ASSERT_EQ(run(253, kRunWithoutDialog), 1);
    EXPECT_EQ(Para_Text(body())[1], u'2');
    EXPECT_EQ(test::textOf(body()), "{7}abc def");

    above().dateForm = [](DateFormatRecord* r) {
        r->form[1] = u'3';
        return 0;
    };
    EXPECT_EQ(run(253, kRunWithoutDialog), 0);
    EXPECT_EQ(Para_Text(body())[1], u'2');
}

}  // namespace
