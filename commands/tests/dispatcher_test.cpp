/*
 * Runs actions by number through Cmd_Execute, Cmd_IsEnabled and the posted ring, and checks what
 * the dispatcher does around the handler: refusing, supplying a record, tracking nesting, moving
 * the caret and naming errors. A test lists actions with record(), so that their runs show up in
 * calls() and actionsRun(), and may give one a body through behaviour(). The conditions that
 * decide whether an action may run are globals such as g_edit, g_block and g_docExtra, which tests
 * set directly before the call. InnerTextTest adds a footnote being edited, for actions that must
 * run in the body.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "commands/tests/command_fixture.h"
#include "layout/edit/caret.h"
#include "layout/edit/typing.h"
#include "model/controls.h"
#include "model/frame_stack.h"
#include "model/subtext.h"
#include "model/tracked_positions.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/wiring.h"

namespace {

using cmdtest::behaviour;
using cmdtest::calls;

// Each number is an index into g_actionTable, so a change in the order of the rows has to be
// followed here. The cases below also use bare numbers for rows that are needed only once or
// twice.
constexpr int kMoveLeft = 0, kMoveRight = 1, kSelectLeft = 25, kDeleteChar = 48, kFileNew = 84,
              kFileOpen = 85, kPrintPreview = 92, kPrint = 93, kEditUndo = 95, kEditCopy = 96,
              kFileSaveAs = 88, kInsertTab = 47, kUndeleteRestore = 355, kPreviewClose = 496,
              kInputModeSet = 605, kRowWithoutHandler = 114, kDocSummary = 89, kDocBackground = 523;

class DispatcherTest : public cmdtest::CommandTest {};

// A part the tests reach that is not built.
JW_STUB(int, Test_SummaryDialog, (), 0)

TEST_F(DispatcherTest, RefusesNumbersOutsideTheTable) {
    // Valid numbers run from 0 to kActionCount - 1, so -1 and kActionCount are the nearest misses
    // on either side. The run of a valid row at the end shows that the empty call list before it
    // came from the refusals and not from the setup.
    record({kInputModeSet});
    EXPECT_EQ(Cmd_Execute(-1, kPhasePerform, nullptr, 0), 0);
    EXPECT_EQ(Cmd_Execute(kActionCount, kPhasePerform, nullptr, 0), 0);
    EXPECT_EQ(Cmd_IsEnabled(-1), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(Cmd_Execute(kInputModeSet, kPhasePerform, nullptr, 0), 1);
    EXPECT_EQ(actionsRun(), std::vector<int>{kInputModeSet});
}

// One question to Cmd_IsEnabled: the value put in g_edit->mode, the action, and the answer
// expected, 1 or 0.
struct ModeCase {
    int mode;
    int action;
    int enabled;
};

TEST_F(DispatcherTest, TheEditingModeDecidesFirst) {
    // The same action is asked under several modes to show that the mode alone changes the answer:
    // kMoveLeft passes in 0 and 1 but not in 2, and kPreviewClose is refused in 0 and passes in 3.
    const ModeCase cases[] = {
        {0, kMoveLeft, 1},   {1, kMoveLeft, 1},     {2, kMoveLeft, 0},     {0, kSelectLeft, 1},
        {1, kSelectLeft, 0}, {0, kPreviewClose, 0}, {3, kPreviewClose, 1}, {3, kFileOpen, 1},
        {3, kPrint, 1},      {3, kPrintPreview, 0}, {0, kPrintPreview, 1}, {3, kSelectLeft, 0},
        {7, kFileOpen, 0},  // an unknown mode has no mask bit
    };
    for (const ModeCase& c : cases) {
        g_edit->mode = c.mode;
        EXPECT_EQ(Cmd_IsEnabled(c.action), c.enabled)
            << "mode " << c.mode << " action " << c.action;
    }
}

TEST_F(DispatcherTest, PreviewIgnoresEveryOtherCondition) {
    g_edit->mode = 3;
    // The flags set here stay set to the end of the test. Print passes with them in mode 3 and is
    // refused with them in mode 0, so the mode is the only difference between the two answers.
    g_edit->flags = kEditReadOnly;  // would refuse Print's own case in other modes
    g_edit->flags |= 0x200;
    EXPECT_EQ(Cmd_IsEnabled(kPrint), 1);
    g_edit->mode = 0;
    EXPECT_EQ(Cmd_IsEnabled(kPrint), 0);
}

TEST_F(DispatcherTest, ActionsNeedAVisibleDocumentWindowUnlessTheirRowSaysNot) {
    above().minimized = 1;
    // Cmd_IsEnabled counts the visible windows anew and leaves the count in g_visibleDocWinCount.
    // Cmd_IsEnabledNoRefresh goes by that stored count, so after the window is shown again it
    // still refuses until Cmd_RefreshDocWinCount has run.
    EXPECT_EQ(Cmd_IsEnabled(kMoveLeft), 0);
    EXPECT_EQ(Cmd_IsEnabled(kFileNew), 1);  // 0x800
    above().minimized = 0;
    EXPECT_EQ(Cmd_IsEnabledNoRefresh(kMoveLeft), 0);  // the count is not taken again
    Cmd_RefreshDocWinCount();
    EXPECT_EQ(g_visibleDocWinCount, 1);
    EXPECT_EQ(Cmd_IsEnabledNoRefresh(kMoveLeft), 1);
    while (g_docWinList.count > 0) DocWin_Unregister(g_docWinList.recs[0].docWindow);
    // With no window registered at all the answer is the same as with a minimized one.
    EXPECT_EQ(Cmd_IsEnabled(kMoveLeft), 0);
}

// A state, an action and the expected answer. The state text serves only the failure message; what
// counts is set, which makes the change on top of the plain state that the loop restores.
struct EnableCase {
    const char* state;
    std::function<void()> set;
    int action;
    int enabled;
};

TEST_F(DispatcherTest, EnableBitsAndTheActionsOwnCases) {
    const EnableCase cases[] = {
        {"writable", [] {}, kDeleteChar, 1},
        {"read-only", [] { g_edit->flags |= kEditReadOnly; }, kDeleteChar, 0},
        {"a text block", [] { g_block->mode = kBlockLinear; }, kDeleteChar, 1},
        {"a text block", [] { g_block->mode = kBlockLinear; }, 116, 1},  // needs a block
        {"no text block", [] {}, 116, 0},
        {"a text block", [] { g_block->mode = kBlockLinear; }, 73, 0},  // refused with a block
        {"objects selected", [] { g_block->selectedCount = 1; }, kSelectLeft, 0},
        {"objects selected", [] { g_block->selectedCount = 1; }, 374, 1},
        {"no objects", [] {}, 374, 0},
        {"the body text", [] {}, 78, 0},  // SubTextLeave only in an inner text
        {"an inner text", [] { g_edit->textKind = kTextInner; }, 78, 1},
        {"an inner text", [] { g_edit->textKind = kTextInner; }, 61, 0},  // body only
        {"a table cell", [] { g_edit->textKind = kTextCell; }, 80, 1},
        {"the body text", [] {}, 80, 0},
        {"a table cell", [] { g_edit->textKind = kTextCell; }, 421, 0},
        {"an inner text", [] { g_edit->textKind = kTextInner; }, 370, 0},
        {"pen up", [] { g_edit->mode = 1; }, 336, 0},
        {"pen down",
         [] {
             // Mode 1 is not enough for action 336, as the pen-up row shows; penMode must be on as
             // well.
             g_edit->mode = 1;
             g_edit->lineDraw.penMode = 1;
         },
         336, 1},
        {"pen down",
         [] {
             // Mode 1 with the pen up allows kMoveLeft, as the mode test shows, so the refusal
             // here is due to penMode alone.
             g_edit->mode = 1;
             g_edit->lineDraw.penMode = 1;
         },
         kMoveLeft, 0},
        {"nothing selected", [] {}, 591, 0},
        {"a text block", [] { g_block->mode = kBlockLinear; }, 591, 1},
        {"undelete shown", [] { g_block->mode = kBlockLinear | 0x100; }, kInsertTab, 0},
        {"undelete shown", [] { g_block->mode = kBlockLinear | 0x100; }, kUndeleteRestore, 1},
        // The row carries no own-case bit: only the key order keeps Enter
        // from reaching it while BreakPara may run.
        {"no undelete", [] {}, kUndeleteRestore, 1},
        {"no undelete", [] {}, kInsertTab, 1},
        {"nothing deleted", [] {}, kEditUndo, 0},
        {"one deletion", [] { g_docExtra->undeleteCount = 1; }, kEditUndo, 1},
        {"copy forbidden", [] { g_edit->flags |= 0x2; }, kEditCopy, 0},
        {"read-only", [] { g_edit->flags |= kEditReadOnly; }, kFileSaveAs, 1},
        {"read-only, no save", [] { g_edit->flags |= kEditReadOnly | 0x4; }, kFileSaveAs, 0},
        {"the body text", [] {}, 260, 1},  // InsertTable
        {"an inner text", [] { g_edit->textKind = kTextInner; }, 260, 0},
        {"an inner text", [] { g_edit->textKind = kTextInner; }, 264, 1},  // InsertPicture
        {"an inner text", [] { g_edit->textKind = kTextInner; }, 263, 0},
        {"an equation text",
         [] {
             // The row before refuses 263 in an ordinary inner text. The equation flag turns the
             // answer round while textKind stays the same.
             g_edit->textKind = kTextInner;
             g_edit->equation = true;
         },
         263, 1},
        {"a column block", [] { g_block->mode = kBlockColumn; }, 420, 0},
        {"a linear block", [] { g_block->mode = kBlockLinear; }, 420, 1},
        {"no translator", [] {}, 526, 0},
        {"a translator", [this] { above().translator = true; }, 526, 1},
        {"restricted table",
         [this] {
             // The restriction answers true for 1 only, so 297 is refused because it asks about
             // that one. The next row has the same cell without setting a restriction and is
             // allowed.
             g_edit->textKind = kTextCell;
             above().restriction = [](int which) { return which == 1; };
         },
         297, 0},
        {"open table", [] { g_edit->textKind = kTextCell; }, 297, 1},
    };
    for (const EnableCase& c : cases) {
        *g_edit = EditState{};
        // The resets come before set(), because each case states only how it differs from a
        // writable body text with nothing selected and nothing deleted. Without them a block or a
        // read-only flag from one row would decide the next.
        g_block->mode = kBlockNone;
        g_block->selectedCount = 0;
        g_docExtra->undeleteCount = 0;
        above();
        c.set();
        EXPECT_EQ(Cmd_IsEnabled(c.action), c.enabled) << c.state << ", action " << c.action;
    }
    *g_edit = EditState{};
    // The last case leaves its state in the globals, so they are put back once more after the
    // loop.
    g_block->mode = kBlockNone;
    g_block->selectedCount = 0;
    g_docExtra->undeleteCount = 0;
}

TEST_F(DispatcherTest, ARefusedActionChangesNothing) {
    // The action is recorded so that an empty call list proves the handler was not reached. A
    // refusal is also no error: the depth, the scratch stack and the error code all stay at 0.
    record({kDeleteChar});
    g_edit->flags |= kEditReadOnly;
    L20_SetError(0);
    EXPECT_EQ(Cmd_Execute(kDeleteChar, kRunWithDialog, nullptr, 0), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(Cmd_Depth(), 0);
    EXPECT_EQ(Util_ScratchDepth(), 0);
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST_F(DispatcherTest, TheCallStackHoldsTenCalls) {
    record({kFileNew});
    int refusedAt = -1;
    // The handler calls itself with extra one higher each time, so extra equals the depth. At the
    // full depth the next call returns 0 and the innermost run sets result 0. Each caller then
    // adds one to the result below it: with ten levels, 0 at depth 10, 1 at depth 9, and 9 at
    // depth 1, which is kCmdStackDepth - 1.
    behaviour()[kFileNew] = [&] {
        if (Cmd_Execute(kFileNew, kPhasePerform, nullptr, Cmd_GetExtra() + 1) == 0) {
            refusedAt = Cmd_Depth();
            Cmd_SetResult(0);
        } else {
            Cmd_SetResult(Cmd_GetLastResult() + 1);
        }
    };
    ASSERT_EQ(Cmd_Execute(kFileNew, kPhasePerform, nullptr, 1), 1);
    EXPECT_EQ(calls().size(), static_cast<std::size_t>(kCmdStackDepth));
    EXPECT_EQ(refusedAt, kCmdStackDepth);
    EXPECT_EQ(calls().back().extra, kCmdStackDepth);
    EXPECT_EQ(calls().back().depth, kCmdStackDepth);
    EXPECT_EQ(Cmd_Depth(), 0);
    EXPECT_EQ(Cmd_GetLastResult(), kCmdStackDepth - 1);
}

TEST_F(DispatcherTest, ANestedActionLeavesItsResultAndTheCallersArguments) {
    record({kFileNew, kFileOpen});
    int seenResult = 0, seenId = 0, seenFlags = 0, seenExtra = 0;
    void* seenParam = nullptr;
    int callerRecord = 0;
    behaviour()[kFileOpen] = [] { Cmd_SetResult(42); };
    // After the inner call returns, the last result and last id are the inner action's, 42 and
    // kFileOpen. Flags, extra and parameter belong to the running call and are the outer one's
    // again: extra is 3, not the 9 passed inward. A handler that needs the inner result must read
    // it before setting its own.
    behaviour()[kFileNew] = [&] {
        Cmd_Execute(kFileOpen, kPhasePerform, nullptr, 9);
        seenResult = Cmd_GetLastResult();
        seenId = Cmd_GetLastId();
        seenFlags = Cmd_GetFlags();
        seenExtra = Cmd_GetExtra();
        seenParam = Cmd_GetParam();
        Cmd_SetResult(7);
    };
    ASSERT_EQ(Cmd_Execute(kFileNew, kPhaseDefaults | kPhasePerform, &callerRecord, 3), 1);
    EXPECT_EQ(seenResult, 42);
    EXPECT_EQ(seenId, kFileOpen);
    EXPECT_EQ(seenFlags, kPhaseDefaults | kPhasePerform);
    EXPECT_EQ(seenExtra, 3);
    EXPECT_EQ(seenParam, &callerRecord);
    EXPECT_EQ(Cmd_GetLastResult(), 7);
    EXPECT_EQ(Cmd_GetLastId(), kFileNew);
}

TEST_F(DispatcherTest, TheKeyMenuMemoIsOverwrittenByTheNextAction) {
    record({kFileNew});
    // Any number can be stored as the last id, even one outside the table; it lasts until the next
    // action runs.
    Cmd_SetLastId(-1);
    EXPECT_EQ(Cmd_GetLastId(), -1);
    Cmd_Execute(kFileNew, kPhasePerform, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastId(), kFileNew);
}

TEST_F(DispatcherTest, PhaseEightSuppliesAFreshRecordOfTheRowsSize) {
    record({kFileOpen, kFileNew});
    std::vector<std::byte> seen;
    behaviour()[kFileOpen] = [&] {
        // Later calls in this test pass the address of a single int. Reading paramSize bytes from
        // that would run past it, so the record is copied only when the dispatcher has allocated
        // it.
        if (!(Cmd_GetFlags() & kPhaseAllocate)) return;
        const auto* bytes = static_cast<const std::byte*>(Cmd_GetParam());
        seen.assign(bytes, bytes + g_actionTable[kFileOpen].paramSize);
        // The record lives on the scratch stack while the handler runs and is gone once
        // Cmd_Execute returns, so the bytes are copied out here to be checked afterwards.
        EXPECT_EQ(Util_ScratchDepth(), 1);
    };
    int callerRecord = 5;
    ASSERT_EQ(Cmd_Execute(kFileOpen, kRunWithDialog, &callerRecord, 0), 1);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_NE(calls()[0].param, &callerRecord);
    EXPECT_EQ(seen.size(), 2084u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::byte{0}), 2084);
    EXPECT_EQ(Util_ScratchDepth(), 0);

    // Without phase 8, or for an action that takes no record, the caller's
    // pointer passes through.
    Cmd_Execute(kFileOpen, kPhasePerform, &callerRecord, 0);
    Cmd_Execute(kFileNew, kRunWithDialog, &callerRecord, 0);
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[1].param, &callerRecord);
    EXPECT_EQ(calls()[2].param, &callerRecord);
}

TEST_F(DispatcherTest, NoRecordNoRun) {
    record({kFileOpen});
    {
        // The record cannot be allocated within this scope, and the action must then not run at
        // all rather than run with a null record. The depth check shows that the failed call
        // leaves no entry on the call stack.
        MemFailureScope failing(0);
        EXPECT_EQ(Cmd_Execute(kFileOpen, kRunWithDialog, nullptr, 0), 0);
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(Cmd_Depth(), 0);
    // Clears the error the failed run may have left, so that it does not reach a later test.
    L20_SetError(0);
    L20_ErrorDiscard();
}

TEST_F(DispatcherTest, HandlersOfPartsNotBuiltYetReportThemselves) {
    L20_SetError(0);
    // FileOpen is not recorded here, so its own table row answers. Both calls count as run and
    // return 1; the missing feature shows only in the result 0 and in the error.
    EXPECT_EQ(Cmd_Execute(kFileOpen, kPhaseDefaults, nullptr, 0), 1);
    EXPECT_EQ(Cmd_Execute(kFileOpen, kPhasePerform, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), kErrFeatureUnavailable);
    EXPECT_EQ(L20_GetErrorStr(), "FileOpen");
    std::uint32_t code = 0;
    std::string detail;
    EXPECT_FALSE(L20_ErrorNext(&code, &detail, false));  // one message for fill, then perform
    L20_SetError(0);

    // A row without a handler by design runs and changes nothing.
    EXPECT_EQ(Cmd_Execute(kRowWithoutHandler, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(L20_GetError(), 0u);
}

// A part not built yet says so with its code name; the message names the
// action the user chose instead, the outermost one. An action not built
// yet that another runs names itself, and a detail that is no code name
// stays.
TEST_F(DispatcherTest, APartNotBuiltYetIsReportedAsTheActionThatReachedIt) {
    record({kDocSummary, kDocBackground});
    behaviour()[kDocSummary] = [] { Test_SummaryDialog(); };
    L20_SetError(0);
    ASSERT_EQ(Cmd_Execute(kDocSummary, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(test::drainErrorCodes(), (std::vector<std::string>{"DocSummary"}));
    // Two levels lie above the stub now, and the name reported is that of the outer action,
    // DocBackgroundPicture, not of the DocSummary it runs.
    behaviour()[kDocBackground] = [] { Cmd_Execute(kDocSummary, kRunWithDialog, nullptr, 0); };
    ASSERT_EQ(Cmd_Execute(kDocBackground, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(test::drainErrorCodes(), (std::vector<std::string>{"DocBackgroundPicture"}));
    behaviour()[kDocBackground] = [] { Cmd_Execute(kFileOpen, kPhasePerform, nullptr, 0); };
    ASSERT_EQ(Cmd_Execute(kDocBackground, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(test::drainErrorCodes(), (std::vector<std::string>{"FileOpen"}));
    // An error that was waiting keeps its place; the part's follows it.
    L20_SetErrorStr(kErrFeatureUnavailable, "Earlier");
    // With an error already waiting, the stub's message keeps its own name, Test_SummaryDialog,
    // where the first run in this test turned it into DocSummary.
    ASSERT_EQ(Cmd_Execute(kDocSummary, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(test::drainErrorCodes(), (std::vector<std::string>{"Earlier", "Test_SummaryDialog"}));
    behaviour()[kDocSummary] = [] { L20_SetErrorStr(kErrFeatureUnavailable, "2-byte text"); };
    ASSERT_EQ(Cmd_Execute(kDocSummary, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(test::drainErrorCodes(), (std::vector<std::string>{"2-byte text"}));
}

TEST_F(DispatcherTest, ACaretMoveEndsABlockOnTheSideItPointsTo) {
    record({kMoveLeft, kMoveRight});
    Paragraph* head = setBody({"hello world"});
    for (int action : {kMoveLeft, kMoveRight}) {
        // The block covers 2 to 7 and the caret stands inside it at 5. A plain step would give 4
        // or 6; instead the caret lands on the block's own edge, 2 for left and 7 for right, and
        // the block is gone.
        selectBlock(head, 2, head, 7);
        Caret_DoSetPos(head, 5);
        ASSERT_EQ(Cmd_Execute(action, kRunWithDialog, nullptr, 0), 1);
        EXPECT_EQ(g_caret->index, action == kMoveLeft ? 2 : 7);
        EXPECT_EQ(g_block->mode, kBlockNone);
    }
}

TEST_F(DispatcherTest, ACaretMoveExtendsABlockBeingMarked) {
    record({kMoveRight});
    Paragraph* head = setBody({"hello world"});
    // Bit 0x80 is what sets this apart from the test above: with it the block survives the move,
    // its end follows the caret from 5 to 8, and its start stays at 2.
    selectBlock(head, 2, head, 5, kBlockLinear | 0x80);
    behaviour()[kMoveRight] = [head] { Caret_DoSetPos(head, 8); };
    ASSERT_EQ(Cmd_Execute(kMoveRight, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(g_block->mode, kBlockLinear | 0x80);
    EXPECT_EQ(g_block->end.index, 8);
    EXPECT_EQ(g_block->start.index, 2);
}

// An action of the body text called from an inner text (a note's) runs in
// the body and comes back to the note's text, at the caret and with the
// note's place in the body as the action's edits moved them.
class InnerTextTest : public DispatcherTest {
  protected:
    static constexpr int kBodyAction = 523;  // runs in the body text

    // Builds the body "a{17}b", enters the footnote and leaves the caret at 3 in "note", before
    // the "e". The note must be entered before inner_ is read, since g_edit->textHead is the
    // note's paragraph only from then on.
    void SetUp() override {
        DispatcherTest::SetUp();
        record({kBodyAction});
        Paragraph* head = setBody({"ab"});
        note_ = Ctrl_HandleAt(insertControl(head, 1, kCtrlFootnote));
        ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, note_, nullptr, 0), 1);
        inner_ = g_edit->textHead;
        const HString text = u"note";
        ASSERT_EQ(Para_InsertUnits(inner_, 0, text.data(), 4), 1);
        Caret_DoSetPos(inner_, 3);
    }

    // The footnote's control and the first paragraph of its text, kept to check that the caller
    // returns to the same note.
    CtrlHandle note_ = 0;
    Paragraph* inner_ = nullptr;
};

TEST_F(InnerTextTest, TheCallerComesBackWhereTheActionsEditsMovedIt) {
    behaviour()[kBodyAction] = [] {
        // The dispatcher has left the note before the handler starts. A failed ASSERT in this
        // lambda ends only the lambda, not the test around it.
        ASSERT_EQ(g_edit->textKind, kTextBody);
        Paragraph* body = g_docInfo->body;
        const HString text = u"xyz";
        ASSERT_EQ(Para_InsertUnits(body, 0, text.data(), 3), 1);  // "xyza{17}b"
        ASSERT_EQ(Para_SplitAt(body, body, 0, 2), 1);             // "xy", "za{17}b"
    };
    ASSERT_EQ(Cmd_Execute(kBodyAction, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(g_edit->textKind, kTextInner);
    EXPECT_EQ(g_edit->editCtrl, note_);
    EXPECT_EQ(g_caret->para, inner_);
    EXPECT_EQ(g_caret->index, 3);
    // The body text keeps the note's place as it is now.
    const TextContext& body = g_subDoc->body;
    // The note stood at 1 in the body. Three letters before it move it to 4, and the split at 2
    // puts it at 2 in the second paragraph, so both paragraph and index have changed.
    ASSERT_EQ(body.caretPara, g_subDoc->bodyHead->next);
    EXPECT_EQ(body.caretIndex, 2);
    EXPECT_EQ(Para_Text(body.caretPara)[body.caretIndex], kCtrlFootnote);
    // Positions tracked for the length of the action must be released again, here and when the
    // note is deleted.
    EXPECT_EQ(Text_TrackedCount(), 0);
}

TEST_F(InnerTextTest, AnActionThatDeletesTheInnerTextLeavesTheCaretInTheBody) {
    behaviour()[kBodyAction] = [] {
        Paragraph* body = g_docInfo->body;
        // The deleted range holds the note's control, so there is no inner text left to return to.
        // The checks below therefore look only at the body and use neither note_ nor inner_.
        ASSERT_EQ(Text_Delete(body, 1, 4, AnchorMode::kOff, Confirm::kNo, 0), 1);
        Caret_DoSetPos(body, 1);
    };
    ASSERT_EQ(Cmd_Execute(kBodyAction, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(g_edit->textHead, g_docInfo->body);
    EXPECT_EQ(g_caret->para, g_docInfo->body);
    EXPECT_EQ(g_caret->index, 1);
    EXPECT_EQ(test::textOf(g_docInfo->body), "ab");
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(Text_TrackedCount(), 0);
}

TEST_F(DispatcherTest, PreStepsRunOnlyWhenPerforming) {
    record({kMoveLeft});
    Paragraph* head = setBody({"hello world"});
    selectBlock(head, 2, head, 7);
    // Filling in defaults must not touch the document: the same action with kRunWithDialog ends
    // such a block, but here it stays.
    ASSERT_EQ(Cmd_Execute(kMoveLeft, kPhaseDefaults, nullptr, 0), 1);
    EXPECT_EQ(g_block->mode, kBlockLinear);
}

TEST_F(DispatcherTest, TheEnableWordCanBeLiftedForOneCall) {
    record({kDeleteChar});
    g_edit->flags |= kEditReadOnly;
    // Cmd_SetEnableBits returns the word it replaces, which is the only copy for putting it back.
    // With 0 in place the read-only flag no longer refuses the action. The change outlasts the
    // call, so the old word must be restored; the refusal that follows shows that it was.
    const std::uint32_t old = Cmd_SetEnableBits(kDeleteChar, 0);
    EXPECT_EQ(old, 0x200002u);
    EXPECT_EQ(Cmd_Execute(kDeleteChar, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_SetEnableBits(kDeleteChar, old), 0u);
    EXPECT_EQ(Cmd_Execute(kDeleteChar, kRunWithDialog, nullptr, 0), 0);
    EXPECT_EQ(Cmd_SetEnableBits(-1, 0), 0u);
}

TEST_F(DispatcherTest, PostedActionsRunOldestFirstAndAFullRingDropsTheNewest) {
    record({kFileNew});
    // One more is posted than the ring can hold. Extras run from 0 to kPostedSlots - 1, and the
    // last of them is the one lost.
    for (int i = 0; i < kPostedSlots; ++i) Cmd_Post(kFileNew, kPhasePerform, nullptr, i);
    int action = 0, flags = 0, extra = -1;
    void* param = nullptr;
    ASSERT_EQ(Cmd_TakePosted(0, &action, &flags, &param, &extra), 1);
    EXPECT_EQ(extra, 0);  // peeking keeps it
    int runs = 0;
    while (Cmd_HasPosted()) runs += Cmd_RunPosted();
    EXPECT_EQ(runs, kPostedSlots - 1);
    ASSERT_EQ(calls().size(), static_cast<std::size_t>(kPostedSlots - 1));
    for (int i = 0; i < kPostedSlots - 1; ++i) EXPECT_EQ(calls()[i].extra, i);
    EXPECT_EQ(Cmd_RunPosted(), 0);
    EXPECT_EQ(Cmd_TakePosted(1, &action, &flags, &param, &extra), 0);
}

TEST_F(DispatcherTest, APostedActionDisabledByThenIsDropped) {
    record({kDeleteChar, kFileNew});
    Cmd_Post(kDeleteChar, kRunWithDialog, nullptr, 0);
    Cmd_Post(kFileNew, kRunWithDialog, nullptr, 0);
    // The document becomes read-only after both posts, so the test shows that a posted action is
    // judged when its turn comes. The refused one returns 0 but still leaves the ring, otherwise
    // it would block kFileNew behind it.
    g_edit->flags |= kEditReadOnly;
    EXPECT_EQ(Cmd_RunPosted(), 0);
    EXPECT_EQ(Cmd_RunPosted(), 1);
    EXPECT_FALSE(Cmd_HasPosted());
    EXPECT_EQ(actionsRun(), std::vector<int>{kFileNew});
}

TEST_F(DispatcherTest, StyleActionsRunTheModelsCommands) {
    StyleListRec list;
    // The allocate phase is left out, so the handler fills the caller's own list. With a null
    // record the call still counts as run and returns 1, and only the last result tells that
    // nothing was filled.
    ASSERT_EQ(Cmd_Execute(140, kPhaseDefaults | kPhasePerform, &list, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_GT(list.count, 0);
    // Without a record there is nothing to fill.
    ASSERT_EQ(Cmd_Execute(140, kPhaseDefaults, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
}

}  // namespace
