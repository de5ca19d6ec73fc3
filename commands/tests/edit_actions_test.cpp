// The caret-movement, editing and input-mode actions through the
// dispatcher, on a laid-out document with the synthetic metrics (every
// ASCII character 125 units wide): what the handlers change, what the
// dispatcher refuses for them, their phases, and the rows' handler states.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "commands/dialogs_link.h"
#include "commands/edit_actions.h"
#include "commands/shortcut_keys.h"
#include "commands/tests/editing_fixture.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/field_marks.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/model_hooks.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_overlays.h"
#include "layout/text/view_state.h"
#include "model/controls.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/marks/click_here.h"
#include "model/marks/date_texts.h"
#include "model/marks/field_names.h"
#include "model/marks/fields.h"
#include "model/marks/named_fields.h"
#include "model/objects/date_controls.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/tests/model_links.h"
#include "model/tools_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/fonts/char_width.h"
#include "platform/input/ime.h"
#include "platform/input/key_codes.h"
#include "platform/wiring.h"

namespace {

using test::textOf;

// Bit 30 of a character shape's attributes. The test of action 522 sets it together with bold, so
// that it can see this bit go while the others stay.
constexpr std::int32_t kSpellMark = 0x40000000;

// A paste-type question that a part not built yet would ask.
JW_STUB(int, Test_PasteTypeDialog, (std::int32_t*), 0)

class EditActionsTest : public cmdtest::EditingTest {
  protected:
    // CellMovesHandTheirKeyToTheTable installs an object that lives on its own stack and is gone
    // once the test body returns. The link is emptied before the base class tears down, so nothing
    // done there can call through a dead pointer.
    void TearDown() override {
        g_layoutObjects.install(nullptr);
        cmdtest::EditingTest::TearDown();
    }

    // The body holds these paragraphs, broken into lines and paginated;
    // the caret stands at the start.
    Paragraph* text(const std::vector<std::string>& paras) {
        Paragraph* head = setBody(paras);
        // The order counts: pages are made of lines, so the text is broken before it is paginated,
        // and the caret is placed last, on a finished layout. Tests that change margins or tabs
        // afterwards have to break or reflow the text again themselves.
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head, 0);
        return head;
    }

    // A return of 1 says that the dispatcher let the action run, not that the action succeeded. A
    // handler that fails still gives 1 here and leaves 0 in Cmd_GetLastResult, as with the
    // paragraph out of range in GotoPosByKind. A refusal by the dispatcher gives 0.
    static int run(int action, int flags = kRunWithDialog, void* record = nullptr) {
        return Cmd_Execute(action, flags, record, 0);
    }

    // Joins the codes with a semicolon after each one, so a single error reads "EditPasteSpecial;"
    // and no error gives an empty string, which is what most callers compare with.
    static std::string errors() {
        const std::vector<std::string> all = test::drainErrorCodes();
        std::string out;
        for (const std::string& e : all) out += e + ";";
        return out;
    }

    // The step tests compare whole shapes, not single fields. Whatever is not passed in must
    // therefore be the same in the shape set before the step and in the one expected after it,
    // which is why both are built here.
    static ParaShape shapeWith(std::int32_t left, std::int32_t right, std::int32_t indent,
                               std::int32_t spacing = 160) {
        ParaShape s;
        s.leftMargin = left;
        s.rightMargin = right;
        s.indent = indent;
        s.lineSpacing = spacing;
        s.columns = 1;  // as the pool keeps it
        return s;
    }
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on with the
    // shape it had before. The same holds for setCharShape below.
    static void setParaShape(Paragraph* p, ParaShape s) { ASSERT_EQ(Para_SetParaShape(p, s), 1); }
    // The range is half open: from 1 to 3 changes units 1 and 2. The shape is interned once and
    // the resulting pool index is given to each unit in turn.
    static void setCharShape(Paragraph* p, std::int32_t from, std::int32_t to, CharShape s) {
        const std::int32_t index = Pool_Intern(s);
        for (std::int32_t i = from; i < to; ++i) ASSERT_EQ(Para_SetCharShapeAt(p, i, index), 1);
    }
    // An index equal to the number of characters is valid and reads the shape of the paragraph's
    // mark: in "ab" that is index 2.
    static std::int32_t attrsAt(const Paragraph* p, std::int32_t i) {
        return Para_GetCharShape(p, i)->attrs;
    }
};

// ---- The table ---------------------------------------------------------------------

TEST_F(EditActionsTest, HandlerStatesAgreeWithWhatIsInstalled) {
    // Two rows of known state lend their handlers as samples, and the loop compares each row's
    // pointer with them. Row 85 must be pending and row 114 empty for this to mean anything, so
    // the ASSERTs check that first. Once row 85 is built, another pending row has to lend the
    // sample.
    const ActionHandler standIn = g_actionTable[85].handler;  // FileOpen comes later
    const ActionHandler empty = g_actionTable[114].handler;   // a row without a handler
    ASSERT_EQ(g_actionTable[85].state, HandlerState::kPending);
    ASSERT_EQ(g_actionTable[114].state, HandlerState::kEmpty);
    ASSERT_NE(standIn, empty);
    for (int action = 0; action < kActionCount; ++action) {
        const ActionRow& row = g_actionTable[action];
        switch (row.state) {
            case HandlerState::kBuilt:
                EXPECT_NE(row.handler, standIn) << action;
                EXPECT_NE(row.handler, empty) << action;
                break;
            case HandlerState::kPending:
                EXPECT_EQ(row.handler, standIn) << action;
                break;
            case HandlerState::kEmpty:
                EXPECT_EQ(row.handler, empty) << action;
                // An empty row answers an installation with a null pointer. The row's own handler
                // is passed in, so the table keeps its contents whatever the call does with it.
                EXPECT_EQ(Cmd_InstallHandler(action, row.handler), nullptr) << action;
                break;
        }
        // Every editing, input-mode and caret-history row has its handler.
        const ActionOwner owner = Cmd_ActionOwner(action);
        if (owner == ActionOwner::kEditing || owner == ActionOwner::kInputModes ||
            owner == ActionOwner::kCaretHistory) {
            EXPECT_EQ(row.state, HandlerState::kBuilt) << action << " " << Cmd_ActionName(action);
        }
    }
}

// ---- The dispatcher's refusals -----------------------------------------------------

struct RefusalCase {
    const char* name;
    int action;
    // 0 is ordinary editing. The cases below use 1 for drawing lines, 2 for cell-block marking and
    // 3 for preview.
    int mode;  // the editing mode
    bool readOnly;
    bool block;    // a block over "bc"
    bool objects;  // an object selected
};

// The undelete hint names the keys the active key table gives undo, keep
// and drop, and the built-in ones where that table has none.
TEST_F(EditActionsTest, TheUndeleteHintNamesTheKeysOfTheActiveTable) {
    // The message is built anew by each call, from the key table active at that moment, so the
    // same lambda serves before and after the switch.
    const auto hint = [] {
        View_ShowUndeleteHint();
        return Code_HStrToUtf8(g_edit->statusMessage);
    };
    const std::string builtIn = hint();
    EXPECT_NE(builtIn.find("Ctrl+Z"), std::string::npos) << builtIn;
    EXPECT_NE(builtIn.find("Enter"), std::string::npos) << builtIn;
    constexpr std::uint32_t kF11 = kKeyFlag + 0x57, kF2 = kKeyFlag + 0x3C;
    // Only 95 and 355 are bound. F11 therefore takes the place of Ctrl+Z and F2 that of Enter,
    // while the third action finds nothing in this table and falls back to the built-in Esc.
    static const KeyBinding userMap[] = {{kF11, 0, 95}, {kF2, 0, 355}};
    Key_SetUserTable(userMap);
    Key_SelectTable(2, 0);
    const std::string own = hint();
    // The key tables are global state. They are put back as soon as the text has been fetched, and
    // the expectations work on the copy in own.
    Key_SetUserTable({});
    Key_SelectTable(0, 0);
    EXPECT_NE(own.find("F11"), std::string::npos) << own;
    EXPECT_NE(own.find("F2"), std::string::npos) << own;
    EXPECT_NE(own.find("Esc"), std::string::npos) << own;  // no key of its own
    EXPECT_EQ(own.find("Ctrl+Z"), std::string::npos) << own;
}

// Each case sets up fresh text, brings about one reason to refuse, runs the action and lifts the
// reason again. Only then are the text, the caret, the dispatcher's depth and the errors compared.
// A refusal is silent: it returns 0 and reports no error.
TEST_F(EditActionsTest, RefusedActionsChangeNothing) {
    const RefusalCase cases[] = {
        {"MoveLeft in cell-block marking", 0, 2, false, false, false},
        {"MoveLeft in preview", 0, 3, false, false, false},
        {"SelectRight while drawing lines", 26, 1, false, false, false},
        {"DeleteChar while drawing lines", 48, 1, false, false, false},
        {"DeleteChar read-only", 48, 0, true, false, false},
        {"BreakPara read-only", 46, 0, true, false, false},
        {"InsertTab read-only", 47, 0, true, false, false},
        {"InsertBlank30 read-only", 76, 0, true, false, false},
        {"CharBold read-only", 128, 0, true, true, false},
        {"CharBold while drawing lines", 128, 1, false, true, false},
        {"ParaLeftMarginInc read-only", 65, 0, true, false, false},
        {"ParaLeftMarginInc with an object", 65, 0, false, false, true},
        {"EditCopy without a block", 96, 0, false, false, false},
        {"EditCut without a block", 97, 0, false, false, false},
        {"EditPaste read-only", 98, 0, true, false, false},
        {"UndeleteRestore with an object", 355, 0, false, false, true},
        {"SelectLeft with an object", 25, 0, false, false, true},
        {"GotoPos with an object", 189, 0, false, false, true},
        {"InsertTextRun while drawing lines", 525, 1, false, false, false},
    };
    for (const RefusalCase& c : cases) {
        Paragraph* head = text({"abcd", "efgh"});
        Caret_DoSetPos(head, 2);
        // The block ends at index 3, yet the caret is expected at 2 after the run, so marking the
        // block here must leave the caret alone.
        if (c.block) selectBlock(head, 1, head, 3);
        g_block->selectedCount = c.objects ? 1 : 0;
        g_edit->mode = c.mode;
        g_edit->flags = c.readOnly ? std::uint32_t{kEditReadOnly} : 0u;
        EXPECT_EQ(run(c.action), 0) << c.name;
        // Mode, flags and selection are globals that the next case's text() would otherwise be
        // built under, so they are cleared before anything is checked.
        g_edit->mode = 0;
        g_edit->flags = 0;
        g_block->selectedCount = 0;
        EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"abcd", "efgh"})) << c.name;
        EXPECT_EQ(g_caret->para, head) << c.name;
        EXPECT_EQ(g_caret->index, 2) << c.name;
        // A refused action must not stay counted as running; a depth left at 1 would make later
        // actions look nested.
        EXPECT_EQ(Cmd_Depth(), 0) << c.name;
        EXPECT_EQ(errors(), "") << c.name;
        // The next case has to begin without a block. "EditCopy without a block" comes after the
        // CharBold cases, which mark one, and a block left over would give it something to copy.
        g_block->mode = kBlockNone;
    }
}

// ---- Phases -------------------------------------------------------------------------

TEST_F(EditActionsTest, RecordActionsFillDefaultsFirstAndChangeNothingUntilTheyPerform) {
    // The caret is put in the second paragraph at index 4 so that the defaults read from it, 1 and
    // 4, cannot be mistaken for the zeros of an untouched record.
    Paragraph* head = text({"one", "two three"});
    Caret_DoSetPos(head->next, 4);

    GotoPosParams go;
    // A value the defaults phase has to overwrite. Without it, a handler that never touched the
    // field could pass. The same is done with paste.select and pad.text below.
    go.kind = 7;
    ASSERT_EQ(run(189, kPhaseDefaults, &go), 1);
    EXPECT_EQ(go.kind, 0);
    EXPECT_EQ(go.para, 1);
    EXPECT_EQ(go.index, 4);
    EXPECT_EQ(go.page, 0);
    go.para = 0;
    go.index = 2;
    // Defaults and dialog are run without the perform phase, so the target 0, 2 must not move the
    // caret.
    ASSERT_EQ(run(189, kPhaseDefaults | kPhaseDialog, &go), 1);
    EXPECT_EQ(g_caret->index, 4);  // not performed
    // The defaults phase just run has filled the record from the caret again, so the target is
    // written a second time. Otherwise the perform phase would go to 1, 4, where the caret already
    // is, and prove nothing.
    go.para = 0;
    go.index = 2;
    ASSERT_EQ(run(189, kPhasePerform, &go), 1);
    EXPECT_EQ(g_caret->para, head);
    EXPECT_EQ(g_caret->index, 2);

    ASSERT_EQ(Scrap_PasteText(u"scrap", 0, 0), 1);  // something to paste
    PasteParams paste;
    paste.select = 5;
    ASSERT_EQ(run(98, kPhaseDefaults, &paste), 1);
    EXPECT_EQ(paste.select, 0);
    EXPECT_EQ(paste.blockKind, kBlockLinear);
    // -1 stands for no code chosen; TheCodedCopyAndPasteRememberTheCodeAsked sees the same value
    // offered before a code has been picked.
    EXPECT_EQ(paste.code, -1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"one", "two three"}));

    KeyboardTextParams pad;
    pad.text[0] = u'x';
    ASSERT_EQ(run(347, kPhaseDefaults, &pad), 1);
    EXPECT_EQ(pad.text[0], 0);

    // With phase 8 the dispatcher supplies a record large enough for the
    // handler's own type.
    selectBlock(head, 0, head, 2);
    std::string buffer = "left as it was";
    CopyToBufferParams copy;
    copy.buffer = &buffer;
    ASSERT_EQ(run(591, kRunWithoutDialog, &copy), 1);
    // The handler ran on the dispatcher's own record, so the two characters of the block never
    // reach the caller's string, although the caller passed a record.
    EXPECT_EQ(buffer, "left as it was");
    // The larger of the row's two sizes has to hold the handler's record type, or the handler
    // would read and write past the end of what the dispatcher supplies.
    EXPECT_GE(std::max(g_actionTable[591].paramSize, g_actionTable[591].recordBytes),
              sizeof(CopyToBufferParams));
}

// ---- Paragraph steps --------------------------------------------------------------------

struct ParaStepCase {
    const char* name;
    int action;
    ParaShape before;
    ParaShape after;
};

TEST_F(EditActionsTest, ParagraphStepsKeepTheTextRoom) {
    Paragraph* head = text({"some text"});
    // The case with both margins at width / 2 - 300 leaves about 600 units for the text. One more
    // step on each side would take 250 of them and leave about 350, which the handler does not
    // allow, so the shape stays.
    const std::int32_t width = g_pageGeom->columnWidth;
    // Takes the shape by value and returns the changed copy, so an expected shape can be written
    // inside the table.
    auto withAlign = [](ParaShape s, std::int32_t align) {
        s.align = align;
        return s;
    };
    // Margins and indents step by 125. A left margin of 100 going down stops at 0, but an indent
    // that would put the first line at 100 - 125 = -25 is not taken at all. Spacing steps by 10
    // and is not clamped either: 495 would give 505, so it stays. With the top bit set the spacing
    // is fixed and steps by 71: 400 gives 471, and 50 stays because -21 would be negative.
    const ParaStepCase cases[] = {
        {"left margin down to 0", 64, shapeWith(100, 0, 0), shapeWith(0, 0, 0)},
        {"left margin up", 65, shapeWith(100, 0, 0), shapeWith(225, 0, 0)},
        {"right margin up", 66, shapeWith(0, 0, 0), shapeWith(0, 125, 0)},
        {"right margin down", 67, shapeWith(0, 300, 0), shapeWith(0, 175, 0)},
        {"indent down", 68, shapeWith(500, 0, 0), shapeWith(500, 0, -125)},
        {"indent below the margin refused", 68, shapeWith(100, 0, 0), shapeWith(100, 0, 0)},
        {"indent up", 69, shapeWith(0, 0, 0), shapeWith(0, 0, 125)},
        {"both down", 70, shapeWith(100, 200, 0), shapeWith(0, 75, 0)},
        {"both up", 71, shapeWith(100, 200, 0), shapeWith(225, 325, 0)},
        {"both up past the room refused", 71, shapeWith(width / 2 - 300, width / 2 - 300, 0),
         shapeWith(width / 2 - 300, width / 2 - 300, 0)},
        {"right aligned", 72, shapeWith(0, 0, 0), withAlign(shapeWith(0, 0, 0), kAlignRight)},
        {"spacing up", 293, shapeWith(0, 0, 0, 160), shapeWith(0, 0, 0, 170)},
        {"spacing not past 499", 293, shapeWith(0, 0, 0, 495), shapeWith(0, 0, 0, 495)},
        {"spacing not below 0", 294, shapeWith(0, 0, 0, 5), shapeWith(0, 0, 0, 5)},
        {"fixed spacing up", 293, shapeWith(0, 0, 0, static_cast<std::int32_t>(0x80000000u | 400)),
         shapeWith(0, 0, 0, static_cast<std::int32_t>(0x80000000u | 471))},
        {"fixed spacing not negative", 294,
         shapeWith(0, 0, 0, static_cast<std::int32_t>(0x80000000u | 50)),
         shapeWith(0, 0, 0, static_cast<std::int32_t>(0x80000000u | 50))},
    };
    // Each case sets the whole shape, so nothing carries over from the one before. A step held
    // back by a limit still returns 1; only the unchanged shape shows it.
    for (const ParaStepCase& c : cases) {
        setParaShape(head, c.before);
        ASSERT_EQ(run(c.action), 1) << c.name;
        EXPECT_EQ(*Para_GetParaShape(head), c.after) << c.name;
    }
}

TEST_F(EditActionsTest, ParagraphStepsApplyToEveryParagraphOfTheBlock) {
    Paragraph* head = text({"first", "second", "third"});
    // The block begins and ends in the middle of its paragraphs. A paragraph shape belongs to the
    // whole paragraph, so both are stepped in full, and the third, which the block does not reach,
    // keeps 0.
    selectBlock(head, 2, head->next, 3);
    ASSERT_EQ(run(65), 1);
    EXPECT_EQ(Para_GetParaShape(head)->leftMargin, 125);
    EXPECT_EQ(Para_GetParaShape(head->next)->leftMargin, 125);
    EXPECT_EQ(Para_GetParaShape(head->next->next)->leftMargin, 0);
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(EditActionsTest, IndentAtTheCaretKeepsTheFirstLineWhereItWas) {
    Paragraph* head = text({"abcdefgh"});
    setParaShape(head, shapeWith(250, 0, 100));
    // The x read below comes from the paragraph's laid-out line, which knows the new margin and
    // indent only after a reflow.
    LayoutText_ReflowPara(head, 0);
    Caret_DoSetPos(head, 4);
    // Read before the action, because the action changes the margin it depends on. With margin 250
    // and indent 100 the first line starts at 350, and four characters of 125 bring index 4 to
    // 850.
    const std::int32_t x = Layout_LineXOfIndex(head, 0, 4);
    ASSERT_EQ(run(63), 1);
    EXPECT_EQ(Para_GetParaShape(head)->leftMargin, x);
    // The margin moves to 850 and the indent has to make up for it: 350 - 850 = -500. The sum is
    // the start of the first line and stays at 350, so only the following lines move to the
    // caret's x.
    EXPECT_EQ(Para_GetParaShape(head)->leftMargin + Para_GetParaShape(head)->indent, 350);
}

// ---- Character steps ----------------------------------------------------------------------

TEST_F(EditActionsTest, SizeStepsFollowTheTableAndStopAtItsEnds) {
    // A size between two entries goes to the next one in the direction of the step, so 160 goes up
    // to 175. 100 and 3175 are the ends of the table, and a size already beyond an end, such as 60
    // or 4000, is left alone and not pulled back in.
    const struct {
        int action;
        std::int32_t size, expected;
    } cases[] = {{123, 160, 175}, {123, 3175, 3175}, {123, 4000, 4000}, {124, 175, 150},
                 {124, 100, 100}, {124, 60, 60},     {123, 250, 300}};
    for (const auto& c : cases) {
        CharShape s;
        s.size = c.size;
        // The step works on a pool index and needs no document. A negative result means that the
        // shape does not change, so the size put in is the one compared.
        const std::int32_t stepped = Cmd_CharShapeStepApply(Pool_Intern(s), c.action, true);
        EXPECT_EQ(stepped < 0 ? c.size : CharShape_Get(stepped)->size, c.expected)
            << c.action << " from " << c.size;
    }
}

TEST_F(EditActionsTest, WidthAndSpacingStepsStayInTheirRanges) {
    CharShape s;
    // The slots of one shape get different values because each is stepped by itself: a slot at its
    // limit stays where it is and does not keep the others from moving.
    s.ratio[0] = 198;
    s.ratio[1] = 100;
    s.spacing[0] = 48;
    s.spacing[1] = -50;
    const CharShape* wider = CharShape_Get(Cmd_CharShapeStepApply(Pool_Intern(s), 125, true));
    EXPECT_EQ(wider->ratio[0], 198);  // 202 would leave the range
    EXPECT_EQ(wider->ratio[1], 104);
    // Both spacing steps are 4 wide. Tightening takes 48 to 44, while -50 would become -54 and
    // stays; loosening, below, takes -50 to -46.
    const CharShape* tighter = CharShape_Get(Cmd_CharShapeStepApply(Pool_Intern(s), 284, true));
    EXPECT_EQ(tighter->spacing[0], 44);
    EXPECT_EQ(tighter->spacing[1], -50);
    const CharShape* looser = CharShape_Get(Cmd_CharShapeStepApply(Pool_Intern(s), 283, true));
    EXPECT_EQ(looser->spacing[0], 48);  // 52 would leave the range
    EXPECT_EQ(looser->spacing[1], -46);
}

TEST_F(EditActionsTest, AToggleSetsItsBitUnlessTheWholeBlockHasIt) {
    Paragraph* head = text({"abcdef"});
    CharShape bold;
    bold.attrs = kAttrBold;
    // Units 1 and 2 are bold inside a block over 0 to 3. This mixed state must count as not having
    // the bit, so the first run sets it everywhere and the second clears it.
    setCharShape(head, 1, 3, bold);
    selectBlock(head, 0, head, 4);
    ASSERT_EQ(run(128), 1);  // some are bold: all become bold
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(attrsAt(head, i) & kAttrBold, kAttrBold) << i;
    // Unit 4 is the first one behind the block; the end index of a block is not part of it.
    EXPECT_EQ(attrsAt(head, 4) & kAttrBold, 0);
    ASSERT_EQ(run(128), 1);  // all are: none is
    for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(attrsAt(head, i) & kAttrBold, 0) << i;

    CharShape sub;
    sub.attrs = kAttrSubscript;
    // The block over the first four units still stands, and the two runs below work on it.
    // Comparing the whole attribute word, not one bit, shows that superscript and subscript never
    // stand together.
    setCharShape(head, 0, 4, sub);
    ASSERT_EQ(run(130), 1);  // superscript takes the subscript away
    EXPECT_EQ(attrsAt(head, 0), kAttrSuperscript);
    ASSERT_EQ(run(132), 1);  // normal clears every bit
    EXPECT_EQ(attrsAt(head, 0), 0);
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(EditActionsTest, WithoutABlockTheStepGoesToTheNextTypedCharacterAndTheMark) {
    Paragraph* head = text({"ab"});
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(run(129), 1);
    // -1 says that the caret's shape has no pool index and is held in pendingShape. A character
    // typed next would take it from there.
    EXPECT_EQ(g_caret->charShape, -1);
    EXPECT_EQ(g_caret->pendingShape.attrs, kAttrItalic);
    EXPECT_EQ(attrsAt(head, 2), 0);  // the caret is not at the mark
    // With no block the caret's pending shape is what the toggle looks at, so a second run takes
    // italic away again.
    ASSERT_EQ(run(129), 1);
    EXPECT_EQ(g_caret->pendingShape.attrs, 0);
    // Index 2 is the end of "ab", where the paragraph's mark stands. Only here does the step reach
    // the mark as well, and 300 is where the size table goes from 250.
    Caret_DoSetPos(head, 2);
    ASSERT_EQ(run(123), 1);
    EXPECT_EQ(Para_GetCharShape(head, 2)->size, 300);  // the mark's own shape
    EXPECT_EQ(attrsAt(head, 0), 0);
}

TEST_F(EditActionsTest, CharStyleResetGoesToTheStylesShapeThenTheParagraphStyles) {
    Paragraph* head = text({"ab"});
    CharShape big;
    big.size = 900;
    g_caret->pendingShape = big;
    // Without -1 here the pool index would still name the caret's shape, and the size of 900 in
    // pendingShape would not count.
    g_caret->charShape = -1;
    ASSERT_EQ(run(60), 1);
    EXPECT_EQ(g_caret->charShape, Style_Get(0)->charShape);
    EXPECT_EQ(g_caret->pendingShape, *CharShape_Get(Style_Get(0)->charShape));
    EXPECT_EQ(head->style, 0);
    ASSERT_EQ(run(60), 1);  // already the base style's: the paragraph style's (also 0 here)
    EXPECT_EQ(g_caret->charShape, Style_Get(head->style)->charShape);
}

TEST_F(EditActionsTest, WalkingTheDocumentAgainDropsSpellingMarksAndKeepsTheModifiedState) {
    Paragraph* head = text({"misspelt", "fine"});
    CharShape marked;
    marked.attrs = kSpellMark | kAttrBold;
    setCharShape(head, 0, 4, marked);
    g_caret->pendingShape.attrs = kSpellMark;
    g_caret->charShape = -1;
    // Set after the shapes have been applied, so that preparing the text cannot disturb it. The 1
    // expected at the end shows that dropping spelling marks does not count as a change to the
    // document.
    g_docInfo->saved = 1;
    ASSERT_EQ(run(522), 1);
    for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(attrsAt(head, i) & kSpellMark, 0) << i;
    // Bold was set together with the spelling bit and must survive: the walk clears that one bit
    // and does not reset the shape.
    EXPECT_EQ(attrsAt(head, 0), kAttrBold);
    EXPECT_EQ(g_caret->pendingShape.attrs, 0);
    EXPECT_EQ(g_docInfo->saved, 1);
}

// ---- Editing -------------------------------------------------------------------------------

TEST_F(EditActionsTest, ControlsTypedByKeysStandAtTheCaretAndTheCaretStepsOver) {
    const struct {
        int action;
        const char* expected;
    } cases[] = {{76, "ab{30}c"}, {77, "ab{31}c"}, {79, "ab{24}c"}};
    for (const auto& c : cases) {
        Paragraph* head = text({"abc"});
        Caret_DoSetPos(head, 2);
        ASSERT_EQ(run(c.action), 1) << c.action;
        // textOf writes a control as its code in braces, once, however many units the control
        // takes in the paragraph.
        EXPECT_EQ(textOf(head), c.expected);
        // The caret has to land behind the whole control, not one unit further. The length table
        // is read at the code plus one, so for code 30 the entry used is 31.
        EXPECT_EQ(g_caret->index, 2 + g_ctrlCodeLen[Para_Text(head)[2] + 1]) << c.action;
    }
}

TEST_F(EditActionsTest, TabInOverwriteModeGoesToTheNextStop) {
    Paragraph* head = text({"abcdefghijklmnop"});
    TabSet tabs;
    tabs.stops[0].pos = 500;   // after four characters
    tabs.stops[1].pos = 1250;  // after ten
    // A copy of the current shape is changed, so that everything except the tab set stays as it
    // was.
    ParaShape s = *Para_GetParaShape(head);
    s.tabSet = Pool_Intern(tabs);
    setParaShape(head, s);
    LayoutText_ReflowPara(head, 0);
    // 0 is overwriting. Here Tab moves the caret and leaves the text alone.
    g_edit->typingMode = 0;
    Caret_DoSetPos(head, 1);
    // Index 1 lies at x 125, so the next stop is 500, which is index 4. From there the next is
    // 1250, index 10. Behind the last stop the action still returns 1 but the caret does not move.
    ASSERT_EQ(run(47), 1);
    EXPECT_EQ(g_caret->index, 4);
    ASSERT_EQ(run(47), 1);
    EXPECT_EQ(g_caret->index, 10);
    ASSERT_EQ(run(47), 1);  // no stop further right
    EXPECT_EQ(g_caret->index, 10);
    EXPECT_EQ(textOf(head), "abcdefghijklmnop");
    // At the end of the paragraph the tab is typed even when overwriting.
    Caret_DoSetPos(head, 16);
    ASSERT_EQ(run(47), 1);
    EXPECT_EQ(textOf(head), "abcdefghijklmnop{9}");
}

TEST_F(EditActionsTest, DeleteBackWord2OutdentsEveryParagraphOfTheBlock) {
    Paragraph* head = text({"{9}tabbed", "          ten blanks", "  two", "none"});
    // The block touches all four paragraphs, and each loses one level of indentation from its
    // front: a single tab, or up to eight blanks. Ten blanks become two, two become none, and a
    // paragraph that starts with a letter is left as it is.
    selectBlock(head, 0, Para_Nth(head, 3), 2);
    ASSERT_EQ(run(410), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"tabbed", "  ten blanks", "two", "none"}));
    // Without a block it is a backspace.
    g_block->mode = kBlockNone;
    // Index 3 is between the two b of "tabbed", so the backspace takes the first of them and
    // leaves "tabed".
    Caret_DoSetPos(head, 3);
    ASSERT_EQ(run(410), 1);
    EXPECT_EQ(textOf(head), "tabed");
}

TEST_F(EditActionsTest, LeavingANoteWhoseTextIsEmptyDeletesTheNote) {
    Paragraph* head = text({"ab"});
    HChar* note = insertControl(head, 1, kCtrlFootnote);
    // note points into the paragraph's own units, which later editing can move, so the handle is
    // taken at once and used to enter the note.
    const CtrlHandle handle = Ctrl_HandleAt(note);
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, handle, nullptr, 0), 1);
    ASSERT_NE(g_edit->textKind, kTextBody);
    ASSERT_EQ(run(78), 1);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(textOf(body()), "ab");

    // A note with text stays.
    note = insertControl(body(), 1, kCtrlFootnote);
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, Ctrl_HandleAt(note), nullptr, 0), 1);
    ASSERT_EQ(Text_InsertString(u"x", 0), 1);
    ASSERT_EQ(run(78), 1);
    EXPECT_EQ(textOf(body()), "a{17}b");
    // In the body the dispatcher refuses it.
    EXPECT_EQ(run(78), 0);
    EXPECT_EQ(textOf(body()), "a{17}b");
}

TEST_F(EditActionsTest, CellMovesHandTheirKeyToTheTable) {
    struct Tables final : LayoutObjects {
        std::vector<int> keys;
        void moveToNeighbourCell(int key) override { keys.push_back(key); }
    } tables;
    g_layoutObjects.install(&tables);
    std::vector<int>& keys = tables.keys;
    text({"in a cell"});
    // The rows are enabled only inside a cell: lift the condition to call them.
    for (int action : {80, 81, 82, 83, 597, 598, 599, 600}) {
        // setEnableBits changes a row of the shared table. With its condition at 0 the dispatcher
        // lets the action through although the caret is in plain body text.
        setEnableBits(action, 0);
        ASSERT_EQ(run(action), 1) << action;
    }
    // The whole list is compared, so each action must hand over its key exactly once and in the
    // order of the loop: 80 gives 331, and 597 gives 327.
    EXPECT_EQ(keys, (std::vector<int>{331, 333, 328, 336, 327, 335, 329, 337}));
}

TEST_F(EditActionsTest, RecalculatingControlsKeepsTheModifiedState) {
    text({"text"});
    g_docInfo->saved = 1;
    ASSERT_EQ(run(61), 1);
    EXPECT_EQ(g_docInfo->saved, 1);
    for (int action : {110, 120, 215}) {  // rows the design gives no effect
        ASSERT_EQ(run(action), 1) << action;
        EXPECT_EQ(errors(), "") << action;
    }
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"text"});
}

// ---- Positions ------------------------------------------------------------------------------

TEST_F(EditActionsTest, GotoPosByKind) {
    Paragraph* head = text({"zero", "one", "two"});
    // Kinds 1 and 2 go to the start and the end of this block, (0, 1) and (1, 2). It has to
    // outlast the moves made before them, so a jump must not clear it.
    selectBlock(head, 1, head->next, 2);
    const struct {
        int kind, para, index;
        int expectPara, expectIndex;
    } cases[] = {{0, 2, 3, 2, 3}, {0, -1, 1, 2, 1}, {0, 1, 99, 1, 3}, {1, 0, 0, 0, 1},
                 {2, 0, 0, 1, 2}, {3, 0, 0, 2, 0},  {4, 0, 0, 1, 0}};
    // Each case starts where the one before left the caret. Kind 2 ends at (1, 2), kind 3 goes on
    // to the start of paragraph 2, and kind 4 comes back to the start of paragraph 1.
    for (const auto& c : cases) {
        GotoPosParams rec;
        rec.kind = c.kind;
        rec.para = c.para;
        rec.index = c.index;
        ASSERT_EQ(run(189, kPhasePerform, &rec), 1);
        // The handler writes the place it reached back into the record. That is how the caller
        // learns that an index of 99 in "one" became 3.
        EXPECT_EQ(rec.para, c.expectPara) << c.kind;
        EXPECT_EQ(rec.index, c.expectIndex) << c.kind;
        EXPECT_EQ(g_caret->para, Para_Nth(head, c.expectPara)) << c.kind;
    }
    GotoPosParams bad;
    // An index that is too large is brought back to the paragraph's end, but a paragraph number
    // beyond the text is an error: there are three paragraphs, so 7 is not accepted.
    bad.para = 7;
    ASSERT_EQ(run(189, kPhasePerform, &bad), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_NE(errors(), "");
}

TEST_F(EditActionsTest, MarkingFromTheCaretFollowsTheMovesUntilEscape) {
    Paragraph* head = text({"zero", "one"});
    Caret_DoSetPos(head, 1);
    // The anchor is fixed where the caret stands, at index 1 of "zero". From here on plain moves
    // carry the end of the block along while the start stays.
    ASSERT_EQ(run(242), 1);
    EXPECT_EQ(g_block->mode & kBlockKindMask, kBlockLinear);
    EXPECT_NE(g_block->mode & kBlockCaretVisible, 0);  // being marked
    run(1);                                            // MoveRight
    // MoveRight brought the caret to index 2. All characters are equally wide, so moving down
    // keeps that x and gives index 2 in "one".
    run(3);                                            // MoveDown
    EXPECT_EQ(g_block->start.para, head);
    EXPECT_EQ(g_block->start.index, 1);
    EXPECT_EQ(g_block->end.para, head->next);
    EXPECT_EQ(g_block->end.index, 2);
    run(0);  // MoveLeft extends too, back towards the anchor
    EXPECT_EQ(g_block->end.index, 1);
    ASSERT_EQ(run(244), 1);  // Esc
    EXPECT_EQ(g_block->mode, kBlockNone);
    EXPECT_EQ(g_caret->para, head->next);  // the caret stays where marking ended
    EXPECT_EQ(g_caret->index, 1);

    // Marking can begin again straight after Esc, now from the caret's new place and with another
    // kind of block.
    ASSERT_EQ(run(243), 1);  // F4: a column block
    EXPECT_EQ(g_block->mode & kBlockKindMask, kBlockColumn);
    EXPECT_EQ(errors(), "");
}

TEST_F(EditActionsTest, SelectAllMarksTheWholeTextTheLineOrTheParagraph) {
    Paragraph* head = text({"zero", "one", "two"});
    // The line and the paragraph end at (2, 0), not at (1, 3): their block takes in the paragraph
    // break. Since "one" fills a single line, both actions give the same block.
    struct Case {
        int action;
        int startPara, startIndex, endPara, endIndex;
    } cases[] = {{276, 0, 0, 2, 3}, {350, 1, 0, 2, 0}, {351, 1, 0, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // The block of the case before is removed first, so that the expected one can only come
        // from this run.
        Block_ClearAll(0);
        Caret_DoSetPos(head->next, 2);
        ASSERT_EQ(run(c.action), 1);
        ASSERT_TRUE(Block_HasTextBlock());
        EXPECT_EQ(g_block->start.para, Para_Nth(head, c.startPara));
        EXPECT_EQ(g_block->start.index, c.startIndex);
        EXPECT_EQ(g_block->end.para, Para_Nth(head, c.endPara));
        EXPECT_EQ(g_block->end.index, c.endIndex);
    }
    // An empty text has nothing to mark.
    Block_ClearAll(0);
    text({""});
    ASSERT_EQ(run(276), 1);
    EXPECT_FALSE(Block_HasTextBlock());
    EXPECT_EQ(errors(), "");
}

// A column block takes the units under its edges as the window shows them:
// its edges are the layout's x, from the column's left edge, and indented
// paragraphs start their text right of that edge.
TEST_F(EditActionsTest, AColumnBlockTakesTheUnitsUnderItsEdges) {
    Paragraph* head = text({"abcdef", "ghijkl"});
    setParaShape(head, shapeWith(1800, 0, 0));
    setParaShape(head->next, shapeWith(1800, 0, 0));
    // The new margins change where the lines start, and the edges below are read from the lines,
    // so the text has to be broken again first.
    Layout_BreakText(head, NoWrap::kNo);
    g_block->start = {head, 1};
    g_block->end = {head->next, 4};
    // With a margin of 1800 the left edge lies at 1800 + 125 = 1925 and the right one at 1800 +
    // 500 = 2300. Reading these as if the text began at the column's edge would miss the
    // characters altogether.
    g_block->startX = Layout_LineXOfIndex(head, 0, 1);
    g_block->endX = Layout_LineXOfIndex(head, 0, 4);
    // The block is filled in by hand, both the positions and the x edges. A column block needs the
    // edges too, since they decide which units of each line are taken.
    g_block->mode = kBlockColumn;
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapCut | kScrapEmptyFirst, 0), 1);
    EXPECT_EQ(textOf(head), "aef");
    EXPECT_EQ(textOf(head->next), "gkl");
    // The scrap holds one piece for each line, with a carriage return and line feed between them
    // and none at the end.
    EXPECT_EQ(Scrap_Text(), u"bcd\r\nhij");
    // Pasted back as a column at the caret's x, each line under the other.
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(Scrap_PasteAtCaret(1, nullptr, nullptr), 1);
    EXPECT_EQ(textOf(head), "abcdef");
    EXPECT_EQ(textOf(head->next), "ghijkl");
}

TEST_F(EditActionsTest, MoveToPosClampsToTheParagraph) {
    Paragraph* head = text({"zero", "one"});
    // "one" has three characters, so index 50 ends up at 3. The paragraph is not adjusted in this
    // way: -3 in the second record is an error and the caret stays.
    MoveToPosParams rec{1, 1, 50};
    ASSERT_EQ(run(589, kPhasePerform, &rec), 1);
    EXPECT_EQ(g_caret->para, head->next);
    EXPECT_EQ(g_caret->index, 3);
    rec = {1, -3, 0};
    ASSERT_EQ(run(589, kPhasePerform, &rec), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_NE(errors(), "");
    EXPECT_EQ(g_caret->para, head->next);
}

TEST_F(EditActionsTest, GetDocRangeAnswersTheBlockOrTheWholeText) {
    Paragraph* head = text({"zero", "one"});
    TextRange range;
    ASSERT_EQ(run(190, kPhasePerform, &range), 1);
    // Here 0 does not mean failure. It tells the caller that there was no block and that the range
    // covers the whole text; with a block the result is 1.
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(range.startPara, head);
    EXPECT_EQ(range.endPara, head->next);
    selectBlock(head, 1, head->next, 2);
    ASSERT_EQ(run(190, kPhasePerform, &range), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(range.startIndex, 1);
    EXPECT_EQ(range.endIndex, 2);
}

TEST_F(EditActionsTest, InsertTextRunReportsWhatItInsertedAndRefusesBareControls) {
    Paragraph* head = text({"ac"});
    Caret_DoSetPos(head, 1);
    // The run ends at its zero. The handler counts the units itself and gives the number back in
    // rec.length.
    const HChar run1[] = {u'b', u'b', 0};
    InsertTextRunParams rec;
    rec.text = run1;
    ASSERT_EQ(run(525, kPhasePerform, &rec), 1);
    EXPECT_EQ(rec.length, 2);
    EXPECT_EQ(textOf(head), "abbc");
    EXPECT_EQ(g_caret->index, 3);

    // One bare control spoils the whole run: neither the x before it nor the y after it is
    // inserted.
    const HChar withControl[] = {u'x', 10, u'y', 0};
    rec = {};
    rec.text = withControl;
    ASSERT_EQ(run(525, kPhasePerform, &rec), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_NE(errors(), "");
    EXPECT_EQ(textOf(head), "abbc");

    // A read-only document takes no run, and says why.
    g_edit->flags |= kEditReadOnly;
    g_docInfo->saved = 1;
    rec = {};
    rec.text = run1;
    // The dispatcher lets 525 through in a read-only document, unlike DeleteChar or InsertTab,
    // which it turns away silently with 0. The handler does the refusing here, so the run returns
    // 1, the last result is 0 and an error is reported. While drawing lines, 525 is stopped by the
    // dispatcher like the others.
    ASSERT_EQ(run(525, kPhasePerform, &rec), 1);
    g_edit->flags &= ~kEditReadOnly;
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(rec.length, 0);
    EXPECT_NE(errors(), "");
    EXPECT_EQ(textOf(head), "abbc");
    EXPECT_EQ(g_docInfo->saved, 1);
}

// ---- The scrap and outside text -------------------------------------------------------------

TEST_F(EditActionsTest, OutsideTextIsPastedAndTheBlockCopiedOutInItsCode) {
    Paragraph* head = text({"start end"});
    Caret_DoSetPos(head, 6);
    const char utf8[] = "mid ";
    PasteFromScrapParams paste;
    paste.data = utf8;
    paste.encoding = kRecordUtf8;
    // Asks for the pasted text to be marked. Its four characters go in at index 6, so the block
    // runs from 6 to 10, and the copy further down takes exactly this block.
    paste.select = 1;
    ASSERT_EQ(run(590, kPhasePerform, &paste), 1);
    EXPECT_EQ(textOf(head), "start mid end");
    ASSERT_TRUE(Block_HasTextBlock());
    EXPECT_EQ(g_block->start.index, 6);
    EXPECT_EQ(g_block->end.index, 10);

    std::string out;
    CopyToBufferParams copy;
    copy.buffer = &out;
    copy.format = kRecordUtf8;
    ASSERT_EQ(run(591, kPhasePerform, &copy), 1);
    EXPECT_EQ(out, "mid ");
    EXPECT_EQ(copy.length, 4);
    copy.format = kRecordUnits;
    ASSERT_EQ(run(591, kPhasePerform, &copy), 1);
    EXPECT_EQ(out.size(), 8u);  // four 16-bit units
    EXPECT_EQ(textOf(head), "start mid end");

    // A length no text can have is refused before anything is read.
    paste.length = -7;
    ASSERT_EQ(run(590, kPhasePerform, &paste), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_NE(errors(), "");
}

TEST_F(EditActionsTest, PasteSpecialAsksHowAndPastesAColumnBlock) {
    Paragraph* head = text({"ab", "cd"});
    // An ordinary block is copied here. The scrap is turned into a column block only by the answer
    // given below.
    selectBlock(head, 0, head, 1);
    ASSERT_EQ(run(96), 1);
    // Without this the paste would still find the block that was copied.
    g_block->mode = kBlockNone;
    int asked = 0;
    above().blockKind = [&](std::int32_t* column) {
        ++asked;
        *column = 1;
        return 1;
    };
    Caret_DoSetPos(head->next, 1);
    ASSERT_EQ(run(99), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Scrap_GetKind(), kBlockColumn);
    EXPECT_EQ(textOf(head->next), "cad");

    // A question of a part not built yet says so, naming the action the
    // user chose, and nothing is pasted.
    above().blockKind = [](std::int32_t* column) { return Test_PasteTypeDialog(column); };
    ASSERT_EQ(run(99), 1);
    EXPECT_EQ(textOf(head->next), "cad");
    EXPECT_EQ(errors(), "EditPasteSpecial;");
}

// An object copied alone holds no text, yet the scrap is not empty: Paste
// is offered and brings the object.
TEST_F(EditActionsTest, AnObjectCopiedAloneCanBePasted) {
    Paragraph* head = text({"ab"});
    ASSERT_EQ(run(73), 1);  // ScrapClear
    EXPECT_EQ(Cmd_IsEnabled(98), 0);
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlImage), 1);
    // An image takes several units in the paragraph, so the block has to cover the full unit
    // length to hold the object.
    const std::int32_t unit = Ctrl_UnitLength(kCtrlImage);
    selectBlock(head, 1, head, 1 + unit);
    ASSERT_EQ(run(96), 1);
    g_block->mode = kBlockNone;
    EXPECT_TRUE(Scrap_Text().empty());
    EXPECT_EQ(Cmd_IsEnabled(98), 1);
    EXPECT_EQ(Cmd_IsEnabled(99), 1);
    const std::int32_t length = head->length;
    // length counts the paragraph's mark, so length - 1 is the end of the text just before it. The
    // image pasted there begins at that same index, and the mark moves on by unit.
    Caret_DoSetPos(head, length - 1);
    ASSERT_EQ(run(98, kRunWithoutDialog), 1);
    EXPECT_EQ(head->length, length + unit);
    EXPECT_EQ(Para_Text(head)[length - 1], kCtrlImage);
}

TEST_F(EditActionsTest, TheCodedCopyAndPasteRememberTheCodeAsked) {
    Paragraph* head = text({"ab"});
    // The clipboard holds text; its stand-in pastes the scrap.
    class TextOnClipboard : public ModelInterop {
      public:
        int clipboardCanPaste() override { return 1; }
    } interop;
    test::Installed<ModelInterop> useInterop(g_modelInterop, &interop);
    // Keeps the code each dialog was opened with. The copy is offered -1; it is answered with 6,
    // and the paste, a different action, is then offered 6.
    std::vector<std::int32_t> offered;
    above().code = [&](std::int32_t* code) {
        offered.push_back(*code);
        *code = 6;
        return 1;
    };
    selectBlock(head, 0, head, 1);
    ASSERT_EQ(run(601), 1);
    EXPECT_EQ(Cmd_PasteCode(), 6);
    g_block->mode = kBlockNone;
    Caret_DoSetPos(head, 2);
    ASSERT_EQ(run(602), 1);
    EXPECT_EQ(textOf(head), "aba");
    EXPECT_EQ(offered, (std::vector<std::int32_t>{-1, 6}));

    // Cancelled: nothing is pasted.
    above().code = [](std::int32_t*) { return 0; };
    ASSERT_EQ(run(602), 1);
    EXPECT_EQ(textOf(head), "aba");
}

// ---- Dates -------------------------------------------------------------------------

HString unitsOf(const char* ascii) {
    // Each byte becomes one unit, so this holds for ASCII only; a character of several bytes would
    // be torn into several units.
    HString out;
    for (const char* c = ascii; *c; ++c) out.push_back(static_cast<HChar>(*c));
    return out;
}

std::string utf8(HStringView text) {
    return Code_HStrToUtf8(text);
}

std::string formOfDateCode(const Paragraph* p, std::int32_t at) {
    std::string out;
    // The form stands kDateFormat units into the control and ends with a zero, which is where the
    // loop stops. at must be the control's first unit.
    for (const HChar* u = Para_Text(p) + at + kDateFormat; *u; ++u) out += static_cast<char>(*u);
    return out;
}

TEST_F(EditActionsTest, TheDateDialogInsertsItsFormAndTheDateAsked) {
    // The clock is fixed so that the expected text holds on any day. The day is the fourth value,
    // not the third: the date expected is 2026.12.15.
    Num_SetClock([] { return DateParts{2026, 12, 2, 15, 13, 5}; });
    const struct {
        std::int32_t kind;
        const char* expected;
    } cases[] = {{kDateInsertCode, "a{7}{8}b"},
                 {kDateInsertText, "a{7}2026.12.15b"},
                 {kDateInsertNothing, "a{7}b"}};
    for (const auto& c : cases) {
        Paragraph* head = text({"ab"});
        Caret_DoSetPos(head, 1);
        // The 1 gives the year, 02 the month and 03 the day, each with its dots, so the fixed
        // clock makes "2026.12.15" of it.
        const HString form = unitsOf("1.02.03");
        above().dateForm = [&](DateFormatRecord* r) {
            EXPECT_EQ(r->insertKind, kDateInsertCode);  // the defaults offered
            EXPECT_EQ(r->form[kDateFormat], 0);
            // The form goes to the same offset in the record as it has in the control, and the
            // handler carries it over from there.
            std::copy(form.begin(), form.end(), r->form.begin() + kDateFormat);
            r->insertKind = c.kind;
            return 1;
        };
        ASSERT_EQ(run(175), 1) << c.kind;
        EXPECT_EQ(textOf(head), c.expected);
        if (c.kind == kDateInsertCode) {
            // Steps over the "a" and over the form's control, {7}, which is kDateFormUnits long,
            // and so lands on the first unit of the date code {8}.
            const HChar* code = Para_Text(head) + 1 + kDateFormUnits;
            EXPECT_EQ(utf8(Num_DateCodeText(code)), "2026.12.15");
        }
    }
    // Cancelled: nothing is inserted.
    Paragraph* head = text({"ab"});
    above().dateForm = [](DateFormatRecord*) { return 0; };
    run(175);
    EXPECT_EQ(textOf(head), "ab");
    // The clock is global, so the fixed one is taken out again for whatever runs next.
    Num_SetClock({});
}

TEST_F(EditActionsTest, TheFileNameDialogInsertsANameOrAPathAndOffersTheOneAtTheCaret) {
    Paragraph* head = text({"ab"});
    Caret_DoSetPos(head, 1);
    std::vector<std::int32_t> offered;
    std::int32_t answer = 1;
    above().fileNameChoice = [&](std::int32_t* choice) {
        offered.push_back(*choice);
        *choice = answer;
        return 1;
    };
    ASSERT_EQ(run(282), 1);
    EXPECT_EQ(textOf(head), "a{8}b");
    // Choice 1 stores the form "89" and choice 0, further down, the form "9". The choice offered
    // next time is read back from this form.
    EXPECT_EQ(formOfDateCode(head, 1), "89");

    // At the code just made the dialog starts from its choice.
    Caret_DoSetPos(head, 1);
    answer = 0;
    ASSERT_EQ(run(282), 1);
    EXPECT_EQ(textOf(head), "a{8}{8}b");
    // The new code is put in at the caret and so stands before the old one; index 1 now holds the
    // "9" just chosen.
    EXPECT_EQ(formOfDateCode(head, 1), "9");
    EXPECT_EQ(offered, (std::vector<std::int32_t>{0, 1}));

    above().fileNameChoice = [](std::int32_t*) { return 0; };
    run(282);
    EXPECT_EQ(textOf(head), "a{8}{8}b");
}

// ---- Click-here fields ----------------------------------------------------------------

TEST_F(EditActionsTest, AClickHereGuideGoesWhenTypedIntoAndComesBackWhenTheFieldIsLeftEmpty) {
    Paragraph* head = text({"ab"});
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(run(432), 1);
    EXPECT_EQ(textOf(head), "a{5}Type here{5}b");
    // The first place behind the begin mark: one unit for "a" and the length of the mark. The
    // caret is put here, in front of the guide.
    const std::int32_t inside = 1 + Ctrl_UnitLength(kCtrlField);
    EXPECT_EQ(g_caret->index, inside);

    // Typing: only the typed character stays.
    ASSERT_EQ(Edit_PrepareTyping(), 1);
    ASSERT_EQ(Edit_InsertChar('K', kImeInsert, 1), 1);
    EXPECT_EQ(textOf(head), "a{5}K{5}b");

    // Emptied, then left: the guide is back.
    ASSERT_EQ(run(49), 1);
    EXPECT_EQ(textOf(head), "a{5}{5}b");
    // The caret stands in the empty field, so one step to the left takes it out over the begin
    // mark, and leaving is what brings the guide back.
    ASSERT_EQ(run(0), 1);
    EXPECT_EQ(textOf(head), "a{5}Type here{5}b");

    // Filled, then left: the text stays.
    Caret_DoSetPos(head, inside);
    ASSERT_EQ(Edit_PrepareTyping(), 1);
    ASSERT_EQ(Edit_InsertChar('Z', kImeInsert, 1), 1);
    // Two steps are needed this time. The caret stands behind Z, so the first step only passes Z
    // and the second leaves the field.
    ASSERT_EQ(run(0), 1);
    ASSERT_EQ(run(0), 1);
    EXPECT_EQ(textOf(head), "a{5}Z{5}b");
}

// ---- Quick correction while typing ----------------------------------------------------

// A blank typed after a word hands the word to the quick-correct add-on,
// whose correction stands before the blank; Undo (95) right after brings
// the typed word back, and an Undo with nothing to take back goes on to
// the deleted blocks as before.
TEST_F(EditActionsTest, ABlankAfterAWordPutsItsCorrectionInAndUndoTakesItBack) {
    class QuickCorrect : public ModelTools {
      public:
        // Returning 1 means that the last *replaced characters of the text give way to
        // *replacement; with 0 the text stays. Only a "teh" at the very end is corrected here, so
        // 3 characters are replaced.
        int autoText(const HString& text, HString* replacement, std::int32_t* replaced) override {
            asked.push_back(text);
            if (text.size() < 3 || HString(text.end() - 3, text.end()) != u"teh") return 0;
            *replacement = u"the";
            *replaced = 3;
            return 1;
        }
        std::vector<HString> asked;
    } tools;
    test::Installed<ModelTools> use(g_modelTools, &tools);
    Paragraph* head = text({""});
    for (const char c : std::string("in teh box ")) {
        ASSERT_EQ(Edit_PrepareTyping(), 1);
        ASSERT_EQ(Edit_InsertChar(c, kImeInsert, 1), 1);
    }
    EXPECT_EQ(textOf(head), "in the box ");
    // Asked once a blank, about the words before it; letters ask nothing.
    EXPECT_EQ(tools.asked, (std::vector<HString>{u"in", u"in teh", u"the box"}));

    // Too late for the box: the caret left the correction behind.
    EXPECT_EQ(run(95), 0);
    EXPECT_EQ(textOf(head), "in the box ");

    head = text({""});
    for (const char c : std::string("teh ")) ASSERT_EQ(Edit_InsertChar(c, kImeInsert, 1), 1);
    EXPECT_EQ(textOf(head), "the ");
    EXPECT_EQ(run(95), 1);
    EXPECT_EQ(textOf(head), "teh ");
    // Index 4 is behind the blank. Undo puts the typed word back but keeps the blank and the
    // caret, so typing can go on.
    EXPECT_EQ(g_caret->index, 4);
}

// Hears what the automation clients are told of fields.
class FieldEvents final : public ModelInterop {
  public:
    void notifyFieldEvent(int value) override { told.push_back(value); }
    std::vector<int> told;
};

TEST_F(EditActionsTest, DeletingAMarkOfAFieldShowingItsGuideTakesTheGuideAndTellsTheClients) {
    const std::int32_t unit = Ctrl_UnitLength(kCtrlField);
    const std::int32_t inside = 1 + unit;
    // The guide "Type here" has nine characters. Behind them comes the end mark, as long as the
    // begin mark, and then this position.
    const std::int32_t afterEnd = inside + 9 + unit;  // "Type here"
    struct Case {
        const char* name;
        bool typeFirst;  // the field is filled before the deletion
        std::int32_t caret;
        int action;
        std::string text;
        std::int32_t caretAfter;
        std::vector<int> told;
    };
    const std::vector<Case> cases = {
        {"backspace after the end", false, afterEnd, 49, "a{5}{5}b", inside, {1}},
        {"delete before the begin", false, 1, 48, "a{5}{5}b", inside, {1}},
        // A filled field is the user's text: its marks go as usual, the
        // partner with them, and the clients hear the field went.
        {"backspace after a filled field", true, inside + 1 + unit, 49, "aKb", 2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paragraph* head = text({"ab"});
        Caret_DoSetPos(head, 1);
        ASSERT_EQ(run(432), 1);
        ASSERT_EQ(textOf(head), "a{5}Type here{5}b");
        if (c.typeFirst) {
            ASSERT_EQ(Edit_PrepareTyping(), 1);
            ASSERT_EQ(Edit_InsertChar('K', kImeInsert, 1), 1);
            ASSERT_EQ(textOf(head), "a{5}K{5}b");
        }
        // Put in only after the field has been made and filled, so that the list holds nothing but
        // what the deletion itself tells.
        FieldEvents events;
        const test::Installed<ModelInterop> hear(g_modelInterop, &events);
        Caret_DoSetPos(head, c.caret);
        ASSERT_EQ(run(c.action), 1);
        EXPECT_EQ(textOf(head), c.text);
        EXPECT_EQ(g_caret->index, c.caretAfter);
        EXPECT_EQ(events.told, c.told);
        // The marks of the filled field are gone, leaving "aKb", so there is no field to step out
        // of.
        if (c.typeFirst) continue;
        // The field is empty with the caret inside; leaving it brings the
        // guide back.
        ASSERT_EQ(run(1), 1);
        EXPECT_EQ(textOf(head), "a{5}Type here{5}b");
    }
}

// The window's picture, one 0x00RRGGBB word a pixel.
std::vector<std::uint32_t> pictureOf(HDC dc) {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    L20_DcReadPixels(dc, &pixels, &w, &h);
    return pixels;
}

TEST_F(EditActionsTest, AFieldShowsItsMarksAndHelpWhileTheCaretIsInsideIt) {
    constexpr int kWidthPx = 400, kHeightPx = 200;
    HDC dc = L20_DcCreateMem(kWidthPx, kHeightPx, 180);
    ASSERT_NE(dc, nullptr);
    g_screen->surface = dc;
    // The surface belongs to this test, while the screen object holds only a pointer to it. A
    // destructor takes the pointer away and frees the surface even when an ASSERT returns early.
    struct DropSurface {
        HDC dc;
        ~DropSurface() {
            g_screen->surface = nullptr;
            L20_DcDestroy(dc);
        }
    } drop{dc};
    // Taken before anything is drawn. A pixel counts as part of a mark only if it differs from
    // this picture.
    const std::vector<std::uint32_t> blank = pictureOf(dc);

    Paragraph* head = text({"ab"});
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(Field_CreateClickHere(u"Type here", u"Your name"), 1);
    const std::int32_t inside = 1 + Ctrl_UnitLength(kCtrlField);
    ASSERT_EQ(g_caret->index, inside);
    const std::int32_t end = inside + 9;

    Field_ShowMarks();
    // The picture is read straight after this call, so the overlays have to be on the surface by
    // then.
    View_OverlayShowAll();
    TextPos begin, last;
    ASSERT_TRUE(Field_MarkedRange(&begin, &last));
    EXPECT_EQ(begin.index, inside);
    EXPECT_EQ(last.index, end);
    EXPECT_EQ(utf8(g_edit->statusMessage), "Your name");

    // Every pixel that changed lies in one of the two marks: 6 x 8 pixels
    // left of the begin point at the top of its line, and at the end
    // point with its bottom on the bottom of the line; each has some.
    const auto boxOf = [&](std::int32_t index, bool atBegin) {
        std::int32_t x = 0, y = 0, page = 0;
        Caret_PosToScreen(head, index, &x, &y, &page, 1);
        const std::int32_t lineBottom = y + Para_GetLine(head, 0)->height;
        const int px = L20_DcLogToPixX(dc, x), top = L20_DcLogToPixY(dc, y);
        const int bottom = L20_DcLogToPixY(dc, lineBottom);
        return atBegin ? std::array<int, 4>{px - 6, top, px, top + 8}
                       : std::array<int, 4>{px, bottom - 8, px + 6, bottom};
    };
    const std::array<int, 4> boxes[2] = {boxOf(inside, true), boxOf(end, false)};
    const std::vector<std::uint32_t> shown = pictureOf(dc);
    int inBox[2] = {0, 0}, outside = 0;
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kWidthPx + x;
            if (shown[i] == blank[i]) continue;
            bool counted = false;
            for (int b = 0; b < 2; ++b) {
                const auto& r = boxes[b];
                // A pixel of slack for the rounding of units to pixels.
                if (x >= r[0] - 1 && x <= r[2] && y >= r[1] - 1 && y <= r[3]) {
                    ++inBox[b];
                    counted = true;
                    // Each changed pixel is counted for one box at most, and only those in neither
                    // box count as outside.
                    break;
                }
            }
            if (!counted) ++outside;
        }
    // A box holds 6 x 8 = 48 pixels. More than ten must have changed, which proves that a mark was
    // drawn without fixing its exact shape.
    EXPECT_GT(inBox[0], 10);
    EXPECT_GT(inBox[1], 10);
    EXPECT_EQ(outside, 0);

    // Asked again for the same field, the marks stay as they are (drawn
    // twice they would erase themselves).
    Field_ShowMarks();
    View_OverlayShowAll();
    EXPECT_EQ(pictureOf(dc), shown);

    // The caret out of the field: the marks and the help go.
    Caret_DoSetPos(head, 0);
    // Field_ShowMarks both sets and removes: with the caret outside every field it takes the old
    // marks off the surface, and the picture is the blank one again.
    Field_ShowMarks();
    EXPECT_FALSE(Field_MarkedRange(nullptr, nullptr));
    EXPECT_EQ(pictureOf(dc), blank);
    EXPECT_TRUE(g_edit->statusMessage.empty());
}

// Answers the ruby dialog with a record of its own.
class RubyAnswer final : public FieldDialogs {
  public:
    int askRuby(RubyRecord* rec) override {
        // The record is kept before it is filled in, so the test can look at what the dialog was
        // offered and not at its own answer.
        asked = *rec;
        const std::u16string note = u"ru";
        std::copy(note.begin(), note.end(), rec->annotation);
        rec->position = 0;
        return 1;
    }
    RubyRecord asked;
};

TEST_F(EditActionsTest, ARubyTextTakesThePlaceOfTheBlockItIsMadeOf) {
    Paragraph* head = text({"abcd"});
    RubyAnswer answer;
    // The dialogs installed before are remembered and put back at the end, because answer lives
    // only as long as this test.
    FieldDialogs* before = g_fieldDialogs.object();
    g_fieldDialogs.install(&answer);
    selectBlock(head, 1, head, 3);
    ASSERT_EQ(run(409), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    // The dialog was offered the block's text; the ruby text stands where
    // the block was, the caret after it.
    EXPECT_EQ(std::u16string(answer.asked.main), u"bc");
    EXPECT_EQ(textOf(head), "a{5}d");
    EXPECT_EQ(g_block->mode, kBlockNone);
    EXPECT_EQ(g_caret->index, 1 + Ctrl_UnitLength(kCtrlField));
    const FieldObj* ruby = Field_Object(Para_Text(head) + 1);
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby->kind, kFieldRuby);
    EXPECT_EQ(ruby->text, u"bc");
    EXPECT_EQ(ruby->subText, u"ru");
    EXPECT_EQ(ruby->position, 0);

    // A block holding that ruby text gives its texts to the next one.
    selectBlock(head, 0, head, 1 + Ctrl_UnitLength(kCtrlField));
    ASSERT_EQ(run(409), 1);
    EXPECT_EQ(std::u16string(answer.asked.main), u"abc");
    EXPECT_EQ(std::u16string(answer.asked.annotation), u"ru");
    EXPECT_EQ(textOf(head), "{5}d");

    // Without a main text nothing is inserted.
    Caret_DoSetPos(head, 0);
    // The kept record is emptied first. The dialog still answers 1 with an annotation, but it
    // leaves the main text alone, and without a block that text is empty.
    answer.asked = RubyRecord{};
    ASSERT_EQ(run(409), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(textOf(head), "{5}d");
    g_fieldDialogs.install(before);
}

}  // namespace

// Answers the field information sheet with a named click-here field, or
// with a value field of the user information.
class FieldInfoAnswer final : public FieldDialogs {
  public:
    int askFieldInfo(FieldRecord* rec) override {
        *rec = FieldRecord{};
        // The record was reset just above, so whatever follows the shorter texts copied in below
        // comes from an empty record and not from an earlier question.
        rec->kind = kind;
        rec->subKind = kind == kFieldClickHere ? 0 : kSourceUserInfo;
        const std::u16string text = kind == kFieldClickHere ? u"Your town" : u"User";
        // A click-here field carries its guide in text; a value field carries the name of its
        // value in subText and gets no name of its own.
        std::copy(text.begin(), text.end(), kind == kFieldClickHere ? rec->text : rec->subText);
        const std::u16string name = u"town";
        if (kind == kFieldClickHere) std::copy(name.begin(), name.end(), rec->name);
        return 1;
    }
    std::int32_t kind = kFieldClickHere;
};

// Input > Click-Here Field through the field information sheet: a named
// click-here field with the guide chosen, or a value field of its source.
TEST_F(EditActionsTest, TheFieldInformationSheetGivesANamedClickHereFieldOrAValueField) {
    Paragraph* head = text({"ab"});
    FieldInfoAnswer answer;
    FieldDialogs* before = g_fieldDialogs.object();
    g_fieldDialogs.install(&answer);
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(run(432), 1);
    EXPECT_EQ(textOf(head), "a{5}Your town{5}b");
    const FieldObj* f = Field_Object(Para_Text(head) + 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, kFieldClickHere);
    EXPECT_EQ(Field_DictName(0, *f), u"town");

    answer.kind = kFieldPairedValue;
    // At the very start, in front of the first field, so the new field is found at the beginning
    // of the paragraph.
    Caret_DoSetPos(head, 0);
    ASSERT_EQ(run(432), 1);
    const FieldObj* value = Field_Object(Para_Text(head));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, kFieldPairedValue);
    EXPECT_EQ(value->subKind, kSourceUserInfo);
    EXPECT_EQ(value->subText, u"User");
    g_fieldDialogs.install(before);
}

// Answers the field dialogs: the properties record and the name.
class FieldPropsAnswer final : public FieldDialogs {
  public:
    int askFieldProps(FieldRecord* rec, int action) override {
        asked = *rec;
        askedBy = action;
        // The guide offered can be longer than the new one. Written over "Type here" without
        // clearing, "City" would leave "City here".
        std::fill(std::begin(rec->text), std::end(rec->text), HChar{0});
        const std::u16string guide = u"City";
        std::copy(guide.begin(), guide.end(), rec->text);
        const std::u16string name = u"town";
        std::copy(name.begin(), name.end(), rec->name);
        // The record has been changed even when this is 0, so the caller has to drop the changes
        // itself after a cancelled dialog.
        return answer;
    }
    // units is the size of the caller's buffer. The whole of it is cleared before the new name
    // goes in, so the name always ends with a zero.
    int askFieldName(HChar* name, std::size_t units) override {
        askedName = std::u16string(name);
        const std::u16string n = u"place";
        std::fill(name, name + units, HChar{0});
        std::copy(n.begin(), n.end(), name);
        return answer;
    }
    FieldRecord asked;
    int askedBy = 0;
    std::u16string askedName;
    int answer = 1;
};

// Edit Control on fields: a ruby text opens the ruby dialog with its own
// texts and takes the new ones; a click-here field opens the field dialog
// (433), never the formula's.
TEST_F(EditActionsTest, EditControlOpensTheDialogOfTheFieldAtTheCaret) {
    Paragraph* head = text({"abcd"});
    RubyAnswer ruby;
    FieldDialogs* before = g_fieldDialogs.object();
    g_fieldDialogs.install(&ruby);
    selectBlock(head, 1, head, 3);
    ASSERT_EQ(run(409), 1);
    ASSERT_EQ(textOf(head), "a{5}d");
    // Changed directly in the field, so that "xx" in the dialog can only have been read from the
    // field and not from the answer given before.
    Field_Object(Para_Text(head) + 1)->subText = u"xx";
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(run(166), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(std::u16string(ruby.asked.main), u"bc");
    EXPECT_EQ(std::u16string(ruby.asked.annotation), u"xx");
    EXPECT_EQ(Field_Object(Para_Text(head) + 1)->subText, u"ru");
    EXPECT_EQ(textOf(head), "a{5}d");

    FieldPropsAnswer props;
    g_fieldDialogs.install(&props);
    Caret_DoSetPos(head, head->length - 1);
    ASSERT_EQ(run(432), 1);  // a click-here field, the caret inside
    ASSERT_EQ(run(166), 1);
    // Edit Control runs as 166, but the dialog is told 433: the action is handed on to the one for
    // field properties.
    EXPECT_EQ(props.askedBy, 433);
    EXPECT_EQ(props.asked.kind, kFieldClickHere);
    g_fieldDialogs.install(before);
}

TEST_F(EditActionsTest, FieldPropertiesComeFromTheFieldAtTheCaretAndGoBackIntoIt) {
    Paragraph* head = text({"ab"});
    Caret_DoSetPos(head, 1);
    ASSERT_EQ(run(432), 1);  // a click-here field showing its guide
    FieldPropsAnswer answer;
    FieldDialogs* before = g_fieldDialogs.object();
    g_fieldDialogs.install(&answer);

    // Both actions open the same dialog and pass on their own number. The record kept afterwards
    // is that of the second run, which therefore shows the guide and name stored by the first.
    for (const int action : {431, 433}) {
        ASSERT_EQ(run(action), 1);
        EXPECT_EQ(Cmd_GetLastResult(), 1);
        EXPECT_EQ(answer.askedBy, action);
        EXPECT_EQ(answer.asked.kind, kFieldClickHere);
    }
    // The first run saw the default guide; the field shows the new one and
    // keeps the name it was given.
    EXPECT_EQ(std::u16string(answer.asked.text), u"City");
    EXPECT_EQ(std::u16string(answer.asked.name), u"town");
    EXPECT_EQ(textOf(head), "a{5}City{5}b");

    // Cancelled: nothing changes.
    answer.answer = 0;
    // The dialog writes its guide and name as before and then answers 0. The action itself counts
    // as run, so only the last result tells that it was cancelled.
    ASSERT_EQ(run(431), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);

    // Action 592 renames the field the caret is in.
    answer.answer = 1;
    ASSERT_EQ(Cmd_IsEnabled(592), 1);
    ASSERT_EQ(run(592), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(answer.askedName, u"town");
    HString name;
    ASSERT_EQ(Field_NameHere(&name), 1);
    EXPECT_EQ(name, u"place");

    // Outside every field there is nothing to edit or name.
    Caret_DoSetPos(head, 0);
    ASSERT_EQ(run(431), 1);
    // Outside a field the two actions differ: 431 runs and gives the result 0, whereas 592 is
    // already disabled for the user.
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(Cmd_IsEnabled(592), 0);
    g_fieldDialogs.install(before);
}
