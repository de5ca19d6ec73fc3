// The actions of bookmarks: the bookmark dialog, and the four predefined
// bookmarks set and gone to by key.
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/mark_dialogs_link.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"

// Turns the bookmark dialog's answer and the predefined-bookmark keys into jumps and insertions,
// each reporting through Cmd_SetResult. The dialog answers an index, which is looked up as an
// entry and then gone to by name; an index without an entry still counts as done, with result 1.
Wire<MarkDialogs> g_markDialogs("MarkDialogs");

namespace {

constexpr int kBookmarkAction = 387;
constexpr int kFirstGoto = 439;
constexpr int kFirstSet = 443;

void actBookmark() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    const std::int32_t go = g_markDialogs->bookmark(Mark_IndexAtCaret());
    if (const MarkEntry* e = Mark_Entry(go)) {
        Cmd_SetResult(Mark_GotoName(MarkName(e->name)));
        return;
    }
    Cmd_SetResult(1);
}

void actGotoPredefined() {
    if (!Cmd_Performs()) return;
    // The id's distance from the first goto id counts from 1: 441 - 439 + 1 = 3.
    Cmd_SetResult(Mark_GotoPredefined(Cmd_GetId() - kFirstGoto + 1));
}

void actSetPredefined() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Mark_InsertPredefined(Cmd_GetId() - kFirstSet + 1));
}

}  // namespace

void Cmd_InstallBookmarkHandlers() {
    Cmd_InstallHandler(kBookmarkAction, &actBookmark);
    // Goto ids fill 439 to 442 and set ids start at 443, so a fifth bookmark would make the ranges
    // collide.
    for (int n = 0; n < 4; ++n) {
        Cmd_InstallHandler(kFirstGoto + n, &actGotoPredefined);
        Cmd_InstallHandler(kFirstSet + n, &actSetPredefined);
    }
}
