// Hypertext boxes as the user makes and edits them: Insert > Hyperlink asks
// for the link, makes the box at the caret in the look chosen and puts the
// caret in it; the link is edited again later, or taken away.
#include "objects/tables/hypertext_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "layout/edit/caret.h"
#include "model/ctrl_data.h"
#include "model/marks/hyperlinks.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "objects/object_record.h"
#include "objects/tables/tests/table_command_fixture.h"
#include "platform/error_codes.h"

namespace {

constexpr int kInsert = 388;
constexpr int kModify = 389;
constexpr int kEditLink = 399;

class ScriptedHyperDialogs final : public HyperTextDialogs {
  public:
    std::function<int(HyperTextRecord*, int)> onLink;
    int link(HyperTextRecord* rec, int hide) override { return onLink ? onLink(rec, hide) : -1; }
    int sheets = 0;
    int properties(FloatObj* /*box*/) override {
        ++sheets;
        return 1;
    }
};

class HyperTextBoxTest : public tbltest::TableCommandTest {
  protected:
    void SetUp() override {
        TableCommandTest::SetUp();
        g_hyperTextDialogs.install(&dialogs_);
    }
    void TearDown() override {
        g_hyperTextDialogs.install(nullptr);
        TableCommandTest::TearDown();
    }
    // The link the dialog answers with.
    void answerWith(const char* target, const char* mark, int kind, int look) {
        dialogs_.onLink = [=, this](HyperTextRecord* r, int hide) {
            hides_.push_back(hide);
            std::memset(r->target, 0, sizeof r->target);
            std::strncpy(r->target, target, sizeof r->target - 1);
            std::memset(r->bookmark, 0, sizeof r->bookmark);
            for (int i = 0; mark[i]; ++i) r->bookmark[i] = static_cast<HChar>(mark[i]);
            r->kind = kind;
            r->look = look;
            return 1;
        };
    }
    // The box before the caret's index in the body's first paragraph.
    static FloatObj* boxAt(Paragraph* p, std::int32_t index) {
        return Ctrl_Obj(Para_Text(p) + index);
    }

    ScriptedHyperDialogs dialogs_;
    std::vector<int> hides_;
};

TEST_F(HyperTextBoxTest, InsertMakesALinkedBoxInTheChosenLookAndEntersIt) {
    struct Case {
        int look;
        std::uint8_t border;
        std::int32_t colour, attrs;
    } const cases[] = {{1, 1, 0, 0}, {0, 0, 2, 0x4}};
    setBody({"go "});
    for (const Case& c : cases) {
        // At the end of the text, after the words there.
        Paragraph* last = body()->prev;
        Caret_DoSetPos(last, last->length - 1);
        type("go ");
        answerWith("/docs/next.jwd", "part2", 0, c.look);
        ASSERT_EQ(run(kInsert, kRunWithDialog), 1) << c.look;
        // The caret is in the box's cell, ready for the text it shows.
        ASSERT_EQ(g_edit->textKind, kTextCell);
        Doc_EnsureBodyText();
        // The box stands in the line, after the words typed before it.
        Paragraph* p = body()->prev;
        FloatObj* box = boxAt(p, p->length - 1 - Ctrl_UnitLength(kCtrlBox));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->box.kind, kBoxHyperText);
        EXPECT_TRUE(box->flags & kObjHasLinkRecord);
        LinkRec link;
        ASSERT_TRUE(Mark_LinkOf(*box, &link));
        EXPECT_EQ(link.path, "/docs/next.jwd");
        EXPECT_EQ(link.bookmark, test::units("part2"));
        EXPECT_EQ(link.kind, 0);
        const TableCell& cell = box->box.cells.at(0);
        EXPECT_EQ(cell.borders[0], c.border);
        EXPECT_EQ(cell.borders[1], c.look == 1 ? 2 : 0);
        const CharShape* shape = CharShape_Get(cell.text->charShape);
        EXPECT_EQ(shape->color, c.colour);
        EXPECT_EQ(shape->attrs & 0x4, c.attrs);
        EXPECT_EQ(Para_GetParaShape(cell.text)->align, kAlignCenter);
    }
    EXPECT_EQ(hides_, (std::vector<int>{0, 0}));
}

// A new link starts in the underlined-text look, in the dialog as in a box
// made without it.
TEST_F(HyperTextBoxTest, ANewLinkStartsAsUnderlinedText) {
    for (const int flags : {kRunWithDialog, kPhaseDefaults | kPhasePerform}) {
        setBody({""});
        int offered = -1;
        dialogs_.onLink = [&offered](HyperTextRecord* r, int) {
            offered = r->look;
            return 1;
        };
        ASSERT_EQ(run(kInsert, flags), 1) << flags;
        Doc_EnsureBodyText();
        if (flags == kRunWithDialog) EXPECT_EQ(offered, 0);
        FloatObj* box = boxAt(body(), 0);
        ASSERT_NE(box, nullptr);
        const TableCell& cell = box->box.cells.at(0);
        EXPECT_EQ(cell.borders[0], 0) << flags;
        EXPECT_TRUE(CharShape_Get(cell.text->charShape)->attrs & 0x4) << flags;
    }
}

TEST_F(HyperTextBoxTest, CancellingMakesNothingAndAMissingDialogSaysSo) {
    setBody({"text"});
    dialogs_.onLink = [](HyperTextRecord*, int) { return 0; };
    EXPECT_EQ(run(kInsert, kRunWithDialog), 0);
    EXPECT_EQ(test::textsOf(body()), (std::vector<std::string>{"text"}));
    dialogs_.onLink = nullptr;
    L20_SetError(0);
    EXPECT_EQ(run(kInsert, kRunWithDialog), 0);
    EXPECT_EQ(L20_GetError(), kErrFeatureUnavailable);
    L20_SetError(0);
    EXPECT_EQ(test::textsOf(body()), (std::vector<std::string>{"text"}));
}

TEST_F(HyperTextBoxTest, TheLinkIsEditedAgainOrTakenAway) {
    setBody({""});
    answerWith("https://example.org/", "", 2, 1);
    ASSERT_EQ(run(kInsert, kRunWithDialog), 1);
    Doc_EnsureBodyText();
    FloatObj* box = boxAt(body(), 0);
    ASSERT_NE(box, nullptr);
    Caret_DoSetPos(body(), 0);
    // The dialog sees the link as it is, without the look.
    HyperTextRecord seen{};
    dialogs_.onLink = [&seen](HyperTextRecord* r, int) {
        seen = *r;
        std::memset(r->target, 0, sizeof r->target);
        std::strcpy(r->target, "other.jwd");
        r->kind = 0;
        return 1;
    };
    g_docInfo->saved = 1;
    ASSERT_EQ(run(kEditLink, kRunWithDialog), 1);
    EXPECT_STREQ(seen.target, "https://example.org/");
    EXPECT_EQ(seen.kind, 2);
    LinkRec link;
    ASSERT_TRUE(Mark_LinkOf(*box, &link));
    EXPECT_EQ(link.path, "other.jwd");
    EXPECT_EQ(link.kind, 0);
    EXPECT_EQ(g_docInfo->saved, 0);

    dialogs_.onLink = [](HyperTextRecord* r, int) {
        r->kind = -1;
        return 1;
    };
    ASSERT_EQ(run(kEditLink, kRunWithDialog), 1);
    EXPECT_FALSE(Mark_HasHyperlink(*box));
    EXPECT_FALSE(box->flags & kObjHasLinkRecord);
    // Nothing to edit where there is no hypertext box.
    Caret_DoSetPos(body(), body()->length - 1);
    EXPECT_EQ(run(kEditLink, kRunWithDialog), 0);
    EXPECT_EQ(run(kModify, kRunWithDialog), 0);
}

// The change of a hypertext box or an equation is of the one object the
// caret is at: with a second object selected as well it changes nothing,
// and the hypertext box's change asked at another kind of object stops as
// a cancelled dialog does.
TEST_F(HyperTextBoxTest, AChangeIsOfTheOneObjectAtTheCaretOnly) {
    struct Case {
        int kind, action, flags;
    } const cases[] = {{kObjHyperText, kModify, kRunWithDialog},
                       {kObjEquation, 269, kPhasePerform}};
    // The object the case changes at the body's start, a text box after it.
    const auto make = [](int kind) {
        ObjDlgData r;
        Ctrl_ObjDialogInit(&r, kind, 0);
        r.createMode = kCreateNothing;
        return Ctrl_ObjCreate(&r, kind);
    };
    for (const Case& c : cases) {
        setBody({""});
        FloatObj* changed = make(c.kind);
        ASSERT_NE(changed, nullptr) << c.action;
        Caret_DoSetPos(body(), body()->length - 1);
        FloatObj* box = make(kObjTextBox);
        ASSERT_NE(box, nullptr);
        Caret_DoSetPos(body(), 0);
        ASSERT_EQ(boxAt(body(), 0), changed);
        Block_ObjSelect(changed);
        Block_ObjSelect(box);
        dialogs_.sheets = 0;
        EXPECT_EQ(run(c.action, c.flags), 0) << c.action;
        EXPECT_EQ(dialogs_.sheets, 0);
        EXPECT_TRUE(Doc_InBodyText()) << c.action;
        Block_ObjDeselectAll();
        Doc_EnsureBodyText();
        // The one object at the caret, nothing else selected, is changed:
        // the sheet opens on the hypertext box, the script is entered.
        Caret_DoSetPos(body(), 0);
        EXPECT_EQ(run(c.action, c.flags), 1) << c.action;
        EXPECT_EQ(dialogs_.sheets, c.kind == kObjHyperText ? 1 : 0);
        EXPECT_EQ(g_edit->subEditType == kSubEquation, c.kind == kObjEquation);
        Doc_EnsureBodyText();
    }
    // At the text box the hypertext change is not offered; run all the same
    // (as a toolbar's drop-down runs it) it stops as a cancelled dialog.
    setBody({""});
    ASSERT_NE(make(kObjTextBox), nullptr);
    Caret_DoSetPos(body(), 0);
    dialogs_.sheets = 0;
    EXPECT_EQ(run(kModify, kRunWithDialog), 0);
    const std::uint32_t bits = Cmd_SetEnableBits(kModify, 0);
    EXPECT_EQ(run(kModify, kRunWithDialog), 2);
    Cmd_SetEnableBits(kModify, bits);
    EXPECT_EQ(dialogs_.sheets, 0);
}

// Changing the equation whose script is being typed is offered there, and
// without its dialog it leaves the user in the script.
TEST_F(HyperTextBoxTest, AnEquationIsChangedFromItsScript) {
    setBody({""});
    ASSERT_EQ(run(263, kPhasePerform), 1);
    ASSERT_EQ(g_edit->subEditType, kSubEquation);
    type("x");
    EXPECT_TRUE(Cmd_IsEnabled(269));
    EXPECT_EQ(run(269, kPhasePerform), 1);
    EXPECT_EQ(g_edit->subEditType, kSubEquation);
    EXPECT_EQ(g_caret->index, 1);
}

}  // namespace
