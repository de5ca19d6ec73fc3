#include "commands/dispatcher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/objects_link.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/shell_link.h"
#include "layout/text/objects_link.h"
#include "model/command_link.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/frame_stack.h"
#include "model/marks/click_here.h"
#include "model/subtext.h"
#include "model/tracked_positions.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/wiring.h"

namespace {

// One row per active call, and the row just above the innermost one, which
// keeps the action and result of the call that returned last at that depth.
std::array<CmdFrame, kCmdStackDepth + 1> g_cmdStack;
int g_cmdDepth = 0;

constexpr int kMoveLeft = 0, kMoveRight = 1, kMoveUp = 2, kMoveDown = 3;
constexpr std::int32_t kBlockBeingMarked = 0x80;
constexpr int kEnterKeyCode = 284;  // settles a special input mode's composition
constexpr int kSpecialImeFirst = 70, kSpecialImeLast = 74;

bool hasDocWindow() {
    return g_docWinList.count > 0 && g_curDoc;
}

bool blockBeingMarked() {
    return g_block && (g_block->mode & kBlockBeingMarked);
}

// What the pre steps noted for the post steps.
struct PrePostState {
    bool keptBlock = false;
    EditLocation location;
    // Where the inner text's control stands in the body text and where the
    // caret stood in the inner text, both following the action's edits.
    std::optional<TrackedPos> outer;
    std::optional<TrackedPos> caret;
};

// A caret move ends the selections; the four arrows land on the side of
// the block they point to.
void clearSelectionForMove(int action) {
    if (g_block->mode != kBlockNone) {
        if (action == kMoveLeft || action == kMoveUp)
            Caret_DoSetPos(g_block->start.para, g_block->start.index);
        else if (action == kMoveRight || action == kMoveDown)
            Caret_DoSetPos(g_block->end.para, g_block->end.index);
        Block_ClearAll(1);
    } else if (Block_HasCellBlock() || g_block->selectedCount > 0) {
        Block_ClearAll(1);
    }
}

// The action runs in the body text: the inner text's place is saved and
// both positions are tracked so that the action's edits move them.
void leaveInnerText(PrePostState& s) {
    Edit_CtxSave(&s.location);
    s.outer.emplace(g_subDoc->body.caretPara, g_subDoc->body.caretIndex);
    s.caret.emplace(g_caret->para, g_caret->index);
    Doc_SubEditLeave(0);
}

// Back into the inner text the action was called from, at the caret as
// the action's edits moved it. When the action took the inner text away
// (its control deleted, the text freed) the caret stays where the action
// left it.
void returnToInnerText(PrePostState& s) {
    if (s.outer->lost() || s.caret->lost()) return;
    s.location.outerPara = s.outer->para();
    s.location.outerIndex = s.outer->index();
    Edit_CtxRestore(&s.location);
    if (Edit_CtxIsCurrent(&s.location)) Caret_DoSetPos(s.caret->para(), s.caret->index());
}

void runPreSteps(int action, std::uint32_t bits, PrePostState& s) {
    if ((bits & kPreKeepBlock) && blockBeingMarked())
        s.keptBlock = true;
    else if (bits & kPreClearBlock)
        clearSelectionForMove(action);
    if ((bits & kPreLeaveInnerText) && g_edit->textKind != kTextBody) leaveInnerText(s);
    if (!s.keptBlock && (bits & kPreTrackField))
        Field_SaveCaret();
    else if (bits & kPreLeaveField)
        Field_LeaveClickHere();
}

void upkeepAfterPerform() {
    if (g_edit->textKind == kTextCell)
        g_layoutObjects->flushTableLayout();
    else if (g_edit->textKind == kTextDrawing)
        g_commandObjects->drawingTextChanged();
    g_editShell->noteInput(0);
}

void runPostSteps(std::uint32_t bits, PrePostState& s) {
    if (!s.keptBlock && (bits & kPreTrackField)) Cmd_ClickHereCaretMoved(0);
    if (s.outer) returnToInnerText(s);
    if ((bits & kPostImeNotice) && !blockBeingMarked()) L20_ImeEditPositionMoved(0);
    if (s.keptBlock) Block_Extend(g_caret->para, g_caret->index, 0);
    upkeepAfterPerform();
}

// The parameter record the dispatcher supplies with phase 8: cleared, so
// that no handler reads what an earlier call left in the scratch block.
class AllocatedRecord {
  public:
    explicit AllocatedRecord(std::uint32_t bytes) : p_(bytes ? Util_ScratchAlloc(bytes) : nullptr) {
        if (p_) std::memset(p_, 0, bytes);
    }
    ~AllocatedRecord() { Util_ScratchFree(p_); }
    AllocatedRecord(const AllocatedRecord&) = delete;
    AllocatedRecord& operator=(const AllocatedRecord&) = delete;
    void* get() const { return p_; }

  private:
    void* p_;
};

// A stub of a part not built yet says so with its code name
// ("DlgPasteCode_Run"); the user chose the outermost action, so the message
// names that instead. Other details (an action not built yet names itself,
// a file kind its own name) stay.
void nameChosenAction(int action, bool slotWasFree) {
    if (g_cmdDepth > 0 || !slotWasFree || L20_GetError() != kErrFeatureUnavailable) return;
    if (!std::ranges::binary_search(Wiring_LinkedStubs(), L20_GetErrorStr())) return;
    L20_SetError(0);  // the slot only: errors queued behind it stay
    L20_SetErrorStr(kErrFeatureUnavailable, Cmd_ActionName(action));
}

void settleSpecialInputMode() {
    const int mode = L20_ImeGetMode();
    if (mode >= kSpecialImeFirst && mode <= kSpecialImeLast)
        L20_ImeShowStatus(mode, 6, kEnterKeyCode, 1, 0, nullptr);
}

}  // namespace

int Cmd_Execute(int action, int flags, void* param, int extra) {
    if (action < 0 || action >= kActionCount || g_cmdDepth >= kCmdStackDepth) return 0;
    if (!Cmd_IsEnabled(action)) return 0;
    const ActionRow& row = g_actionTable[action];
    const bool allocate = (flags & kPhaseAllocate) && row.paramSize != 0;
    AllocatedRecord record(allocate ? std::max(row.paramSize, row.recordBytes) : 0);
    if (allocate) {
        if (!record.get()) return 0;
        param = record.get();
    }
    const bool perform = (flags & kPhasePerform) != 0;
    PrePostState state;
    if (perform) Caret_Hide();
    if (perform && hasDocWindow()) runPreSteps(action, row.prePost, state);
    Cmd_Push(action, flags, param, extra);
    settleSpecialInputMode();
    const bool slotWasFree = L20_GetError() == 0;
    row.handler();
    Cmd_Pop();
    nameChosenAction(action, slotWasFree);
    if (perform && hasDocWindow()) runPostSteps(row.prePost, state);
    return 1;
}

// ---- The call stack -------------------------------------------------------------

int Cmd_Depth() {
    return g_cmdDepth;
}

int Cmd_Push(int action, int flags, void* param, int extra) {
    if (g_cmdDepth >= kCmdStackDepth) return 0;
    CmdFrame& frame = g_cmdStack[g_cmdDepth++];
    frame.action = action;
    frame.flags = flags;
    frame.param = param;
    frame.extra = extra;
    // A handler that sets no result leaves 0, never an earlier call's.
    frame.result = 0;
    return 1;
}

void Cmd_Pop() {
    if (g_cmdDepth > 0) --g_cmdDepth;
    L20_ImeModifierKey(0);
}

int Cmd_GetId() {
    return g_cmdDepth > 0 ? g_cmdStack[g_cmdDepth - 1].action : 0;
}
int Cmd_GetFlags() {
    return g_cmdDepth > 0 ? g_cmdStack[g_cmdDepth - 1].flags : 0;
}
void* Cmd_GetParam() {
    return g_cmdDepth > 0 ? g_cmdStack[g_cmdDepth - 1].param : nullptr;
}
int Cmd_GetExtra() {
    return g_cmdDepth > 0 ? g_cmdStack[g_cmdDepth - 1].extra : 0;
}
int Cmd_SetResult(int value) {
    if (g_cmdDepth > 0) g_cmdStack[g_cmdDepth - 1].result = value;
    return value;
}

int Cmd_GetLastResult() {
    return g_cmdStack[g_cmdDepth].result;
}
int Cmd_GetLastId() {
    return g_cmdStack[g_cmdDepth].action;
}
void Cmd_SetLastId(int action) {
    g_cmdStack[g_cmdDepth].action = action;
}

// ---- Start-up -------------------------------------------------------------------

namespace {

class CommandsForModel final : public ModelCommands {
  public:
    // The undelete ring shows a slot by pasting it from the scrap; the
    // paste record's first word carries the slot's kind.
    void showUndelete(std::int32_t kind) override {
        std::int32_t record[12] = {kind};
        Cmd_Execute(98, kPhasePerform, record, 0);
    }
};

CommandsForModel g_commandsForModel;

}  // namespace

void Cmd_InstallModelHooks() {
    g_modelCommands.install(&g_commandsForModel);
}
