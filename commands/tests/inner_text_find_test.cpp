// Finding and replacing through the inner texts a search passes: a
// footer (only when headers and footers are searched), a footnote, a
// picture's caption and a field's text. A match there is shown by entering
// that text with the match selected; the next search goes on from there
// and comes back out to the body. Also the character-format condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/edit_actions.h"
#include "commands/tests/editing_fixture.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/find.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/shape_format.h"
#include "model/controls.h"
#include "model/layout_link.h"
#include "model/marks/fields.h"
#include "model/subtext.h"
#include "platform/ui/message_box.h"

namespace {

// A Korean word of two syllables, and a third syllable to replace it by.
constexpr HChar innerSyl(int initial, int medial, int final) {
    return static_cast<HChar>(0x8000 | initial << 10 | medial << 5 | final);
}
const HString kWord{innerSyl(16, 4, 2), innerSyl(11, 3, 1)};
const HString kNew{innerSyl(2, 14, 1)};

// Where a match was shown: the kind of text, its sub-edit type (-1 in the
// body), and the selected range.
struct Shown {
    std::int32_t kind;
    std::int32_t type;
    const Paragraph* head;
    std::int32_t start, end;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "kind " << s.kind << " type " << s.type << " head " << s.head << " ["
              << s.start << ", " << s.end << ")";
}

class InnerTextFindTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        cmdtest::EditingTest::SetUp();
        g_find = FindState{};
        Find_Compile(g_find);
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return 101;
        });
    }
    void TearDown() override {
        Doc_EnsureBodyText();
        L20_SetMessageBoxHook({});
        g_find = FindState{};
        Find_Compile(g_find);
        cmdtest::EditingTest::TearDown();
    }

    static void append(Paragraph* p, const HString& u) {
        ASSERT_EQ(Para_InsertUnits(p, p->length - 1, u.data(), static_cast<std::int32_t>(u.size())),
                  1);
    }
    // An inner-text control at the end of `p`, its text "t " and the word.
    Paragraph* innerAtEnd(Paragraph* p, int code) {
        HChar* unit = insertControl(p, p->length - 1, code);
        Paragraph* ring = *Ctrl_OwnText(unit);
        append(ring, test::units("t "));
        append(ring, kWord);
        return ring;
    }

    // The body: "a" {footer} "b" {footnote} "c" {picture with a caption},
    // then a paragraph "x " word; the word is in each inner text once.
    void document() {
        Paragraph* head = setBody({"a", "x "});
        append(head->next, kWord);
        footer_ = innerAtEnd(head, kCtrlHeadFoot);
        Ctrl_DataAs<HeadFootBlock>(Para_Text(head) + 1)->kind = 1;
        append(head, test::units("b"));
        note_ = innerAtEnd(head, kCtrlFootnote);
        append(head, test::units("c"));
        caption_ = innerAtEnd(head, kCtrlImage);
        Ctrl_RescanAll();
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head, 0);
    }

    static void search(const HString& pattern, std::uint32_t flags, std::int32_t direction,
                       const HString& replacement = {}) {
        FindState state;
        Find_SetField(state.pattern, pattern);
        Find_SetField(state.replacement, replacement);
        state.flags = flags;
        state.direction = direction;
        ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    }
    static int run(int action) {
        Cmd_Execute(action, kRunWithDialog, nullptr, 0);
        return Cmd_GetLastResult();
    }
    static Shown shown() {
        TextPos s, e;
        if (!Block_HasTextBlock() || !Doc_BlockRange(&s, &e)) return {-9, -9, nullptr, -1, -1};
        const std::int32_t type = Doc_InBodyText() ? -1 : g_edit->subEditType;
        return {g_edit->textKind, type, Edit_TextFirst(), s.index, e.index};
    }
    static HString wordText(const Paragraph* p) {
        return HString(Para_Text(p), Para_Text(p) + p->length - 1);
    }

    Paragraph* footer_ = nullptr;
    Paragraph* note_ = nullptr;
    Paragraph* caption_ = nullptr;
    std::vector<std::string> boxes_;
};

TEST_F(InnerTextFindTest, FindVisitsEachInnerTextInOrderAndComesBackToTheBody) {
    document();
    const Shown inFooter{kTextInner, kSubFooter, footer_, 2, 4};
    const Shown inNote{kTextInner, kSubFootnote, note_, 2, 4};
    const Shown inCaption{kTextInner, kSubFigureCaption, caption_, 2, 4};
    const Shown inBody{kTextBody, -1, body(), 2, 4};

    search(kWord, kFindHeaders, kFindForward);
    for (const Shown& want : {inFooter, inNote, inCaption, inBody}) {
        ASSERT_EQ(run(104), 1) << want;
        EXPECT_EQ(shown(), want);
        EXPECT_EQ(Doc_SubEditDepth(), want.type < 0 ? 0 : 1);
    }
    EXPECT_EQ(run(104), 0);
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    L20_SetError(0);

    // Backward from the end of the body: the same in reverse.
    Block_ClearAll(0);
    Caret_DoSetPos(body()->next, body()->next->length - 1);
    search(kWord, kFindHeaders, kFindBackward);
    for (const Shown& want : {inBody, inCaption, inNote, inFooter}) {
        ASSERT_EQ(run(104), 1) << want;
        EXPECT_EQ(shown(), want);
    }
    EXPECT_EQ(run(104), 0);
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    L20_SetError(0);
    EXPECT_TRUE(Doc_InBodyText() || Doc_SubEditDepth() == 1);
}

TEST_F(InnerTextFindTest, HeadersAndFootersOnlyWhenAskedFor) {
    document();
    search(kWord, 0, kFindWholeText);
    ASSERT_EQ(run(104), 1);
    EXPECT_EQ(shown(), (Shown{kTextInner, kSubFootnote, note_, 2, 4}));
    // Reversing from the note: the footer is passed, the body before the
    // note has no match.
    EXPECT_EQ(run(191), 0);
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    L20_SetError(0);
}

// A search started in an inner text the user entered goes on after its
// control when that text is done.
TEST_F(InnerTextFindTest, ASearchStartedInANoteGoesOnInTheBodyAfterIt) {
    document();
    Caret_DoSetPos(body(), 3);
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, Ctrl_HandleAt(Para_Text(body()) + 6), nullptr, 0), 1);
    ASSERT_EQ(Edit_TextFirst(), note_);
    Caret_DoSetPos(note_, 3);  // past the start of the word
    search(kWord, kFindHeaders, kFindForward);
    ASSERT_EQ(run(104), 1);
    EXPECT_EQ(shown(), (Shown{kTextInner, kSubFigureCaption, caption_, 2, 4}));
}

TEST_F(InnerTextFindTest, ReplaceAllChangesEveryMatchOnceAndCountsThem) {
    document();
    search(kWord, kFindHeaders, kFindWholeText, kNew);
    EXPECT_EQ(run(106), 4);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find('4'), std::string::npos);
    Doc_EnsureBodyText();
    const HString after = test::units("t ") + kNew;
    for (const Paragraph* ring : {footer_, note_, caption_}) EXPECT_EQ(wordText(ring), after);
    EXPECT_EQ(wordText(body()->next), test::units("x ") + kNew);

    // Without headers and footers the footer keeps its word.
    boxes_.clear();
    search(kNew, 0, kFindWholeText, kWord);
    EXPECT_EQ(run(106), 3);
    Doc_EnsureBodyText();
    EXPECT_EQ(wordText(footer_), after);
    EXPECT_EQ(wordText(note_), test::units("t ") + kWord);
}

TEST_F(InnerTextFindTest, ReplaceOnceGoesOnIntoTheNextInnerText) {
    document();
    search(kWord, kFindHeaders, kFindWholeText, kNew);
    ASSERT_EQ(run(104), 1);
    EXPECT_EQ(shown().head, footer_);
    ASSERT_EQ(run(105), 1);  // replaces in the footer, shows the note's match
    EXPECT_EQ(wordText(footer_), test::units("t ") + kNew);
    EXPECT_EQ(shown(), (Shown{kTextInner, kSubFootnote, note_, 2, 4}));
}

// A field shows its own text: a match there selects the field, replacing
// changes its text, and two matches in one field are each found.
TEST_F(InnerTextFindTest, MatchesInsideAFieldText) {
    Paragraph* head = setBody({"ab"});
    HChar* unit = insertControl(head, 1, kCtrlField);
    FieldObj* field = Field_Object(unit);
    ASSERT_NE(field, nullptr);
    field->text = kWord + test::units(" ") + kWord;
    Layout_BreakText(head, NoWrap::kNo);
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_DoSetPos(head, 0);

    search(kWord, 0, kFindForward, kNew);
    ASSERT_EQ(run(104), 1);
    EXPECT_EQ(shown(), (Shown{kTextBody, -1, head, 1, 5}));
    ASSERT_EQ(run(104), 1);
    EXPECT_EQ(shown(), (Shown{kTextBody, -1, head, 1, 5}));
    EXPECT_EQ(run(104), 0);
    L20_SetError(0);

    Caret_DoSetPos(head, 0);
    search(kWord, 0, kFindForward, kNew);
    EXPECT_EQ(run(106), 2);
    EXPECT_EQ(Field_Object(Para_Text(head) + 1)->text, kNew + test::units(" ") + kNew);
    EXPECT_EQ(test::textOf(head), "a{5}b");
}

// A character-format condition skips the matches that do not meet it.
TEST_F(InnerTextFindTest, AFormatConditionSkipsThePlainMatches) {
    Paragraph* head = setBody({""});
    append(head, kWord + test::units(" ") + kWord + test::units(" ") + kWord);
    CharShapeChange bold;
    bold.shape = CharShape{};
    CharShapeDlgData boldRec;
    boldRec.given[kCdFields + 1] = 1;  // bold
    boldRec.attrValue[1] = 1;
    CharShape_DialogToChange(boldRec, &bold);
    for (std::int32_t i : {3, 4}) ASSERT_EQ(CharShape_ApplyAtChar(head, i, bold), 1);
    Layout_BreakText(head, NoWrap::kNo);
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_DoSetPos(head, 0);

    FindState state;
    Find_SetField(state.pattern, kWord);
    state.findShape = boldRec;
    ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    ASSERT_EQ(run(104), 1);
    EXPECT_EQ(shown(), (Shown{kTextBody, -1, head, 3, 5}));
    EXPECT_EQ(run(104), 0);
    L20_SetError(0);

    // Not bold: the two plain ones.
    state.findShape.attrValue[1] = 0;
    Caret_DoSetPos(head, 0);
    ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    Find_SetField(state.replacement, kNew);
    ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    EXPECT_EQ(run(106), 2);
    EXPECT_EQ(wordText(head), kNew + test::units(" ") + kWord + test::units(" ") + kNew);
}

}  // namespace
