// The actions of find, replace and go to (101-108, 191, 596): the
// parameter hand-over of the dialogs, the dialogs themselves, the repeat
// keys, go-to and find-and-highlight.
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/find_dialogs_link.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/find.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/subtext.h"

// Handles the search commands by moving one shared state, g_find, through the dialogs and the
// search engine. The dialog handler passes out g_find's address, and the repeat handler later
// compiles and runs what it holds. Go-to and highlight work on records supplied through
// Cmd_GetParam instead. Those record handlers are driven by phase flags: one call may fill in
// defaults, perform the action, or do both in that order.
Wire<FindDialogs> g_findDialogs("FindDialogs");

namespace {

constexpr int kActFindWithParams = 101;
constexpr int kActFindDialog = 102;
constexpr int kActReplaceDialog = 103;
constexpr int kActFindNext = 104;
constexpr int kActReplaceNext = 105;
constexpr int kActReplaceAll = 106;
constexpr int kActFindAgain = 107;
constexpr int kActGoto = 108;
constexpr int kActFindAgainReverse = 191;
constexpr int kActFindHighlight = 596;

// The go-to record is kept from one use to the next.
GotoRecord g_lastGoto;

// The flag stays in g_find between uses, so it has to be cleared as well as set. actRepeat does
// not call this, so a repeat works with the flag as it already stands.
void setBlockFlag() {
    if (Block_HasTextBlock())
        g_find.flags |= kFindInBlock;
    else
        g_find.flags &= ~kFindInBlock;
}

void actSetParams() {
    auto* record = static_cast<FindState*>(Cmd_GetParam());
    if (!record) return;
    if (Cmd_GetFlags() & kPhaseDefaults) *record = g_find;
    if (!Cmd_Performs()) return;
    // The in-block bit is taken from g_find and not from the record, so a caller cannot switch it
    // through the parameters.
    const std::uint32_t inBlock = g_find.flags & kFindInBlock;
    // Working on a copy leaves the caller's record with its own kind and flags.
    FindState state = *record;
    state.kind = kFindText;
    state.flags = (state.flags & ~kFindInBlock) | inBlock;
    Find_Compile(state);
    Cmd_SetResult(1);
}

void actOpenDialog() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    setBlockFlag();
    if (Cmd_GetId() == kActFindDialog)
        g_findDialogs->openFind(&g_find);
    else
        g_findDialogs->openReplace(&g_find);
    Cmd_SetResult(1);
}

// Compiles g_find afresh on each run, so changes made to it since the last search take effect. The
// result is what Find_Run returns, except for replace-all, which reports its replacement count.
int runOp(int op) {
    Find_Compile(g_find);
    Find_Prepare();
    const int found = Find_Run(op);
    if (op == kOpReplaceAll) return Find_LastReplaceCount();
    return found;
}

void actRepeat() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    const int action = Cmd_GetId();
    if (action == kActFindNext || action == kActReplaceNext || action == kActReplaceAll) {
        g_find.kind = kFindText;
        // Relies on actions 104 to 106 standing in the same order as the kOp values: 105 gives op
        // 1, for example.
        const int op = action - kActFindNext;
        Cmd_SetResult(runOp(op));
        if (op != kOpFind) g_findDialogs->showReplaceAgain();
        return;
    }
    // A negative last op leaves nothing to repeat.
    if (Find_LastOp() < 0) return;
    // A search of the whole text runs forward: reversed, it goes backward.
    if (action == kActFindAgainReverse)
        g_find.direction = g_find.direction == kFindBackward ? kFindForward : kFindBackward;
    // Repeating after a replace-all does a single replace. The next line overrides this for any
    // kind other than text, which can only be found.
    int op = Find_LastOp() == kOpReplaceAll ? kOpReplace : Find_LastOp();
    if (g_find.kind != kFindText) op = kOpFind;
    Cmd_SetResult(runOp(op));
}

void fillGoto(GotoRecord* record) {
    *record = g_lastGoto;
    std::int32_t current = 1;
    Find_PageRange(&record->firstPage, &record->lastPage, &current);
    record->page = current;
    // Lines count in the body text; the caret comes back to where it
    // stood in the inner text it was in.
    EditLocation where;
    Edit_CtxSave(&where);
    // The position must be read before Doc_EnsureBodyText, which may move the caret out of the
    // inner text.
    const TextPos caret{g_caret->para, g_caret->index};
    Doc_EnsureBodyText();
    std::int32_t line = 1;
    Find_LineInfo(&record->lastLine, &line);
    record->firstLine = 1;
    record->line = line;
    Edit_CtxRestore(&where);
    // Paragraph and index only have meaning in the text they came from, so they are applied only
    // if that text is current again.
    if (where.kind != -1 && Edit_CtxIsCurrent(&where)) Caret_DoSetPos(caret.para, caret.index);
}

void actGoto() {
    auto* record = static_cast<GotoRecord*>(Cmd_GetParam());
    if (!record || !Doc_RequireCurrent()) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) fillGoto(record);
    // Any answer but 1 leaves before g_lastGoto is written, so an abandoned dialog does not change
    // the next defaults.
    if ((flags & kPhaseDialog) && g_findDialogs->goTo(record) != 1) return;
    if (!Cmd_Performs()) return;
    g_lastGoto = *record;
    // Sampled before the move: the block is extended to the new caret only if it existed
    // beforehand and still does afterwards.
    const bool block = Block_HasTextBlock() != 0;
    int moved = 0;
    if (record->kind == kGotoBookmark) {
        // Forces a terminator into the last unit, so a full buffer loses its final character.
        record->bookmarkName[kGotoMarkUnits - 1] = 0;
        moved = Mark_GotoName(MarkName(record->bookmarkName));
    } else {
        moved = Find_GoTo(*record);
    }
    if (moved && block && Block_HasTextBlock()) Block_Extend(g_caret->para, g_caret->index, 0);
    Cmd_SetResult(moved);
}

void actHighlight() {
    auto* record = static_cast<HighlightRecord*>(Cmd_GetParam());
    if (!record || !Doc_RequireCurrent()) return;
    if (Cmd_GetFlags() & kPhaseDefaults) *record = HighlightRecord{};
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Find_Highlight(record));
}

}  // namespace

// The size given for an action must be that of the record its handler casts Cmd_GetParam to. The
// loop depends on 104 to 107 being consecutive; 191 lies apart and is installed separately.
void Cmd_InstallFindHandlers() {
    Cmd_InstallHandler(kActFindWithParams, &actSetParams, sizeof(FindState));
    Cmd_InstallHandler(kActFindDialog, &actOpenDialog);
    Cmd_InstallHandler(kActReplaceDialog, &actOpenDialog);
    for (int a = kActFindNext; a <= kActFindAgain; ++a) Cmd_InstallHandler(a, &actRepeat);
    Cmd_InstallHandler(kActFindAgainReverse, &actRepeat);
    Cmd_InstallHandler(kActGoto, &actGoto, sizeof(GotoRecord));
    Cmd_InstallHandler(kActFindHighlight, &actHighlight, sizeof(HighlightRecord));
}
